/*
 * Runs the checks on a decoded sheet; each appends problem texts, so the order of calls sets the
 * order the operator reads them.
 */
#include "reading/sheet_checks.h"

#include "base/text.h"
#include "recognition/doubtful_cells.h"

namespace dapan::reading {

using recognition::DecodedSheet;
using recognition::ProblemList;

// E.g. "12 4" or "1*3" has a gap; an empty field has none.
bool HasGap(std::string_view field) { return field.find_first_of(" *") != std::string_view::npos; }

bool CheckRoster(DecodedSheet& sheet, int department, const NameRoster& roster, ProblemList& problems) {
  const std::string* name = roster.Find(RecordKey(department, sheet.suhom));
  if (name == nullptr) {
    problems.Add(kNotInRoster);
    return false;
  }
  // Only a found SUHOM changes NAME; otherwise the decoded name stays.
  sheet.name = *name;  // the roster already keeps at most 20 bytes without trailing blanks
  return true;
}

void CheckFields(const DecodedSheet& sheet, int department, int subject_mask, ProblemList& problems) {
  if (HasGap(sheet.hakgwa)) problems.Add("학과");
  else if (ParseInt(sheet.hakgwa) != department) problems.Add("학과코드틀림");
  if (HasGap(sheet.hak)) problems.Add("학년");
  if (HasGap(sheet.suhom)) problems.Add("학번");
  if (HasGap(sheet.ungsi)) problems.Add("응시과목");
  else if (ParseInt(sheet.ungsi) != subject_mask) problems.Add("응시과목틀림");
  if (HasGap(sheet.chul)) problems.Add("출신고교");
  if (HasGap(sheet.sex)) problems.Add("성별");
}

std::string AnswerProblem(int subject, int question, std::string_view answer) {
  return std::to_string(subject) + "_" + std::to_string(question) + "번(" + std::string(answer) + ")";
}

void CheckAnswers(const DecodedSheet& sheet, int subject_mask, const ReadingChoices& choices, ProblemList& problems) {
  if (!choices.multi_check && !choices.blank_check) return;
  for (int s = 0; s < kSubjectCount; ++s) {
    if (!TakesSubject(subject_mask, s)) continue;  // answers of subjects not taken are never reported
    for (int q = 0; q < kQuestionCount; ++q) {
      const std::string& answer = sheet.answers[s][q];
      const int correct = choices.correct_options[s][q];
      // With one correct option, an answer of "24" is too many and gives "1_3번(24)" for subject 1,
      // question 3.
      const bool too_many = choices.multi_check && !answer.empty() && static_cast<int>(answer.size()) > correct;
      // A question with no correct option in the key is never reported blank.
      const bool blank = choices.blank_check && answer.empty() && correct > 0;
      if (too_many || blank) problems.Add(AnswerProblem(s + 1, q + 1, answer));
    }
  }
}

void CheckDoubtfulAnswers(const recognition::CellGrid& grid, int min_dark, int subject_mask, ProblemList& problems) {
  const int marks = static_cast<int>(grid.columns.size());
  for (int s = 1; s <= kSubjectCount; ++s) {
    if (!TakesSubject(subject_mask, s - 1)) continue;
    for (int q = 1; q <= kQuestionCount; ++q) {
      for (int option = 1; option <= kOptionCount; ++option) {
        const int mark = recognition::AnswerMark(s, option);
        // Marks beyond the grid's columns are skipped, so those options are never reported.
        if (mark < 1 || mark > marks) continue;
        const recognition::Cell& cell = grid.cell(mark, recognition::AnswerRow(q));
        if (cell.state == recognition::CellState::kNotSampled || !recognition::IsDoubtful(cell.dark, min_dark)) continue;
        problems.Add(AnswerProblem(s, q, "?"));
        // Stops at the first doubtful cell, so each question is reported once.
        break;
      }
    }
  }
}

}  // namespace dapan::reading
