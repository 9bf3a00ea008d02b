#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace dapan {
namespace {

TEST(CopyTrimmed, CutsAtWidthAndDropsTrailingBlanks) {
  // The text is first cut to the width in bytes, and only then are trailing blanks dropped.
  EXPECT_EQ(CopyTrimmed("05  ", 4), "05");
  EXPECT_EQ(CopyTrimmed("  5 ", 4), "  5");  // leading blanks stay
  EXPECT_EQ(CopyTrimmed("abcdef", 3), "abc");
  EXPECT_EQ(CopyTrimmed("ab", 10), "ab");
  EXPECT_EQ(CopyTrimmed("", 3), "");
  // "가나" in code page 949 cut at 3 bytes keeps only the first character.
  EXPECT_EQ(CopyTrimmed("\xB0\xA1\xB3\xAA", 3), "\xB0\xA1");
}

TEST(PadCopy, CutsAndPadsToExactWidth) {
  EXPECT_EQ(PadCopy("05", 4), "05  ");
  EXPECT_EQ(PadCopy("abcdef", 3), "abc");
  EXPECT_EQ(PadCopy("", 2), "  ");
  // The half character is dropped, and a blank fills its place to keep the width at 3.
  EXPECT_EQ(PadCopy("\xB0\xA1\xB3\xAA", 3), "\xB0\xA1 ");
}

// Only the first n characters are read, so "123" with n = 2 gives 12; a leading blank gives 0, and
// overflow clamps to INT64_MAX.
TEST(ParseIntPrefix, ReadsLeadingDigitsOfTheFirstCharacters) {
  struct Case {
    const char* text;
    std::size_t n;
    std::int64_t value;
  } cases[] = {
      {"05. 국어국문", 2, 5}, {"12abc", 2, 12}, {"123", 2, 12}, {"-7x", 2, -7}, {"+3", 5, 3},
      {"ab", 2, 0},           {"", 2, 0},       {" 5", 2, 0},   {"99999999999999999999999", 30, INT64_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIntPrefix(c.text, c.n), c.value) << c.text;
}

// Leading blanks are skipped, and parsing stops at the first non-digit ("1.5" gives 1). The sign
// must touch the digits ("- 3" gives 0), and overflow clamps to the int range.
TEST(ParseInt, AllowsBlanksAndSignBeforeDigits) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"06", 6}, {"  12x", 12}, {"-1", -1}, {"+4", 4}, {"abc", 0}, {"", 0},
               {"- 3", 0}, {"1.5", 1}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
}

// Tokens count from 1, empty tokens count too ("^^x^" token 3 is "x"), CR and LF are dropped
// wherever they stand, and blanks inside a token stay.
TEST(GetToken, TakesTheNthTokenIgnoringLineEnds) {
  const struct {
    const char* line;
    int n;
    const char* token;
  } cases[] = {
      {"a^b^c^", 1, "a"},   {"a^b^c^", 3, "c"},        {"a^b^c^", 4, ""},   {"a^b^c^", 9, ""},
      {"^^x^", 3, "x"},     {"a^b^c\r\n", 3, "c"},     {"a\r^\nb^", 2, "b"}, {"", 1, ""},
      {"no separator", 1, "no separator"}, {"no separator", 2, ""}, {" lead ^", 1, " lead "},
  };
  for (const auto& c : cases) EXPECT_EQ(GetToken(c.line, '^', c.n), c.token) << c.line << " #" << c.n;
}

}  // namespace
}  // namespace dapan
