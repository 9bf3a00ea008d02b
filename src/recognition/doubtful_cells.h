#pragma once
// Doubtful cells: marks so faint, small or half rubbed out that their dark count lies near the
// minimum dark count, where a little more or less graphite would have decided them the other
// way. They are decided as usual (marked at min_dark or more) and shown to the operator.
#include <vector>

#include "recognition/cell_grid.h"

namespace dapan::recognition {

// A clean mark fills its bubble: 83 dark pixels or more at every sensitivity that reads it at
// all, while a blank bubble counts 0. No count at or above this, under half of a clean mark, is
// doubtful whatever min_dark is, so that a clean mark never is.
inline constexpr int kDoubtCeiling = 40;

// Doubtful counts: from half of min_dark (rounded up) to below three times min_dark, and below
// kDoubtCeiling. With the default 6: 3..17. Nothing is doubtful when min_dark is 0 or less.
// Below min_dark a blank bubble counts nothing, so a few dark pixels are already graphite;
// above it a deliberate but partial fill, sampled a little off its bubble, counts 23 and up.
bool IsDoubtful(int dark, int min_dark);

struct DoubtfulCell {
  int mark = 0;  // 1..29 from the right
  int row = 0;   // 1..45
  int dark = 0;
  friend bool operator==(const DoubtfulCell&, const DoubtfulCell&) = default;
};

// The sampled cells of rows 1..45 whose last count is doubtful, in reading order: rows from the
// top, within a row marks from the left (the higher number first).
std::vector<DoubtfulCell> DoubtfulCells(const CellGrid& grid, int min_dark);

}  // namespace dapan::recognition
