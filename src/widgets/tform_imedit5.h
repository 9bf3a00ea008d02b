#pragma once
// The image viewer "답안지 조회": the stored sheet image at its natural size in a scroll area.
// A double click on the picture closes it. A missing or unreadable image shows no picture and
// reports nothing.
#include <QDialog>
#include <filesystem>

class QLabel;
class QScrollArea;

namespace dapan::ui {

class TFormImEdit5 : public QDialog {
  Q_OBJECT

 public:
  explicit TFormImEdit5(QWidget* parent = nullptr);

  // Loads the image file (or clears the picture when it cannot be read); then exec() shows it.
  void LoadImage(const std::filesystem::path& image_file);
  bool hasPicture() const;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QScrollArea* scroll_ = nullptr;  // ScrollBox1
  QLabel* picture_ = nullptr;      // Image1
};

// Reads a sheet image for showing; a null image when the file is missing or not an image.
QImage ReadSheetImage(const std::filesystem::path& image_file);

}  // namespace dapan::ui
