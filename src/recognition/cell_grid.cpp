#include "recognition/cell_grid.h"

#include <algorithm>
#include <cmath>

namespace dapan::recognition {
namespace {
constexpr double kFar = 1e8;

double RowOffset(const GridGeometry& geometry, int r) {
  // trunc, not floor: the offset rounds half up for the positive values a sheet has.
  return -static_cast<double>(geometry.row_start) + std::trunc(geometry.row_pitch * (r - 1) + 0.5) + 35;
}

// Absurd settings put cells far outside any image; keep them in the int range.
double InRange(double rows) { return std::isfinite(rows) ? std::clamp(rows, -kFar, kFar) : kFar; }

}  // namespace

double CellRowOffset(const GridGeometry& geometry, int r) { return InRange(RowOffset(geometry, r)); }

CellGrid BuildCellGrid(const MarkTable& marks, const GridGeometry& geometry) {
  CellGrid grid;
  grid.columns.resize(marks.marks.size());
  for (std::size_t i = 0; i < marks.marks.size(); ++i) {
    const int baseline = marks.marks[i].baseline;
    auto& column = grid.columns[i];
    column.fill(Cell());
    for (Cell& cell : column) {
      cell.left = marks.marks[i].left;
      cell.right = marks.marks[i].right;
    }
    column[0].top = baseline - 8;
    column[0].bottom = baseline;
    for (int r = 1; r <= kCellRows; ++r) {
      // Clamped after adding the baseline: every cell pushed to the far edge lands on the same
      // row, whatever its mark's baseline.
      const int top = static_cast<int>(InRange(baseline + RowOffset(geometry, r)));
      column[static_cast<std::size_t>(r)].top = top;
      column[static_cast<std::size_t>(r)].bottom = top + kCellHeight - 1;
    }
  }
  return grid;
}

}  // namespace dapan::recognition
