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
  reader.setAutoTransform(false);
  return reader.read();  // null when the file is not a readable image
}

TFormImEdit5::TFormImEdit5(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormImEdit5"));
  setWindowTitle(QStringLiteral("답안지 조회"));
  setWindowState(Qt::WindowMaximized);

  Image1 = new QLabel;
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->installEventFilter(this);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setWidget(Image1);
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->viewport()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ScrollBox1);
}

void TFormImEdit5::LoadImage(const std::filesystem::path& image_file) {
  const QImage image = ReadSheetImage(image_file);
  if (image.isNull()) {
    Image1->clear();
    Image1->resize(0, 0);
    return;
  }
  Image1->setPixmap(QPixmap::fromImage(image));
  Image1->resize(image.size());
}

bool TFormImEdit5::hasPicture() const { return !Image1->pixmap().isNull(); }

bool TFormImEdit5::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && (object == Image1 || object == ScrollBox1->viewport())) {
    accept();
    return true;
  }
  return QDialog::eventFilter(object, event);
}

}  // namespace dapan::ui
