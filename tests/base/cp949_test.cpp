#include "base/cp949.h"

#include <gtest/gtest.h>

namespace dapan {
namespace {

// "국어" in code page 949.
constexpr std::string_view kKukeo = "\xB1\xB9\xBE\xEE";

TEST(Cp949, ConvertsBothWays) {
  EXPECT_EQ(cp949::FromUtf8("국어"), kKukeo);
  EXPECT_EQ(cp949::ToUtf8(kKukeo), "국어");
  EXPECT_EQ(cp949::FromUtf8("ab 12"), "ab 12");
  // A syllable only in the unified Hangul extension (똠) needs code page 949, not plain EUC-KR.
  EXPECT_EQ(cp949::ToUtf8(cp949::FromUtf8("똠방각하")), "똠방각하");
  EXPECT_EQ(cp949::FromUtf8("똠").size(), 2u);
}

TEST(Cp949, CutsNeverSplitADoubleByteCharacter) {
  const std::string bytes = cp949::FromUtf8("a국어b");  // a, 2, 2, b = 6 bytes
  struct Case {
    std::size_t max;
    std::size_t cut;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {6, 6}, {100, 6}};
  for (const auto& c : cases) EXPECT_EQ(cp949::CutPoint(bytes, c.max), c.cut) << c.max;
  EXPECT_EQ(cp949::FromUtf8("국어국어", 5), cp949::FromUtf8("국어"));
}

TEST(Cp949, ReplacesWhatItCannotConvert) {
  EXPECT_EQ(cp949::FromUtf8("a😀b"), "a?b");
  EXPECT_EQ(cp949::FromUtf8("a\xFF" "b"), "a?b");  // invalid UTF-8
  EXPECT_EQ(cp949::ToUtf8("a\xB1"), "a\xEF\xBF\xBD");  // lead byte at the end
  EXPECT_EQ(cp949::ToUtf8("\xFF" "a"), "\xEF\xBF\xBD" "a");
  EXPECT_FALSE(cp949::CanEncode("😀"));
  EXPECT_TRUE(cp949::CanEncode("중간고사 2차"));
  EXPECT_EQ(cp949::ByteLength("중간고사 2차"), 12u);
}

TEST(Cp949, RecognisesUtf8) {
  EXPECT_TRUE(cp949::IsValidUtf8("시험 abc"));
  EXPECT_FALSE(cp949::IsValidUtf8(kKukeo));
  EXPECT_FALSE(cp949::IsValidUtf8("\xC0\x80"));          // overlong
  EXPECT_FALSE(cp949::IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(cp949::IsValidUtf8("\xE0\xA4"));          // truncated
}

}  // namespace
}  // namespace dapan
