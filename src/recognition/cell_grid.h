#pragma once
// The cell grid: for every timing mark a column of cell rows hanging from the mark's baseline.
#include <array>
#include <cstdint>
#include <vector>

#include "recognition/timing_marks.h"

namespace dapan::recognition {

inline constexpr int kCellRows = 45;   // rows 1..45 below each mark; row 0 is the mark itself
inline constexpr int kGridRows = 49;   // room per mark
inline constexpr int kCellHeight = 12; // image rows per cell

// Where the cells sit below the marks (the reading window's two geometry fields).
struct GridGeometry {
  double row_pitch = 18.01;  // image rows from one cell row to the next
  int row_start = 26;        // start offset: larger values move every cell up
};

enum class CellState : std::uint8_t {
  kNotSampled = 0,
  kUnmarked = 1,
  kMarked = 3,  // the marked bit is 2
};

struct CellRect {
  int x0 = 0;  // inclusive image columns and rows
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

struct Cell {
  int top = 0;  // inclusive image rows
  int bottom = 0;
  // First image column and last column + 1: the mark's own columns, unless a turned or
  // rescaled page moves the cell sideways (page_geometry.h).
  int left = 0;
  int right = 0;
  // What sampling last found here (sampling.h) and the area it counted.
  CellState state = CellState::kNotSampled;
  CellRect rect;
  int dark = 0;  // the dark pixels counted then (what min_dark is held against)
};

struct CellGrid {
  // columns[m - 1][r] is row r of mark m.
  std::vector<std::array<Cell, kGridRows>> columns;

  Cell& cell(int m, int r) { return columns[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(r)]; }
  const Cell& cell(int m, int r) const {
    return columns[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(r)];
  }
};

// Row 0: baseline − 8 .. baseline. Row r ≥ 1: top = baseline − start + trunc(pitch × (r − 1) + 0.5)
// + 35, twelve rows tall. Every cell takes its mark's columns and starts not sampled with an
// all-zero rectangle.
CellGrid BuildCellGrid(const MarkTable& marks, const GridGeometry& geometry);

// How far below its mark's baseline cell row r (1..45) begins on a straight page, in image rows:
// −start + trunc(pitch × (r − 1) + 0.5) + 35, kept inside the int range for absurd settings.
double CellRowOffset(const GridGeometry& geometry, int r);

}  // namespace dapan::recognition
