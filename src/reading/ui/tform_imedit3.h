#pragma once
// The duplicate sheet dialog: a sheet whose department and student number are already stored.
// Two tabs, "현재 답안지" (the sheet being read) and "저장된 답안지 " (the stored one, its image
// from the sheet image folder), each with its student number and name to correct and its own
// "저장 후 계속 분석": the current tab's corrects SUHOM and NAME of the sheet being read, the
// stored tab's those of the stored sheet. "저장 취소 + 계속 분석" (also the close box) and
// "저장 취소 + 분석 종료" give the sheet up.
#include "reading/ui/sheet_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace dapan::ui {

class TFormImEdit3 : public SheetChoiceDialog<reading::DuplicateChoice, reading::DuplicateChoice::kSkip> {
  Q_OBJECT

 public:
  explicit TFormImEdit3(QWidget* parent = nullptr);

  SheetPicture* currentPicture() const { return current_.picture; }
  SheetPicture* storedPicture() const { return stored_.picture; }

 protected:
  void Fill(reading::SheetState& state) override;
  QWidget* FirstFocus() const override;

 private:
  // One tab: the sheet's student number and name to correct, its save button and its picture.
  struct SheetTab {
    QWidget* page = nullptr;
    QLineEdit* number = nullptr;
    QLineEdit* name = nullptr;
    QPushButton* save = nullptr;
    SheetPicture* picture = nullptr;
  };
  SheetTab MakeTab(const char* panel_caption, const char* number_name, const char* name_name, const char* save_name,
                   const char* picture_name);
  void SaveCurrent();
  void SaveStored();

  QLabel* heading_ = nullptr;   // Panel2, "%d번째 답안지 오류 내용"
  QLabel* problems_ = nullptr;  // Panel5
  QTabWidget* tabs_ = nullptr;  // PageControl1
  SheetTab current_;            // Edit1, Edit2, BitBtn1, Image1
  SheetTab stored_;             // Edit21, Edit22, AdvGlowButton2, Image2
};

}  // namespace dapan::ui
