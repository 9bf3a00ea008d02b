/*
 * Answers the three questions of the analysis (correction, rejection and duplicate) each with its
 * own dialog. Each dialog is created once as a child of the window, and its Run loads the sheet's
 * state, shows it modally and returns the operator's choice.
 */
#include "reading/ui/reading_dialogs.h"

#include "reading/ui/tform_imedit1.h"
#include "reading/ui/tform_imedit2.h"
#include "reading/ui/tform_imedit3.h"

namespace dapan::ui {

ReadingDialogs::ReadingDialogs(QWidget* parent)
    : correction_(new TFormImEdit1(parent)), rejection_(new TFormImEdit2(parent)), duplicate_(new TFormImEdit3(parent)) {}

reading::CorrectionChoice ReadingDialogs::ShowCorrection(reading::SheetState& state) {
  return correction_->Run(state);
}

reading::RejectionChoice ReadingDialogs::ShowRejection(reading::SheetState& state) { return rejection_->Run(state); }

reading::DuplicateChoice ReadingDialogs::ShowDuplicate(reading::SheetState& state) { return duplicate_->Run(state); }

}  // namespace dapan::ui
