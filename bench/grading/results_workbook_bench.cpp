// The whole results job for a full examinee set: scoring, every sheet written into a template
// copy, the workbook saved.
#include <benchmark/benchmark.h>

#include "grading/results_workbook.h"
#include "grading_bench_support.h"
#include "shell/prompter.h"
#include "support/temp_dir.h"

namespace {

void BM_ResultsWorkbookJob(benchmark::State& state) {
  using namespace dapan::grading;
  const ScoringInput input = dapan::bench::RandomExam(static_cast<int>(state.range(0)));
  ResultsContext context;
  for (int d = 1; d <= 99; ++d) context.department_labels.push_back((d < 10 ? "0" : "") + std::to_string(d) + ". 학과");
  context.score_threshold = 60;
  dapan::testing::TempDir dir;
  const ResultsFiles files{DAPAN_TEMPLATES_DIR "/채점결과_blank.xlsx", dir / "results.xlsx"};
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
