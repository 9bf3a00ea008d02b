#pragma once
// The sheet rejection notice: a sheet on which the 29 timing marks were not found is shown with
// every cell of the marks that were found outlined (sampled anew: red when marked), so that the
// operator sees what went wrong. The sheet is never stored: "다른 답안지 계속 분석" goes on with
// the next one (also the close box), "모든 분석 취소하고 스캔 종료" ends the run.
#include "reading/ui/sheet_dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace dapan::ui {

class TFormImEdit2 : public SheetChoiceDialog<reading::RejectionChoice, reading::RejectionChoice::kNext> {
  Q_OBJECT

 public:
  explicit TFormImEdit2(QWidget* parent = nullptr);

  SheetPicture* picture() const { return picture_; }

 protected:
  void Fill(reading::SheetState& state) override;
  QWidget* FirstFocus() const override;

 private:
  void ImagePressed(QPoint image_point);

  QLabel* heading_ = nullptr;           // Panel4, "%d번째 답안지 오류 내용"
  QPlainTextEdit* problems_ = nullptr;  // Memo1
  QCheckBox* fit_ = nullptr;            // CheckBox1
  QPushButton* next_ = nullptr;         // BitBtn2
  SheetPicture* picture_ = nullptr;
};

}  // namespace dapan::ui
