// Field conversions at the table boundary: names and short texts, many thousands per job.
#include <benchmark/benchmark.h>

#include "base/cp949.h"

namespace {

void BM_Utf8ToCp949Name(benchmark::State& state) {
  const std::string name = "홍길동";
  for (auto _ : state) benchmark::DoNotOptimize(dapan::cp949::FromUtf8(name, 20));
}
BENCHMARK(BM_Utf8ToCp949Name);

void BM_Cp949ToUtf8Name(benchmark::State& state) {
  const std::string name = dapan::cp949::FromUtf8("홍길동");
  for (auto _ : state) benchmark::DoNotOptimize(dapan::cp949::ToUtf8(name));
}
BENCHMARK(BM_Cp949ToUtf8Name);

}  // namespace
