/*
 * Reads a stored sheet image and shows it, unscaled, in a maximised dialog that closes on a double
 * click. ReadSheetImage checks that the file can be read before decoding it. LoadImage puts the
 * result into a label inside a scroll area, and eventFilter watches both the label and the
 * viewport.
 */
#include "widgets/tform_imedit5.h"

#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/files.h"
#include "widgets/qt_text.h"

namespace dapan::ui {

QImage ReadSheetImage(const std::filesystem::path& image_file) {
  if (!FileExistsReadable(image_file)) return {};
  QImageReader reader(QPath(image_file));
  // Orientation metadata is not applied, so the picture shows the pixels exactly as stored.
  reader.setAutoTransform(false);
  return reader.read();  // null when the file is not a readable image
}

TFormImEdit5::TFormImEdit5(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormImEdit5"));
  setWindowTitle(QStringLiteral("답안지 조회"));
  setWindowState(Qt::WindowMaximized);

  picture_ = new QLabel;
  picture_->setObjectName(QStringLiteral("Image1"));
  picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture_->installEventFilter(this);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("ScrollBox1"));
  scroll_->setWidget(picture_);
  scroll_->setWidgetResizable(false);
  scroll_->viewport()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);
}

void TFormImEdit5::LoadImage(const std::filesystem::path& image_file) {
  const QImage image = ReadSheetImage(image_file);
  if (image.isNull()) {
    picture_->clear();
    // With no pixmap the label is shrunk to nothing, so the scroll area offers no scroll range.
    picture_->resize(0, 0);
    return;
  }
  picture_->setPixmap(QPixmap::fromImage(image));
  picture_->resize(image.size());
}

bool TFormImEdit5::hasPicture() const { return !picture_->pixmap().isNull(); }

bool TFormImEdit5::eventFilter(QObject* object, QEvent* event) {
  // The viewport is watched as well because it covers the space around a small or missing picture,
  // so a double click there also closes the dialog.
  if (event->type() == QEvent::MouseButtonDblClick && (object == picture_ || object == scroll_->viewport())) {
    // accept() closes the dialog and ends a pending exec() with Accepted.
    accept();
    return true;
  }
  return QDialog::eventFilter(object, event);
}

}  // namespace dapan::ui
