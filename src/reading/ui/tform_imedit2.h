#pragma once
// The sheet rejection notice: a sheet on which the 29 timing marks were not found is shown with
// every cell of the marks that were found outlined (sampled anew: red when marked), so that the
// operator sees what went wrong. The sheet is never stored: "다른 답안지 계속 분석" goes on with
// the next one (result 1, also the close box), "모든 분석 취소하고 스캔 종료" ends the run (2).
#include <QDialog>

#include "reading/reading_state.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace dapan::ui {

class SheetPicture;

class TFormImEdit2 : public QDialog {
  Q_OBJECT

 public:
  explicit TFormImEdit2(QWidget* parent = nullptr);

  void Load(reading::SheetState& state);
  int Run(reading::SheetState& state);
  int resultCode() const { return result_; }

  SheetPicture* picture() const { return Image1; }

 public slots:
  void BitBtn2Click();         // "다른 답안지 계속 분석"
  void AdvGlowButton1Click();  // "모든 분석 취소하고 스캔 종료"
  void CheckBox1Click();       // "이미지 화면에 맞춤"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ImagePressed(QPoint image_point);

  reading::SheetState* state_ = nullptr;
  int result_ = reading::kRejectionNext;

  QLabel* Panel4 = nullptr;  // "%d번째 답안지 오류 내용"
  QPlainTextEdit* Memo1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  SheetPicture* Image1 = nullptr;
};

}  // namespace dapan::ui
