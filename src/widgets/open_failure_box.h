#pragma once
// Shows why a record file (the answer-key file) could not be opened: the notice with its advice,
// then the plain message that asks the operator to stop and call for help.
#include "answerkey/record_file.h"

class QWidget;

namespace dapan::ui {

void ShowOpenFailure(QWidget* parent, const Error& failure);

}  // namespace dapan::ui
