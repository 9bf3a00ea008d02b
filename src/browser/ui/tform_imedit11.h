#pragma once
// The stored record editor "데이타 수정/조회": one stored sheet's texts, subjects and 60 answers
// beside its image. It works on a copy of the browser's record and hands back the changed
// record when the operator saves; the browser writes it to the table.
#include <QDialog>
#include <array>
#include <filesystem>
#include <optional>

#include "base/sheet_record.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace dapan::ui {

class TFormImEdit11 : public QDialog {
  Q_OBJECT

 public:
  explicit TFormImEdit11(QWidget* parent = nullptr);

  // Fills the window from the record and the image file (the start of every showing).
  void Load(const SheetRecord& record, const std::filesystem::path& image_file);
  // Load, show modally, and the changed record when the operator saved.
  std::optional<SheetRecord> Edit(const SheetRecord& record, const std::filesystem::path& image_file);

  bool saved() const { return saved_; }
  const SheetRecord& record() const { return record_; }
  bool hasPicture() const;

 public slots:
  void Button1Click();  // "수정내용 저장"
  void Button2Click();  // "종료"

 private:
  QLineEdit* AddField(const char* name);
  void CellEdited(int row, int column);

  SheetRecord record_;
  bool saved_ = false;

  // The editor of each record field by field number (UNGSI has the boxes instead).
  std::array<QLineEdit*, kSheetFieldCount + 1> fields_{};
  std::array<QCheckBox*, kSubjectCount> subjects_{};
  QTableWidget* OvcTable1 = nullptr;
  QLabel* Image1 = nullptr;
};

}  // namespace dapan::ui
