#pragma once
// The printed black timing marks along the top edge of a sheet, one above each column of cells.
#include <vector>

#include "recognition/image.h"

namespace dapan::recognition {

inline constexpr int kExpectedMarks = 29;
inline constexpr int kMaxMarks = 200;       // marks beyond this are not recorded
inline constexpr int kStripTop = 8;         // the timing strip: image rows 8..43
inline constexpr int kStripBottom = 43;
inline constexpr int kStripDarkBelow = 191; // a strip pixel is dark when B, G and R are all below
inline constexpr int kScanMargin = 10;      // marks are grouped from column W − 10 down to 10

struct TimingMark {
  int left = 0;      // first image column
  int right = 0;     // last image column + 1
  int bottom = 0;    // most frequent column bottom over left..right
  int baseline = 0;  // median bottom of the mark and its neighbours
};

struct MarkTable {
  // Per image column: the row of the last pixel of its longest dark run in the strip, or 0.
  std::vector<int> column_bottom;
  // marks[0] is mark 1, the rightmost; numbers used elsewhere are 1-based.
  std::vector<TimingMark> marks;

  int count() const { return static_cast<int>(marks.size()); }
  // Mark m, 1 ≤ m ≤ count().
  const TimingMark& mark(int m) const { return marks[static_cast<std::size_t>(m - 1)]; }
};

// Finds the timing marks in rows 8..43 of the analysis image. A blank, tiny or upside-down
// image gives no marks; images of any width are handled.
MarkTable FindTimingMarks(ImageView image);

}  // namespace dapan::recognition
