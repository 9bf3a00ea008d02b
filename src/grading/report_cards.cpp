#include "grading/report_cards.h"

#include <system_error>

#include "base/files.h"
#include "base/prompter.h"
#include "grading/report_card.h"
#include "grading/results_workbook.h"
#include "spreadsheet/workbook.h"

namespace dapan::grading {
namespace {

class FirstSheetSink : public CellSink {
 public:
  explicit FirstSheetSink(spreadsheet::Sheet& sheet) : sheet_(sheet) {}
  void WriteText(int, int row, int col, std::string_view text) override { sheet_.WriteText(row, col, text); }
  void WriteNumber(int, int row, int col, double value) override { sheet_.WriteNumber(row, col, value); }

 private:
  spreadsheet::Sheet& sheet_;
};

}  // namespace

ReportCardsOutcome WriteReportCards(const ScoringResult& result, const BaseData& base,
                                    const ExamWorkspace& workspace, const ReportCardsJob& job, Prompter& prompter) {
  ReportCardsOutcome outcome;
  const std::filesystem::path template_file = workspace.program_dir / kReportCardTemplate;
  if (!FileExistsReadable(template_file)) {
    prompter.ShowNotice(template_file.string() + " 파일이 없습니다");
    outcome.template_missing = true;
    return outcome;
  }
  const bool print = job.ask_to_print && job.print && prompter.AskYesNo("프린터 인쇄 확인", "프린터로 인쇄를 할까요?");

  std::vector<int> examinees;
  for (int i : result.orders.department) {
    if (result.examinees[static_cast<std::size_t>(i)].department_number != 0) examinees.push_back(i);
  }
  const int total = static_cast<int>(examinees.size());
  for (int done = 0; done < total; ++done) {
    if (job.progress && !job.progress(done, total)) {
      outcome.cancelled = true;
      return outcome;
    }
    const int e = examinees[static_cast<std::size_t>(done)];
    const std::filesystem::path file = ReportCardFile(workspace.report_card_folder, result.examinees[static_cast<std::size_t>(e)]);
    // A card that cannot be written (folder gone, disk full, read-only) would fail for every
    // examinee after it: say so and stop instead of announcing cards that are not there.
    std::error_code ec;
    std::filesystem::copy_file(template_file, file, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      prompter.ShowError(WorkbookNotSavedMessage(file));
      outcome.failed = true;
      return outcome;
    }
    spreadsheet::Workbook book;
    if (book.Load(file)) continue;  // the copy of the template stays; the next examinee
    spreadsheet::Sheet* sheet = book.GetSheet(0);
    if (sheet == nullptr) break;
    FirstSheetSink sink(*sheet);
    WriteReportCard(result, e, base, job.exam_round, sink);
    if (book.Save(file)) {
      prompter.ShowError(WorkbookNotSavedMessage(file));
      outcome.failed = true;
      return outcome;
    }
    ++outcome.written;
    if (print && job.print(file) == 1) ++outcome.printed;
  }
  if (job.progress) job.progress(total, total);
  prompter.ShowNotice(kReportCardsDoneMessage);
  return outcome;
}

}  // namespace dapan::grading
