/*
 * Tests the synthetic sheet renderer. SheetContentProblem accepts only content that decoding could
 * produce, and RenderSheet draws a page together with the normalized truth it encodes. A rendered
 * page is read back through MakeAnalysisImage and RecognizeSheet. The options change how many
 * marks are drawn, and RandomSheetContent is checked to be valid and to repeat for the same seed.
 */
#include "recognition/sheet_renderer.h"

#include <gtest/gtest.h>

#include "recognition/halve.h"
#include "recognition/sheet_recognition.h"

namespace dapan::recognition {
namespace {

TEST(SheetContentProblem, AcceptsWhatDecodingCanGive) {
  // Asterisks and blanks are accepted because decoding writes them for unreadable or empty
  // columns.
  DecodedSheet good;
  good.hakgwa = "*5";
  good.suhom = "12 4*";
  good.ungsi = "7";
  good.sex = "*";
  good.answers[0][0] = "135";
  EXPECT_EQ(SheetContentProblem(good), "");
  struct Case {
    const char* what;
    void (*spoil)(DecodedSheet&);
  };
  // Each case spoils one field of the good sheet, and each must be reported.
  const Case cases[] = {
      {"one HAKGWA digit", [](DecodedSheet& s) { s.hakgwa = "5"; }},
      {"a letter", [](DecodedSheet& s) { s.hak = "a"; }},
      {"11 SUHOM digits", [](DecodedSheet& s) { s.suhom = "12345678901"; }},
      {"UNGSI 8", [](DecodedSheet& s) { s.ungsi = "8"; }},
      {"CHUL 4", [](DecodedSheet& s) { s.chul = "4"; }},
      {"SEX 3", [](DecodedSheet& s) { s.sex = "3"; }},
      {"option 6", [](DecodedSheet& s) { s.answers[2][19] = "6"; }},
  };
  for (const Case& c : cases) {
    DecodedSheet spoiled = good;
    c.spoil(spoiled);
    EXPECT_NE(SheetContentProblem(spoiled), "") << c.what;
  }
}

TEST(RenderSheet, TruthIsTheDecodedForm) {
  DecodedSheet content;
  content.hakgwa = "05";
  content.suhom = "123    ";
  content.answers[1][2] = "31";
  content.name = "x";
  const RenderedSheet sheet = RenderSheet(content, RenderOptions{});
  EXPECT_EQ(sheet.page.width(), 1600);
  EXPECT_EQ(sheet.page.height(), 1800);
  EXPECT_EQ(sheet.marks, 29);
  // The truth is normalized: trailing blanks are dropped from suhom, answer options are sorted
  // ("31" becomes "13"), and the name is cleared.
  EXPECT_EQ(sheet.truth.suhom, "123");
  EXPECT_EQ(sheet.truth.answers[1][2], "13");
  EXPECT_EQ(sheet.truth.name, "");
  // The rendered page goes through the same analysis-image step as a scanned page, and must decode
  // back to the truth.
  const SheetRecognition r = RecognizeSheet(MakeAnalysisImage(AsPage(sheet.page)), RecognitionSettings{});
  ASSERT_TRUE(r.decoded);
  EXPECT_EQ(r.sheet.hakgwa, "05");
  EXPECT_EQ(r.sheet.suhom, "123");
  EXPECT_EQ(r.sheet.answers, sheet.truth.answers);
}

TEST(RenderSheet, MarkCountFollowsTheOptions) {
  struct Case {
    RenderOptions options;
    int marks;
  };
  RenderOptions small;  // the count does not depend on the size; a small page renders fast
  small.width = small.height = 200;
  RenderOptions missing = small, extra = small, turned = small, both = small;
  missing.missing_mark = 29;
  extra.extra_mark = true;
  turned.upside_down = true;
  both.missing_mark = 1;
  both.extra_mark = true;
  // A missing mark takes one from 29 and an extra mark adds one, so both together give 29. An
  // upside-down page reports 0.
  for (const Case& c : {Case{missing, 28}, Case{extra, 30}, Case{turned, 0}, Case{both, 29}}) {
    EXPECT_EQ(RenderSheet(DecodedSheet{}, c.options).marks, c.marks);
  }
}

TEST(RandomSheetContent, IsValidAndDependsOnTheSeed) {
  for (std::uint32_t seed = 0; seed < 20; ++seed) EXPECT_EQ(SheetContentProblem(RandomSheetContent(seed)), "") << seed;
  EXPECT_NE(RandomSheetContent(1).suhom, RandomSheetContent(2).suhom);
  // The same seed must give the same content, so failures can be reproduced.
  EXPECT_EQ(RandomSheetContent(3).answers, RandomSheetContent(3).answers);
}

}  // namespace
}  // namespace dapan::recognition
