#pragma once
// Small analysis images drawn pixel by pixel for the recognition tests.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "recognition/image.h"

namespace dapan::recognition::testing {

struct Bgr {
  std::uint8_t b = 0, g = 0, r = 0;
};
inline constexpr Bgr kBlack{0, 0, 0};

inline void SetPixel(Image& image, int x, int y, Bgr c) {
  std::uint8_t* p = image.Row(y) + 3 * x;
  p[0] = c.b;
  p[1] = c.g;
  p[2] = c.r;
}

// Fills columns x0..x1 and rows y0..y1 (inclusive).
inline void Fill(Image& image, int x0, int y0, int x1, int y1, Bgr c = kBlack) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) SetPixel(image, x, y, c);
  }
}

// An 800 × 900 analysis image of a sheet with 29 timing marks, each 10 columns wide on rows
// 17..30 (bottom and baseline 30), mark k (1 = rightmost) from column 750 − 26 (k − 1).
// With the default pitch and start, cell row r then covers rows 39 + trunc(18.01 (r − 1) + 0.5)
// and the eleven below.
class SyntheticSheet {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 900;

  SyntheticSheet() : image_(kWidth, kHeight) {
    for (int k = 1; k <= 29; ++k) Fill(image_, MarkLeft(k), 17, MarkLeft(k) + 9, 30);
  }

  static int MarkLeft(int k) { return 750 - 26 * (k - 1); }
  static int CellTop(int r) { return 39 + static_cast<int>(std::trunc(18.01 * (r - 1) + 0.5)); }

  // Blackens the middle of the cell (m, r): 8 columns by 8 rows.
  void Mark(int m, int r) { Fill(image_, MarkLeft(m) + 1, CellTop(r) + 2, MarkLeft(m) + 8, CellTop(r) + 9); }
  void Mark(std::initializer_list<std::pair<int, int>> cells) {
    for (const auto& [m, r] : cells) Mark(m, r);
  }

  Image& image() { return image_; }

 private:
  Image image_;
};

}  // namespace dapan::recognition::testing
