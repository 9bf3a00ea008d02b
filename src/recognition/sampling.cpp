/*
 * Decides whether cells are marked by counting pixels darker than the threshold in all three
 * channels inside each cell's rectangle, widened by the margins. SampleCell writes the widened
 * rectangle, the count and the state back into the shared grid, so the grid records what was read.
 * The Read functions build answers from a line of cells through IsMarked, which samples the cell
 * afresh on each call.
 */
#include "recognition/sampling.h"

#include <algorithm>
#include <cstdint>

namespace dapan::recognition {
namespace {

// Bit 31 is never used, so 1 << i cannot reach the sign bit.
constexpr int kMaxMaskBits = 31;  // a mask is an int

// Keeps rectangles built from absurd margins inside the int range.
int Clamp(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -100'000'000, 100'000'000)); }

int CountDark(ImageView image, const CellRect& rect, int threshold) {
  // The rectangle is clipped to the image first, so pixels outside count as light and a rectangle
  // wholly outside gives 0 because the loops do not run.
  const int x0 = std::max(rect.x0, 0);
  const int x1 = std::min(rect.x1, image.width() - 1);
  const int y0 = std::max(rect.y0, 0);
  const int y1 = std::min(rect.y1, image.height() - 1);
  int count = 0;
  for (int y = y0; y <= y1; ++y) {
    const std::uint8_t* p = image.Row(y) + static_cast<std::ptrdiff_t>(x0) * 3;
    for (int x = x0; x <= x1; ++x, p += 3) {
      count += p[0] < threshold && p[1] < threshold && p[2] < threshold;
    }
  }
  return count;
}

}  // namespace

int CellSampler::SampleCell(int m, int r) {
  // The grid's own column count is checked too, since it may hold fewer columns than the table has
  // marks.
  if (!InRange(m, r) || m > static_cast<int>(grid_.columns.size())) return 0;
  Cell& cell = grid_.cell(m, r);
  // Margins are added in 64 bits and clamped so an extreme margin cannot overflow int; a cell
  // spanning columns 100..110 with add_width 3 is sampled over 97..113.
  cell.rect = {Clamp(std::int64_t{cell.left} - params_.add_width), Clamp(std::int64_t{cell.top} - params_.add_height),
               Clamp(std::int64_t{cell.right} + params_.add_width),
               Clamp(std::int64_t{cell.bottom} + params_.add_height)};
  const int count = CountDark(image_, cell.rect, params_.threshold);
  cell.dark = count;
  cell.state = count >= params_.min_dark ? CellState::kMarked : CellState::kUnmarked;
  return count;
}

int CellSampler::ReadChoice(int m, int r, int s, int n) {
  int result = -1;
  for (int i = 0; i < n; ++i) {
    if (!IsMarked(m, r + i * s)) continue;
    // A second marked cell returns at once, so the cells after it are never sampled or recorded.
    if (result >= 0) return -2;
    result = i;
  }
  return result;
}

int CellSampler::ReadRowMask(int m, int r, int s, int n) {
  int mask = 0;
  for (int i = 0; i < std::min(n, kMaxMaskBits); ++i) {
    if (IsMarked(m, r + i * s)) mask |= 1 << i;
  }
  return mask;
}

int CellSampler::ReadMarkMask(int m, int r, int s, int n) {
  int mask = 0;
  for (int i = 0; i < std::min(n, kMaxMaskBits); ++i) {
    if (IsMarked(m + i * s, r)) mask |= 1 << i;
  }
  return mask;
}

}  // namespace dapan::recognition
