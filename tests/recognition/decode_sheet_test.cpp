/*
 * Runs RecognizeSheet on synthetic sheets with chosen cells marked, then checks the decoded
 * fields, the answers with their two-digit response text, and which sheets are left undecoded.
 * Marks are given as (timing mark, row) pairs. A mirrored image and blanked or extra timing marks
 * exercise the mark count, and a row_start setting shifts which image rows are read.
 */
#include "recognition/decoded_sheet.h"

#include <gtest/gtest.h>

#include "recognition/sheet_recognition.h"
#include "synthetic.h"

namespace dapan::recognition {
namespace {

using testing::SyntheticSheet;

// Digit columns: row 26 stands for 0, row 44 for 9.
int DigitRow(int digit) { return 26 + 2 * digit; }

SheetRecognition Recognize(SyntheticSheet& sheet) { return RecognizeSheet(sheet.image(), RecognitionSettings{}); }

// An unmarked sheet still decodes with no problem. Fixed-width fields come back as blanks, the
// student number and the name come back empty, and each subject's response text is forty '0's, two
// for each of its 20 questions.
TEST(DecodeSheet, BlankSheet) {
  SyntheticSheet sheet;
  const SheetRecognition r = Recognize(sheet);
  ASSERT_TRUE(r.decoded);
  EXPECT_EQ(r.problems.text(), " ");
  EXPECT_EQ(r.sheet.hakgwa, "  ");
  EXPECT_EQ(r.sheet.hak, " ");
  EXPECT_EQ(r.sheet.suhom, "") << "no student number at all gives an empty one";
  EXPECT_EQ(r.sheet.ungsi, "0");
  EXPECT_EQ(r.sheet.chul, " ");
  EXPECT_EQ(r.sheet.sex, " ");
  EXPECT_EQ(r.sheet.city, " ");
  EXPECT_EQ(r.sheet.dong1, " ");
  EXPECT_EQ(r.sheet.dong2, " ");
  EXPECT_EQ(r.sheet.name, "");
  for (const auto& subject : r.sheet.answers) {
    for (const auto& answer : subject) EXPECT_EQ(answer, "");
    EXPECT_EQ(ResponseText(subject), std::string(40, '0'));
  }
}

TEST(DecodeSheet, FieldsFromTheirColumns) {
  SyntheticSheet sheet;
  sheet.Mark({{29, DigitRow(0)}, {28, DigitRow(5)}, {27, DigitRow(3)}});  // HAKGWA 05, HAK 3
  for (int d = 1; d <= 7; ++d) sheet.Mark(27 - d, DigitRow(d));           // SUHOM 1234567
  // UNGSI reads rows 12, 13 and 14 of mark 28 as 1, 2 and 4 and adds them. Two rows give 3 here,
  // and all three give 7 in GapsAndDoubleMarks.
  sheet.Mark({{28, 12}, {28, 13}});                                         // UNGSI 국어 + 영어
  sheet.Mark({{22, 14}, {28, 19}, {16, 25}, {16, 43}});                     // CHUL 3, SEX 2, DONG1 1, DONG2 2
  const SheetRecognition r = Recognize(sheet);
  ASSERT_TRUE(r.decoded);
  EXPECT_EQ(r.sheet.hakgwa, "05");
  EXPECT_EQ(r.sheet.hak, "3");
  EXPECT_EQ(r.sheet.suhom, "1234567") << "trailing blanks removed";
  EXPECT_EQ(r.sheet.ungsi, "3");
  EXPECT_EQ(r.sheet.chul, "3");
  EXPECT_EQ(r.sheet.sex, "2");
  EXPECT_EQ(r.sheet.dong1, "1");
  EXPECT_EQ(r.sheet.dong2, "2");
}

TEST(DecodeSheet, GapsAndDoubleMarks) {
  SyntheticSheet sheet;
  // Two marks in one digit column give '*'. An empty column inside the student number (mark 25)
  // stays a space, since only trailing blanks are dropped.
  sheet.Mark({{29, DigitRow(1)}, {29, DigitRow(7)}, {28, DigitRow(5)}});  // "*5"
  sheet.Mark({{26, DigitRow(9)}, {24, DigitRow(8)}});                     // SUHOM "9 8"
  sheet.Mark({{28, 18}, {28, 19}, {16, 42}, {16, 43}});                   // SEX *, DONG2 *
  sheet.Mark({{28, 12}, {28, 13}, {28, 14}});                             // UNGSI 7
  const SheetRecognition r = Recognize(sheet);
  ASSERT_TRUE(r.decoded);
  EXPECT_EQ(r.sheet.hakgwa, "*5");
  EXPECT_EQ(r.sheet.suhom, "9 8");
  EXPECT_EQ(r.sheet.sex, "*");
  EXPECT_EQ(r.sheet.dong2, "*");
  EXPECT_EQ(r.sheet.ungsi, "7");
}

TEST(DecodeSheet, AnswersAndTheirOxText) {
  SyntheticSheet sheet;
  // Subject 1 uses marks 15..11 with option 1 on mark 15; question q sits on row 4 + 2q.
  sheet.Mark({{15, 6}, {15, 10}, {13, 10}, {13, 12}, {11, 44}});
  // Subject 2, question 3: options 1 and 3 are marks 10 and 8 on row 10.
  sheet.Mark({{10, 10}, {8, 10}});
  // Subject 3 (marks 5..1), question 20: every option.
  sheet.Mark({{5, 44}, {4, 44}, {3, 44}, {2, 44}, {1, 44}});
  const SheetRecognition r = Recognize(sheet);
  ASSERT_TRUE(r.decoded);
  const auto& a = r.sheet.answers;
  EXPECT_EQ(a[0][0], "1");
  EXPECT_EQ(a[0][1], "");
  EXPECT_EQ(a[0][2], "13");
  EXPECT_EQ(a[0][3], "3");
  EXPECT_EQ(a[0][19], "5");
  // Each question takes two decimal digits, the sum of 2^(option − 1): '' is 00, '1' is 01, '3' is
  // 04, '13' is 1 + 4 = 05, and '12345' below is 31.
  EXPECT_EQ(ResponseText(a[0]).substr(0, 8), "01000504");
  EXPECT_EQ(a[1][2], "13");
  EXPECT_EQ(ResponseText(a[1]).substr(4, 2), "05");
  EXPECT_EQ(a[2][19], "12345");
  EXPECT_EQ(ResponseText(a[2]).substr(38, 2), "31");
  EXPECT_EQ(ResponseText(a[2]).size(), 40u);
}

TEST(DecodeSheet, MirroredSheetReadsOtherColumns) {
  SyntheticSheet sheet;
  sheet.Mark(29, DigitRow(4));  // HAKGWA digit 1 = 4
  Image& image = sheet.image();
  Image mirrored(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Copies each pixel's three bytes to the mirrored column, so timing mark k lands where mark
      // 30 − k was.
      for (int c = 0; c < 3; ++c) mirrored.Row(y)[3 * (image.width() - 1 - x) + c] = image.Row(y)[3 * x + c];
    }
  }
  const SheetRecognition r = RecognizeSheet(mirrored, RecognitionSettings{});
  ASSERT_EQ(r.marks.count(), 29);
  EXPECT_EQ(r.sheet.hakgwa, "  ");
  // Mark 29 became mark 1: its digit-4 cell (row 34) is option 5 of subject 3, question 15.
  EXPECT_EQ(r.sheet.answers[2][14], "5");
}

TEST(RecognizeSheet, WrongMarkCountsAreNotDecoded) {
  struct Case {
    int first_removed;  // marks (from the right) blanked out
    int removed;
    int count;
  };
  for (const Case c : {Case{29, 1, 28}, Case{1, 29, 0}}) {
    SyntheticSheet sheet;
    // Whitening the strip of each removed mark, from its left edge to 9 pixels right in image rows
    // 17 to 30, deletes it. Removing one mark leaves 28 and removing all 29 leaves 0, and neither
    // sheet is decoded.
    for (int k = c.first_removed; k < c.first_removed + c.removed; ++k) {
      testing::Fill(sheet.image(), SyntheticSheet::MarkLeft(k), 17, SyntheticSheet::MarkLeft(k) + 9, 30, {255, 255, 255});
    }
    const SheetRecognition r = RecognizeSheet(sheet.image(), RecognitionSettings{});
    EXPECT_EQ(r.marks.count(), c.count);
    EXPECT_FALSE(r.decoded);
    EXPECT_EQ(r.problems.count(), 1);
    EXPECT_EQ(r.problems.items()[0], MarkCountProblem(c.count));
  }
  SyntheticSheet extra;
  // A block filled at x 770 to 779 in the mark rows is expected to count as a thirtieth mark.
  testing::Fill(extra.image(), 770, 17, 779, 30);
  EXPECT_EQ(RecognizeSheet(extra.image(), RecognitionSettings{}).marks.count(), 30);
}

TEST(RecognizeSheet, SettingsMoveTheCells) {
  SyntheticSheet sheet;
  sheet.Mark(27, DigitRow(3));
  EXPECT_EQ(RecognizeSheet(sheet.image(), RecognitionSettings{}).sheet.hak, "3");
  RecognitionSettings moved;
  moved.row_start = "-10";  // every cell 36 image rows lower: row 30 is read where 32 is printed
  const SheetRecognition r = RecognizeSheet(sheet.image(), moved);
  EXPECT_EQ(r.sheet.hak, "2");
}

}  // namespace
}  // namespace dapan::recognition
