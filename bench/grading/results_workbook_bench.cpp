// The results workbook of 9,999 examinees (nearly all taking three subjects: about 2.5 million
// cells in 36 sheets), four ways in one run:
// - BM_ResultsWorkbookJob: the whole job as the program does it (scoring, template copy, every
//   sheet written in one pass, saved);
// - BM_ResultsWorkbookTree: the same cells through the document-tree workbook, as before;
// - BM_ResultsCellsLibxlsxwriter: the same cells written by libxlsxwriter in constant-memory
//   mode, a writer that cannot keep a template: the floor a pure writer reaches;
// - BM_ResultsCellsOpenpyxl: the same cells filled into the template by openpyxl
//   (bench/grading/openpyxl_results.py), with our job timed beside it: x_ours (wall) and
//   x_ours_cpu say how many times faster ours is.
// BM_ResultsDeflateLevel/N saves the written workbook at deflate level N: time and file size,
// which chose the level (spreadsheet/streamed_workbook.h).
// The sheets are deflated on two threads: CPU time counts every thread of the process.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/prompter.h"
#include "grading/results_workbook.h"
#include "grading_bench_support.h"
#include "spreadsheet/streamed_workbook.h"
#include "spreadsheet/workbook.h"
#include "support/temp_dir.h"

namespace {

using namespace dapan::grading;
using Clock = std::chrono::steady_clock;

// The template path comes from a build macro, so the benchmark reads the template from the source
// tree.
const std::filesystem::path kTemplate = DAPAN_TEMPLATES_DIR "/채점결과_blank.xlsx";
const std::filesystem::path kOpenpyxlScript = DAPAN_BENCH_GRADING_DIR "/openpyxl_results.py";

// The bench exam with nearly everybody taking all three subjects, as in a real exam.
ScoringInput FullExam(int examinees) {
  // Every sheet except each twentieth one gets ungsi "7". Of 9,999 sheets, the 500 at i = 0, 20,
  // …, 9980 keep their random value.
  ScoringInput input = dapan::bench::RandomExam(examinees);
  for (std::size_t i = 0; i < input.sheets.size(); ++i) {
    if (i % 20 != 0) input.sheets[i].ungsi = "7";
  }
  return input;
}

// Labels run from "01. 학과" to "99. 학과"; the leading zero is added only for d below 10.
ResultsContext Context() {
  ResultsContext context;
  for (int d = 1; d <= 99; ++d) context.department_labels.push_back((d < 10 ? "0" : "") + std::to_string(d) + ". 학과");
  context.score_threshold = 60;
  return context;
}

// One recorded write. text selects whether value or number holds the cell; the other member stays
// empty or 0.
struct Cell {
  int sheet, row, col;
  bool text;
  std::string value;
  double number;
};

// Records every cell in call order, so the same cells can be replayed into other writers or dumped
// to a file.
class CellList : public CellSink {
 public:
  void WriteText(int sheet, int row, int col, std::string_view text) override {
    cells.push_back({sheet, row, col, true, std::string(text), 0});
  }
  void WriteNumber(int sheet, int row, int col, double value) override {
    cells.push_back({sheet, row, col, false, {}, value});
  }
  std::vector<Cell> cells;
};

// Writes into the document-tree Workbook. A sheet index for which GetSheet returns null drops the
// cell without notice.
class TreeSink : public CellSink {
 public:
  explicit TreeSink(dapan::spreadsheet::Workbook& book) : book_(book) {}
  void WriteText(int sheet, int row, int col, std::string_view text) override {
    if (auto* s = book_.GetSheet(sheet)) s->WriteText(row, col, text);
  }
  void WriteNumber(int sheet, int row, int col, double value) override {
    if (auto* s = book_.GetSheet(sheet)) s->WriteNumber(row, col, value);
  }

 private:
  dapan::spreadsheet::Workbook& book_;
};

// Forwards each cell with its sheet index unchanged to the streamed workbook.
class StreamedSink : public CellSink {
 public:
  explicit StreamedSink(dapan::spreadsheet::StreamedWorkbook& book) : book_(book) {}
  void WriteText(int sheet, int row, int col, std::string_view text) override { book_.WriteText(sheet, row, col, text); }
  void WriteNumber(int sheet, int row, int col, double value) override { book_.WriteNumber(sheet, row, col, value); }

 private:
  dapan::spreadsheet::StreamedWorkbook& book_;
};

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The program's job, once: scoring and the results workbook.
bool RunJob(const ScoringInput& input, const ResultsFiles& files) {
  // Scoring is part of the job, so every iteration that calls RunJob pays for both scoring and the
  // workbook. The result is true only when the outcome is kWritten.
  dapan::ScriptedPrompter prompter;
  const ScoringResult result = RunScoringPass(input);
  return WriteResultsWorkbook(result, Context(), files, prompter, false) == ResultsOutcome::kWritten;
}

void BM_ResultsWorkbookJob(benchmark::State& state) {
  const ScoringInput input = FullExam(static_cast<int>(state.range(0)));
  dapan::testing::TempDir dir;
  const ResultsFiles files{kTemplate, dir / "results.xlsx"};
  for (auto _ : state) {
    if (!RunJob(input, files)) state.SkipWithError("workbook not written");
  }
  // The cell count is taken after the loop by replaying the job into a CellList, so counting is
  // not timed.
  CellList list;
  WriteResultsSheets(RunScoringPass(input), Context(), list);
  state.counters["cells"] = static_cast<double>(list.cells.size());
  // Size of the file the last iteration wrote.
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(files.workbook_file)) / 1e6;
}
// MeasureProcessCPUTime counts the deflate threads as well, and UseRealTime reports wall time as
// the main figure.
BENCHMARK(BM_ResultsWorkbookJob)->Arg(9999)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

void BM_ResultsWorkbookTree(benchmark::State& state) {
  const ScoringInput input = FullExam(static_cast<int>(state.range(0)));
  dapan::testing::TempDir dir;
  const auto out = dir / "results.xlsx";
  for (auto _ : state) {
    const ScoringResult result = RunScoringPass(input);
    // The blank template is copied over the previous output on every iteration, so each Load
    // starts from the unfilled template.
    std::filesystem::copy_file(kTemplate, out, std::filesystem::copy_options::overwrite_existing);
    dapan::spreadsheet::Workbook book;
    // Here, as with Save below, a true result is treated as failure.
    if (book.Load(out)) state.SkipWithError("load failed");
    TreeSink sink(book);
    WriteResultsSheets(result, Context(), sink);
    if (book.Save(out)) state.SkipWithError("save failed");
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
}
BENCHMARK(BM_ResultsWorkbookTree)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ResultsCellsLibxlsxwriter(benchmark::State& state) {
  const ScoringInput input = FullExam(static_cast<int>(state.range(0)));
  CellList list;
  // The cells are collected and sorted once, before the loop, so only libxlsxwriter's work is
  // timed.
  WriteResultsSheets(RunScoringPass(input), Context(), list);
  // Constant-memory mode takes each sheet's rows in order.
  std::stable_sort(list.cells.begin(), list.cells.end(), [](const Cell& a, const Cell& b) {
    // stable_sort keeps the original order of several writes to the same cell, so the last write
    // still comes last.
    return std::tie(a.sheet, a.row, a.col) < std::tie(b.sheet, b.row, b.col);
  });
  dapan::testing::TempDir dir;
  const std::string out = (dir / "results.xlsx").string();
  // A separate mutable string, because options.tmpdir takes a char pointer. The string must
  // outlive every workbook made in the loop.
  std::string tmpdir = dir.path().string();
  for (auto _ : state) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    lxw_workbook* workbook = workbook_new_opt(out.c_str(), &options);
    // One worksheet per results sheet, indexed by cell.sheet.
    std::array<lxw_worksheet*, kResultsSheetCount> sheets{};
    // A null name lets libxlsxwriter name the sheets itself.
    for (int s = 0; s < kResultsSheetCount; ++s) sheets[s] = workbook_add_worksheet(workbook, nullptr);
    for (const Cell& cell : list.cells) {
      lxw_worksheet* sheet = sheets[static_cast<std::size_t>(cell.sheet)];
      const auto row = static_cast<lxw_row_t>(cell.row);
      const auto col = static_cast<lxw_col_t>(cell.col);
      if (cell.text) worksheet_write_string(sheet, row, col, cell.value.c_str(), nullptr);
      else worksheet_write_number(sheet, row, col, cell.number, nullptr);
    }
    // workbook_close writes the file and frees the workbook, so the handle is not used after it.
    if (workbook_close(workbook) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
  }
  state.counters["cells"] = static_cast<double>(list.cells.size());
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
}
BENCHMARK(BM_ResultsCellsLibxlsxwriter)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ResultsCellsOpenpyxl(benchmark::State& state) {
  const ScoringInput input = FullExam(static_cast<int>(state.range(0)));
  dapan::testing::TempDir dir;
  const auto cells_file = dir / "cells.tsv";
  {
    CellList list;
    WriteResultsSheets(RunScoringPass(input), Context(), list);
    std::ofstream out(cells_file);
    // Seventeen significant digits let every double read back to the same value.
    out.precision(17);
    for (const Cell& cell : list.cells) {
      // Each line holds sheet, row, column, then s for text or n for number, then the value, all
      // separated by tabs.
      out << cell.sheet << '\t' << cell.row << '\t' << cell.col << (cell.text ? "\ts\t" : "\tn\t");
      if (cell.text) out << cell.value << '\n';
      else out << cell.number << '\n';
    }
  }
  const ResultsFiles files{kTemplate, dir / "results.xlsx"};
  // Each path is wrapped in single quotes. The script must print two numbers: its wall seconds and
  // its CPU seconds.
  const std::string command = "/usr/bin/python3 '" + kOpenpyxlScript.string() + "' '" + kTemplate.string() + "' '" +
                              cells_file.string() + "' '" + (dir / "openpyxl.xlsx").string() + "'";
  for (auto _ : state) {
    const auto ours_start = Clock::now();
    const std::clock_t ours_cpu_start = std::clock();  // every thread of the process
    if (!RunJob(input, files)) state.SkipWithError("workbook not written");
    const double ours = Seconds(ours_start);
    const double ours_cpu = static_cast<double>(std::clock() - ours_cpu_start) / CLOCKS_PER_SEC;
    FILE* pipe = ::popen(command.c_str(), "r");
    double seconds = 0, cpu = 0;
    // If the script cannot start or does not print two numbers, the iteration is marked failed and
    // seconds and cpu stay 0.
    if (!pipe || std::fscanf(pipe, "%lf %lf", &seconds, &cpu) != 2) state.SkipWithError("openpyxl did not run");
    if (pipe) ::pclose(pipe);
    // With UseManualTime, the time reported is openpyxl's own, not that of the whole loop body.
    state.SetIterationTime(seconds);
    state.counters["cpu_s"] = cpu;
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["ours_cpu_ms"] = ours_cpu * 1e3;
    // Values above 1 mean ours was faster; for example, 12 s against 0.8 s gives 15.
    state.counters["x_ours"] = seconds / ours;
    state.counters["x_ours_cpu"] = cpu / ours_cpu;
  }
}
BENCHMARK(BM_ResultsCellsOpenpyxl)->Arg(9999)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ResultsDeflateLevel(benchmark::State& state) {
  // Scoring and writing the cells happen once; only Save is timed at each level.
  const ScoringResult result = RunScoringPass(FullExam(9999));
  dapan::testing::TempDir dir;
  const auto out = dir / "results.xlsx";
  std::filesystem::copy_file(kTemplate, out);
  dapan::spreadsheet::StreamedWorkbook book;
  if (book.Open(out)) state.SkipWithError("open failed");
  StreamedSink sink(book);
  WriteResultsSheets(result, Context(), sink);
  for (auto _ : state) {
    // The same filled book is saved over the same path on every iteration, at the level given by
    // the argument.
    if (book.Save(out, {static_cast<int>(state.range(0))})) state.SkipWithError("save failed");
  }
  // File size at this run's deflate level, so the five runs can be compared by size.
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
}
// Levels 1, 2, 3, 6 and 9, each saved twice.
BENCHMARK(BM_ResultsDeflateLevel)
    ->Arg(1)->Arg(2)->Arg(3)->Arg(6)->Arg(9)
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(2);

}  // namespace
