/*
 * Runs RunScoringPass over small hand-built inputs and checks the ResultStatistics it fills. These
 * cover counts, sums, averages and deviations by department (index 0 holding every examinee), by
 * attribute value, by group, by area and origin, and the ten-point score bands. UniformKeys(1,
 * 500) makes every question worth 5.00 points, kept in hundredths. So an examinee's score is the
 * number of right answers in a subject times 500, the right answers filling the first questions.
 * The last test checks the standard-score and percentile helpers on hand-set figures.
 */
#include "grading/result_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "grading/scoring_pass.h"
#include "scoring_support.h"

namespace dapan::grading {
namespace {

using testing::Sheet;
using testing::UniformKeys;

ScoringInput ThreeDepartments() {
  ScoringInput input;
  input.keys = UniformKeys(1, 500);  // 5 points a question
  // Department 1 is in group 1, department 2 in no group (0), department 3 in group 2.
  input.department_groups = {1, 0, 2};
  return input;
}

TEST(ResultStatistics, AnExamineeCountsInItsDepartmentAttributesAndTotals) {
  ScoringInput input = ThreeDepartments();
  // Department 03, 국어 only, 10 right = 5000, sex 2, origin 1, blank residence.
  input.sheets = {Sheet("03", "1", "1", {10, 0, 0}, /*sex*/ "2", /*origin*/ "1", /*residence*/ " ")};
  const ResultStatistics& st = RunScoringPass(input).statistics;
  // The examinee counts both in its own department 3 and in department 0, the all-departments row.
  for (int d : {0, 3}) {
    EXPECT_EQ(st.department[d][0].count, 1) << d;
    EXPECT_EQ(st.department[d][0].sum, 5000) << d;
    // Each attribute has a total slot past its values (sex 3, origin 4, residence 5), and the
    // examinee counts in both its value and the total.
    EXPECT_EQ(st.attribute[d][kSex][2][0].count, 1);
    EXPECT_EQ(st.attribute[d][kSex][3][0].count, 1);
    EXPECT_EQ(st.attribute[d][kSex][1][0].count, 0);
    EXPECT_EQ(st.attribute[d][kOrigin][1][0].count, 1);
    EXPECT_EQ(st.attribute[d][kOrigin][4][0].count, 1);
    EXPECT_EQ(st.attribute[d][kResidence][0][0].count, 1);  // blank residence is value 0
    EXPECT_EQ(st.attribute[d][kResidence][5][0].count, 1);
  }
  EXPECT_EQ(st.department[1][0].count, 0);
  EXPECT_EQ(st.department[3][1].count, 0);  // 영어 not taken
}

TEST(ResultStatistics, AveragesTruncateAndDeviationsUsePoints) {
  ScoringInput input = ThreeDepartments();
  input.keys[0][0].points = 8000;
  input.keys[0][1].points = 350;
  input.keys[0][2].points = 1;
  input.sheets = {Sheet("01", "a", "1", {3, 0, 0}), Sheet("01", "b", "1", {2, 0, 0}),
                  Sheet("01", "c", "1", {2, 0, 0})};
  // Scores 8351, 8350, 8350: sum 25051, average 8350 (truncated).
  const ResultStatistics& st = RunScoringPass(input).statistics;
  // The first three questions are worth 80.00, 3.50 and 0.01, so three right is 8351 and two right
  // is 8350.
  EXPECT_EQ(st.department[1][0].sum, 25051);
  EXPECT_EQ(st.department[1][0].average, 8350);
  // Deviation around the truncated average, in points: sqrt((0.01² + 0 + 0) / 3).
  EXPECT_NEAR(st.department[1][0].deviation, std::sqrt(0.0001 / 3), 1e-12);
}

TEST(ResultStatistics, ZeroAverageGivesZeroDeviation) {
  ScoringInput input = ThreeDepartments();
  // Both examinees leave every answer blank: two takers, each scoring 0.
  input.sheets = {Sheet("01", "a", "1"), Sheet("01", "b", "1")};
  const ResultStatistics& st = RunScoringPass(input).statistics;
  EXPECT_EQ(st.department[1][0].count, 2);
  EXPECT_EQ(st.department[1][0].average, 0);
  EXPECT_EQ(st.department[1][0].deviation, 0.0);
}

TEST(ResultStatistics, DistributionBands) {
  ScoringInput input = ThreeDepartments();
  input.keys = UniformKeys(1, 500);
  input.keys[1][0].points = 499;  // 영어: all right = 99.99 points
  // a takes 국어 and 영어 with all 20 right (100.00 and 99.99); b takes 국어 with none right. Both are
  // in department 2.
  input.sheets = {Sheet("02", "a", "3", {20, 20, 0}), Sheet("02", "b", "1", {0, 0, 0})};
  const ResultStatistics& st = RunScoringPass(input).statistics;
  for (int d : {0, 2}) {
    const auto& dist = st.distribution[d];
    // Bands are ten points wide; only a full 100 reaches band 10.
    EXPECT_EQ(dist[0][10], 1) << "100 points fall into band 10";
    EXPECT_EQ(dist[1][9], 1) << "99.99 points fall into band 9";
    EXPECT_EQ(dist[0][0], 1);
    EXPECT_EQ(dist[0][kBandTotal], 2);
    // The all-subjects row adds every subject's bands: three subject scores in all, one of them in
    // band 10.
    EXPECT_EQ(dist[kAllSubjects][kBandTotal], 3);
    EXPECT_EQ(dist[kAllSubjects][10], 1);
  }
}

TEST(ResultStatistics, GroupsLeaveOutDepartmentsWithoutAGroup) {
  ScoringInput input = ThreeDepartments();  // department 1 → group 1, 2 → none, 3 → group 2
  // Scores 100 (department 1), 50 (department 2), 60 and 80 (department 3).
  input.sheets = {Sheet("01", "a", "1", {20, 0, 0}), Sheet("02", "b", "1", {10, 0, 0}),
                  Sheet("03", "c", "1", {12, 0, 0}), Sheet("03", "d", "1", {16, 0, 0})};
  const ResultStatistics& st = RunScoringPass(input).statistics;
  // Department 2 has no group, so its 50 appears in no group and not in the all-groups total of
  // three.
  EXPECT_EQ(st.group[1][0].count, 1);
  EXPECT_EQ(st.group[2][0].count, 2);
  EXPECT_EQ(st.group[2][0].sum, 6000 + 8000);
  EXPECT_NEAR(st.group[2][0].deviation, 10.0, 1e-9);  // mean 70, scores 60 and 80
  EXPECT_EQ(st.group[kAllGroups][0].count, 3);
  EXPECT_EQ(st.group[kAllGroups][0].sum, 10000 + 6000 + 8000);
}

TEST(ResultStatistics, AreaSumsByDepartmentAndOrigin) {
  ScoringInput input = ThreeDepartments();
  for (int q = 10; q < kQuestionCount; ++q) input.keys[0][q].area = 2;  // 국어: areas 1 and 2, ten questions each
  // a (department 1, origin 2) has 10 right in area 1 and 5 in area 2. b (department 3, origin 3)
  // has 5 right, all in area 1.
  input.sheets = {Sheet("01", "a", "1", {15, 0, 0}, "1", "2"), Sheet("03", "b", "1", {5, 0, 0}, "1", "3")};
  const ResultStatistics& st = RunScoringPass(input).statistics;
  EXPECT_EQ(st.department_area_sum[1][0][1], 10000);
  EXPECT_EQ(st.department_area_sum[1][0][2], 5000);
  EXPECT_EQ(st.department_area_sum[3][0][1], 5000);
  // Department 0 adds both area-1 sums: 10000 + 5000.
  EXPECT_EQ(st.department_area_sum[0][0][1], 15000);
  EXPECT_EQ(st.origin_area[2][0][1].count, 1);
  // One count per area of the subject for each examinee, so a counts twice under all areas with
  // 10000 + 5000.
  EXPECT_EQ(st.origin_area[2][0][kAllAreas].count, 2);
  EXPECT_EQ(st.origin_area[2][0][kAllAreas].sum, 15000);
  EXPECT_EQ(st.origin_area[kAllOrigins][0][1].sum, 15000);
  // Two examinees × two areas: b counts in area 2 as well, with 0.
  EXPECT_EQ(st.origin_area[kAllOrigins][0][kAllAreas].count, 4);
  EXPECT_EQ(st.origin_area[1][0][1].count, 0);
}

TEST(ResultStatistics, DepartmentsOutsideTheTableCountOnceInTheStatisticsAndNotInTheDistribution) {
  ScoringInput input = ThreeDepartments();
  // Codes 00 and 07 name no department of the three-entry table.
  input.sheets = {Sheet("00", "a", "1", {10, 0, 0}), Sheet("07", "b", "1", {10, 0, 0})};
  const ResultStatistics& st = RunScoringPass(input).statistics;
  // Both count under department 0 and its attribute totals, but in no band and no group.
  EXPECT_EQ(st.department[0][0].count, 2);
  EXPECT_EQ(st.attribute[0][kSex][3][0].count, 2);
  EXPECT_EQ(st.distribution[0][0][kBandTotal], 0);
  EXPECT_EQ(st.distribution[0][kAllSubjects][5], 0);
  EXPECT_EQ(st.group[kAllGroups][0].count, 0);
}

TEST(ResultStatistics, OutOfRangeAttributeValuesCountUnderTheTotalOnly) {
  ScoringInput input = ThreeDepartments();
  // Sex 3 and origin 9 are past the value slots, so they count only in the total slots and under
  // all origins.
  input.sheets = {Sheet("01", "a", "1", {10, 0, 0}, /*sex*/ "3", /*origin*/ "9")};
  const ResultStatistics& st = RunScoringPass(input).statistics;
  EXPECT_EQ(st.attribute[1][kSex][3][0].count, 1);
  EXPECT_EQ(st.attribute[1][kOrigin][4][0].count, 1);
  EXPECT_EQ(st.origin_area[kAllOrigins][0][kAllAreas].count, 1);
}

TEST(StandardScores, FromTheAllDepartmentFigures) {
  ResultStatistics st(1);
  // 국어 average 70.00 with deviation 10; 영어 60.00 with deviation 8.
  st.department[0][0].average = 7000;
  st.department[0][0].deviation = 10;
  st.department[0][1].average = 6000;
  st.department[0][1].deviation = 8;
  // 수학 without takers enters with 0.
  EXPECT_NEAR(OverallStandardScore(st, 6500), (65 - 130.0 / 3) * 10 / 6 + 50, 1e-9);
  // With subject averages 70, 60 and 0 (mean 43.33) and deviations 10, 8 and 0 (mean 6), a
  // 65-point total gives (65 − 43.33) / 6 × 10 + 50 ≈ 86.1.
  EXPECT_NEAR(OverallStandardScore(st, 6500), 86.1, 0.05);
  // (80 − 70) / 10 × 10 + 50 = 60.
  EXPECT_NEAR(SubjectStandardScore(st, 0, 8000), 60.0, 1e-9);
  // A subject with deviation 0 gives 0 instead of dividing by zero, and so do statistics with no
  // figures at all.
  EXPECT_EQ(SubjectStandardScore(st, 2, 8000), 0.0);
  EXPECT_EQ(OverallStandardScore(ResultStatistics(1), 6500), 0.0);
  // Rank 1 of 4 gives (4 − 1) / 4 × 100 = 75; no takers gives 100.
  EXPECT_NEAR(PercentileValue(1, 4), 75.0, 1e-12);
  EXPECT_EQ(PercentileValue(0, 0), 100.0);
}

}  // namespace
}  // namespace dapan::grading
