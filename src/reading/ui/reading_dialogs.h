#pragma once
// The reading window's answers to the analysis: the three dialogs, created once and shown again
// for every sheet that needs them.
#include "reading/reading_state.h"

class QWidget;

namespace dapan::ui {

class TFormImEdit1;
class TFormImEdit2;
class TFormImEdit3;

class ReadingDialogs : public reading::CorrectionDialogs {
 public:
  // The dialogs are children of parent and go with it.
  explicit ReadingDialogs(QWidget* parent);

  reading::CorrectionChoice ShowCorrection(reading::SheetState& state) override;
  reading::RejectionChoice ShowRejection(reading::SheetState& state) override;
  reading::DuplicateChoice ShowDuplicate(reading::SheetState& state) override;

  TFormImEdit1* correction() const { return correction_; }
  TFormImEdit2* rejection() const { return rejection_; }
  TFormImEdit3* duplicate() const { return duplicate_; }

 private:
  TFormImEdit1* correction_;
  TFormImEdit2* rejection_;
  TFormImEdit3* duplicate_;
};

}  // namespace dapan::ui
