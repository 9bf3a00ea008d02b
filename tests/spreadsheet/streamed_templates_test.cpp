// The shipped templates filled the way the program fills them, once through the document-tree
// workbook and once in one pass: openpyxl reads both and finds them alike, cell for cell
// (values, styles, formulas), with the same merges, widths and print settings
// (compare_workbooks.py).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "grading/report_card.h"
#include "grading/results_sheets.h"
#include "grading/scoring_pass.h"
#include "grading/scoring_support.h"
#include "spreadsheet/streamed_workbook.h"
#include "spreadsheet/workbook.h"
#include "support/temp_dir.h"

namespace dapan::spreadsheet {
namespace {

using testing::TempDir;

// Both paths come from the build as string macros. kCompare is joined to its macro by literal
// concatenation.
const std::filesystem::path kTemplates = DAPAN_TEMPLATES_DIR;
const std::filesystem::path kCompare = DAPAN_SPREADSHEET_TEST_DIR "/compare_workbooks.py";

// Forwards the grading code's cell writes to a loaded document-tree workbook. If GetSheet does not
// resolve the sheet index, the write does nothing.
class TreeSink : public grading::CellSink {
 public:
  explicit TreeSink(Workbook& book) : book_(book) {}
  void WriteText(int sheet, int row, int col, std::string_view text) override {
    if (Sheet* s = book_.GetSheet(sheet)) s->WriteText(row, col, text);
  }
  void WriteNumber(int sheet, int row, int col, double value) override {
    if (Sheet* s = book_.GetSheet(sheet)) s->WriteNumber(row, col, value);
  }

 private:
  Workbook& book_;
};

// Passes each write straight to the one-pass workbook and leaves any refusal to it, so the same
// fill drives both writers.
class StreamedSink : public grading::CellSink {
 public:
  explicit StreamedSink(StreamedWorkbook& book) : book_(book) {}
  void WriteText(int sheet, int row, int col, std::string_view text) override { book_.WriteText(sheet, row, col, text); }
  void WriteNumber(int sheet, int row, int col, double value) override { book_.WriteNumber(sheet, row, col, value); }

 private:
  StreamedWorkbook& book_;
};

using Fill = std::function<void(grading::CellSink&)>;

// Fills a copy of the template both ways and has openpyxl compare them.
void ExpectAlike(const std::string& template_name, const Fill& fill) {
  TempDir dir;
  const std::filesystem::path tree_file = dir / "tree.xlsx", streamed_file = dir / "streamed.xlsx";
  // Two copies of the template, so each writer opens and saves over its own file.
  std::filesystem::copy_file(kTemplates / template_name, tree_file);
  std::filesystem::copy_file(kTemplates / template_name, streamed_file);
  {
    Workbook book;
    ASSERT_FALSE(book.Load(tree_file));
    TreeSink sink(book);
    fill(sink);
    ASSERT_FALSE(book.Save(tree_file));
  }
  {
    StreamedWorkbook book;
    ASSERT_FALSE(book.Open(streamed_file));
    StreamedSink sink(book);
    fill(sink);
    ASSERT_FALSE(book.Save(streamed_file));
  }
  // The paths are single-quoted for the shell. A zero status from system means the script found
  // the two workbooks alike.
  const std::string command = "/usr/bin/python3 '" + kCompare.string() + "' '" + tree_file.string() + "' '" +
                              streamed_file.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

basedata::BaseData MadeUpBaseData() {
  basedata::BaseData base;
  // Department names are zero-padded codes with a suffix. For example, d = 3 gives "03. 학과3" with
  // second value 3 % 6 = 3.
  for (int d = 1; d <= 12; ++d) base.departments.push_back({(d < 10 ? "0" : "") + std::to_string(d) + ". 학과" + std::to_string(d), d % 6});
  base.threshold = 55.5;
  for (int s = 0; s < 3; ++s) {
    for (int block = 0; block < basedata::BaseData::kCommentBlocks; ++block) {
      for (int level = 0; level < basedata::BaseData::kLevels; ++level) {
        base.comments[s][block][level] = "영역 " + std::to_string(block + 1) + " 수준 " + std::to_string(level + 1);
      }
    }
  }
  return base;
}

// A made-up exam: every rule and area, subjects and right answers at random, earlier scores for
// some.
grading::ScoringResult MadeUpResult(const basedata::BaseData& base, int examinees) {
  using namespace grading;
  // A fixed seed makes every run produce the same answers and sheets.
  std::mt19937 rng(21);
  ScoringInput input;
  for (auto& subject : input.keys) {
    for (auto& q : subject) {
      q = {static_cast<int>(1 + rng() % 31), 250 + 50 * static_cast<int>(rng() % 5), static_cast<std::int8_t>(rng() % 3),
           static_cast<std::int8_t>(rng() % 6)};
    }
  }
  for (int i = 0; i < examinees; ++i) {
    const int d = 1 + static_cast<int>(rng() % 12);
    // The two-digit department code matches the prefix of a MadeUpBaseData department. Examinee i
    // gets the number 2019000000 + i, which is the key the earlier scores use below.
    SheetRecord s = grading::testing::Sheet((d < 10 ? "0" : "") + std::to_string(d), std::to_string(2019000000 + i),
                                           std::to_string(rng() % 8),
                                           {static_cast<int>(rng() % 21), static_cast<int>(rng() % 21), static_cast<int>(rng() % 21)},
                                           std::to_string(1 + rng() % 2), std::to_string(1 + rng() % 3),
                                           std::to_string(1 + rng() % 4));
    s.name = "이름" + std::to_string(i);
    input.sheets.push_back(std::move(s));
  }
  basedata::BaseData with_previous = base;
  // Every third examinee (i = 0, 3, 6, ...) gets an earlier-score record keyed by that same
  // number.
  for (int i = 0; i < examinees; i += 3) {
    with_previous.previous.push_back({std::to_string(2019000000 + i), {std::to_string(i % 100), "", "71.5"}});
  }
  // The base data is taken into the input first, and then the scoring pass runs over the whole
  // input.
  TakeBaseData(with_previous, input);
  return RunScoringPass(input);
}

bool ToolsPresent() {
  // Returns zero only when /usr/bin/python3 exists and can import openpyxl. Error output is
  // discarded, so a missing module only skips the tests.
  return std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") == 0;
}

TEST(StreamedTemplates, ResultsWorkbookAsTheDocumentTreeWritesIt) {
  if (!ToolsPresent()) GTEST_SKIP() << "openpyxl not installed";
  const basedata::BaseData base = MadeUpBaseData();
  // 300 examinees, drawn from the same seeded sequence on every run.
  const grading::ScoringResult result = MadeUpResult(base, 300);
  const grading::ResultsContext context = grading::ResultsContextFrom(base);
  ExpectAlike("채점결과_blank.xlsx", [&](grading::CellSink& sink) { grading::WriteResultsSheets(result, context, sink); });
}

TEST(StreamedTemplates, ReportCardAsTheDocumentTreeWritesIt) {
  if (!ToolsPresent()) GTEST_SKIP() << "openpyxl not installed";
  const basedata::BaseData base = MadeUpBaseData();
  const grading::ScoringResult result = MadeUpResult(base, 40);
  // Each round fills a fresh copy of the report-card template, because ExpectAlike makes new files
  // on every call.
  for (const int round : {grading::kFirstRound, grading::kSecondRound}) {
    ExpectAlike("성적표_blank.xlsx",
                [&](grading::CellSink& sink) { grading::WriteReportCard(result, 7, base, round, sink); });
  }
}

TEST(StreamedTemplates, BaseDataAsTheDocumentTreeWritesIt) {
  if (!ToolsPresent()) GTEST_SKIP() << "openpyxl not installed";
  // What the demo writes: departments, threshold, roster, comments, earlier scores.
  ExpectAlike("기초자료_blank.xlsx", [](grading::CellSink& sink) {
    for (int d = 1; d <= 12; ++d) {
      sink.WriteNumber(0, d, 0, d);
      sink.WriteText(0, d, 1, "학과" + std::to_string(d));
      sink.WriteNumber(0, d, 2, d % 6);
    }
    sink.WriteNumber(1, 7, 1, 60.5);
    for (int r = 1; r <= 200; ++r) {
      sink.WriteNumber(2, r, 0, r % 12 + 1);
      sink.WriteText(2, r, 1, std::to_string(2019000000 + r));
      sink.WriteText(2, r, 2, "이름" + std::to_string(r));
      sink.WriteText(4, r, 0, std::to_string(2019000000 + r));
      for (int s = 0; s < 3; ++s) sink.WriteNumber(4, r, 2 + s, (r * 7 + s) % 100);
    }
    for (int s = 0; s < 3; ++s) {
      for (int block = 0; block < 6; ++block) {
        // Comment cells sit at row 18 * block + 3 * level + 1 and column 2 + 6 * s. For example,
        // block 1, level 2 and s = 2 give row 25, column 14.
        for (int level = 0; level < 6; ++level) sink.WriteText(3, 18 * block + 3 * level + 1, 2 + 6 * s, "의견");
      }
    }
  });
}

}  // namespace
}  // namespace dapan::spreadsheet
