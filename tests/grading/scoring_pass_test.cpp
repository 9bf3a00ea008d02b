/*
 * Feeds RunScoringPass hand-built inputs, with keys from UniformKeys and sheets from Sheet, and
 * checks what it derives. That covers per-subject and per-area totals and scores, grade letters,
 * competition and department ranks, the ordering lists, previous-score lookup and the examinee
 * cap. Points are in hundredths: 500 is 5.00 points, and percentages use the same scale, so 10000
 * is 100%. The subjects-taken field is a bit mask, with bit 1 for the first subject, 2 for the
 * second and 4 for the third.
 */
#include "grading/scoring_pass.h"

#include <gtest/gtest.h>

#include "scoring_support.h"

namespace dapan::grading {
namespace {

using testing::Responses;
using testing::Sheet;
using testing::UniformKeys;

// Five points a question: 20 right = 100 points.
ScoringInput FiveDepartments() {
  ScoringInput input;
  // Every question of every subject wants option mask 1 for 500 under the And rule in area 1.
  input.keys = UniformKeys(1, 500);
  input.department_groups = {1, 1, 2, 0, 3};
  return input;
}

TEST(ScoringPass, ScoresGradesAndAreas) {
  ScoringInput input = FiveDepartments();
  // Mask 3 is options 1 and 2; area 2 holds only this question.
  input.keys[0][0] = {3, 500, answerkey::kRuleAnd, 2};      // question 1 of 국어 wants options 1 and 2
  // Mask 0 drops question 20, so subject 1 totals 19 × 500 and area 1 totals 18 × 500.
  input.keys[0][19] = {0, 700, answerkey::kRuleAnd, 1};     // question 20 not scored
  // Subjects "3" = bits 1 and 2, the first two subjects; the first 10 and 13 questions are
  // answered with option 1.
  SheetRecord sheet = Sheet("01", "2019001234", "3", {10, 13, 0});
  // Question 1 needs both options, so its answer is overwritten with mask 3 to be right.
  sheet.answers[0][0] = AnswerFromMask(3);
  input.sheets = {sheet};
  const ScoringResult r = RunScoringPass(input);
  ASSERT_EQ(r.examinees.size(), 1u);
  const Examinee& e = r.examinees[0];
  EXPECT_EQ(r.subject_total_points[0], 19 * 500);
  EXPECT_EQ(r.area_total_points[0][1], 18 * 500);
  EXPECT_EQ(r.area_total_points[0][2], 500);
  EXPECT_TRUE(e.took[0]);
  EXPECT_TRUE(e.took[1]);
  EXPECT_FALSE(e.took[2]);
  EXPECT_EQ(e.subject_score[0], 10 * 500);          // q1 right by its own key, q2-10 right
  EXPECT_EQ(e.subject_score[1], 13 * 500);
  EXPECT_EQ(e.subject_score[2], 0);
  // 5000 of 9500 gives 'D', 6500 of 10000 gives 'C', and an untaken subject gets no letter.
  EXPECT_EQ(e.grade_letter[0], 'D');
  EXPECT_EQ(e.grade_letter[1], 'C');
  EXPECT_EQ(e.grade_letter[2], '\0');
  // Area 2 is just question 1, answered right, so 100.00%; area 1 has 9 of its 18 right, so
  // 50.00%.
  EXPECT_EQ(e.area_percentage[0][2], 10000);
  EXPECT_EQ(e.area_percentage[0][1], 5000);        // 9 of 18 questions of area 1
  EXPECT_EQ(e.area_grade_letter[0][1], 'D');
  EXPECT_EQ(e.results[0][19], QuestionResult::kNotScored);
  EXPECT_EQ(e.results[0][10], QuestionResult::kWrong);
  // 10 + 13 right at 500 is 11500, and over the 2 subjects counted that averages 5750.
  EXPECT_EQ(e.total, 23 * 500);
  EXPECT_EQ(e.subjects_counted, 2);
  EXPECT_EQ(e.overall_average, 5750);
  // Per-question counts: question 1 was scored for its one taker and answered right; the dropped
  // question and the untaken third subject count nothing.
  EXPECT_EQ(r.questions[0][0].scored, 1);
  EXPECT_EQ(r.questions[0][0].right, 1);
  EXPECT_EQ(r.questions[0][19].scored, 0);
  EXPECT_EQ(r.questions[2][0].scored, 0);
}

// Only the three low bits name subjects: "8" sets none of them, and "-1", " " and "0" also yield
// no subjects.
TEST(ScoringPass, SubjectsTakenFromTheMask) {
  struct Case {
    const char* ungsi;
    std::array<bool, 3> took;
  } cases[] = {{"7", {true, true, true}}, {"4", {false, false, true}}, {"0", {false, false, false}},
               {"8", {false, false, false}}, {"-1", {false, false, false}}, {" ", {false, false, false}},
               {"5", {true, false, true}}};
  for (const auto& c : cases) {
    ScoringInput input = FiveDepartments();
    input.sheets = {Sheet("01", "1", c.ungsi)};
    // Streaming the mask labels any failing case.
    EXPECT_EQ(RunScoringPass(input).examinees[0].took, c.took) << c.ungsi;
  }
}

// Texts come from the table already cut to their widths, in UTF-8: a Korean student number that
// fills its 10 bytes of code page 949 takes 15 bytes here and must reach the results whole.
TEST(ScoringPass, KoreanTextsKeepEveryCharacterAndLoseOnlyTheirPadding) {
  // A five-syllable student number fills its field, so it must come through whole; name and image
  // lose only their trailing spaces.
  ScoringInput input = FiveDepartments();
  SheetRecord sheet = Sheet("01", "가나다라마", "7");
  sheet.name = "홍길동    ";
  sheet.image1 = "01_가나다라마_0308_14.jpg          ";
  input.sheets = {sheet};
  const ScoringResult r = RunScoringPass(input);
  EXPECT_EQ(r.examinees[0].student, "가나다라마");
  EXPECT_EQ(r.examinees[0].name, "홍길동");
  EXPECT_EQ(r.examinees[0].image, "01_가나다라마_0308_14.jpg");
}

TEST(ScoringPass, CompetitionRanksAndDepartmentRanks) {
  ScoringInput input = FiveDepartments();
  // 국어 only, 3.50 points a question and 14 for the first: all right = 80.50, all but the first
  // = 66.50; d took 국어 and got nothing right, e took nothing.
  input.keys = UniformKeys(1, 350);
  input.keys[0][0].points = 1400;
  input.sheets = {
      Sheet("01", "a", "1", {20, 0, 0}), Sheet("01", "b", "1", {20, 0, 0}), Sheet("01", "c", "1", {20, 0, 0}),
      Sheet("02", "d", "1", {0, 0, 0}),  Sheet("02", "e", "0", {0, 0, 0}),
  };
  // c leaves question 1 blank and drops to 6650.
  input.sheets[2].answers[0][0] = AnswerFromMask(0);
  const ScoringResult r = RunScoringPass(input);
  const auto& e = r.examinees;
  EXPECT_EQ(e[0].overall_average, 8050);
  EXPECT_EQ(e[1].overall_average, 8050);
  EXPECT_EQ(e[2].overall_average, 6650);
  // Competition ranking: a and b tie at 1, so c is 3, not 2.
  EXPECT_EQ(e[0].overall_rank, 1);
  EXPECT_EQ(e[1].overall_rank, 1);
  EXPECT_EQ(e[2].overall_rank, 3);
  EXPECT_EQ(e[3].overall_rank, 4);     // took a subject, got nothing right: ranked last
  EXPECT_EQ(e[3].department_rank, 0);  // but no department rank with average 0
  EXPECT_EQ(e[4].overall_rank, 0);     // took nothing
  EXPECT_EQ(e[4].department_rank, 0);
  // d counts as ranked with 0 points; e, who took nothing, does not.
  EXPECT_EQ(r.ranked_count, 4);
  EXPECT_EQ(e[2].department_rank, 3);
  EXPECT_EQ(e[0].subject_rank[0], 1);
  EXPECT_EQ(e[3].subject_rank[0], 4);
  // Within department 02 and 국어, d is alone, so d ranks first there even without a department
  // rank.
  EXPECT_EQ(e[3].department_subject_rank[0], 1);
  EXPECT_EQ(e[4].subject_rank[0], 0);
  // Department ranking order: department 1 by rank, then department 2 with the unranked first.
  EXPECT_EQ(r.orders.department_ranking, (std::vector<int>{0, 1, 2, 4, 3}));
  // Subject ranking order of 국어: unranked first, then by rank.
  EXPECT_EQ(r.orders.subject_ranking[0].front(), 4);
}

TEST(ScoringPass, UnrankedComeFirstWithinTheirDepartment) {
  ScoringInput input = FiveDepartments();
  // x is department 02 with all right, y is department 02 taking nothing, z is department 01 with
  // 3 right.
  input.sheets = {Sheet("02", "x", "1", {20, 0, 0}), Sheet("02", "y", "0"), Sheet("01", "z", "1", {3, 0, 0})};
  const ScoringResult r = RunScoringPass(input);
  // Department 01 comes before 02, so z leads, and y, unranked, precedes x; the per-subject
  // department order for 국어 is the same.
  EXPECT_EQ(r.orders.department_ranking, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(r.orders.subject_department_ranking[0], (std::vector<int>{2, 1, 0}));
}

TEST(ScoringPass, DepartmentOrderIsByteWiseByCodeGradeAndNumber) {
  ScoringInput input = FiveDepartments();
  // Each key joins department, grade (Sheet fixes it at "1") and student number with padding
  // trimmed, so "2 " contributes "2".
  input.sheets = {Sheet("10", "1", "1"), Sheet("02", "20", "1"), Sheet("02", "100", "1"), Sheet("2 ", "1", "1")};
  const ScoringResult r = RunScoringPass(input);
  // Keys: "1011", "02120", "021100", "211".
  EXPECT_EQ(r.orders.department, (std::vector<int>{2, 1, 0, 3}));
}

TEST(ScoringPass, PreviousScoresByExactStudentNumberFirstMatch) {
  ScoringInput input = FiveDepartments();
  // The lookup needs an exact match, so "2019001" never matches "2019001234", and the first of the
  // two duplicate rows wins.
  input.previous_scores = {{"2019001", {"77", "0", "abc"}}, {"2019001234", {"88", "91", "72"}},
                           {"2019001234", {"11", "11", "11"}}};
  input.sheets = {Sheet("01", "2019001234", "7"), Sheet("01", "2019001", "7"), Sheet("01", "9", "7")};
  const ScoringResult r = RunScoringPass(input);
  EXPECT_EQ(r.examinees[0].previous_score, (std::array<std::string, 3>{"88", "91", "72"}));
  // As checked here, "0" and "abc" come back empty while "77" is kept.
  EXPECT_EQ(r.examinees[1].previous_score, (std::array<std::string, 3>{"77", "", ""}));
  EXPECT_EQ(r.examinees[2].previous_score, (std::array<std::string, 3>{"", "", ""}));
}

TEST(ScoringPass, AtMost9999Examinees) {
  ScoringInput input = FiveDepartments();
  // 10000 identical sheets: only the first 9999 are kept, and the flag reports the overflow.
  input.sheets.assign(10000, Sheet("01", "1", "1", {5, 0, 0}));
  const ScoringResult r = RunScoringPass(input);
  EXPECT_TRUE(r.too_many_examinees);
  EXPECT_EQ(r.examinees.size(), 9999u);
  EXPECT_EQ(r.statistics.department[0][0].count, 9999);
  // Exactly 9999 sheets stays within the limit.
  input.sheets.resize(9999);
  EXPECT_FALSE(RunScoringPass(input).too_many_examinees);
}

TEST(ScoringPass, SubjectWithoutAnyKeyScoresNothing) {
  ScoringInput input = FiveDepartments();
  // Every key of the third subject has mask 0, so nothing in it is scored and its total is 0.
  input.keys[2].fill(QuestionKey{0, 500, answerkey::kRuleAll, 1});
  input.sheets = {Sheet("01", "1", "4", {0, 0, 20})};
  const ScoringResult r = RunScoringPass(input);
  EXPECT_EQ(r.subject_total_points[2], 0);
  EXPECT_EQ(r.examinees[0].subject_score[2], 0);
  EXPECT_EQ(r.examinees[0].area_percentage[2][1], 0);
  // With no points to divide by, the area shows 0 and no letter, yet the subject still gets 'F'.
  EXPECT_EQ(r.examinees[0].area_grade_letter[2][1], '\0');
  EXPECT_EQ(r.examinees[0].grade_letter[2], 'F');
}

TEST(ScoringPass, AllRightRuleGivesPointsToEveryTaker) {
  ScoringInput input = FiveDepartments();
  // Under the All rule the question gives its 300 to whoever took the subject, here even with a
  // blank answer.
  input.keys[1][0] = {2, 300, answerkey::kRuleAll, 1};
  input.sheets = {Sheet("01", "1", "2"), Sheet("01", "2", "1")};
  const ScoringResult r = RunScoringPass(input);
  EXPECT_EQ(r.examinees[0].subject_score[1], 300);
  // The second examinee did not take subject 2 ("1"), so earns nothing, and the question counts
  // one scored taker.
  EXPECT_EQ(r.examinees[1].subject_score[1], 0);
  EXPECT_EQ(r.questions[1][0].scored, 1);
}

}  // namespace
}  // namespace dapan::grading
