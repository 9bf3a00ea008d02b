/*
 * Runs RunScoringPass and WriteResultsSheets into a RecordingSink, then checks where figures land
 * across the results sheets. These include the per-subject answer lists, right/wrong charts and
 * rankings, the overall and threshold rankings, and the department, attribute, group, area and
 * distribution tables. Each test builds a few examinees with known right counts under
 * UniformKeys(1, 500): 5 points a question, in hundredths. This lets every expected cell be worked
 * out by hand. Per-subject sheets sit at a base index plus the subject (0 국어, 1 영어, 2 수학). The
 * third argument of Sheet selects subjects as bits: 1 국어, 2 영어, 4 수학.
 */
#include "grading/results_sheets.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <variant>

#include "scoring_support.h"

namespace dapan::grading {
namespace {

using testing::Responses;
using testing::Sheet;
using testing::UniformKeys;

// Records every cell; a cell written twice is a fault.
class RecordingSink : public CellSink {
 public:
  using Value = std::variant<std::string, double>;
  void WriteText(int sheet, int row, int col, std::string_view text) override { Put(sheet, row, col, std::string(text)); }
  void WriteNumber(int sheet, int row, int col, double value) override { Put(sheet, row, col, value); }

  bool Has(int sheet, int row, int col) const { return cells_.count({sheet, row, col}) != 0; }
  std::string Text(int sheet, int row, int col) const {
    const auto it = cells_.find({sheet, row, col});
    // Sentinel for a missing cell or a number cell, so the comparison fails instead of std::get
    // throwing.
    if (it == cells_.end() || !std::holds_alternative<std::string>(it->second)) return "<none>";
    return std::get<std::string>(it->second);
  }
  double Number(int sheet, int row, int col) const {
    const auto it = cells_.find({sheet, row, col});
    // Likewise for a missing cell or a text cell.
    if (it == cells_.end() || !std::holds_alternative<double>(it->second)) return -12345.0;
    return std::get<double>(it->second);
  }
  // Rows of a sheet that hold anything.
  std::vector<int> Rows(int sheet) const {
    std::vector<int> rows;
    // The map orders keys by sheet, then row, then column. A sheet's rows therefore come grouped
    // and ascending, and comparing with back() skips repeats.
    for (const auto& [key, value] : cells_) {
      if (std::get<0>(key) == sheet && (rows.empty() || rows.back() != std::get<1>(key))) rows.push_back(std::get<1>(key));
    }
    return rows;
  }
  std::vector<int> Columns(int sheet, int row) const {
    // Ascending, by the same map order.
    std::vector<int> cols;
    for (const auto& [key, value] : cells_) {
      if (std::get<0>(key) == sheet && std::get<1>(key) == row) cols.push_back(std::get<2>(key));
    }
    return cols;
  }

 private:
  void Put(int sheet, int row, int col, Value value) {
    const bool inserted = cells_.emplace(std::make_tuple(sheet, row, col), std::move(value)).second;
    EXPECT_TRUE(inserted) << "cell written twice: " << sheet << "/" << row << "/" << col;
  }
  std::map<std::tuple<int, int, int>, Value> cells_;
};

// Labels for departments 1 to 3, and the threshold of 60.5 points for the threshold list.
const ResultsContext kContext{{"01. 국어국문", "02. 영어영문", "03. 수학"}, 60.5};

RecordingSink Write(const ScoringInput& input, const ResultsContext& context = kContext) {
  RecordingSink sink;
  WriteResultsSheets(RunScoringPass(input), context, sink);
  return sink;
}

ScoringInput ThreeDepartments() {
  ScoringInput input;
  input.keys = UniformKeys(1, 500);
  // Departments 1 and 2 are in group 1, department 3 in group 2.
  input.department_groups = {1, 1, 2};
  return input;
}

TEST(ResultsSheets, AnExamineeOfOnlyEnglishAppearsOnlyInItsLists) {
  ScoringInput input = ThreeDepartments();
  // 영어 only, 12 right = 60.00 points, sex 2, origin 3, residence 4.
  SheetRecord english = Sheet("02", "2019000001", "2", {0, 12, 0}, "2", "3", "4");
  english.name = "김영희";
  input.sheets = {english};
  const RecordingSink sink = Write(input);
  // The answer list and right/wrong chart put the first examinee on row 1; the two subject
  // rankings put it on row 2.
  for (int sheet : {kAnswersSheet + 1, kRightWrongChartsSheet + 1, kSubjectRankByDepartmentSheet + 1, kSubjectRankingSheet + 1}) {
    const bool list = sheet == kAnswersSheet + 1 || sheet == kRightWrongChartsSheet + 1;
    EXPECT_EQ(sink.Text(sheet, list ? 1 : 2, 0), "2019000001") << sheet;
  }
  // With no takers, the 국어 and 수학 sheets of all four kinds get no cell at all.
  for (int s : {0, 2}) {
    for (int sheet : {kAnswersSheet, kRightWrongChartsSheet, kSubjectRankByDepartmentSheet, kSubjectRankingSheet}) {
      EXPECT_TRUE(sink.Rows(sheet + s).empty()) << sheet + s;
    }
  }
  EXPECT_EQ(sink.Text(kAnswersSheet + 1, 1, 1), "김영희");
  EXPECT_EQ(sink.Text(kAnswersSheet + 1, 1, 2), "02. 영어영문");
  // The attribute codes are written as words, and column 5 stays unwritten for this examinee.
  EXPECT_EQ(sink.Text(kAnswersSheet + 1, 1, 3), "여자");
  EXPECT_EQ(sink.Text(kAnswersSheet + 1, 1, 4), "기타");
  EXPECT_FALSE(sink.Has(kAnswersSheet + 1, 1, 5));
  EXPECT_EQ(sink.Text(kAnswersSheet + 1, 1, 6), "검정고시(기타)");
  // The overall ranking row has cells only at 0–2, 8–12 and 18–22; both 8 and 18 hold 60, the 12
  // right answers × 5.
  EXPECT_EQ(sink.Columns(kOverallRankingSheet, 3), (std::vector<int>{0, 1, 2, 8, 9, 10, 11, 12, 18, 19, 20, 21, 22}));
  EXPECT_DOUBLE_EQ(sink.Number(kOverallRankingSheet, 3, 8), 60.0);
  EXPECT_DOUBLE_EQ(sink.Number(kOverallRankingSheet, 3, 18), 60.0);
}

TEST(ResultsSheets, AreaColumnsFollowEachOtherWithoutGaps) {
  ScoringInput input = ThreeDepartments();
  // Questions 1–10 are area 1 and 11–20 area 3; area 2 has no question.
  for (int q = 0; q < kQuestionCount; ++q) input.keys[0][q].area = q < 10 ? 1 : 3;
  // 15 right fills questions 1–15; overwriting question 1 then leaves 14 right, 9 in area 1 and 5
  // in area 3.
  SheetRecord sheet = Sheet("01", "1", "1", {15, 0, 0});
  sheet.answers[0][0] = AnswerFromMask(18);  // options 2 and 5 on question 1
  input.sheets = {sheet};
  const RecordingSink sink = Write(input);
  // Question q's answer is in column q + 6: the marks 2 and 5 show as "25", question 2's right
  // mark as "1", and the unanswered question 20 as "".
  EXPECT_EQ(sink.Text(kAnswersSheet, 1, 7), "25");
  EXPECT_EQ(sink.Text(kAnswersSheet, 1, 8), "1");
  EXPECT_EQ(sink.Text(kAnswersSheet, 1, 26), "");
  // Area columns come in letter/percent pairs straight after column 26. Area 2 has no questions
  // and gets no pair, so area 3 follows at 29. The overall pair closes the row: 14 of 20 = 70,
  // letter C.
  EXPECT_EQ(sink.Text(kAnswersSheet, 1, 27), "A");  // area 1: 9 of 10
  EXPECT_DOUBLE_EQ(sink.Number(kAnswersSheet, 1, 28), 90.0);
  EXPECT_EQ(sink.Text(kAnswersSheet, 1, 29), "D");  // area 3: 5 of 10
  EXPECT_DOUBLE_EQ(sink.Number(kAnswersSheet, 1, 30), 50.0);
  EXPECT_EQ(sink.Text(kAnswersSheet, 1, 31), "C");
  EXPECT_DOUBLE_EQ(sink.Number(kAnswersSheet, 1, 32), 70.0);
  EXPECT_FALSE(sink.Has(kAnswersSheet, 1, 33));
}

TEST(ResultsSheets, UnscoredQuestionsHaveNoRateAndABlankMark) {
  ScoringInput input = ThreeDepartments();
  // Mask 0 leaves question 5 unscored.
  input.keys[0][4].mask = 0;
  // The first examinee has 10 right and the second 2, so both have question 1 right and only the
  // first has question 3.
  input.sheets = {Sheet("01", "1", "1", {10, 0, 0}), Sheet("01", "2", "1", {2, 0, 0})};
  const RecordingSink sink = Write(input);
  // Question q is on row q + 2; 국어 rates are in column 1, 영어 in column 4.
  EXPECT_DOUBLE_EQ(sink.Number(kRightRatesSheet, 3, 1), 100.0);  // question 1 of 국어
  EXPECT_DOUBLE_EQ(sink.Number(kRightRatesSheet, 5, 1), 50.0);   // question 3
  EXPECT_FALSE(sink.Has(kRightRatesSheet, 7, 1));                // question 5 has no key
  EXPECT_FALSE(sink.Has(kRightRatesSheet, 3, 4));                // nobody took 영어
  // Question q's mark is in column q + 2: "o" right, "x" wrong, " " unscored.
  EXPECT_EQ(sink.Text(kRightWrongChartsSheet, 1, 3), "o");
  EXPECT_EQ(sink.Text(kRightWrongChartsSheet, 1, 7), " ");
  EXPECT_EQ(sink.Text(kRightWrongChartsSheet, 1, 22), "x");
}

TEST(ResultsSheets, ExamineeWithoutSubjectsInTheOverallLists) {
  ScoringInput input = ThreeDepartments();
  // The "0" of the earlier scores is written as an empty cell.
  input.previous_scores = {{"9", {"70", "0", "81"}}};
  // Subject bits 0: no subject taken.
  input.sheets = {Sheet("01", "9", "0")};
  const RecordingSink sink = Write(input);
  // Only the identity columns and columns 18–22 are written, with zeros and 100 in column 22.
  EXPECT_EQ(sink.Columns(kOverallRankingSheet, 3), (std::vector<int>{0, 1, 2, 18, 19, 20, 21, 22}));
  EXPECT_DOUBLE_EQ(sink.Number(kOverallRankingSheet, 3, 18), 0.0);
  EXPECT_DOUBLE_EQ(sink.Number(kOverallRankingSheet, 3, 19), 0.0);
  EXPECT_DOUBLE_EQ(sink.Number(kOverallRankingSheet, 3, 20), 0.0);
  EXPECT_DOUBLE_EQ(sink.Number(kOverallRankingSheet, 3, 22), 100.0);
  EXPECT_EQ(sink.Text(kPreviousScoresSheet, 3, 3), "70");
  EXPECT_EQ(sink.Text(kPreviousScoresSheet, 3, 4), "");
  EXPECT_EQ(sink.Text(kPreviousScoresSheet, 3, 5), "81");
}

TEST(ResultsSheets, ThresholdListIncludesTheThresholdItself) {
  ScoringInput input = ThreeDepartments();
  // Every question is worth 0.01 points before the two overrides.
  input.keys = UniformKeys(1, 1);
  input.keys[0][0].points = 6050;  // all right but the last: 6050 + 18 = 6068
  input.keys[0][1].points = 6049 - 0;
  // Two examinees: one with only question 1 right (60.50), one with only question 2 right (60.49).
  SheetRecord at = Sheet("01", "at", "1");
  // Only question 1 is right: 60.50, exactly the threshold of 60.5.
  at.answers[0] = ResponseAnswers("01" + std::string(38, '0'));
  SheetRecord below = Sheet("01", "below", "1");
  // Only question 2 is right: 60.49, below it.
  below.answers[0] = ResponseAnswers("0001" + std::string(36, '0'));
  input.sheets = {at, below};
  const RecordingSink sink = Write(input);
  EXPECT_EQ(sink.Text(kThresholdRankingSheet, 3, 0), "at");
  // The list starts at row 3 and holds "at" alone.
  EXPECT_FALSE(sink.Has(kThresholdRankingSheet, 4, 0));
}

TEST(ResultsSheets, PercentilesOfRankOneAmong200) {
  ScoringInput input = ThreeDepartments();
  // One examinee at 100 points in department 1 and 199 at 25 points in department 2: 200 takers of
  // 국어.
  input.sheets.push_back(Sheet("01", "best", "1", {20, 0, 0}));
  for (int i = 0; i < 199; ++i) input.sheets.push_back(Sheet("02", std::to_string(i), "1", {5, 0, 0}));
  const RecordingSink sink = Write(input);
  EXPECT_EQ(sink.Text(kOverallRankingSheet, 3, 0), "best");
  // Rank 1 of 200: (200 − 1) / 200 × 100 = 99.5, in both percentile columns.
  EXPECT_DOUBLE_EQ(sink.Number(kOverallRankingSheet, 3, 7), 99.5);
  EXPECT_DOUBLE_EQ(sink.Number(kOverallRankingSheet, 3, 22), 99.5);
  EXPECT_EQ(sink.Text(kSubjectRankingSheet, 2, 0), "best");
  // The subject ranking's column 6 holds 1 / 200 = 0.005.
  EXPECT_DOUBLE_EQ(sink.Number(kSubjectRankingSheet, 2, 6), 0.005);
}

TEST(ResultsSheets, DepartmentListRows) {
  ScoringInput input = ThreeDepartments();
  for (int q = 0; q < kQuestionCount; ++q) input.keys[0][q].area = 1;
  // All questions are area 1: a scores 50 (department 1), b scores 100 (department 3).
  input.sheets = {Sheet("01", "a", "1", {10, 0, 0}), Sheet("03", "b", "1", {20, 0, 0})};
  const RecordingSink sink = Write(input);
  // The department counts and statistics: department 0's empty label in row 2, its figures in row 3, department d in 3 + d.
  for (int sheet : {kDepartmentCountsSheet, kDepartmentStatisticsSheet}) {
    EXPECT_EQ(sink.Text(sheet, 2, 0), "") << sheet;
    EXPECT_FALSE(sink.Has(sheet, 3, 0)) << sheet;
    EXPECT_EQ(sink.Text(sheet, 4, 0), "01. 국어국문") << sheet;
    EXPECT_EQ(sink.Text(sheet, 6, 0), "03. 수학") << sheet;
  }
  // Column 2 counts 국어 takers: 2 under all departments, 1 in department 1, 0 in department 2.
  EXPECT_DOUBLE_EQ(sink.Number(kDepartmentCountsSheet, 3, 2), 2);
  EXPECT_DOUBLE_EQ(sink.Number(kDepartmentCountsSheet, 4, 2), 1);
  EXPECT_DOUBLE_EQ(sink.Number(kDepartmentCountsSheet, 5, 2), 0);
  // (50 + 100) / 2 = 75.
  EXPECT_DOUBLE_EQ(sink.Number(kDepartmentStatisticsSheet, 3, 2), 75.0);
  EXPECT_DOUBLE_EQ(sink.Number(kDepartmentStatisticsSheet, 6, 3), 0.0);  // one examinee: no spread
  // 국어 areas by department have figures: same rows; department 2 has no takers and no figure.
  EXPECT_DOUBLE_EQ(sink.Number(kDepartmentAreasSheet, 3, 1), 75.0);
  EXPECT_DOUBLE_EQ(sink.Number(kDepartmentAreasSheet, 4, 1), 50.0);
  EXPECT_FALSE(sink.Has(kDepartmentAreasSheet, 5, 1));
  EXPECT_EQ(sink.Text(kDepartmentAreasSheet, 5, 0), "02. 영어영문");
  // 영어 areas by department: nobody took it, so the labels stay in rows 2 + d.
  EXPECT_EQ(sink.Text(kDepartmentAreasSheet + 1, 2, 0), "");
  EXPECT_EQ(sink.Text(kDepartmentAreasSheet + 1, 3, 0), "01. 국어국문");
  EXPECT_EQ(sink.Text(kDepartmentAreasSheet + 1, 5, 0), "03. 수학");
  EXPECT_EQ(sink.Columns(kDepartmentAreasSheet + 1, 3), (std::vector<int>{0}));
}

TEST(ResultsSheets, StatisticsSheetsRowsAndColumns) {
  ScoringInput input = ThreeDepartments();
  // a (department 1, 50 points) has sex 1, origin 2, residence 3; b (department 3, 100 points) has
  // sex 2, origin 1, residence 1.
  input.sheets = {Sheet("01", "a", "1", {10, 0, 0}, "1", "2", "3"), Sheet("03", "b", "1", {20, 0, 0}, "2", "1", "1")};
  const RecordingSink sink = Write(input);
  // Rows: sex 1, 2 and both at 3–5; residence r at 5 + r, its total at 10; origin o at 14 + o, its
  // total at 18. Column 2 holds the count and 3 the mean.
  EXPECT_DOUBLE_EQ(sink.Number(kAttributeStatisticsSheet, 3, 2), 1);      // sex 1
  EXPECT_DOUBLE_EQ(sink.Number(kAttributeStatisticsSheet, 5, 2), 2);      // sex both
  EXPECT_DOUBLE_EQ(sink.Number(kAttributeStatisticsSheet, 5, 3), 75.0);
  EXPECT_DOUBLE_EQ(sink.Number(kAttributeStatisticsSheet, 8, 2), 1);      // residence 3
  EXPECT_DOUBLE_EQ(sink.Number(kAttributeStatisticsSheet, 10, 2), 2);     // residence all
  EXPECT_DOUBLE_EQ(sink.Number(kAttributeStatisticsSheet, 16, 2), 1);     // origin 2
  EXPECT_DOUBLE_EQ(sink.Number(kAttributeStatisticsSheet, 18, 2), 2);     // origin all
  // Row 11 between the residence and origin blocks stays empty.
  EXPECT_FALSE(sink.Has(kAttributeStatisticsSheet, 11, 2));
  EXPECT_EQ(sink.Text(kSexByDepartmentSheet, 3, 0), "01. 국어국문");
  // Department d starts at row 3 + 3(d − 1), one row per sex slot. The residence and origin sheets
  // use five and four rows per department.
  EXPECT_EQ(sink.Text(kSexByDepartmentSheet, 9, 0), "03. 수학");      // third department, three rows each
  EXPECT_DOUBLE_EQ(sink.Number(kSexByDepartmentSheet, 10, 3), 100.0);  // department 3, sex 2
  EXPECT_EQ(sink.Text(kResidenceByDepartmentSheet, 3 + 2 * 5, 0), "03. 수학");
  EXPECT_EQ(sink.Text(kOriginByDepartmentSheet, 3 + 2 * 4, 0), "03. 수학");
  EXPECT_DOUBLE_EQ(sink.Number(kSexAveragesSheet, 4, 1), 75.0);   // both sexes, 국어
  // Distribution row 2 is 국어: band b in column 1 + b, the total in column 12.
  EXPECT_DOUBLE_EQ(sink.Number(kDistributionSheet, 2, 6), 1);      // 국어 band 5 (50 points)
  EXPECT_DOUBLE_EQ(sink.Number(kDistributionSheet, 2, 10), 0);
  EXPECT_DOUBLE_EQ(sink.Number(kDistributionSheet, 2, 11), 1);     // band 10 (100 points)
  EXPECT_DOUBLE_EQ(sink.Number(kDistributionSheet, 2, 12), 2);     // total
  EXPECT_EQ(sink.Text(kDistributionBlocksSheet, 5, 0), "01. 국어국문");
  // Each subject has a 14-column block in the blocks sheet, each with its own label column.
  EXPECT_EQ(sink.Text(kDistributionBlocksSheet, 5, 14), "01. 국어국문");
  EXPECT_DOUBLE_EQ(sink.Number(kDistributionBlocksSheet, 4, 12), 2);     // department 0, 국어 total
  EXPECT_DOUBLE_EQ(sink.Number(kDistributionRowsSheet, 3, 13), 2);
  EXPECT_EQ(sink.Text(kDistributionRowsSheet, 13, 0), "03. 수학");
  EXPECT_DOUBLE_EQ(sink.Number(kDistributionRowsSheet, 13, 12), 1);
  // Group 1 counts a only; group 2 is b alone with mean 100.
  EXPECT_DOUBLE_EQ(sink.Number(kGroupStatisticsSheet, 3, 1), 1);      // group 1 = departments 1 and 2
  EXPECT_DOUBLE_EQ(sink.Number(kGroupStatisticsSheet, 4, 2), 100.0);  // group 2 = department 3
  EXPECT_DOUBLE_EQ(sink.Number(kGroupStatisticsSheet, 8, 1), 2);      // all groups
  // The all-groups row has a mean of 75 for 50 and 100, with deviation 25.
  EXPECT_DOUBLE_EQ(sink.Number(kGroupStatisticsSheet, 8, 3), 25.0);   // mean 75, scores 50 and 100
  // Column 6 is the all-areas figure, column 1 area 1; rows are origins from 3, with all origins
  // at 6.
  EXPECT_DOUBLE_EQ(sink.Number(kOriginAreasSheet, 3, 6), 100.0);  // origin 1, 국어, all areas
  EXPECT_DOUBLE_EQ(sink.Number(kOriginAreasSheet, 4, 1), 50.0);   // origin 2, 국어, area 1
  EXPECT_DOUBLE_EQ(sink.Number(kOriginAreasSheet, 6, 6), 75.0);   // all origins
}

// Five examinees, two of them of departments outside the table ("00" and "07"). By hand:
//   01 국어 50, 영어 100 · 02 국어 100 · 03 국어 45, 수학 20 · 00 국어 50 · 07 국어 100, 영어 0.
// The distribution counts the first three only; the statistics count all five under department 0.
TEST(ResultsSheets, DistributionLeavesOutDepartmentsOutsideTheTable) {
  ScoringInput input = ThreeDepartments();
  input.sheets = {Sheet("01", "a", "3", {10, 20, 0}), Sheet("02", "b", "1", {20, 0, 0}),
                  Sheet("03", "c", "5", {9, 0, 4}),   Sheet("00", "x", "1", {10, 0, 0}),
                  Sheet("07", "y", "3", {20, 0, 0})};
  const RecordingSink sink = Write(input);

  using Bands = std::array<int, 12>;  // bands 0..10, then the total
  // Checks twelve consecutive cells: bands 0–10 and then the total.
  auto expect_bands = [&](int sheet, int row, int first_col, const Bands& expected) {
    for (int b = 0; b < 12; ++b) {
      EXPECT_DOUBLE_EQ(sink.Number(sheet, row, first_col + b), expected[static_cast<std::size_t>(b)])
          << "sheet " << sheet << " row " << row << " band " << b;
    }
  };
  const Bands none{};
  // 국어 bands for 01, 02 and 03 only: 45 in band 4, 50 in band 5, 100 in band 10, three in total.
  const Bands korean_all{0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 3};
  const Bands english_all{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
  const Bands math_all{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  // The all-subjects row is the sum of the three subject rows.
  const Bands three_all{0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 2, 5};
  const std::array<Bands, 4> all{korean_all, english_all, math_all, three_all};
  // Per department and subject (국어, 영어, 수학).
  const std::array<std::array<Bands, 3>, 3> departments{{
      {Bands{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, Bands{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, none},
      {Bands{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, none, none},
      {Bands{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}, none, Bands{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
  }};

  for (int s = 0; s < 4; ++s) expect_bands(kDistributionSheet, 2 + s, 1, all[static_cast<std::size_t>(s)]);
  for (int s = 0; s < 3; ++s) {
    // Row 4 holds all departments, and department d is on row 4 + d, in the block of subject s
    // starting at column 14s + 1.
    expect_bands(kDistributionBlocksSheet, 4, 14 * s + 1, all[static_cast<std::size_t>(s)]);
    for (int d = 1; d <= 3; ++d) {
      expect_bands(kDistributionBlocksSheet, 4 + d, 14 * s + 1, departments[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(s)]);
      // In the rows sheet, department d and subject s are on row 7 + 3(d − 1) + s, bands from
      // column 2.
      expect_bands(kDistributionRowsSheet, 7 + (d - 1) * 3 + s, 2, departments[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(s)]);
    }
  }
  // Rows 3–6 hold all departments for 국어, 영어, 수학 and all subjects.
  for (int s = 0; s < 4; ++s) expect_bands(kDistributionRowsSheet, 3 + s, 2, all[static_cast<std::size_t>(s)]);

  // The statistics still count every examinee under all departments: 국어 5, 영어 2, 수학 1.
  EXPECT_DOUBLE_EQ(sink.Number(kDepartmentCountsSheet, 3, 2), 5);
  EXPECT_DOUBLE_EQ(sink.Number(kDepartmentCountsSheet, 3, 5), 2);
  EXPECT_DOUBLE_EQ(sink.Number(kDepartmentCountsSheet, 3, 8), 1);
  EXPECT_DOUBLE_EQ(sink.Number(kDepartmentStatisticsSheet, 3, 1), 5);
  // (50 + 100 + 45 + 50 + 100) / 5 = 69.
  EXPECT_DOUBLE_EQ(sink.Number(kDepartmentStatisticsSheet, 3, 2), (50 + 100 + 45 + 50 + 100) / 5.0);
  EXPECT_DOUBLE_EQ(sink.Number(kAttributeStatisticsSheet, 5, 2), 5);  // both sexes, 국어
}

}  // namespace
}  // namespace dapan::grading
