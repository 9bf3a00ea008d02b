#pragma once
// The sheet correction dialog "답안지 오류 수정": the sheet with its sampled cells outlined, the
// problem list, every field in an editor and the 60 answers in a table. Shown by the analysis
// for a sheet with problems; "저장 후 계속 분석" writes the corrections back into the decoded
// sheet (result 0), "저장 취소 + 계속 분석" gives the sheet up (1), "저장 취소 + 분석 종료"
// also ends the run (2). The close box keeps 1.
#include <QDialog>
#include <array>

#include "reading/reading_state.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace dapan::ui {

class SheetPicture;

class TFormImEdit1 : public QDialog {
  Q_OBJECT

 public:
  explicit TFormImEdit1(QWidget* parent = nullptr);

  // Fills the dialog from the state (the start of every showing), result 1.
  void Load(reading::SheetState& state);
  // Load, show modally, and the result code.
  int Run(reading::SheetState& state);
  int resultCode() const { return result_; }

  SheetPicture* picture() const { return Image1; }

 public slots:
  void BitBtn1Click();         // "저장 후 계속 분석"
  void BitBtn2Click();         // "저장 취소 + 계속 분석"
  void AdvGlowButton1Click();  // "저장 취소 + 분석 종료"
  void CheckBox1Click();       // "이미지 화면에 맞춤"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CellEdited(int row, int column);
  void ImagePressed(QPoint image_point);

  reading::SheetState* state_ = nullptr;
  int result_ = reading::kCorrectionSkip;

  QLabel* Panel2 = nullptr;  // "%d번째 답안지 오류 내용"
  QLabel* Panel5 = nullptr;  // the problem list
  // 성명, 학과, 학년, 학번, 출신고교, 성별, 거주지, 동의서1, 동의서2
  QLineEdit* Edit10 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLineEdit* Edit7 = nullptr;
  QLineEdit* Edit8 = nullptr;
  QLineEdit* Edit9 = nullptr;
  std::array<QCheckBox*, kSubjectCount> subjects_{};  // CheckBox2 국어, CheckBox3 영어, CheckBox4 수학
  QCheckBox* CheckBox1 = nullptr;
  QTableWidget* OvcTable1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  SheetPicture* Image1 = nullptr;
};

}  // namespace dapan::ui
