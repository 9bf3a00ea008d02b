// The whole results job for a full examinee set: scoring, every sheet written into a template
// copy, the workbook saved.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include "base/prompter.h"
#include "grading/results_workbook.h"
#include "grading_bench_support.h"
#include "support/temp_dir.h"

namespace {

// Every cell of the job as "sheet row col kind value" lines, so that bench/grading/openpyxl_results.py
// can write exactly the same cells with openpyxl for comparison.
class CellDump : public dapan::grading::CellSink {
 public:
  explicit CellDump(const std::string& file) : out_(file) {}
  void WriteText(int sheet, int row, int col, std::string_view text) override {
    out_ << sheet << '\t' << row << '\t' << col << "\ts\t" << text << '\n';
    ++cells;
  }
  void WriteNumber(int sheet, int row, int col, double value) override {
    out_ << sheet << '\t' << row << '\t' << col << "\tn\t" << value << '\n';
    ++cells;
  }
  long cells = 0;

 private:
  std::ofstream out_;
};

void BM_ResultsWorkbookJob(benchmark::State& state) {
  using namespace dapan::grading;
  const ScoringInput input = dapan::bench::RandomExam(static_cast<int>(state.range(0)));
  ResultsContext context;
  for (int d = 1; d <= 99; ++d) context.department_labels.push_back((d < 10 ? "0" : "") + std::to_string(d) + ". 학과");
  context.score_threshold = 60;
  dapan::testing::TempDir dir;
  const ResultsFiles files{DAPAN_TEMPLATES_DIR "/채점결과_blank.xlsx", dir / "results.xlsx"};
  CellDump dump("/tmp/dapan-results-cells.tsv");
  WriteResultsSheets(RunScoringPass(input), context, dump);
  state.counters["cells"] = static_cast<double>(dump.cells);
  for (auto _ : state) {
    dapan::ScriptedPrompter prompter;
    const ScoringResult result = RunScoringPass(input);
    if (WriteResultsWorkbook(result, context, files, prompter, false) != ResultsOutcome::kWritten) {
      state.SkipWithError("workbook not written");
    }
  }
}
BENCHMARK(BM_ResultsWorkbookJob)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
