/*
 * Draws the outlines of the correction dialog's and the rejection notice's pictures onto a
 * converted copy of the analysis image. It also maps an image point back to a cell for the
 * press-to-inspect count. Both picture functions walk every row 0..kCellRows and every mark up to
 * Marks(r). The correction picture shows only the cells already sampled, in the state they were
 * given. The rejection picture samples rows 1 and above anew, so it writes cell states through the
 * sampler.
 */
#include "reading/ui/sheet_outlines.h"

#include <algorithm>

#include "recognition/doubtful_cells.h"
#include "recognition/sampling.h"
#include "widgets/sheet_picture.h"

namespace dapan::ui {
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
  // Inverted or wholly off-image rectangles draw nothing. Partly visible ones are clipped pixel by
  // pixel, so x0 = -3 still draws the right edge and the visible parts of the top and bottom.
  if (rect.x1 < rect.x0 || rect.y1 < rect.y0 || rect.x1 < 0 || rect.y1 < 0 || rect.x0 >= w || rect.y0 >= h) return;
  auto put = [&](int x, int y) {
    if (x >= 0 && x < w && y >= 0 && y < h) reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
  };
  // The loop bounds keep the walk inside the image, while put still skips the edges that lie
  // outside.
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
  // Taking the smaller count means neither r.marks nor r.grid is indexed past the end of the
  // shorter one.
  return std::min(r.marks.count(), static_cast<int>(r.grid.columns.size()));
}

}  // namespace


QImage CorrectionPicture(const reading::SheetState& state) {
  QImage picture = ToQImage(state.analysis);
  const recognition::SheetRecognition& r = state.recognition;
  const int add_width = r.params.add_width;
  // Row 0 is the timing-mark row, and rows 1..kCellRows are the answer cells.
  for (int row = 0; row <= kCellRows; ++row) {
    for (int m = 1; m <= Marks(r); ++m) {
      const recognition::Cell& cell = r.grid.cell(m, row);
      if (row == 0) {
        // Timing marks are widened sideways only; for example, a cell spanning x 100..120 with
        // add_width 3 is framed from 97 to 123.
        Outline(picture, {cell.left - add_width, cell.top, cell.right + add_width, cell.bottom}, kWhite);
      } else if (cell.state != CellState::kNotSampled) {
        QRgb colour = cell.state == CellState::kMarked ? kRed : kSilver;
        // The doubtful test overrides red and silver alike, so a doubtful cell is blue whether or
        // not it counted as marked.
        if (recognition::IsDoubtful(cell.dark, r.params.min_dark)) colour = kDoubtfulOutline;
        Outline(picture, cell.rect, colour);
      }
    }
  }
  return picture;
}

QImage RejectionPicture(reading::SheetState& state) {
  QImage picture = ToQImage(state.analysis);
  recognition::SheetRecognition& r = state.recognition;
  recognition::CellSampler sampler(state.analysis, r.marks, r.grid, r.params);
  const int add_width = r.params.add_width;
  for (int row = 0; row <= kCellRows; ++row) {
    // Rows 1 and above also grow by add_height at the top and bottom; row 0 keeps its own height.
    const int margin = row == 0 ? 0 : r.params.add_height;
    for (int m = 1; m <= Marks(r); ++m) {
      const recognition::Cell& cell = r.grid.cell(m, row);
      // IsMarked samples the cell now, so this picture reflects the current image rather than any
      // earlier state.
      const bool marked = row > 0 && sampler.IsMarked(m, row);
      // Cells carry their own columns: on a turned page they drift sideways from their mark.
      Outline(picture, {cell.left - add_width, cell.top - margin, cell.right + add_width, cell.bottom + margin},
              marked ? kRed : kSilver);
    }
  }
  return picture;
}

std::optional<CellPosition> CellAt(const recognition::SheetRecognition& r, QPoint p) {
  for (int row = 0; row <= kCellRows; ++row) {
    for (int m = 1; m <= Marks(r); ++m) {
      const recognition::Cell& cell = r.grid.cell(m, row);
      // The bounds are inclusive and exclude the margins, and the first match in row-then-mark
      // order is returned.
      if (p.x() >= cell.left && p.x() <= cell.right && p.y() >= cell.top && p.y() <= cell.bottom) {
        return CellPosition{m, row};
      }
    }
  }
  return std::nullopt;
}

std::optional<int> InspectCell(reading::SheetState& state, QPoint image_point) {
  const std::optional<CellPosition> cell = CellAt(state.recognition, image_point);
  if (!cell) return std::nullopt;
  recognition::SheetRecognition& r = state.recognition;
  recognition::CellSampler sampler(state.analysis, r.marks, r.grid, r.params);
  return sampler.SampleCell(cell->mark, cell->row);  // 0 for the timing mark itself
}

QString InspectionText(int count) { return QStringLiteral("%1개 인식").arg(count); }

}  // namespace dapan::ui
