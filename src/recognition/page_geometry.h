#pragma once
// Where a page really lies: feeders turn sheets, scanners and copiers rescale them and pages
// arrive shifted. The 29 timing marks are printed on one line at a fixed spacing, so their
// centres tell the page's turn, scale and offset; the cells are then sampled where that
// geometry puts them. A page the marks show to be straight keeps the plain cell grid
// (cell_grid.h) exactly.
#include <string>

#include "recognition/cell_grid.h"
#include "recognition/image.h"
#include "recognition/timing_marks.h"

namespace dapan::recognition {

// The printed sheet, in analysis pixels of a straight page at the nominal resolution: the
// distance from one timing mark to the next, and where mark 1 sits (the middle of its columns
// 45 columns left of the right edge, its bottom on row 30).
inline constexpr double kMarkPitch = 26.0;
inline constexpr double kMark1FromRight = 45.0;
inline constexpr double kMarkBaseline = 30.0;

// The mark row is looked for in image rows 0..kRowBandBottom: a page shifted down by 5 mm and
// turned by 2° still has its marks well inside, and the first bubbles are further down.
inline constexpr int kRowBandBottom = 84;

// What is read without correction, and what is read at all.
inline constexpr double kStraightSkew = 0.3;     // degrees
inline constexpr double kStraightScale = 0.004;  // |scale − 1|
inline constexpr double kMaxSkew = 2.5;          // degrees; a page turned further is rejected
inline constexpr double kMinScale = 0.95;
inline constexpr double kMaxScale = 1.05;

struct PageGeometry {
  bool measured = false;   // false: no row of 29 marks to measure (the page is rejected)
  bool regular = false;    // the marks lie on one line at an even spacing: the fit holds
  double skew = 0;         // degrees, counter-clockwise positive (the right end higher)
  double scale_x = 1;      // the mark spacing against the printed one
  double scale_y = 1;      // taken from the spacing: one row of marks cannot tell it apart
  double offset_x = 0;     // mark 1 against where a straight sheet has it, analysis pixels
  double offset_y = 0;
  bool straight = false;   // read with the plain cell grid, exactly as a straight page
  std::string problem;     // why the page cannot be read safely, for the operator; empty if it can

  // Row direction (cos, sin) in image coordinates, y down.
  double row_cos = 1;
  double row_sin = 0;
  // Mark k's centre on the fitted row: x = centre_x0 + centre_dx × (k − 1), y likewise.
  double centre_x0 = 0;
  double centre_dx = 0;
  double bottom_y0 = 0;  // the fitted bottom below mark 1 and its change per mark
  double bottom_dy = 0;
};

// The timing marks anywhere in rows 0..kRowBandBottom, grouped like FindTimingMarks but only
// whole marks: a dark run touching the left or right image edge is no mark, columns darker
// than a mark is tall are skipped, and the runs may end within a pixel of the edges.
MarkTable FindMarkRow(ImageView image);

// Fits the line and spacing of a table of 29 marks on an image `width` columns wide. A table
// whose marks do not lie on one line at an even spacing, or a turn or scale beyond what is read,
// comes back with a problem.
PageGeometry MeasurePageGeometry(const MarkTable& marks, int width);

// True when the geometry is within the straight page's tolerance.
bool IsStraight(const PageGeometry& geometry);

// The cell grid of a measured page: each cell hangs below its mark along the page's turned
// vertical, at the settings' distances times the scale. Marks get their fitted baselines.
CellGrid BuildMeasuredGrid(MarkTable& marks, const PageGeometry& page, const GridGeometry& geometry);

// Whether every cell of rows 1..45 lies inside the image (its margins may reach beyond: a mark
// 5 mm nearer the left edge leaves its cells' left margins outside, which count as light).
bool CellsInside(const CellGrid& grid, int width, int height);

}  // namespace dapan::recognition
