#pragma once
// Deciding whether a cell is marked: counting the dark pixels of a rectangle around it.
#include "recognition/cell_grid.h"
#include "recognition/image.h"
#include "recognition/recognition_settings.h"
#include "recognition/timing_marks.h"

namespace dapan::recognition {

// Samples cells of one sheet and records each cell's state and rectangle in the grid.
// Holds references: the image, marks and grid must outlive it.
class CellSampler {
 public:
  CellSampler(ImageView image, const MarkTable& marks, CellGrid& grid, const SamplingParams& params)
      : image_(image), marks_(marks), grid_(grid), params_(params) {}

  // Dark pixels in the rectangle of mark m (1..count), row r (1..45), widened by the margins.
  // Pixels outside the image count as light. Records the rectangle and the state (marked when
  // the count reaches min_dark). Any other m or r returns 0, records nothing and is never
  // marked, even with min_dark 0.
  int SampleCell(int m, int r);
  bool IsMarked(int m, int r) { return SampleCell(m, r) >= params_.min_dark && InRange(m, r); }

  // Index 0..n − 1 of the one marked cell among rows r, r + s, …; −1 for none; −2 as soon as
  // a second marked cell is met (the cells after it are not sampled).
  int ReadChoice(int m, int r, int s, int n);
  // Bit i set when row r + i × s of mark m is marked; every cell is sampled (at most 31).
  int ReadRowMask(int m, int r, int s, int n);
  // Bit i set when mark m + i × s (s may be negative) at row r is marked; every cell is sampled.
  int ReadMarkMask(int m, int r, int s, int n);

  const SamplingParams& params() const { return params_; }

 private:
  bool InRange(int m, int r) const { return m >= 1 && m <= marks_.count() && r >= 1 && r <= kCellRows; }

  ImageView image_;
  const MarkTable& marks_;
  CellGrid& grid_;
  SamplingParams params_;
};

}  // namespace dapan::recognition
