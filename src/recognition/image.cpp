/*
 * Builds and converts page pixels. An Image owns 24-bit rows packed at width × 3 bytes with no
 * padding, while Page::Allocate makes pages of any format whose rows are padded to a multiple of 4
 * bytes. ExpandRowToBgr24 turns one row of any format into blue, green, red, and ToBgr24 applies
 * it to every row.
 */
#include "recognition/image.h"

#include <cstring>

namespace dapan::recognition {
namespace {

std::ptrdiff_t PaddedStride(int width, PixelFormat format) {
  const std::ptrdiff_t bits = static_cast<std::ptrdiff_t>(width) * BitsPerPixel(format);
  // Rounds the row's bits up to whole 32-bit words: 10 bilevel pixels take 4 bytes, 10 pixels at
  // 24 bits take 32.
  return ((bits + 31) / 32) * 4;
}

}  // namespace

// A non-positive width or height gives a 0 × 0 image with no pixel bytes.
Image::Image(int width, int height, std::uint8_t fill)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      stride_(static_cast<std::ptrdiff_t>(width_) * 3),
      pixels_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_), fill) {}

int BitsPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::kBilevel: return 1;
    case PixelFormat::kGray8: return 8;
    case PixelFormat::kBgr24: return 24;
    case PixelFormat::kBgrx32: return 32;
  }
  // Reached only for a value outside the four enumerators.
  return 24;
}

Page Page::Allocate(int width, int height, PixelFormat format) {
  Page page;
  // Such a page keeps its zero size and no pixels.
  if (width <= 0 || height <= 0) return page;
  page.width = width;
  page.height = height;
  page.format = format;
  page.stride = PaddedStride(width, format);
  page.pixels.assign(static_cast<std::size_t>(page.stride) * static_cast<std::size_t>(height), 0);
  return page;
}

PageView AsPage(ImageView image) {
  return {image.Row(0), image.width(), image.height(), image.stride(), PixelFormat::kBgr24};
}

void ExpandRowToBgr24(const PageView& page, int y, std::uint8_t* out) {
  const std::uint8_t* in = page.Row(y);
  const int w = page.width;
  switch (page.format) {
    case PixelFormat::kBgr24:
      std::memcpy(out, in, static_cast<std::size_t>(w) * 3);
      return;
    case PixelFormat::kGray8:
      for (int x = 0; x < w; ++x, out += 3) out[0] = out[1] = out[2] = in[x];
      return;
    case PixelFormat::kBgrx32:
      for (int x = 0; x < w; ++x, out += 3, in += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
      }
      return;
    case PixelFormat::kBilevel:
      for (int x = 0; x < w; ++x, out += 3) {
        // Pixel 10 is bit 5 of byte 1; a set bit is white, so it expands to 255.
        const std::uint8_t v = ((in[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
        out[0] = out[1] = out[2] = v;
      }
      return;
  }
}

Image ToBgr24(const PageView& page) {
  Image image(page.width, page.height);
  // An empty page gives an empty image and no rows are read.
  for (int y = 0; y < image.height(); ++y) ExpandRowToBgr24(page, y, image.Row(y));
  return image;
}

}  // namespace dapan::recognition
