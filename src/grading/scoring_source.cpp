/*
 * Loads the answer key and every non-deleted sheet record of an exam into a ScoringInput, showing
 * the messages and returning false when either file cannot be opened.
 */
#include "grading/scoring_source.h"

#include "answerkey/answer_key.h"
#include "base/prompter.h"
#include "sheettable/sheet_table.h"
#include "sheettable/table_record.h"

namespace dapan::grading {

bool ReadExamForScoring(const ExamWorkspace& workspace, Prompter& prompter, ScoringInput& input) {
  const Result<answerkey::AnswerKey> key = answerkey::ReadAnswerKey(workspace.answer_key_file);
  if (key.error) {
    prompter.ShowNotice(answerkey::OpenFailureNotice(key.error));
    prompter.ShowNotice(answerkey::OpenFailureStop(key.error));
    return false;
  }
  input.keys = key.value;

  auto [table, error] = sheettable::SheetTable::Open(workspace.table_file);
  if (error) {
    prompter.ShowError(error);
    return false;
  }
  input.sheets.clear();
  input.sheets.reserve(table->record_count());
  // First and Next return false past the last record, so an empty table leaves sheets empty.
  for (bool more = table->First(); more; more = table->Next()) {
    if (table->deleted()) continue;
    input.sheets.push_back(sheettable::ReadSheetRecord(*table));
  }
  sheettable::CloseSheetTable(table);
  return true;
}

}  // namespace dapan::grading
