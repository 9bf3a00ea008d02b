#pragma once
// Images of answer sheets.
//
// `Image` owns a 24-bit picture: three bytes per pixel in the order blue, green, red, rows of
// `stride` bytes from the top. `ImageView` looks at such pixels without owning them. Both give
// one row pointer per image row, which is how every scan below reads pixels.
//
// Pages as they come from scanners and files may have any depth; `PageView` / `Page` carry the
// pixel format, and `ToBgr24` / `MakeAnalysisImage` (halve.h) turn them into an `Image`.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dapan::recognition {

class ImageView {
 public:
  ImageView() = default;
  ImageView(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride)
      : pixels_(pixels), width_(width), height_(height), stride_(stride) {}

  int width() const { return width_; }
  int height() const { return height_; }
  std::ptrdiff_t stride() const { return stride_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  // Row y (0 ≤ y < height): width × 3 bytes, blue, green, red.
  const std::uint8_t* Row(int y) const { return pixels_ + y * stride_; }

 private:
  const std::uint8_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::ptrdiff_t stride_ = 0;
};

class Image {
 public:
  Image() = default;
  // A width × height image filled with one grey value (255: white paper).
  Image(int width, int height, std::uint8_t fill = 255);

  int width() const { return width_; }
  int height() const { return height_; }
  std::ptrdiff_t stride() const { return stride_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  std::uint8_t* Row(int y) { return pixels_.data() + y * stride_; }
  const std::uint8_t* Row(int y) const { return pixels_.data() + y * stride_; }
  ImageView view() const { return ImageView(pixels_.data(), width_, height_, stride_); }
  operator ImageView() const { return view(); }  // NOLINT: an image is usable wherever a view is

 private:
  int width_ = 0;
  int height_ = 0;
  std::ptrdiff_t stride_ = 0;
  std::vector<std::uint8_t> pixels_;
};

enum class PixelFormat : std::uint8_t {
  kBilevel,  // 1 bit per pixel, first pixel in the highest bit; 0 = black, 1 = white
  kGray8,    // one byte per pixel, 0 = black
  kBgr24,    // blue, green, red
  kBgrx32,   // blue, green, red and a fourth byte that is ignored
};

int BitsPerPixel(PixelFormat format);

// A page of any depth, not owned.
struct PageView {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  PixelFormat format = PixelFormat::kBgr24;

  const std::uint8_t* Row(int y) const { return pixels + y * stride; }
};

// A page of any depth that owns its pixels (as decoded from an image file).
struct Page {
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  PixelFormat format = PixelFormat::kBgr24;
  std::vector<std::uint8_t> pixels;

  // An empty page of the given size and format, rows padded to 4 bytes, all bytes zero.
  static Page Allocate(int width, int height, PixelFormat format);
  std::uint8_t* Row(int y) { return pixels.data() + y * stride; }
  PageView view() const { return {pixels.data(), width, height, stride, format}; }
};

// A page view of a 24-bit image.
PageView AsPage(ImageView image);

// Expands row y of a page to blue, green, red (grey values give three equal bytes).
// out must hold width × 3 bytes.
void ExpandRowToBgr24(const PageView& page, int y, std::uint8_t* out);

// The page as a 24-bit image of the same size.
Image ToBgr24(const PageView& page);

}  // namespace dapan::recognition
