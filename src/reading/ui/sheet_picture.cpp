/*
 * Converts the analysis image to a QImage, outlines the cells for the correction and rejection
 * pictures, and shows a picture in a scrollable SheetPicture. SheetCanvas is the widget inside the
 * scroll area. It paints the owner's image into PictureRect and turns presses into image
 * coordinates through ImagePoint before emitting imagePressed. Layout switches between two modes.
 * In fitted mode the canvas fills the viewport and the image is scaled down proportionally. In
 * natural mode the canvas has the image's size and scroll bars appear as needed. SetImage and
 * SetFitted both re-run Layout and repaint.
 */
#include "reading/ui/sheet_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "recognition/sampling.h"

namespace dapan::reading::ui {
namespace {

using recognition::CellRect;
using recognition::CellState;
using recognition::kCellRows;

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kSilver = qRgb(192, 192, 192);

// A one-pixel frame on the inclusive rectangle, clipped to the image.
void Outline(QImage& image, const CellRect& rect, QRgb colour) {
  const int w = image.width();
  const int h = image.height();
  // Rectangles that are inverted or lie wholly outside the image draw nothing; the rest are
  // clipped pixel by pixel in put.
  if (rect.x1 < rect.x0 || rect.y1 < rect.y0 || rect.x1 < 0 || rect.y1 < 0 || rect.x0 >= w || rect.y0 >= h) return;
  auto put = [&](int x, int y) {
    if (x >= 0 && x < w && y >= 0 && y < h) reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
  };
  for (int x = std::max(rect.x0, 0); x <= std::min(rect.x1, w - 1); ++x) {
    put(x, rect.y0);
    put(x, rect.y1);
  }
  for (int y = std::max(rect.y0, 0); y <= std::min(rect.y1, h - 1); ++y) {
    put(rect.x0, y);
    put(rect.x1, y);
  }
}

// The grid holds a column per mark found; guard against a table and a grid that disagree.
int Marks(const recognition::SheetRecognition& r) {
  // Using the smaller count means neither the marks nor the grid columns are indexed beyond their
  // size.
  return std::min(r.marks.count(), static_cast<int>(r.grid.columns.size()));
}

}  // namespace

QImage ToQImage(const recognition::Image& image) {
  // An empty image gives a null QImage, which SheetPicture paints as nothing.
  if (image.empty()) return {};
  QImage out(image.width(), image.height(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const std::uint8_t* in = image.Row(y);
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    // Each source pixel is three bytes stored blue, green, red; qRgb takes red first, hence in[2]
    // before in[0].
    for (int x = 0; x < image.width(); ++x, in += 3) line[x] = qRgb(in[2], in[1], in[0]);
  }
  return out;
}

QImage CorrectionPicture(const SheetState& state) {
  QImage picture = ToQImage(state.analysis);
  const recognition::SheetRecognition& r = state.recognition;
  const int add_width = r.params.add_width;
  for (int row = 0; row <= kCellRows; ++row) {
    for (int m = 1; m <= Marks(r); ++m) {
      const recognition::Cell& cell = r.grid.cell(m, row);
      if (row == 0) {
        // Row 0 is framed on the timing mark's own columns, widened by add_width, and on row 0's
        // rows.
        const recognition::TimingMark& mark = r.marks.mark(m);
        Outline(picture, {mark.left - add_width, cell.top, mark.right + add_width, cell.bottom}, kWhite);
      } else if (cell.state != CellState::kNotSampled) {
        // Only cells that have been sampled are drawn, red when marked and silver otherwise, using
        // the rectangle they were sampled with.
        Outline(picture, cell.rect, cell.state == CellState::kMarked ? kRed : kSilver);
      }
    }
  }
  return picture;
}

QImage RejectionPicture(SheetState& state) {
  QImage picture = ToQImage(state.analysis);
  recognition::SheetRecognition& r = state.recognition;
  recognition::CellSampler sampler(state.analysis, r.marks, r.grid, r.params);
  const int add_width = r.params.add_width;
  for (int row = 0; row <= kCellRows; ++row) {
    // The top and bottom margin applies to answer rows only; row 0 is widened only sideways.
    const int margin = row == 0 ? 0 : r.params.add_height;
    for (int m = 1; m <= Marks(r); ++m) {
      const recognition::TimingMark& mark = r.marks.mark(m);
      const recognition::Cell& cell = r.grid.cell(m, row);
      // IsMarked samples the cell anew through the sampler, so the colour follows the current
      // image.
      const bool marked = row > 0 && sampler.IsMarked(m, row);
      // Every row is framed on its mark's columns rather than on the cell's own left and right.
      Outline(picture,
              {mark.left - add_width, cell.top - margin, mark.right + add_width, cell.bottom + margin},
              marked ? kRed : kSilver);
    }
  }
  return picture;
}

std::optional<CellPosition> CellAt(const recognition::SheetRecognition& r, QPoint p) {
  for (int row = 0; row <= kCellRows; ++row) {
    for (int m = 1; m <= Marks(r); ++m) {
      const recognition::TimingMark& mark = r.marks.mark(m);
      const recognition::Cell& cell = r.grid.cell(m, row);
      // The test is inclusive, uses the mark's columns without add_width, and the first match in
      // row-then-mark order is returned.
      if (p.x() >= mark.left && p.x() <= mark.right && p.y() >= cell.top && p.y() <= cell.bottom) {
        return CellPosition{m, row};
      }
    }
  }
  return std::nullopt;
}

std::optional<int> InspectCell(SheetState& state, QPoint image_point) {
  const std::optional<CellPosition> cell = CellAt(state.recognition, image_point);
  if (!cell) return std::nullopt;
  recognition::SheetRecognition& r = state.recognition;
  recognition::CellSampler sampler(state.analysis, r.marks, r.grid, r.params);
  return sampler.SampleCell(cell->mark, cell->row);  // 0 for the timing mark itself
}

QString InspectionText(int count) { return QStringLiteral("%1개 인식").arg(count); }

// Draws the owner's picture and reports presses on it.
class SheetCanvas : public QWidget {
 public:
  explicit SheetCanvas(SheetPicture* owner) : QWidget(owner), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (owner_->image_.isNull()) return;
    QPainter painter(this);
    // Smooth scaling is needed only when the image is drawn at a size other than its own.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, owner_->fitted_);
    painter.drawImage(owner_->PictureRect(), owner_->image_);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Presses outside the drawn image emit nothing; the base handler still receives every press.
    if (const auto point = owner_->ImagePoint(event->position().toPoint())) emit owner_->imagePressed(*point);
    QWidget::mousePressEvent(event);
  }

 private:
  SheetPicture* owner_;
};

SheetPicture::SheetPicture(QWidget* parent) : QScrollArea(parent) {
  // The scroll area becomes the canvas's parent and deletes it along with itself.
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
  // An unchanged mode returns early, skipping a relayout and repaint.
  if (fitted_ == fitted) return;
  fitted_ = fitted;
  Layout();
  canvas()->update();
}

void SheetPicture::Layout() {
  if (fitted_) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a resizable widget the canvas follows the viewport's size, which PictureRect then
    // scales to.
    setWidgetResizable(true);
  } else {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    // A null image still gets a 1×1 canvas, so the scroll area always holds a widget of some size.
    canvas()->resize(image_.isNull() ? QSize(1, 1) : image_.size());
  }
}

QRect SheetPicture::PictureRect() const {
  if (image_.isNull()) return {};
  if (!fitted_) return {QPoint(0, 0), image_.size()};
  const QSize area = canvas()->size();
  // The smaller ratio fits both sides; for example, an 800×600 area and a 1600×2400 image give
  // min(0.5, 0.25) = 0.25, so the image is drawn at 400×600.
  const double scale = std::min(static_cast<double>(area.width()) / image_.width(),
                                static_cast<double>(area.height()) / image_.height());
  // A very thin image never rounds down to zero width or height.
  const int w = std::max(1, static_cast<int>(std::lround(image_.width() * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(image_.height() * scale)));
  return {0, 0, w, h};
}

std::optional<QPoint> SheetPicture::ImagePoint(QPoint canvas_point) const {
  const QRect drawn = PictureRect();
  // Points to the right of or below the drawn picture give nullopt, as does a null image.
  if (drawn.isEmpty() || !drawn.contains(canvas_point)) return std::nullopt;
  // Pixel i of the image covers [i, i + 1) × width / image width on the canvas.
  const int x = static_cast<int>(std::floor(canvas_point.x() * static_cast<double>(image_.width()) / drawn.width()));
  const int y = static_cast<int>(std::floor(canvas_point.y() * static_cast<double>(image_.height()) / drawn.height()));
  // Clamping keeps the result inside the image whatever the rounding of the scale.
  return QPoint(std::clamp(x, 0, image_.width() - 1), std::clamp(y, 0, image_.height() - 1));
}

}  // namespace dapan::reading::ui
