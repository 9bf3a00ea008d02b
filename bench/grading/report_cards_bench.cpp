// Report cards: 1,000 cards written (no printing), and where the time of one card goes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "base/prompter.h"
#include "grading/report_card.h"
#include "grading/report_cards.h"
#include "grading_bench_support.h"
#include "spreadsheet/workbook.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

dapan::BaseData Departments() {
  dapan::BaseData base;
  for (int d = 1; d <= 99; ++d) base.departments.push_back({(d < 10 ? "0" : "") + std::to_string(d) + ". 학과", d % 6});
  return base;
}

void BM_ReportCards(benchmark::State& state) {
  using namespace dapan::grading;
  const ScoringResult result = RunScoringPass(dapan::bench::RandomExam(static_cast<int>(state.range(0))));
  const dapan::BaseData base = Departments();
  dapan::testing::TempDir dir;
  const auto workspace = dapan::FormExamWorkspace(dir.path(), "bench", 0);
  dapan::CreateExamFolders(workspace);
  std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/성적표_blank.xlsx", dir / "성적표_blank.xlsx");
  for (auto _ : state) {
    dapan::ScriptedPrompter prompter;
    const ReportCardsOutcome outcome = WriteReportCards(result, base, workspace, ReportCardsJob{}, prompter);
    state.counters["cards"] = outcome.written;
  }
}
BENCHMARK(BM_ReportCards)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One card, step by step: copy, load, write the data column, save.
class ColumnSink : public dapan::grading::CellSink {
 public:
  explicit ColumnSink(dapan::spreadsheet::Sheet& sheet) : sheet_(sheet) {}
  void WriteText(int, int r, int c, std::string_view t) override { sheet_.WriteText(r, c, t); }
  void WriteNumber(int, int r, int c, double v) override { sheet_.WriteNumber(r, c, v); }

 private:
  dapan::spreadsheet::Sheet& sheet_;
};

void BM_ReportCardSteps(benchmark::State& state) {
  using namespace dapan::grading;
  const ScoringResult result = RunScoringPass(dapan::bench::RandomExam(200));
  const dapan::BaseData base = Departments();
  dapan::testing::TempDir dir;
  const std::filesystem::path card = dir / "card.xlsx";
  double copy = 0, load = 0, write = 0, save = 0;
  auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/성적표_blank.xlsx", card,
                               std::filesystem::copy_options::overwrite_existing);
    const auto t1 = Clock::now();
    dapan::spreadsheet::Workbook book;
    if (book.Load(card)) state.SkipWithError("load failed");
    const auto t2 = Clock::now();
    ColumnSink sink(*book.GetSheet(0));
    WriteReportCard(result, 0, base, kSecondRound, sink);
    const auto t3 = Clock::now();
    if (book.Save(card)) state.SkipWithError("save failed");
    const auto t4 = Clock::now();
    copy += seconds(t0, t1);
    load += seconds(t1, t2);
    write += seconds(t2, t3);
    save += seconds(t3, t4);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["copy_ms"] = copy / n * 1e3;
  state.counters["load_ms"] = load / n * 1e3;
  state.counters["write_ms"] = write / n * 1e3;
  state.counters["save_ms"] = save / n * 1e3;
}
BENCHMARK(BM_ReportCardSteps)->Unit(benchmark::kMillisecond);

}  // namespace
