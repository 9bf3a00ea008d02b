// The scoring pass over a full examinee set (9,999 sheets, 99 departments).
#include <benchmark/benchmark.h>

#include "grading_bench_support.h"

namespace {

void BM_ScoringPass(benchmark::State& state) {
  const auto input = dapan::bench::RandomExam(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(dapan::grading::RunScoringPass(input));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScoringPass)->Arg(9999)->Unit(benchmark::kMillisecond);

}  // namespace
