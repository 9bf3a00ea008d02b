#pragma once
// What the three dialogs of the analysis share. Each is made once per reading window and shown
// again for every sheet that needs it: filled from the sheet's state at the start of a showing,
// shown modally and maximised, with the focus on its first choice's button, and ended by one of
// its choices. The close box keeps the choice a showing starts with: give the sheet up and go
// on with the next one.
#include <QDialog>

#include "reading/reading_state.h"

class QCheckBox;

namespace dapan::ui {

class SheetPicture;

class SheetDialog : public QDialog {
  Q_OBJECT

 public:
  SheetDialog(QWidget* parent, const char* object_name);

 protected:
  // Fills the widgets from the state.
  virtual void Fill(reading::SheetState& state) = 0;
  // The button that has the focus when the dialog appears.
  virtual QWidget* FirstFocus() const = 0;

  void showEvent(QShowEvent* event) override;

  // The state of the sheet being shown; null between showings.
  reading::SheetState* state() const { return state_; }
  void Bind(reading::SheetState& state);
  void ShowModal();

  // The box "이미지 화면에 맞춤": switches the picture between fitted and natural size at once.
  QCheckBox* FitBox(SheetPicture* picture, bool fitted);

 private:
  reading::SheetState* state_ = nullptr;
};

// A sheet dialog whose showings end with a Choice; kCloseBox is what a showing starts with.
template <typename Choice, Choice kCloseBox>
class SheetChoiceDialog : public SheetDialog {
 public:
  using SheetDialog::SheetDialog;

  // Fills the dialog from the state: the start of every showing.
  void Load(reading::SheetState& state) {
    choice_ = kCloseBox;
    Bind(state);
  }
  // Load, show modally, and what the operator chose.
  Choice Run(reading::SheetState& state) {
    Load(state);
    ShowModal();
    return choice_;
  }
  Choice choice() const { return choice_; }

 protected:
  // Ends the showing with the choice.
  void Choose(Choice choice) {
    choice_ = choice;
    accept();
  }

 private:
  Choice choice_ = kCloseBox;
};

}  // namespace dapan::ui
