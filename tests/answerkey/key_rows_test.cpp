/*
 * Tests the grid rows of the key editor: showing a record as label, answer and points texts,
 * storing the rows back, normalising cells, totals and bulk points. Points are kept in hundredths,
 * so 2.5 is 250.
 */
#include "answerkey/key_rows.h"

#include <gtest/gtest.h>

namespace dapan::answerkey {
namespace {

TEST(KeyRows, QuestionWithoutAnswerKeepsItsStoredPointsRuleAndArea) {
  KeyRecord record;
  record[2] = {5, 300, kRuleOr, 4};
  KeyRows rows = EmptyKeyRows();
  ShowKeyRecord(record, rows);
  // Mask 5 shows as "13" and 300 hundredths show as "3".
  EXPECT_EQ(rows[2].answer, "13");
  EXPECT_EQ(rows[2].points, "3");
  EXPECT_EQ(rows[19].label, "20");

  rows[2].answer = "";  // operator clears the answer and changes the rest
  rows[2].points = "9";
  rows[2].rule = kRuleAll;
  rows[2].area = 1;
  rows[3] = {"4", "2", "2.5", kRuleOr, 7};
  StoreKeyRows(rows, record);
  // A question whose answer was cleared gets mask 0 but keeps the record's points, rule and area;
  // the values typed into the row are dropped.
  EXPECT_EQ(record[2], (KeyQuestion{0, 300, kRuleOr, 4}));
  // "2" gives mask 2 and "2.5" gives 250, and the row's rule and area are taken as they are.
  EXPECT_EQ(record[3], (KeyQuestion{2, 250, kRuleOr, 7}));
}

TEST(KeyRows, NormalisationOfCellsAndTotal) {
  EXPECT_EQ(NormalAnswer("21"), "12");
  EXPECT_EQ(NormalAnswer("6"), "");
  EXPECT_EQ(NormalisePoints("1", "2.50"), "2.5");
  EXPECT_EQ(NormalisePoints("1", "abc"), "");
  EXPECT_EQ(NormalisePoints("6", "4"), "");  // points of a question without an answer vanish

  KeyRows rows = EmptyKeyRows();
  rows[0].answer = "1";
  rows[0].points = "2.5";
  rows[1].points = "40";  // no answer: not counted
  rows[2].answer = "3";
  rows[2].points = "1.25";
  // Only answered rows count: 250 + 125 = 375 hundredths, and the 40 points of the unanswered row
  // 1 are left out.
  EXPECT_EQ(KeyRowsTotal(rows), 375);
}

TEST(KeyRows, BulkPointsRefusesBadRangesAndSkipsUnanswered) {
  // Each refused case leaves the answered row's points untouched: a start after the end, 0 or 21,
  // empty bounds, and points that are zero, negative or not a number.
  struct Case {
    const char* start;
    const char* end;
    const char* points;
  } refused[] = {{"5", "3", "5"}, {"0", "3", "5"}, {"1", "21", "5"}, {"21", "21", "5"},
                 {"", "", "5"},   {"1", "20", "0"}, {"1", "20", "-2"}, {"1", "20", "x"}};
  for (const auto& c : refused) {
    KeyRows rows = EmptyKeyRows();
    rows[0].answer = "1";
    EXPECT_FALSE(ApplyBulkPoints(rows, c.start, c.end, c.points)) << c.start << ".." << c.end << " " << c.points;
    EXPECT_EQ(rows[0].points, "");
  }

  KeyRows rows = EmptyKeyRows();
  for (int q : {0, 4, 19}) rows[static_cast<std::size_t>(q)].answer = "2";
  ASSERT_TRUE(ApplyBulkPoints(rows, "1", "20", "5.0"));
  EXPECT_EQ(rows[0].points, "5");
  EXPECT_EQ(rows[1].points, "");
  EXPECT_EQ(rows[19].points, "5");
  // Three answered rows at 500 hundredths give 1500, and the unanswered row 1 stays empty.
  EXPECT_EQ(KeyRowsTotal(rows), 1500);
}

}  // namespace
}  // namespace dapan::answerkey
