// Item analysis of a full examinee set (9,999 sheets): the figures on top of the scoring pass,
// and the pass with and without them.
#include <benchmark/benchmark.h>

#include "grading/item_analysis.h"
#include "grading/item_sheets.h"
#include "grading_bench_support.h"

namespace {

using namespace dapan::grading;

// Counts the cells instead of storing them, so the benchmark times producing the cells rather than
// keeping them.
class CountingSink : public CellSink {
 public:
  void WriteText(int, int, int, std::string_view) override { ++cells; }
  void WriteNumber(int, int, int, double) override { ++cells; }
  // A running total over all iterations; divided by the iteration count below to give the cells of
  // one analysis.
  long cells = 0;
};

void BM_ItemAnalysis(benchmark::State& state) {
  // Scoring runs once, outside the loop, so only AnalyseItems is timed.
  const ScoringResult result = RunScoringPass(dapan::bench::RandomExam(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(AnalyseItems(result));
  // Items are sheets: iterations times 9,999.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ItemAnalysis)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_ItemAnalysisAndItsCells(benchmark::State& state) {
  const ScoringResult result = RunScoringPass(dapan::bench::RandomExam(static_cast<int>(state.range(0))));
  CountingSink sink;
  // Both the analysis and the writing of its cells are inside the timed loop.
  for (auto _ : state) WriteItemAnalysisSheets(AnalyseItems(result), sink);
  state.counters["cells"] = static_cast<double>(sink.cells) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ItemAnalysisAndItsCells)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_ScoringPassWithItemAnalysis(benchmark::State& state) {
  const ScoringInput input = dapan::bench::RandomExam(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Scoring is inside the loop here. Subtracting BM_ItemAnalysis from this result gives the cost
    // of the pass alone.
    const ScoringResult result = RunScoringPass(input);
    benchmark::DoNotOptimize(AnalyseItems(result));
  }
}
BENCHMARK(BM_ScoringPassWithItemAnalysis)->Arg(9999)->Unit(benchmark::kMillisecond);

}  // namespace
