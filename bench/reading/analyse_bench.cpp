// The store path of one sheet: analysis of the page, checks, duplicate seek, JPEG encoding,
// image file and table append, as the reading window runs it for every scanned page.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/prompter.h"
#include "reading/analyse_sheet.h"
#include "reading/scripted_dialogs.h"
#include "recognition/halve.h"
#include "recognition/sheet_renderer.h"

namespace dapan::reading {
namespace {

constexpr int kSheets = 24;  // distinct student numbers; the table starts again after them

recognition::DecodedSheet Content(int i) {
  recognition::DecodedSheet c;
  c.hakgwa = "05";
  c.hak = "1";
  c.suhom = std::to_string(2019000000 + 37 * i);
  c.ungsi = "7";
  c.chul = "2";
  c.sex = "1";
  c.dong1 = "1";
  c.dong2 = "2";
  for (int s = 0; s < kSubjectCount; ++s) {
    for (int q = 0; q < kQuestionCount; ++q) c.answers[s][q] = std::to_string(1 + (q * 7 + s + i) % 5);
  }
  return c;
}

// Analysis images of slightly turned, noisy scans.
std::vector<recognition::Image>& AnalysisImages() {
  static std::vector<recognition::Image> images = [] {
    std::vector<recognition::Image> out;
    for (int i = 0; i < kSheets; ++i) {
      recognition::RenderOptions options;
      options.seed = static_cast<std::uint32_t>(100 + i);
      options.rotation = 0.2;
      options.noise = 6;
      out.push_back(recognition::MakeAnalysisImage(recognition::AsPage(recognition::RenderSheet(Content(i), options).page)));
    }
    return out;
  }();
  return images;
}

// Argument 1: the table is synced to the disk at every close, as the reading window does;
// 0: without the sync, to show what the disk's flush costs.
void BM_StoreSheet(benchmark::State& state) {
  std::vector<recognition::Image>& images = AnalysisImages();
  std::string pattern = (std::filesystem::temp_directory_path() / "dapan-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path dir = pattern;
  ScriptedDialogs dialogs;
  ScriptedPrompter prompter;
  NameRoster roster;
  AnalyseContext context;
  context.choices.department = 5;
  context.choices.roster_check = false;
  for (auto& subject : context.choices.correct_options) subject.fill(1);
  context.roster = &roster;
  context.table_file = dir / "bench.dbf";
  context.image_folder = dir / "images";
  context.dialogs = &dialogs;
  context.prompter = &prompter;
  context.table_options.sync_on_close = state.range(0) != 0;
  int tick = 0;
  context.clock = [&tick] {
    ++tick;
    return SheetTime{3, 8, 14, tick / 1000 % 60, tick % 1000};
  };
  auto fresh_exam = [&] {
    std::filesystem::remove_all(context.image_folder);
    std::filesystem::remove(context.table_file);
    std::filesystem::remove(dir / "bench.cdx");
    std::filesystem::create_directory(context.image_folder);
  };
  fresh_exam();
  SheetState sheet;
  int next = 0;
  for (auto _ : state) {
    if (next == kSheets) {
      state.PauseTiming();
      fresh_exam();
      next = 0;
      state.ResumeTiming();
    }
    std::swap(sheet.analysis, images[static_cast<std::size_t>(next)]);
    const AnalyseResult result = AnalyseSheet(sheet, context);
    std::swap(sheet.analysis, images[static_cast<std::size_t>(next)]);
    ++next;
    if (result.outcome != SheetOutcome::kStored) {
      state.SkipWithError("the sheet was not stored");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreSheet)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dapan::reading
