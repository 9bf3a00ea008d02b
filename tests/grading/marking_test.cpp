/*
 * Checks MarkQuestion's rules against option bitmasks, the grade-letter thresholds, and the
 * rounding of AreaPercentage and OverallAverage. Scores and percentages are scaled so that 10000
 * is a full 100.
 */
#include "grading/marking.h"

#include <gtest/gtest.h>

namespace dapan::grading {
namespace {

// Option n is bit n − 1, so several marks combine with |.
constexpr int kOpt1 = 1, kOpt2 = 2, kOpt3 = 4;

TEST(MarkQuestion, RulesAgainstAKeyOfOptionsOneAndTwo) {
  const QuestionKey and_key{kOpt1 | kOpt2, 500, answerkey::kRuleAnd, 1};
  const QuestionKey or_key{kOpt1 | kOpt2, 500, answerkey::kRuleOr, 1};
  const QuestionKey all_key{kOpt1 | kOpt2, 500, answerkey::kRuleAll, 1};
  const QuestionKey other_rule{kOpt1 | kOpt2, 500, 7, 1};  // unknown codes judge like OR
  // Under AND only an exact match with the key is right. Under OR a non-empty mark inside the key
  // is right. Any mark outside the key, or no mark, is wrong under both.
  struct Case {
    int response;
    QuestionResult and_result, or_result;
  } cases[] = {
      {kOpt1 | kOpt2, QuestionResult::kRight, QuestionResult::kRight},
      {kOpt1, QuestionResult::kWrong, QuestionResult::kRight},
      {kOpt2, QuestionResult::kWrong, QuestionResult::kRight},
      {kOpt1 | kOpt2 | kOpt3, QuestionResult::kWrong, QuestionResult::kWrong},
      {kOpt1 | kOpt3, QuestionResult::kWrong, QuestionResult::kWrong},
      {kOpt3, QuestionResult::kWrong, QuestionResult::kWrong},
      {0, QuestionResult::kWrong, QuestionResult::kWrong},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MarkQuestion(and_key, c.response), c.and_result) << c.response;
    EXPECT_EQ(MarkQuestion(or_key, c.response), c.or_result) << c.response;
    EXPECT_EQ(MarkQuestion(other_rule, c.response), c.or_result) << c.response;
    // The ALL rule marks every response right, the empty one included.
    EXPECT_EQ(MarkQuestion(all_key, c.response), QuestionResult::kRight) << c.response;
  }
}

TEST(MarkQuestion, SingleOptionKeyWithAnExtraMarkIsWrong) {
  // A single-option key is no exception: an extra mark outside it is wrong under AND and under OR.
  EXPECT_EQ(MarkQuestion({kOpt2, 100, answerkey::kRuleAnd, 0}, kOpt2 | kOpt3), QuestionResult::kWrong);
  EXPECT_EQ(MarkQuestion({kOpt2, 100, answerkey::kRuleOr, 0}, kOpt2 | kOpt3), QuestionResult::kWrong);
  // A key mask of 0 leaves the question unscored, even under ALL.
  EXPECT_EQ(MarkQuestion({0, 100, answerkey::kRuleAll, 0}, kOpt2), QuestionResult::kNotScored);
}

TEST(Letters, Thresholds) {
  // Boundaries: A from 9000, B/C between 8999 and 6500, D down to 3000, F below 3000. The area
  // letters put E between 4999 and 3000.
  EXPECT_EQ(GradeLetter(10000), 'A');
  EXPECT_EQ(GradeLetter(9000), 'A');
  EXPECT_EQ(GradeLetter(8999), 'B');
  EXPECT_EQ(GradeLetter(6500), 'C');
  EXPECT_EQ(GradeLetter(6499), 'D');
  EXPECT_EQ(GradeLetter(3000), 'D');
  EXPECT_EQ(GradeLetter(2999), 'F');
  EXPECT_EQ(AreaGradeLetter(5000), 'D');
  EXPECT_EQ(AreaGradeLetter(4999), 'E');
  EXPECT_EQ(AreaGradeLetter(3000), 'E');
  EXPECT_EQ(AreaGradeLetter(2999), 'F');
}

TEST(AreaPercentage, PrintedWithOneDecimalThenTruncated) {
  EXPECT_EQ(AreaPercentage(200, 300), 6666);   // 6666.67 → "6666.7" → 6666
  EXPECT_EQ(AreaPercentage(300, 300), 10000);
  EXPECT_EQ(AreaPercentage(0, 300), 0);
  EXPECT_EQ(AreaPercentage(1, 3), 3333);
  // A total of 0 gives 0 rather than a division by zero.
  EXPECT_EQ(AreaPercentage(5, 0), 0);
  EXPECT_EQ(AreaPercentage(5, 21), 2381);      // 2380.95 prints as 2381.0
  EXPECT_EQ(AreaPercentage(-1, 3), -3333);     // negative points print and truncate the same way
  // 0.99995 of the points prints as 9999.5 and truncates to 9999, not 10000.
  EXPECT_EQ(AreaPercentage(19999, 20000), 9999);
}

TEST(OverallAverage, RoundsHalfUp) {
  EXPECT_EQ(OverallAverage(25050, 3), 8350);  // 8350.0
  EXPECT_EQ(OverallAverage(25051, 2), 12526);  // 12525.5 → 12526
  // 100 / 3 = 33.33 rounds down to 33, 200 / 3 = 66.67 rounds up to 67, and 0 / 0 gives 0.
  EXPECT_EQ(OverallAverage(100, 3), 33);
  EXPECT_EQ(OverallAverage(200, 3), 67);
  EXPECT_EQ(OverallAverage(0, 0), 0);
}

}  // namespace
}  // namespace dapan::grading
