#include "recognition/halve.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <vector>

namespace dapan::recognition {
namespace {

// The kernel (1, 3, 3, 1) / 8 on each axis, built from rounding byte averages:
// avg(bc, avg(bc, ad)) with bc = avg(b, c) and ad = avg(a, d) is 3/4 · bc + 1/4 · ad. Byte
// averages map onto single vector instructions. Each average rounds up, so greys come out at
// most two levels lighter; black and white stay exact.
inline std::uint8_t Avg(std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>((x + y + 1) >> 1); }

inline std::uint8_t Kernel(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  const std::uint8_t bc = Avg(b, c);
  return Avg(bc, Avg(bc, Avg(a, d)));
}

// Source rows expanded to 24-bit on demand; a page that already is 24-bit is read in place.
class RowSource {
 public:
  explicit RowSource(const PageView& page) : page_(page) {
    if (page.format == PixelFormat::kBgr24) return;
    for (auto& slot : slots_) slot.assign(static_cast<std::size_t>(page.width) * 3, 0);
  }

  const std::uint8_t* Row(int y) {
    if (page_.format == PixelFormat::kBgr24) return page_.Row(y);
    // Four consecutive rows never share a slot.
    const std::size_t slot = static_cast<std::size_t>(y) & 3;
    if (tags_[slot] != y) {
      ExpandRowToBgr24(page_, y, slots_[slot].data());
      tags_[slot] = y;
    }
    return slots_[slot].data();
  }

 private:
  PageView page_;
  std::array<std::vector<std::uint8_t>, 4> slots_;
  std::array<int, 4> tags_{-1, -1, -1, -1};
};

}  // namespace

Image MakeAnalysisImage(const PageView& page) {
  const int out_w = page.width / 2;
  const int out_h = page.height / 2;
  if (out_w <= 0 || out_h <= 0) return Image();
  Image out(out_w, out_h);
  RowSource source(page);

  const std::size_t n = static_cast<std::size_t>(page.width) * 3;
  // One vertically filtered row with one pixel of padding on the left and two on the right
  // (copies of the edge pixels), so the horizontal taps need no bounds checks.
  std::vector<std::uint8_t> padded(n + 9);
  std::uint8_t* v = padded.data() + 3;
  std::vector<std::uint8_t> filtered(n + 1);  // every source column filtered; every second is kept

  for (int y = 0; y < out_h; ++y) {
    const int ys = 2 * y;
    const std::uint8_t* a = source.Row(std::max(ys - 1, 0));
    const std::uint8_t* b = source.Row(ys);
    const std::uint8_t* c = source.Row(ys + 1);
    const std::uint8_t* d = source.Row(std::min(ys + 2, page.height - 1));
    for (std::size_t i = 0; i < n; ++i) v[i] = Kernel(a[i], b[i], c[i], d[i]);
    std::uint8_t* const left = v - 3;  // pixel −1
    for (std::size_t ch = 0; ch < 3; ++ch) {
      left[ch] = v[ch];
      v[n + ch] = v[n - 3 + ch];
      v[n + 3 + ch] = v[n - 3 + ch];
    }

    // Output pixel x sits over source pixels 2x and 2x + 1: its taps are pixels 2x − 1 .. 2x + 2.
    std::uint8_t* h = filtered.data();
    for (std::size_t i = 0; i < n; ++i) h[i] = Kernel(left[i], v[i], v[i + 3], v[i + 6]);
    std::uint8_t* o = out.Row(y);
    for (int x = 0; x + 1 < out_w; ++x) std::memcpy(o + 3 * x, h + 6 * x, 4);  // the 4th byte is overwritten next
    std::memcpy(o + 3 * (out_w - 1), h + 6 * (out_w - 1), 3);
  }
  return out;
}

}  // namespace dapan::recognition
