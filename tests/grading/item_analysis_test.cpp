#include "grading/item_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "scoring_support.h"

namespace dapan::grading {
namespace {

using testing::Sheet;

// OX text of one subject: the given masks for questions 1, 2, …, the rest blank.
std::string Ox(std::initializer_list<int> masks) {
  std::string ox;
  for (int m : masks) ox += std::to_string(m / 10) + std::to_string(m % 10);
  return ox + std::string(2 * kQuestionCount - ox.size(), '0');
}

// 국어 only, one sheet per OX text, in table order.
ScoringInput Exam(std::initializer_list<QuestionKey> keys, std::initializer_list<std::string> oxs) {
  ScoringInput input;
  int q = 0;
  for (const QuestionKey& key : keys) input.keys[0][q++] = key;
  int i = 0;
  for (const std::string& ox : oxs) {
    SheetRecord sheet = Sheet("01", std::to_string(++i), "1");
    sheet.answers[0] = ResponseAnswers(ox);
    input.sheets.push_back(sheet);
  }
  return input;
}

SubjectAnalysis Analyse(const ScoringInput& input) { return AnalyseItems(RunScoringPass(input))[0]; }

constexpr QuestionKey One(int mask, int rule = answerkey::kRuleAnd) { return {mask, 100, static_cast<std::int8_t>(rule), 1}; }

TEST(ItemAnalysis, SeveralMarksCountForEachOptionUnderOrAndAnd) {
  // Key 12 (mask 3) under OR for question 1 and under AND for question 2; marks 1, 2, 12, 13, none, 3.
  const SubjectAnalysis s = Analyse(Exam({One(3, answerkey::kRuleOr), One(3, answerkey::kRuleAnd)},
                                         {Ox({1, 1}), Ox({2, 2}), Ox({3, 3}), Ox({5, 5}), Ox({0, 0}), Ox({4, 4})}));
  ASSERT_EQ(s.questions.size(), 2u);
  for (const QuestionAnalysis& a : s.questions) {
    EXPECT_EQ(a.takers, 6);
    EXPECT_EQ(a.chose, (std::array<int, kOptionCount>{3, 2, 2, 0, 0})) << a.question;
    EXPECT_EQ(a.blank, 1);
    EXPECT_EQ(a.several, 2);
    EXPECT_DOUBLE_EQ(*a.Percent(a.chose[1]), 100.0 * 2 / 6);
  }
  EXPECT_EQ(s.questions[0].right, 3);  // 1, 2, 12
  EXPECT_EQ(s.questions[1].right, 1);  // only 12
  EXPECT_DOUBLE_EQ(*s.questions[0].right_rate, 50.0);
  EXPECT_DOUBLE_EQ(*s.questions[1].right_rate, 100.0 / 6);
}

TEST(ItemAnalysis, TiedScoresFormTheGroupsInTableOrder) {
  // Ten examinees, each right on exactly one of two questions: every score is 1 point.
  // n = ⌊2.7 + 0.5⌋ = 3: the upper group is sheets 1-3, the lower sheets 8-10.
  const std::string q1 = Ox({1, 2}), q2 = Ox({2, 1});
  const SubjectAnalysis s = Analyse(Exam({One(1), One(1)}, {q1, q1, q1, q2, q2, q2, q2, q1, q2, q2}));
  EXPECT_EQ(s.group_size, 3);
  const QuestionAnalysis& a = s.questions[0];
  EXPECT_EQ(a.upper_right, 3);
  EXPECT_EQ(a.lower_right, 1);
  EXPECT_DOUBLE_EQ(*a.upper_rate, 100.0);
  EXPECT_DOUBLE_EQ(*a.lower_rate, 100.0 / 3);
  EXPECT_DOUBLE_EQ(*a.discrimination, 2.0 / 3);
  EXPECT_DOUBLE_EQ(*a.point_biserial, -1.0);  // the rest score is exactly the other question
  EXPECT_EQ(a.verdict, ItemVerdict::kNone);
  // Question 2: the upper group all marked 2 against the key's 1.
  EXPECT_DOUBLE_EQ(*s.questions[1].discrimination, -2.0 / 3);
  EXPECT_EQ(s.questions[1].verdict, ItemVerdict::kCheckKey);
  // Every score equal: no spread, no reliability.
  EXPECT_DOUBLE_EQ(*s.mean, 1.0);
  EXPECT_DOUBLE_EQ(*s.deviation, 0.0);
  EXPECT_FALSE(s.reliability);
  EXPECT_FALSE(s.standard_error);
}

TEST(ItemAnalysis, AQuestionNobodyGotRightHasNoCorrelationAndIsReviewed) {
  const SubjectAnalysis s = Analyse(Exam({One(1), One(1)}, {Ox({0, 1}), Ox({0, 1}), Ox({0, 2}), Ox({0, 0})}));
  const QuestionAnalysis& a = s.questions[0];
  EXPECT_DOUBLE_EQ(*a.right_rate, 0.0);
  EXPECT_DOUBLE_EQ(*a.Percent(a.blank), 100.0);
  EXPECT_FALSE(a.point_biserial);
  EXPECT_DOUBLE_EQ(*a.discrimination, 0.0);
  EXPECT_EQ(a.verdict, ItemVerdict::kReview);
  EXPECT_EQ(ItemVerdictText(a.verdict), "검토");
}

TEST(ItemAnalysis, APlantedKeyErrorIsCaught) {
  // The key says 1 for question 1; the five best (questions 2-6) marked 2, the five weakest 1.
  const SubjectAnalysis s = Analyse(Exam({One(1), One(1), One(1), One(1), One(1), One(1)},
                                         {Ox({2, 1, 1, 1, 1, 1}), Ox({2, 1, 1, 1, 1, 0}), Ox({2, 1, 1, 1, 0, 0}),
                                          Ox({2, 1, 1, 0, 0, 0}), Ox({2, 1, 0, 0, 0, 0}), Ox({1, 0, 0, 0, 0, 0}),
                                          Ox({1, 0, 0, 0, 0, 0}), Ox({1, 0, 0, 0, 0, 0}), Ox({1, 0, 0, 0, 0, 0}),
                                          Ox({1, 0, 0, 0, 0, 0})}));
  const QuestionAnalysis& a = s.questions[0];
  EXPECT_EQ(a.upper_chose, (std::array<int, kOptionCount>{0, 3, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(*a.discrimination, -1.0);
  EXPECT_LT(*a.point_biserial, -0.5);
  EXPECT_EQ(a.verdict, ItemVerdict::kCheckKey);
  EXPECT_EQ(ItemVerdictText(a.verdict), "정답 확인");
  EXPECT_EQ(s.key_checks, 1);
  // Questions 2-6 separate well.
  for (std::size_t q = 1; q < 6; ++q) EXPECT_EQ(s.questions[q].verdict, ItemVerdict::kNone) << q;
}

TEST(ItemAnalysis, SeveralCorrectOptionsAreComparedByTheLeastChosen) {
  // Key 12 under OR: the upper group (n = 3 of 10) marks 1, 1 and 3; option 3 beats option 2.
  const SubjectAnalysis s = Analyse(Exam({One(3, answerkey::kRuleOr), One(1)},
                                         {Ox({1, 1}), Ox({1, 1}), Ox({4, 1}), Ox({2, 0}), Ox({2, 0}), Ox({0, 0}),
                                          Ox({0, 0}), Ox({0, 0}), Ox({0, 0}), Ox({0, 0})}));
  EXPECT_EQ(s.questions[0].upper_chose, (std::array<int, kOptionCount>{2, 0, 1, 0, 0}));
  EXPECT_EQ(s.questions[0].verdict, ItemVerdict::kCheckKey);
}

TEST(ItemAnalysis, OneTakerHasNoGroupsNoCorrelationAndNoReliability) {
  const SubjectAnalysis s = Analyse(Exam({One(1), One(1)}, {Ox({1, 2})}));
  EXPECT_EQ(s.takers, 1);
  EXPECT_EQ(s.group_size, 0);
  for (const QuestionAnalysis& a : s.questions) {
    EXPECT_TRUE(a.right_rate);
    EXPECT_FALSE(a.upper_rate || a.lower_rate || a.discrimination || a.point_biserial) << a.question;
    EXPECT_EQ(a.verdict, ItemVerdict::kNone);
  }
  EXPECT_DOUBLE_EQ(*s.mean, 1.0);
  EXPECT_DOUBLE_EQ(*s.deviation, 0.0);
  EXPECT_FALSE(s.reliability);
  EXPECT_FALSE(s.mean_discrimination);
}

TEST(ItemAnalysis, ReliabilityOfTwoQuestionsThatAgreeIsOneWithNoErrorOfMeasurement) {
  const SubjectAnalysis s = Analyse(Exam({One(1), One(1)}, {Ox({1, 1}), Ox({1, 1}), Ox({0, 0}), Ox({0, 0})}));
  EXPECT_NEAR(*s.reliability, 1.0, 1e-12);
  EXPECT_NEAR(*s.standard_error, 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(*s.questions[0].point_biserial, 1.0);
  // Independent questions: 11, 10, 01, 00 → α = 2 · (1 − 0.5 / 0.5) = 0; SEM = SD = √0.5.
  const SubjectAnalysis t = Analyse(Exam({One(1), One(1)}, {Ox({1, 1}), Ox({1, 0}), Ox({0, 1}), Ox({0, 0})}));
  EXPECT_NEAR(*t.reliability, 0.0, 1e-12);
  EXPECT_NEAR(*t.standard_error, std::sqrt(0.5), 1e-12);
}

TEST(ItemAnalysis, GroupSizeRoundsHalfUp) {
  // N = 50: 0.27 · 50 + 0.5 = 14 exactly.
  std::initializer_list<std::string> none = {};
  ScoringInput input = Exam({One(1)}, none);
  for (int i = 0; i < 50; ++i) input.sheets.push_back(Sheet("01", std::to_string(i), "1", {i % 2, 0, 0}));
  EXPECT_EQ(Analyse(input).group_size, 14);
}

TEST(ItemAnalysis, AllCorrectQuestionsAndUnkeyedOnesAndSubjectsNobodyTook) {
  ScoringInput input = Exam({One(1, answerkey::kRuleAll), One(0), One(1)}, {Ox({0, 1, 1}), Ox({2, 1, 0}), Ox({1, 1, 0})});
  const ItemAnalysis analysis = AnalyseItems(RunScoringPass(input));
  const SubjectAnalysis& s = analysis[0];
  ASSERT_EQ(s.questions.size(), 2u);  // question 2 has no key
  EXPECT_EQ(s.questions[0].question, 1);
  EXPECT_EQ(s.questions[1].question, 3);
  EXPECT_DOUBLE_EQ(*s.questions[0].right_rate, 100.0);  // 모두 맞음, a blank included
  EXPECT_FALSE(s.questions[0].point_biserial);
  // A voided question gets no verdict, though its D is 0 and the upper group chose other options.
  EXPECT_EQ(s.questions[0].verdict, ItemVerdict::kNone);
  // 영어 has keys but no takers: questions listed without figures.
  input.keys[1][0] = One(1);
  const SubjectAnalysis english = AnalyseItems(RunScoringPass(input))[1];
  EXPECT_EQ(english.takers, 0);
  ASSERT_EQ(english.questions.size(), 1u);
  EXPECT_FALSE(english.questions[0].right_rate || english.questions[0].Percent(0));
  EXPECT_FALSE(english.mean || english.deviation || english.mean_right_rate);
}

}  // namespace
}  // namespace dapan::grading
