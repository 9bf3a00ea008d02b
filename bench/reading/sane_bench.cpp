// Pages from SANE's test scanner: the feeder's 10 sheets of A4 at 200 DPI in colour and in grey,
// through the same source a scanning run uses (SANE reading and conversion to our page).
#include <benchmark/benchmark.h>

#include "../../tests/reading/sane_test_scanner.h"
#include "reading/page_sources.h"

namespace dapan::reading {
namespace {

void BM_SaneFeederA4(benchmark::State& state, const char* mode) {
  // A4 instead of the tests' small pages (the later lines win).
  dapan::testing::SaneTestScanner scanner("br_x 210.0\nbr_y 297.0\ntest-picture \"Color pattern\"\n");
  const std::vector<PageSourceInfo> sources = ListPageSources().value;
  SourceOptions options;
  options.resolution_dpi = 200;
  options.mode = mode;
  std::int64_t pages = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    Result<std::unique_ptr<PageSource>> opened = OpenPageSource(sources.front(), options);
    if (!opened.value) {
      state.SkipWithError(opened.error.Text().c_str());
      return;
    }
    PageSource& source = *opened.value;
    while (auto page = source.Next()) {
      ++pages;
      bytes += static_cast<std::int64_t>(page->image.pixels.size());
    }
  }
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(bytes);
}
BENCHMARK_CAPTURE(BM_SaneFeederA4, colour, "Color")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SaneFeederA4, grey, "Gray")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dapan::reading
