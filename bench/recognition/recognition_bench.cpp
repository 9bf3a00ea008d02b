// From a scanned page in memory to the decoded sheet, and what decompressing a stored JPEG costs.
#include <benchmark/benchmark.h>

#include "recognition/halve.h"
#include "recognition/image_files.h"
#include "recognition/page_geometry.h"
#include "recognition/sheet_recognition.h"
#include "recognition/sheet_renderer.h"

namespace dapan::recognition {
namespace {

// A realistic page: random examinee, slightly turned, scanner noise; 1600 × 1800, 24-bit.
const Image& ScannedPage() {
  static const Image page = [] {
    RenderOptions options;
    options.seed = 42;
    options.rotation = 0.2;
    options.noise = 8;
    return RenderSheet(RandomSheetContent(42), options).page;
  }();
  return page;
}

void BM_HalvePage(benchmark::State& state) {
  const PageView page = AsPage(ScannedPage());
  for (auto _ : state) benchmark::DoNotOptimize(MakeAnalysisImage(page));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HalvePage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Timing marks, cell grid and every field, on the analysis image.
void BM_RecognizeSheet(benchmark::State& state) {
  const Image analysis = MakeAnalysisImage(AsPage(ScannedPage()));
  const RecognitionSettings settings;
  for (auto _ : state) {
    const SheetRecognition r = RecognizeSheet(analysis, settings);
    if (!r.decoded) state.SkipWithError("the page was not read");
    benchmark::DoNotOptimize(r.sheet.suhom.data());
  }
}
BENCHMARK(BM_RecognizeSheet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole way from a page in memory: halving included.
void BM_PageToDecodedSheet(benchmark::State& state) {
  const PageView page = AsPage(ScannedPage());
  const RecognitionSettings settings;
  for (auto _ : state) {
    const Image analysis = MakeAnalysisImage(page);
    const SheetRecognition r = RecognizeSheet(analysis, settings);
    benchmark::DoNotOptimize(r.sheet.suhom.data());
  }
}
BENCHMARK(BM_PageToDecodedSheet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A page a feeder turned and a scanner rescaled: read through its measured geometry.
const Image& TurnedPage() {
  static const Image page = [] {
    RenderOptions options;
    options.seed = 43;
    options.rotation = -1.5;
    options.scale = 0.98;
    options.shift_y = 20;
    options.noise = 8;
    return RenderSheet(RandomSheetContent(43), options).page;
  }();
  return page;
}

void BM_PageToDecodedSheetTurned(benchmark::State& state) {
  const PageView page = AsPage(TurnedPage());
  const RecognitionSettings settings;
  for (auto _ : state) {
    const Image analysis = MakeAnalysisImage(page);
    const SheetRecognition r = RecognizeSheet(analysis, settings);
    if (!r.decoded || r.geometry.straight) state.SkipWithError("the page was not read through its geometry");
    benchmark::DoNotOptimize(r.sheet.suhom.data());
  }
}
BENCHMARK(BM_PageToDecodedSheetTurned)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The geometry step on its own: the mark row of the top band and the fit of its line and
// spacing; beside it the timing strip every page also goes through.
void BM_PageGeometry(benchmark::State& state) {
  const Image analysis = MakeAnalysisImage(AsPage(state.range(0) ? TurnedPage() : ScannedPage()));
  for (auto _ : state) {
    const PageGeometry g = MeasurePageGeometry(FindMarkRow(analysis), analysis.width());
    if (!g.problem.empty()) state.SkipWithError("no geometry");
    benchmark::DoNotOptimize(g.skew);
  }
}
BENCHMARK(BM_PageGeometry)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TimingStrip(benchmark::State& state) {
  const Image analysis = MakeAnalysisImage(AsPage(ScannedPage()));
  for (auto _ : state) benchmark::DoNotOptimize(FindTimingMarks(analysis).marks.data());
}
BENCHMARK(BM_TimingStrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor for reading sheet files: decompressing one scanned page stored as JPEG (quality 90),
// against decompressing and recognising it.
const std::vector<std::uint8_t>& PageJpeg() {
  static const std::vector<std::uint8_t> bytes = EncodeJpeg(ScannedPage(), 90).bytes;
  return bytes;
}

void BM_DecompressPageJpeg(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DecodeJpeg(PageJpeg()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(PageJpeg().size()));
}
BENCHMARK(BM_DecompressPageJpeg)->Unit(benchmark::kMillisecond);

void BM_JpegToDecodedSheet(benchmark::State& state) {
  const RecognitionSettings settings;
  for (auto _ : state) {
    const DecodedImage decoded = DecodeJpeg(PageJpeg());
    const SheetRecognition r = RecognizeSheet(MakeAnalysisImage(decoded.pages[0].view()), settings);
    benchmark::DoNotOptimize(r.sheet.suhom.data());
  }
}
BENCHMARK(BM_JpegToDecodedSheet)->Unit(benchmark::kMillisecond);

// Storing a sheet: the analysis image as JPEG at quality 75.
void BM_EncodeSheetJpeg75(benchmark::State& state) {
  const Image analysis = MakeAnalysisImage(AsPage(ScannedPage()));
  for (auto _ : state) benchmark::DoNotOptimize(EncodeJpeg(analysis, 75));
}
BENCHMARK(BM_EncodeSheetJpeg75)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dapan::recognition
