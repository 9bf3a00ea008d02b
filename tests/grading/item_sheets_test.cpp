/*
 * Tests the item-analysis sheets of the results workbook in two ways. The first test loads the
 * shipped blank template and checks that the subject item sheets and the summary sheet sit at the
 * indices the writer uses, under the headings its column constants stand for. The second runs a
 * scoring pass through WriteResultsSheets into the recording sink Cells. It checks that each keyed
 * question lands on its own row and unkeyed ones stay untouched. It also checks that the subject
 * summary figures appear both on the subject sheet and on the summary sheet. Cells also checks the
 * order of writes.
 */
#include "grading/item_sheets.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <variant>

#include "grading/results_sheets.h"
#include "scoring_support.h"
#include "spreadsheet/workbook.h"

namespace dapan::grading {
namespace {

// Subject names in subject-index order: entry s must match item sheet kItemAnalysisSheet + s,
// whose title and subject row are built from it.
constexpr const char* kSubjectWords[kSubjectCount] = {"국어", "영어", "수학"};

// The shipped template has the item sheets where the writer puts them, with the headings the
// writer's columns stand for.
TEST(ItemSheets, TheTemplateHasTheItemSheetsWhereTheyAreWritten) {
  spreadsheet::Workbook book;
  // Load returns a value that is false on success, so the test stops here when the template can't
  // be read.
  ASSERT_FALSE(book.Load(DAPAN_TEMPLATES_DIR "/채점결과_blank.xlsx"));
  // The template holds exactly kResultsSheetCount sheets: the last index exists and the one after
  // it doesn't.
  EXPECT_NE(book.GetSheet(kResultsSheetCount - 1), nullptr);
  EXPECT_EQ(book.GetSheet(kResultsSheetCount), nullptr);
  // Column headings sit in the row just above the first question row.
  const int heading = kItemFirstQuestionRow - 1;
  for (int s = 0; s < kSubjectCount; ++s) {
    const spreadsheet::Sheet* sheet = book.GetSheet(kItemAnalysisSheet + s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->ReadText(0, 0), std::string(kSubjectWords[s]) + " 문항분석");
    EXPECT_EQ(sheet->ReadText(kItemSubjectRow, 0), kSubjectWords[s]);
    // The subject summary headings sit one row above kItemSubjectRow, in the columns the summary
    // figures use.
    EXPECT_EQ(sheet->ReadText(kItemSubjectRow - 1, kSummaryTakers), "응시자");
    EXPECT_EQ(sheet->ReadText(kItemSubjectRow - 1, kSummaryReviews), "검토");
    // Column to heading; kItemOption1 + 4 reads "⑤", so the five option columns run consecutively
    // from kItemOption1.
    for (const auto& [col, text] : std::map<int, std::string>{{0, "문항"}, {kItemKey, "정답"}, {kItemTakers, "N"},
                                                             {kItemOption1, "①"}, {kItemOption1 + 4, "⑤"},
                                                             {kItemBlank, "무응답"}, {kItemSeveral, "중복"},
                                                             {kItemRightRate, "정답률(%)"},
                                                             {kItemLowerRate, "하위 정답률(%)"},
                                                             {kItemDiscrimination, "변별도"},
                                                             {kItemPointBiserial, "점이연"}, {kItemVerdict, "판정"}}) {
      EXPECT_EQ(sheet->ReadText(heading, col), text) << s << "/" << col;
    }
    // Twenty question rows: question 20 is at kItemFirstQuestionRow + 19.
    EXPECT_EQ(sheet->ReadText(kItemFirstQuestionRow + 19, 0), "20번");
  }
  const spreadsheet::Sheet* summary = book.GetSheet(kItemSummarySheet);
  ASSERT_NE(summary, nullptr);
  // On the summary sheet the headings are one row above kItemSummaryFirstRow, and each subject
  // takes one row from there in subject order.
  EXPECT_EQ(summary->ReadText(kItemSummaryFirstRow - 1, kSummaryReliability), "신뢰도(α)");
  for (int s = 0; s < kSubjectCount; ++s) EXPECT_EQ(summary->ReadText(kItemSummaryFirstRow + s, 0), kSubjectWords[s]);
}

// Records every cell by (sheet, row, col) and fails the test when a cell is written twice or a
// write comes out of order.
class Cells : public CellSink {
 public:
  using Value = std::variant<std::string, double>;
  void WriteText(int sheet, int row, int col, std::string_view text) override { Put(sheet, row, col, std::string(text)); }
  void WriteNumber(int sheet, int row, int col, double value) override { Put(sheet, row, col, value); }
  std::map<std::tuple<int, int, int>, Value> cells;

 private:
  // Sheets in order; the item sheets row by row, columns ascending, as a streaming writer needs them.
  void Put(int sheet, int row, int col, Value value) {
    const auto at = std::make_tuple(sheet, row, col);
    // emplace leaves an existing cell alone and reports false, so a second write to the same cell
    // fails here.
    EXPECT_TRUE(cells.emplace(at, std::move(value)).second) << sheet << "/" << row << "/" << col;
    // Sheet indices may never go down across all writes.
    EXPECT_GE(sheet, std::get<0>(last_)) << "sheets out of order";
    // From the first item sheet on, each write must come strictly after the previous one in
    // (sheet, row, col) tuple order; earlier sheets only need the sheet order.
    if (sheet >= kItemAnalysisSheet) {
      EXPECT_LT(last_, at) << sheet << "/" << row << "/" << col << " out of order";
    }
    last_ = at;
  }
  // Starts at (0, 0, 0), so the first write is only held to a non-negative sheet.
  std::tuple<int, int, int> last_{0, 0, 0};
};

TEST(ItemSheets, TheResultsJobWritesEachQuestionOnItsRowAndTheSummaryTwice) {
  ScoringInput input;
  // 국어 question 1: key mask 1 (option 1), 250 = 2.50 points, AND rule, area 1.
  input.keys[0][0] = {1, 250, answerkey::kRuleAnd, 1};
  // Mask 6 is options 2 and 3, written as the key text "23"; under OR a mark of option 3 alone is
  // right.
  input.keys[0][2] = {6, 500, answerkey::kRuleOr, 1};  // answer 23
  // One department, in group 1.
  input.department_groups = {1};
  for (int i = 0; i < 8; ++i) {
    SheetRecord sheet = testing::Sheet("01", std::to_string(i), "1");
    // The first three mark 2 on question 1 and get question 3 right: they are the upper group.
    sheet.answers[0] = ResponseAnswers((i < 3 ? "020004" : "010000") + std::string(34, '0'));
    input.sheets.push_back(sheet);
  }
  Cells sink;
  WriteResultsSheets(RunScoringPass(input), ResultsContext{}, sink);
  const auto at = [&](int sheet, int row, int col) { return sink.cells.at({sheet, row, col}); };
  const int first = kItemFirstQuestionRow;
  EXPECT_EQ(std::get<std::string>(at(kItemAnalysisSheet, first, kItemKey)), "1");
  EXPECT_DOUBLE_EQ(std::get<double>(at(kItemAnalysisSheet, first, kItemPoints)), 2.5);
  EXPECT_DOUBLE_EQ(std::get<double>(at(kItemAnalysisSheet, first, kItemTakers)), 8);
  // Three of the eight marked option 2: 3 / 8 = 37.5%.
  EXPECT_DOUBLE_EQ(std::get<double>(at(kItemAnalysisSheet, first, kItemOption1 + 1)), 37.5);
  EXPECT_EQ(std::get<std::string>(at(kItemAnalysisSheet, first + 2, kItemKey)), "23");
  // Question 2 has no key: its row stays as the template has it.
  for (int col = 0; col <= kItemVerdict; ++col) EXPECT_FALSE(sink.cells.count({kItemAnalysisSheet, first + 1, col}));
  // The upper group (n = 2) marked 2 against the key's 1.
  EXPECT_EQ(std::get<std::string>(at(kItemAnalysisSheet, first, kItemVerdict)), "정답 확인");
  // 영어 and 수학: no questions, the summary only.
  for (int s = 1; s < kSubjectCount; ++s) {
    // Subjects without takers still get a taker count of 0, but no mean and no question rows.
    EXPECT_DOUBLE_EQ(std::get<double>(at(kItemAnalysisSheet + s, kItemSubjectRow, kSummaryTakers)), 0);
    EXPECT_FALSE(sink.cells.count({kItemAnalysisSheet + s, kItemSubjectRow, kSummaryMean}));
    EXPECT_FALSE(sink.cells.count({kItemAnalysisSheet + s, first, kItemKey}));
  }
  // Across the summary columns, each figure is written on the subject sheet and on the summary
  // sheet or on neither, with equal values.
  for (int col = kSummaryTakers; col <= kSummaryReviews; ++col) {
    const auto on_subject = sink.cells.find({kItemAnalysisSheet, kItemSubjectRow, col});
    const auto on_summary = sink.cells.find({kItemSummarySheet, kItemSummaryFirstRow, col});
    ASSERT_EQ(on_subject == sink.cells.end(), on_summary == sink.cells.end()) << col;
    if (on_subject != sink.cells.end()) {
      EXPECT_EQ(on_subject->second, on_summary->second) << col;
    }
  }
  // Two keyed questions (1 and 3), and one key check: the verdict on question 1.
  EXPECT_DOUBLE_EQ(std::get<double>(at(kItemSummarySheet, kItemSummaryFirstRow, kSummaryQuestions)), 2);
  EXPECT_DOUBLE_EQ(std::get<double>(at(kItemSummarySheet, kItemSummaryFirstRow, kSummaryKeyChecks)), 1);
}

}  // namespace
}  // namespace dapan::grading
