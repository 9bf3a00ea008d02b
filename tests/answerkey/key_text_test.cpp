/*
 * Tests the text forms of a key: answers turned into five-bit option masks and back, and points
 * parsed into hundredths and formatted. Each case goes through both directions, so the normalised
 * form is what the round trip gives. Other cases cover saturation at the 32-bit range and the
 * six-significant-digit format of large sums.
 */
#include "answerkey/key_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace dapan::answerkey {
namespace {

TEST(AnswerText, NormalisesThroughTheMask) {
  // Only the digits 1–5 set bits, and each only once: "1a6" gives mask 1, "3 1" gives 5 and
  // "54321" gives 31; a mask turns back into ascending digits.
  struct Case {
    const char* text;
    int mask;
    const char* normalised;
  } cases[] = {
      {"21", 3, "12"},       {"1a6", 1, "1"},    {"55", 16, "5"},  {"0", 0, ""},
      {"", 0, ""},           {"6", 0, ""},       {"a", 0, ""},     {"54321", 31, "12345"},
      {"3 1", 5, "13"},      {"가1", 1, "1"},    {"1111", 1, "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskFromAnswer(c.text), c.mask) << c.text;
    EXPECT_EQ(AnswerFromMask(MaskFromAnswer(c.text)), c.normalised) << c.text;
  }
}

TEST(AnswerText, IgnoresBitsAboveTheFifthOption) {
  EXPECT_EQ(AnswerFromMask(0), "");
  // Bit 5 (32) is ignored, so 32 | 4 shows only "3"; -1 has every option bit set.
  EXPECT_EQ(AnswerFromMask(32 | 4), "3");
  EXPECT_EQ(AnswerFromMask(-1), "12345");
}

TEST(PointsText, ParsesAndShowsAsTheExamples) {
  // Digits beyond the second decimal are dropped: "1.256" becomes 125 and shows as "1.25". "1.2.3"
  // stops at the second point and gives 120, and "abc" and "" give 0, which shows as empty.
  struct Case {
    const char* text;
    std::int32_t hundredths;
    const char* shown;
  } cases[] = {
      {"2.5", 250, "2.5"},   {"3", 300, "3"},      {"1.256", 125, "1.25"}, {".5", 50, "0.5"},
      {"2.50", 250, "2.5"},  {"10", 1000, "10"},   {"abc", 0, ""},         {"", 0, ""},
      {"-1.5", -50, "-0.5"}, {" 4", 400, "4"},     {"+2", 200, "2"},       {"1.a5", 105, "1.05"},
      {"1.05", 105, "1.05"}, {"2x.5", 250, "2.5"}, {"1.2.3", 120, "1.2"},  {"5.", 500, "5"},
      {"100", 10000, "100"}, {"9999", 999900, "9999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParsePoints(c.text), c.hundredths) << c.text;
    EXPECT_EQ(FormatPoints(ParsePoints(c.text)), c.shown) << c.text;
  }
}

TEST(PointsText, LongIntegerPartsSaturateAtTheRecordRange) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  // 21474836 × 100 = 2147483600 still fits, but adding .99 would pass 2147483647, so the result is
  // held at the maximum.
  EXPECT_EQ(ParsePoints("21474836"), 2147483600);
  EXPECT_EQ(ParsePoints("21474836.99"), kMax);
  EXPECT_EQ(ParsePoints("12345678901234567890123456789.5"), kMax);
  EXPECT_EQ(ParsePoints("-12345678901234567890123456789"), kMin);
  EXPECT_EQ(ParsePoints(std::string(300, '9')), kMax);
}

TEST(PointsText, FormatsSumsWithSixSignificantDigits) {
  EXPECT_EQ(FormatPoints(10000), "100");
  EXPECT_EQ(FormatPoints(1234567), "12345.7");
  EXPECT_EQ(FormatPoints(-50), "-0.5");
  // 20 × 2147483647 hundredths is about 429496729 points, which needs more than six significant
  // digits and so is shown in exponent form.
  EXPECT_EQ(FormatPoints(std::int64_t{20} * std::numeric_limits<std::int32_t>::max()), "4.29497e+08");
}

}  // namespace
}  // namespace dapan::answerkey
