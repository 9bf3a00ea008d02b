#pragma once
// The sheet picture: an image in a scrolling box, shown at natural size or fitted to the box, and
// a press on it reported in image pixels.
#include <QImage>
#include <QScrollArea>
#include <optional>

#include "recognition/image.h"

namespace dapan::ui {

// A copy of a 24-bit analysis image.
QImage ToQImage(const recognition::Image& image);

// The picture in a scrolling box: at natural size from the top-left corner, or fitted to the
// box keeping its proportions. A press on the picture is reported in image pixels.
class SheetPicture : public QScrollArea {
  Q_OBJECT

 public:
  explicit SheetPicture(QWidget* parent = nullptr);

  void SetImage(const QImage& image);
  void Clear() { SetImage(QImage()); }
  const QImage& image() const { return image_; }
  bool hasImage() const { return !image_.isNull(); }

  void SetFitted(bool fitted);
  bool fitted() const { return fitted_; }

  // The widget the picture is drawn on (presses land there).
  QWidget* canvas() const { return widget(); }
  // The image pixel under a point of the canvas; nullopt beside the picture.
  std::optional<QPoint> ImagePoint(QPoint canvas_point) const;
  // Where the picture is drawn on the canvas.
  QRect PictureRect() const;

 signals:
  void imagePressed(QPoint image_point);

 private:
  friend class SheetCanvas;
  void Layout();

  QImage image_;
  bool fitted_ = false;
};

}  // namespace dapan::ui
