#include "recognition/timing_marks.h"

#include <algorithm>
#include <array>

namespace dapan::recognition {
namespace {

constexpr int kStripRows = kStripBottom - kStripTop + 1;
constexpr int kMinRun = 9;          // a column belongs to a mark when its run is longer than 8
constexpr int kMinMarkColumns = 3;  // narrower dark runs are not marks
constexpr int kBottomValues = 200;  // column bottoms lie in 0..199

// Dark flags of the strip for every column, column-major: dark[x * kStripRows + (y - 8)].
std::vector<unsigned char> StripDarkness(ImageView image) {
  const int w = image.width();
  std::vector<unsigned char> dark(static_cast<std::size_t>(w) * kStripRows, 0);
  const int last_row = std::min(kStripBottom, image.height() - 1);
  for (int y = kStripTop; y <= last_row; ++y) {
    const std::uint8_t* p = image.Row(y);
    unsigned char* column = dark.data() + (y - kStripTop);
    for (int x = 0; x < w; ++x, p += 3, column += kStripRows) {
      *column = p[0] < kStripDarkBelow && p[1] < kStripDarkBelow && p[2] < kStripDarkBelow;
    }
  }
  return dark;
}

// The bottom row of the longest dark run in one column of the strip (upper run on a tie),
// after bridging single light rows; 0 when that run is 8 rows or shorter.
int ColumnBottom(unsigned char* dark) {
  // Rows 7 and 44 count as light, so the first and last strip rows are never bridged.
  for (int i = 1; i + 1 < kStripRows; ++i) {
    if (!dark[i] && dark[i - 1] && dark[i + 1]) dark[i] = 1;
  }
  int best_len = 0;
  int best_end = 0;
  int len = 0;
  for (int i = 0; i < kStripRows; ++i) {
    len = dark[i] ? len + 1 : 0;
    if (len > best_len) {  // strictly longer: an equal later run does not replace the upper one
      best_len = len;
      best_end = i;
    }
  }
  return best_len >= kMinRun ? kStripTop + best_end : 0;
}

int MostFrequentBottom(const std::vector<int>& bottoms, int first, int last) {
  std::array<int, kBottomValues> counts{};
  for (int x = first; x <= last; ++x) {
    const int b = bottoms[static_cast<std::size_t>(x)];
    if (b >= 0 && b < kBottomValues) ++counts[static_cast<std::size_t>(b)];
  }
  // max_element returns the first maximum: the smallest value wins a tie.
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

int MedianOfThree(int a, int b, int c) {
  return a + b + c - std::min({a, b, c}) - std::max({a, b, c});
}

}  // namespace

MarkTable FindTimingMarks(ImageView image) {
  MarkTable table;
  const int w = image.width();
  if (w <= 0 || image.height() <= 0) return table;
  table.column_bottom.assign(static_cast<std::size_t>(w), 0);
  auto& bottom = table.column_bottom;

  std::vector<unsigned char> dark = StripDarkness(image);
  for (int x = 0; x < w; ++x) {
    bottom[static_cast<std::size_t>(x)] = ColumnBottom(dark.data() + static_cast<std::size_t>(x) * kStripRows);
  }

  // Bridge single light columns inside a mark (the new values are seen as the pass goes on).
  for (int x = 2; x <= w - 3; ++x) {
    const auto i = static_cast<std::size_t>(x);
    if (bottom[i] == 0 && bottom[i - 1] > 0 && bottom[i + 1] > 0) bottom[i] = bottom[i + 1];
  }

  // Group dark columns into marks from the right; a run still open at column 10 is dropped.
  int run = 0;
  int run_first = 0;
  for (int x = w - kScanMargin; x >= kScanMargin; --x) {
    if (bottom[static_cast<std::size_t>(x)] != 0) {
      if (run == 0) run_first = x;
      ++run;
      continue;
    }
    if (run >= kMinMarkColumns && table.count() < kMaxMarks) {
      table.marks.push_back({x + 1, run_first + 1, 0, 0});
    }
    run = 0;
  }

  // The range left..right takes in the column just right of the mark, as the bottom rule wants.
  for (TimingMark& mark : table.marks) {
    mark.bottom = MostFrequentBottom(bottom, mark.left, std::min(mark.right, w - 1));
  }

  // Median of the mark and its neighbours; the first and last marks use the two marks inside
  // them, and numbers outside 1..count (tables of one or two marks) become the nearest inside.
  const int count = table.count();
  auto bottom_of = [&](int m) { return table.marks[static_cast<std::size_t>(std::clamp(m, 1, count) - 1)].bottom; };
  for (int k = 1; k <= count; ++k) {
    const int centre = k == 1 ? 2 : (k == count ? count - 1 : k);
    table.marks[static_cast<std::size_t>(k - 1)].baseline =
        MedianOfThree(bottom_of(centre - 1), bottom_of(centre), bottom_of(centre + 1));
  }
  return table;
}

}  // namespace dapan::recognition
