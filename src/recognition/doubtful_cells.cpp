/*
 * Flags sampled cells whose dark count lies in a half-open band around min_dark. DoubtBandFor
 * derives the band, IsDoubtful tests one count, and DoubtfulCells walks rows 1..45 collecting
 * every sampled cell in it.
 */
#include "recognition/doubtful_cells.h"

#include <algorithm>

namespace dapan::recognition {
namespace {

struct DoubtBand {
  int low = 0;   // inclusive
  int high = 0;  // exclusive; high <= low: no doubtful count
};

DoubtBand DoubtBandFor(int min_dark) {
  if (min_dark <= 0) return {};
  // Computed in long long so that 3 × min_dark cannot overflow; min_dark 7 gives 4..20.
  const long long low = (static_cast<long long>(min_dark) + 1) / 2;
  const long long high = std::min<long long>(3LL * min_dark, kDoubtCeiling);
  // With min_dark 100 both ends become 40, so the band is empty.
  return {static_cast<int>(std::min<long long>(low, kDoubtCeiling)), static_cast<int>(high)};
}

}  // namespace

bool IsDoubtful(int dark, int min_dark) {
  const DoubtBand band = DoubtBandFor(min_dark);
  return dark >= band.low && dark < band.high;
}

std::vector<DoubtfulCell> DoubtfulCells(const CellGrid& grid, int min_dark) {
  std::vector<DoubtfulCell> cells;
  const int marks = static_cast<int>(grid.columns.size());
  for (int r = 1; r <= kCellRows; ++r) {
    for (int m = marks; m >= 1; --m) {
      const Cell& cell = grid.cell(m, r);
      if (cell.state != CellState::kNotSampled && IsDoubtful(cell.dark, min_dark)) cells.push_back({m, r, cell.dark});
    }
  }
  return cells;
}

}  // namespace dapan::recognition
