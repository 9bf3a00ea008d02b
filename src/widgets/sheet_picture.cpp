/*
 * Converts analysis images into QImage and shows one picture in a scroll area, either at natural
 * size or scaled to fit the box. SheetPicture holds the image and the fitted flag. Layout sets the
 * scroll bars and how the canvas is sized, and the SheetCanvas child paints the image into
 * PictureRect. The canvas also turns a press into an image pixel through ImagePoint and emits
 * imagePressed. SetImage and SetFitted each run Layout first and then repaint, so PictureRect
 * always sees the canvas size that matches the current mode.
 */
#include "widgets/sheet_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dapan::ui {

// An empty source gives a null QImage, which SheetPicture treats as having no picture.
QImage ToQImage(const recognition::Image& image) {
  if (image.empty()) return {};
  QImage out(image.width(), image.height(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const std::uint8_t* in = image.Row(y);
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    // Each source pixel is three bytes, and qRgb takes them in reverse order as red, green and
    // blue; the alpha channel of Format_RGB32 is filled by qRgb.
    for (int x = 0; x < image.width(); ++x, in += 3) line[x] = qRgb(in[2], in[1], in[0]);
  }
  return out;
}


// Draws the owner's picture and reports presses on it.
class SheetCanvas : public QWidget {
 public:
  explicit SheetCanvas(SheetPicture* owner) : QWidget(owner), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (owner_->image_.isNull()) return;
    QPainter painter(this);
    // Smoothing is needed only when the picture is scaled; at natural size pixels map one to one.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, owner_->fitted_);
    painter.drawImage(owner_->PictureRect(), owner_->image_);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Presses beside the drawn picture emit nothing, but the event is still passed on to QWidget.
    if (const auto point = owner_->ImagePoint(event->position().toPoint())) emit owner_->imagePressed(*point);
    QWidget::mousePressEvent(event);
  }

 private:
  SheetPicture* owner_;
};

SheetPicture::SheetPicture(QWidget* parent) : QScrollArea(parent) {
  setWidget(new SheetCanvas(this));
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setBackgroundRole(QPalette::Dark);
  Layout();
}

void SheetPicture::SetImage(const QImage& image) {
  image_ = image;
  Layout();
  canvas()->update();
}

void SheetPicture::SetFitted(bool fitted) {
  if (fitted_ == fitted) return;
  fitted_ = fitted;
  Layout();
  canvas()->update();
}

void SheetPicture::Layout() {
  if (fitted_) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
  } else {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    // With no image the canvas is kept at 1×1 rather than left at its previous size, so no scroll
    // range remains from an older picture.
    canvas()->resize(image_.isNull() ? QSize(1, 1) : image_.size());
  }
}

QRect SheetPicture::PictureRect() const {
  if (image_.isNull()) return {};
  if (!fitted_) return {QPoint(0, 0), image_.size()};
  const QSize area = canvas()->size();
  // The smaller of the two ratios keeps the proportions: a 200×100 image in a 100×100 canvas gives
  // scale min(0.5, 1.0) = 0.5 and a 100×50 rectangle at the top-left.
  const double scale = std::min(static_cast<double>(area.width()) / image_.width(),
                                static_cast<double>(area.height()) / image_.height());
  // The max(1, …) keeps a tiny canvas from producing an empty rectangle, which ImagePoint would
  // treat as no picture.
  const int w = std::max(1, static_cast<int>(std::lround(image_.width() * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(image_.height() * scale)));
  return {0, 0, w, h};
}

std::optional<QPoint> SheetPicture::ImagePoint(QPoint canvas_point) const {
  const QRect drawn = PictureRect();
  // PictureRect always starts at (0, 0), so canvas coordinates are scaled without any offset.
  if (drawn.isEmpty() || !drawn.contains(canvas_point)) return std::nullopt;
  // Pixel i of the image covers [i, i + 1) × width / image width on the canvas.
  const int x = static_cast<int>(std::floor(canvas_point.x() * static_cast<double>(image_.width()) / drawn.width()));
  const int y = static_cast<int>(std::floor(canvas_point.y() * static_cast<double>(image_.height()) / drawn.height()));
  // Clamping catches a point on the last canvas column or row, whose scaled value could round to
  // the image width or height.
  return QPoint(std::clamp(x, 0, image_.width() - 1), std::clamp(y, 0, image_.height() - 1));
}

}  // namespace dapan::ui
