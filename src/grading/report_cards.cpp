/*
 * Writes one report-card workbook per examinee and can hand each one to a print queue.
 * WriteReportCards copies the template, fills sheet 0 through FirstSheetSink and WriteReportCard,
 * and saves the card. When printing or converting, it then adds the saved file to a
 * CardPrintQueue, whose Finish is awaited before the closing notice. ProgressBoard merges the
 * writer's and the queue's counts behind one mutex, so the progress callback is called one call at
 * a time and in the order the counts change.
 */
#include "grading/report_cards.h"

#include <mutex>
#include <optional>
#include <system_error>

#include "grading/card_print_queue.h"
#include "grading/locked_prompter.h"
#include "grading/report_card.h"
#include "grading/results_workbook.h"
#include "base/files.h"
#include "spreadsheet/workbook.h"

namespace dapan::grading {
namespace {

class FirstSheetSink : public CellSink {
 public:
  explicit FirstSheetSink(spreadsheet::Sheet& sheet) : sheet_(sheet) {}
  // The sheet index is ignored: every write lands on the sheet given at construction.
  void WriteText(int, int row, int col, std::string_view text) override { sheet_.WriteText(row, col, text); }
  void WriteNumber(int, int row, int col, double value) override { sheet_.WriteNumber(row, col, value); }

 private:
  spreadsheet::Sheet& sheet_;
};

// The counts of the writer and the printer, told in the order they change.
class ProgressBoard {
 public:
  // tell_ is kept by reference, so the callback passed in (here the job's own) must outlive the
  // board.
  ProgressBoard(const std::function<void(const CardsProgress&)>& tell, int total, bool printing) : tell_(tell) {
    now_.total = total;
    now_.printing = printing;
  }
  void Written(int written) { Update([&] { now_.written = written; }); }
  void Printed(int printed) { Update([&] { now_.printed = printed; }); }

 private:
  template <typename Change>
  void Update(Change change) {
    // The lock covers both the change and the call, so no other update can slip between a count
    // changing and its being told.
    std::lock_guard lock(mutex_);
    change();
    if (tell_) tell_(now_);
  }
  const std::function<void(const CardsProgress&)>& tell_;
  std::mutex mutex_;
  CardsProgress now_;
};

}  // namespace

std::string CardsPrintCancelledMessage(int printed) {
  return "성적표 " + std::to_string(printed) + "장을 인쇄하고 취소했습니다";
}

ReportCardsOutcome WriteReportCards(const ScoringResult& result, const basedata::BaseData& base,
                                    const ExamWorkspace& workspace, const ReportCardsJob& job, Prompter& dialogs) {
  LockedPrompter prompter(dialogs);
  ReportCardsOutcome outcome;
  const std::filesystem::path template_file = workspace.program_dir / kReportCardTemplate;
  if (!FileExistsReadable(template_file)) {
    prompter.ShowNotice(template_file.string() + " 파일이 없습니다");
    outcome.template_missing = true;
    return outcome;
  }
  // The print question is asked only after the template check, so a missing template ends the job
  // before any question.
  const bool print = job.ask_to_print && prompter.AskYesNo("프린터 인쇄 확인", "프린터로 인쇄를 할까요?", QuestionIcon::kWarning);

  std::vector<int> examinees;
  for (int i : result.orders.department) {
    // Only department number 0 is left out; a department number beyond the table still gets a
    // card.
    if (result.examinees[static_cast<std::size_t>(i)].department_number != 0) examinees.push_back(i);
  }
  const int total = static_cast<int>(examinees.size());
  ProgressBoard board(job.progress, total, print);
  board.Written(0);

  CardPdfs own_pdfs;
  std::optional<CardPrintQueue> queue;
  if (print || job.convert_for_pdf) {
    // The callback captures board by reference; board is declared before queue and is therefore
    // destroyed after it.
    queue.emplace(job.pdfs ? *job.pdfs : own_pdfs, CardPrintQueue::Options{print, job.batch_size}, prompter, job.stop,
                  [&board, print](int done) {
                    if (print) board.Printed(done);
                  });
  }
  for (int e : examinees) {
    // The stop request is checked once per card, so a stop takes effect after the card under way
    // is saved.
    if (job.stop.stop_requested()) break;
    const std::filesystem::path file = ReportCardFile(workspace.report_card_folder, result.examinees[static_cast<std::size_t>(e)]);
    // A card that cannot be written (folder gone, disk full, read-only) would fail for every
    // examinee after it: say so and stop instead of announcing cards that are not there.
    std::error_code ec;
    std::filesystem::copy_file(template_file, file, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      prompter.ShowError(WorkbookNotSavedMessage(file));
      outcome.failed = true;
      break;
    }
    spreadsheet::Workbook book;
    // A true result from Load means the copy could not be loaded, as with Save below; that
    // examinee is skipped with an unfilled copy left in the folder.
    if (book.Load(file)) continue;  // the copy of the template stays; the next examinee
    spreadsheet::Sheet* sheet = book.GetSheet(0);
    if (sheet == nullptr) break;
    FirstSheetSink sink(*sheet);
    WriteReportCard(result, e, base, job.exam_round, sink);
    if (book.Save(file)) {
      prompter.ShowError(WorkbookNotSavedMessage(file));
      outcome.failed = true;
      break;
    }
    ++outcome.written;
    outcome.cards.push_back(file);
    if (queue) queue->Add(file);
    board.Written(outcome.written);
  }
  // The cards written before a failure are printed all the same, as they would have been one by one.
  if (queue) {
    // Finish is also called after a failure or a stop, so cards already queued are completed; its
    // count is kept only when printing.
    const int done = queue->Finish();
    if (print) outcome.printed = done;
  }
  outcome.cancelled = job.stop.stop_requested();
  // A failure returns without a notice, even when a stop was also requested.
  if (outcome.failed) return outcome;
  if (outcome.cancelled) {
    if (print) prompter.ShowNotice(CardsPrintCancelledMessage(outcome.printed));
    return outcome;
  }
  prompter.ShowNotice(kReportCardsDoneMessage);
  return outcome;
}

}  // namespace dapan::grading
