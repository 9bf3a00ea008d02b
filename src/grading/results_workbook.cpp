#include "grading/results_workbook.h"

#include <system_error>

#include "base/files.h"
#include "base/prompter.h"
#include "grading/cell_sink.h"
#include "spreadsheet/streamed_workbook.h"

namespace dapan::grading {
namespace {

// Cells into an opened workbook; writes to sheets the template lacks are dropped. Tells progress
// about each new sheet.
class WorkbookSink : public CellSink {
 public:
  WorkbookSink(spreadsheet::StreamedWorkbook& book, const std::function<void(int)>& progress)
      : book_(book), progress_(progress) {}
  void WriteText(int sheet, int row, int col, std::string_view text) override {
    Note(sheet);
    book_.WriteText(sheet, row, col, text);
  }
  void WriteNumber(int sheet, int row, int col, double value) override {
    Note(sheet);
    book_.WriteNumber(sheet, row, col, value);
  }

 private:
  void Note(int sheet) {
    if (sheet == current_) return;
    current_ = sheet;
    if (progress_) progress_(sheet);
  }
  spreadsheet::StreamedWorkbook& book_;
  const std::function<void(int)>& progress_;
  int current_ = -1;
};

}  // namespace

ResultsFiles ResultsFilesFor(const ExamWorkspace& workspace) {
  return {workspace.program_dir / "채점결과_blank.xlsx",
          workspace.program_dir / (workspace.exam_name + "_채점결과.xlsx")};
}

ResultsOutcome WriteResultsWorkbook(const ScoringResult& result, const ResultsContext& context,
                                    const ResultsFiles& files, Prompter& prompter, bool offer_to_open,
                                    const std::function<void(int sheet)>& progress) {
  if (!FileExistsReadable(files.template_file)) {
    prompter.ShowNotice(files.template_file.string() + " 파일이 없습니다");
    return ResultsOutcome::kTemplateMissing;
  }
  std::error_code ec;
  std::filesystem::copy_file(files.template_file, files.workbook_file,
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    prompter.ShowNotice(files.workbook_file.string() + " 파일을 만들 수 없습니다\n" + ec.message());
    return ResultsOutcome::kCopyFailed;
  }

  ResultsOutcome outcome = ResultsOutcome::kWritten;
  // Written in one pass: the cells are kept compactly and merged into the template's sheets
  // while saving (a document tree of a million cells would take a gigabyte).
  spreadsheet::StreamedWorkbook book;
  if (book.Open(files.workbook_file) || book.SheetCount() == 0) {
    outcome = ResultsOutcome::kNotFilled;
  } else {
    WorkbookSink sink(book, progress);
    WriteResultsSheets(result, context, sink);
    if (progress) progress(kResultsSheetCount);
    if (book.Save(files.workbook_file)) {
      prompter.ShowError(WorkbookNotSavedMessage(files.workbook_file));
      return ResultsOutcome::kSaveFailed;
    }
    // An office's own template from before the item analysis holds fewer sheets: what has no
    // sheet is not written, and the operator is told so.
    if (book.SheetCount() < kResultsSheetCount) {
      prompter.ShowNotice(MissingSheetsMessage(files.template_file, book.SheetCount()));
    }
  }
  if (offer_to_open) prompter.OfferToOpen(files.workbook_file, "");
  return outcome;
}

std::string MissingSheetsMessage(const std::filesystem::path& template_file, int sheets) {
  return template_file.filename().string() + " 서식에 시트가 " + std::to_string(sheets) + "개뿐이라 " +
         std::to_string(sheets + 1) + "번째 시트부터의 결과(문항분석 등)는 쓰지 않았습니다.\n" +
         "새 서식으로 바꾸면 모두 씁니다.";
}

std::string WorkbookNotSavedMessage(const std::filesystem::path& file) {
  return file.string() + " 파일을 저장하지 못했습니다.\n디스크 공간과 쓰기 권한을 확인하세요.";
}

}  // namespace dapan::grading
