#pragma once
// The duplicate sheet dialog: a sheet whose department and student number are already stored.
// Two tabs, "현재 답안지" (the sheet being read) and "저장된 답안지 " (the stored one, its image
// from the sheet image folder), each with its student number and name to correct and its own
// "저장 후 계속 분석": the current tab's gives result 4 (SUHOM, NAME corrected), the stored
// tab's result 3 (the stored sheet's number and name corrected). "저장 취소 + 계속 분석" (1, also
// the close box) and "저장 취소 + 분석 종료" (2) give the sheet up.
#include <QDialog>

#include "reading/reading_state.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace dapan::ui {

class SheetPicture;

class TFormImEdit3 : public QDialog {
  Q_OBJECT

 public:
  explicit TFormImEdit3(QWidget* parent = nullptr);

  void Load(reading::SheetState& state);
  int Run(reading::SheetState& state);
  int resultCode() const { return result_; }

  SheetPicture* currentPicture() const { return Image1; }
  SheetPicture* storedPicture() const { return Image2; }

 public slots:
  void BitBtn1Click();         // "저장 후 계속 분석", current-sheet tab
  void AdvGlowButton2Click();  // "저장 후 계속 분석", stored-sheet tab
  void BitBtn2Click();         // "저장 취소 + 계속 분석"
  void AdvGlowButton1Click();  // "저장 취소 + 분석 종료"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  reading::SheetState* state_ = nullptr;
  int result_ = reading::kDuplicateSkip;

  QLabel* Panel2 = nullptr;  // "%d번째 답안지 오류 내용"
  QLabel* Panel5 = nullptr;  // the problem list
  QTabWidget* PageControl1 = nullptr;
  QLineEdit* Edit1 = nullptr;   // 학번, current sheet
  QLineEdit* Edit2 = nullptr;   // 성명, current sheet
  QLineEdit* Edit21 = nullptr;  // 학번, stored sheet
  QLineEdit* Edit22 = nullptr;  // 성명, stored sheet
  QPushButton* BitBtn1 = nullptr;
  SheetPicture* Image1 = nullptr;
  SheetPicture* Image2 = nullptr;
};

}  // namespace dapan::ui
