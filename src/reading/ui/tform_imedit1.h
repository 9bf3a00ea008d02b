#pragma once
// The sheet correction dialog "답안지 오류 수정": the sheet with its sampled cells outlined, the
// problem list, every field in an editor and the 60 answers in a table. Shown by the analysis
// for a sheet with problems; "저장 후 계속 분석" writes the corrections back into the decoded
// sheet, "저장 취소 + 계속 분석" gives the sheet up (also the close box), "저장 취소 + 분석 종료"
// also ends the run.
#include <memory>

#include "reading/ui/sheet_dialog.h"

class QLabel;
class QPushButton;

namespace dapan::ui {

class SheetFieldsEditor;

class TFormImEdit1 : public SheetChoiceDialog<reading::CorrectionChoice, reading::CorrectionChoice::kSkip> {
  Q_OBJECT

 public:
  explicit TFormImEdit1(QWidget* parent = nullptr);
  ~TFormImEdit1() override;

  SheetPicture* picture() const { return picture_; }

 protected:
  void Fill(reading::SheetState& state) override;
  QWidget* FirstFocus() const override;

 private:
  void Save();
  void ImagePressed(QPoint image_point);

  QLabel* heading_ = nullptr;   // Panel2, "%d번째 답안지 오류 내용"
  QLabel* problems_ = nullptr;  // Panel5
  std::unique_ptr<SheetFieldsEditor> editor_;
  QPushButton* save_ = nullptr;  // BitBtn1
  QCheckBox* fit_ = nullptr;     // CheckBox1
  SheetPicture* picture_ = nullptr;
};

}  // namespace dapan::ui
