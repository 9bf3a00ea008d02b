#pragma once
// The stored record editor "데이타 수정/조회": one stored sheet's texts, subjects and 60 answers
// beside its image. It works on a copy of the browser's record and hands back the changed
// record when the operator saves; the browser writes it to the table.
#include <QDialog>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/sheet_record.h"

class QLabel;

namespace dapan::ui {

class SheetFieldsEditor;

class TFormImEdit11 : public QDialog {
  Q_OBJECT

 public:
  explicit TFormImEdit11(QWidget* parent = nullptr);
  ~TFormImEdit11() override;

  // Fills the window from the record and the image file (the start of every showing).
  void Load(const SheetRecord& record, const std::filesystem::path& image_file);
  // Load, show modally, and the changed record when the operator saved.
  std::optional<SheetRecord> Edit(const SheetRecord& record, const std::filesystem::path& image_file);

  bool saved() const { return saved_; }
  const SheetRecord& record() const { return record_; }
  bool hasPicture() const;

 private:
  void Save();  // "수정내용 저장"
  void Quit();  // "종료"

  SheetRecord record_;
  bool saved_ = false;

  std::unique_ptr<SheetFieldsEditor> editor_;
  QLabel* picture_ = nullptr;  // Image1
};

}  // namespace dapan::ui
