// Report cards: 1,000 cards written (no printing), and where the time of one card goes; 1,000
// cards printed to the PDF printer of a private CUPS daemon and written as one PDF, beside the
// old way of one LibreOffice start and one print job per card.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "grading/cards_pdf.h"
#include "grading/pdf_conversion.h"
#include "grading/print_service.h"
#include "grading/report_card.h"
#include "grading/report_cards.h"
#include "grading/run_program.h"
#include "grading/private_cups.h"
#include "grading_bench_support.h"
#include "base/prompter.h"
#include "spreadsheet/workbook.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

dapan::basedata::BaseData Departments() {
  dapan::basedata::BaseData base;
  for (int d = 1; d <= 99; ++d) base.departments.push_back({(d < 10 ? "0" : "") + std::to_string(d) + ". 학과", d % 6});
  return base;
}

void BM_ReportCards(benchmark::State& state) {
  using namespace dapan::grading;
  const ScoringResult result = RunScoringPass(dapan::bench::RandomExam(static_cast<int>(state.range(0))));
  const dapan::basedata::BaseData base = Departments();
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
  const dapan::basedata::BaseData base = Departments();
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


// Processor time of this process and of the programs it has waited for (LibreOffice, pdfunite,
// lp; the print service's own only once its daemon has been stopped).
double CpuSeconds() {
  double seconds = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    seconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  }
  return seconds;
}

// An exam of `count` examinees, its report-card template and folder.
struct CardsExam {
  explicit CardsExam(int count)
      : result(dapan::grading::RunScoringPass(dapan::bench::RandomExam(count))),
        base(Departments()),
        workspace(dapan::FormExamWorkspace(dir.path(), "bench", 0)) {
    dapan::CreateExamFolders(workspace);
    std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/성적표_blank.xlsx", dir / "성적표_blank.xlsx");
  }
  dapan::testing::TempDir dir;
  dapan::grading::ScoringResult result;
  dapan::basedata::BaseData base;
  dapan::ExamWorkspace workspace;
};

// Wall time from the first card written to the last print job accepted; cpu_s is this process
// with LibreOffice, pdfunite and lp, cups_cpu_s the print service's (cupsd, its filters and the
// cups-pdf printer) until every job is printed.
void BM_PrintCards(benchmark::State& state) {
  using namespace dapan::grading;
  const double cpu_before_cups = CpuSeconds();
  double run_cpu = 0;
  {
    dapan::testing::PrivateCups cups;
    if (!cups.started()) {
      state.SkipWithError("no private CUPS daemon (CUPS or cups-pdf missing)");
      return;
    }
    CardsExam exam(static_cast<int>(state.range(0)));
    for (auto _ : state) {
      dapan::ScriptedPrompter prompter;
      prompter.QueueAnswer(true);
      const double cpu = CpuSeconds();
      const ReportCardsOutcome outcome = WriteReportCards(exam.result, exam.base, exam.workspace, ReportCardsJob{}, prompter);
      run_cpu = CpuSeconds() - cpu;
      state.counters["cards"] = outcome.written;
      state.counters["printed"] = outcome.printed;
      state.counters["cpu_s"] = run_cpu;
    }
    if (!cups.WaitIdle(std::chrono::minutes(30))) state.SkipWithError("print jobs still pending");
  }
  state.counters["cups_cpu_s"] = CpuSeconds() - cpu_before_cups - run_cpu;
}
BENCHMARK(BM_PrintCards)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Wall time from the first card written to the one PDF of every card on disk.
void BM_CardsPdf(benchmark::State& state) {
  using namespace dapan::grading;
  CardsExam exam(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    dapan::ScriptedPrompter prompter;
    const double cpu = CpuSeconds();
    CardPdfs pdfs;
    ReportCardsJob job;
    job.convert_for_pdf = true;
    job.pdfs = &pdfs;
    const ReportCardsOutcome outcome = WriteReportCards(exam.result, exam.base, exam.workspace, job, prompter);
    const auto file = exam.dir / "bench_성적표.pdf";
    if (WriteCardsPdf(pdfs, outcome.cards, file, prompter, {}, nullptr) != CardsPdfResult::kWritten) {
      state.SkipWithError("no PDF");
    }
    state.counters["cpu_s"] = CpuSeconds() - cpu;
    state.counters["cards"] = outcome.written;
    state.counters["pdf_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  }
}
BENCHMARK(BM_CardsPdf)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The way cards were printed before: per card a LibreOffice start on a fresh profile and a job
// of its own. Time per card (s_per_card), measured over a few cards.
void BM_PrintCardsOneByOne(benchmark::State& state) {
  using namespace dapan::grading;
  dapan::testing::PrivateCups cups;
  if (!cups.started()) {
    state.SkipWithError("no private CUPS daemon (CUPS or cups-pdf missing)");
    return;
  }
  CardsExam exam(static_cast<int>(state.range(0)));
  dapan::ScriptedPrompter prompter;
  const ReportCardsOutcome written = WriteReportCards(exam.result, exam.base, exam.workspace, ReportCardsJob{}, prompter);
  for (auto _ : state) {
    const double cpu = CpuSeconds();
    int printed = 0;
    for (const auto& card : written.cards) {
      TempFolder work("dapan-print-");
      PdfConverter converter(work.path());
      const PdfConverter::Batch batch = converter.Convert({card});
      printed += !batch.pdfs[0].empty() && SubmitPrintJob(batch.pdfs[0], card.filename().string());
    }
    state.counters["printed"] = printed;
    state.counters["cpu_s_per_card"] = (CpuSeconds() - cpu) / static_cast<double>(written.cards.size());
  }
  state.counters["s_per_card"] =
      benchmark::Counter(static_cast<double>(written.cards.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  cups.WaitIdle(std::chrono::minutes(10));
}
BENCHMARK(BM_PrintCardsOneByOne)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
