#include "grading/scoring_source.h"

#include "answerkey/answer_key.h"
#include "base/prompter.h"
#include "sheettable/sheet_table.h"

namespace dapan::grading {

bool ReadExamForScoring(const ExamWorkspace& workspace, Prompter& prompter, ScoringInput& input) {
  const Result<AnswerKey> key = ReadAnswerKey(workspace.answer_key_file);
  if (key.error) {
    prompter.ShowNotice(OpenFailureNotice(key.error));
    prompter.ShowNotice(OpenFailureStop(key.error));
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
  for (bool more = table->First(); more; more = table->Next()) {
    if (table->deleted()) continue;
    SheetTexts s;
    s.department = table->FieldUtf8(sheettable::kHakgwa);
    s.grade = table->FieldUtf8(sheettable::kHak);
    s.student = table->FieldUtf8(sheettable::kSuhom);
    s.subjects = table->FieldUtf8(sheettable::kUngsi);
    s.origin = table->FieldUtf8(sheettable::kChul);
    s.sex = table->FieldUtf8(sheettable::kSex);
    s.residence = table->FieldUtf8(sheettable::kCity);
    s.responses = {table->FieldUtf8(sheettable::kOx1), table->FieldUtf8(sheettable::kOx2), table->FieldUtf8(sheettable::kOx3)};
    s.image = table->FieldUtf8(sheettable::kImage1);
    s.name = table->FieldUtf8(sheettable::kName);
    input.sheets.push_back(std::move(s));
  }
  sheettable::CloseSheetTable(table);
  return true;
}

}  // namespace dapan::grading
