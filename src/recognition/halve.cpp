#include "recognition/halve.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace dapan::recognition {
namespace {

// Kernel weights out of 64 for the taps at source offsets -1, 0, +1, +2 from 2x.
constexpr std::uint16_t kOuter = 5;
constexpr std::uint16_t kInner = 27;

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

  const int src_w = page.width;
  const std::size_t n = static_cast<std::size_t>(src_w) * 3;
  // One vertically filtered row with 2 fraction bits, one pixel of padding on the left and two
  // on the right (copies of the edge pixels) so the horizontal taps need no bounds checks.
  std::vector<std::uint16_t> padded(n + 9);
  std::uint16_t* vrow = padded.data() + 3;

  for (int y = 0; y < out_h; ++y) {
    const int ys = 2 * y;
    const std::uint8_t* a = source.Row(std::max(ys - 1, 0));
    const std::uint8_t* b = source.Row(ys);
    const std::uint8_t* c = source.Row(ys + 1);
    const std::uint8_t* d = source.Row(std::min(ys + 2, page.height - 1));
    for (std::size_t i = 0; i < n; ++i) {
      const auto outer = static_cast<std::uint16_t>(a[i] + d[i]);
      const auto inner = static_cast<std::uint16_t>(b[i] + c[i]);
      vrow[i] = static_cast<std::uint16_t>((kOuter * outer + kInner * inner + 8) >> 4);
    }
    for (int ch = 0; ch < 3; ++ch) {
      vrow[ch - 3] = vrow[ch];
      vrow[n + static_cast<std::size_t>(ch)] = vrow[n - 3 + static_cast<std::size_t>(ch)];
      vrow[n + 3 + static_cast<std::size_t>(ch)] = vrow[n - 3 + static_cast<std::size_t>(ch)];
    }

    std::uint8_t* o = out.Row(y);
    const std::uint16_t* v = vrow;
    for (int x = 0; x < out_w; ++x, o += 3, v += 6) {
      for (int ch = 0; ch < 3; ++ch) {
        const unsigned sum = kOuter * (v[ch - 3] + v[ch + 6]) + kInner * (v[ch] + v[ch + 3]);
        o[ch] = static_cast<std::uint8_t>((sum + 128) >> 8);
      }
    }
  }
  return out;
}

}  // namespace dapan::recognition
