// PNG through libpng's simplified interface (it reports errors without unwinding our frames).
#include <png.h>

#include <cstring>

#include "recognition/image_files.h"

namespace dapan::recognition {

DecodedImage DecodePng(std::span<const std::uint8_t> bytes) {
  DecodedImage result;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    result.error = ImageError("PNG 이미지가 손상되었습니다", png.message);
    png_image_free(&png);
    return result;
  }
  if (std::string problem = PageSizeProblem(png.width, png.height); !problem.empty()) {
    result.error = ImageError("PNG 이미지: " + problem);
    png_image_free(&png);
    return result;
  }
  const bool gray = (png.format & PNG_FORMAT_FLAG_COLOR) == 0;
  png.format = gray ? PNG_FORMAT_GRAY : PNG_FORMAT_BGR;
  Page page = Page::Allocate(static_cast<int>(png.width), static_cast<int>(png.height),
                             gray ? PixelFormat::kGray8 : PixelFormat::kBgr24);
  png_color white{255, 255, 255};  // transparent parts become paper
  if (!png_image_finish_read(&png, &white, page.pixels.data(), static_cast<png_int_32>(page.stride), nullptr)) {
    result.error = ImageError("PNG 이미지가 손상되었습니다", png.message);
    png_image_free(&png);
    return result;
  }
  result.pages.push_back(std::move(page));
  return result;
}

EncodedImage EncodePng(ImageView image) {
  EncodedImage result;
  if (image.empty()) {
    result.error = ImageError("빈 이미지는 저장할 수 없습니다");
    return result;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width());
  png.height = static_cast<png_uint_32>(image.height());
  png.format = PNG_FORMAT_BGR;
  png_alloc_size_t size = 0;
  const auto stride = static_cast<png_int_32>(image.stride());
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.Row(0), stride, nullptr)) {
    result.error = ImageError("PNG 저장 실패", png.message);
    return result;
  }
  result.bytes.resize(size);
  if (!png_image_write_to_memory(&png, result.bytes.data(), &size, 0, image.Row(0), stride, nullptr)) {
    result.error = ImageError("PNG 저장 실패", png.message);
    result.bytes.clear();
    return result;
  }
  result.bytes.resize(size);
  return result;
}

}  // namespace dapan::recognition
