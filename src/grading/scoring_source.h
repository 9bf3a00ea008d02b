#pragma once
// Reads what the scoring pass needs from the exam's files: the answer key and every stored
// sheet in table order. The base data (departments, groups, previous scores) comes from the
// caller, which loaded it at start.
#include "base/exam_workspace.h"
#include "grading/scoring_pass.h"

namespace dapan {
class Prompter;
}

namespace dapan::grading {

// Fills input.keys and input.sheets. When the key file or the table cannot be opened, their
// messages are shown and false returned: grading stops rather than scoring against no key.
// Records marked deleted are left out.
bool ReadExamForScoring(const ExamWorkspace& workspace, Prompter& prompter, ScoringInput& input);

}  // namespace dapan::grading
