#pragma once
// The grading-results workbook: a copy of the template "채점결과_blank.xlsx" from the program
// directory, filled with the scoring results and saved as "<exam>_채점결과.xlsx" beside it.
#include <filesystem>
#include <functional>

#include "base/exam_workspace.h"
#include "grading/results_sheets.h"

namespace dapan {
class Prompter;
}

namespace dapan::grading {

struct ResultsFiles {
  std::filesystem::path template_file;  // <program dir>/채점결과_blank.xlsx
  std::filesystem::path workbook_file;  // <program dir>/<exam>_채점결과.xlsx
};
ResultsFiles ResultsFilesFor(const ExamWorkspace& workspace);

enum class ResultsOutcome {
  kWritten,          // filled and saved
  kTemplateMissing,  // "%s 파일이 없습니다", nothing written
  kCopyFailed,       // the template could not be copied onto the workbook
  kNotFilled,        // the copy could not be loaded: it stays an unchanged copy of the template
  kSaveFailed,       // the filled workbook could not be saved
};

// "<file> 파일을 저장하지 못했습니다." with what to check; shown when a written workbook cannot be saved.
// The notice for a template with fewer sheets than the results fill (an older template).
std::string MissingSheetsMessage(const std::filesystem::path& template_file, int sheets);

std::string WorkbookNotSavedMessage(const std::filesystem::path& file);

// Copies the template, writes every results sheet into the copy and saves it. Then, unless the
// template was missing or nothing could be made, offers to open the workbook when offer_to_open
// is set. A failed save is reported instead of offering a workbook that lacks the results.
// progress, when given, hears the sheet being written (0 … kResultsSheetCount − 1) and kResultsSheetCount before saving.
ResultsOutcome WriteResultsWorkbook(const ScoringResult& result, const ResultsContext& context,
                                    const ResultsFiles& files, Prompter& prompter, bool offer_to_open,
                                    const std::function<void(int sheet)>& progress = {});

}  // namespace dapan::grading
