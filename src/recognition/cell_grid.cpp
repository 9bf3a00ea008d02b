#include "recognition/cell_grid.h"

#include <algorithm>
#include <cmath>

namespace dapan::recognition {
namespace {
constexpr double kFar = 1e8;
}  // namespace

double CellRowOffset(const GridGeometry& geometry, int r) {
  // trunc, not floor: the offset rounds half up for the positive values a sheet has.
  const double offset = -static_cast<double>(geometry.row_start) + std::trunc(geometry.row_pitch * (r - 1) + 0.5) + 35;
  return std::isfinite(offset) ? std::clamp(offset, -kFar, kFar) : kFar;
}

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
      // trunc, not floor: the offset rounds half up for the positive values a sheet has.
      const double offset = std::trunc(geometry.row_pitch * (r - 1) + 0.5);
      const double top = static_cast<double>(baseline) - geometry.row_start + offset + 35;
      // Absurd settings put cells far outside any image; keep them in the int range.
      const int clamped = static_cast<int>(std::isfinite(top) ? std::clamp(top, -kFar, kFar) : kFar);
      column[static_cast<std::size_t>(r)].top = clamped;
      column[static_cast<std::size_t>(r)].bottom = clamped + kCellHeight - 1;
    }
  }
  return grid;
}

}  // namespace dapan::recognition
