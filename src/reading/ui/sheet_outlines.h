#pragma once
// The sheet pictures of the correction dialog and the rejection notice: the analysis image with
// the cells outlined, and the cell under a press with its dark-pixel count ("%d개 인식"). The
// outlines go on a copy; the analysis image, which is stored later, stays as it is.
#include <QImage>
#include <QPoint>
#include <QString>
#include <optional>

#include "reading/reading_state.h"

namespace dapan::ui {

// The outline of a doubtful cell (recognition/doubtful_cells.h), marked or not: blue, apart
// from the red and silver of the clear cells and from the sheet's own colours.
inline const QRgb kDoubtfulOutline = qRgb(0, 0, 255);

// The correction dialog's picture: every timing mark (widened by add_width, rows of row 0) in
// white; of rows 1..45 only the sampled cells, with the rectangle they were sampled with, red
// when marked and silver otherwise, and blue when doubtful.
QImage CorrectionPicture(const reading::SheetState& state);

// The rejection notice's picture: every cell of every mark found, rows 0..45, widened by the
// margins (row 0 only sideways). Rows 1..45 are sampled anew and are red when marked; row 0 and
// unmarked cells silver. No mark found: the bare image.
QImage RejectionPicture(reading::SheetState& state);

struct CellPosition {
  int mark = 0;  // 1..count
  int row = 0;   // 0..45
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// The first cell, rows 0..45 and within a row marks 1..count, whose own columns and rows
// (without the margins) hold the image point.
std::optional<CellPosition> CellAt(const recognition::SheetRecognition& recognition, QPoint image_point);

// The cell inspection: the dark-pixel count of the cell under the point, sampled now (which
// records the cell's state); 0 for a timing mark (row 0); nullopt outside every cell.
std::optional<int> InspectCell(reading::SheetState& state, QPoint image_point);

// "%d개 인식"
QString InspectionText(int count);

}  // namespace dapan::ui
