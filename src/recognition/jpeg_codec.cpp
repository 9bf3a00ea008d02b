// JPEG through libturbojpeg.
#include <turbojpeg.h>

#include <memory>

#include "recognition/image_files.h"

namespace dapan::recognition {
namespace {

struct TjFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjFree>;

std::string TjError(tjhandle handle) { return tjGetErrorStr2(handle); }

}  // namespace

DecodedImage DecodeJpeg(std::span<const std::uint8_t> bytes) {
  DecodedImage result;
  TjHandle handle(tjInitDecompress());
  if (!handle) {
    result.error = ImageError("JPEG 디코더를 시작할 수 없습니다");
    return result;
  }
  int width = 0, height = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                          &subsamp, &colorspace) != 0) {
    result.error = ImageError("JPEG 이미지가 손상되었습니다", TjError(handle.get()));
    return result;
  }
  if (std::string problem = PageSizeProblem(width, height); !problem.empty()) {
    result.error = ImageError("JPEG 이미지: " + problem);
    return result;
  }
  const bool gray = colorspace == TJCS_GRAY;
  Page page = Page::Allocate(width, height, gray ? PixelFormat::kGray8 : PixelFormat::kBgr24);
  // Warnings count as failures: they mean missing or damaged data (a truncated scan would
  // otherwise come out grey at the bottom and be read as a blank sheet). A progressive file with
  // an absurd number of scans is refused rather than decoded for minutes.
  if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), page.pixels.data(), width,
                    static_cast<int>(page.stride), height, gray ? TJPF_GRAY : TJPF_BGR,
                    TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
    result.error = ImageError("JPEG 이미지가 손상되었습니다", TjError(handle.get()));
    return result;
  }
  result.pages.push_back(std::move(page));
  return result;
}

EncodedImage EncodeJpeg(ImageView image, int quality) {
  EncodedImage result;
  if (image.empty()) {
    result.error = ImageError("빈 이미지는 저장할 수 없습니다");
    return result;
  }
  TjHandle handle(tjInitCompress());
  if (!handle) {
    result.error = ImageError("JPEG 인코더를 시작할 수 없습니다");
    return result;
  }
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int q = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
  if (tjCompress2(handle.get(), image.Row(0), image.width(), static_cast<int>(image.stride()), image.height(), TJPF_BGR,
                  &out, &size, TJSAMP_420, q, 0) != 0) {
    result.error = ImageError("JPEG 저장 실패", TjError(handle.get()));
    tjFree(out);
    return result;
  }
  result.bytes.assign(out, out + size);
  tjFree(out);
  return result;
}

}  // namespace dapan::recognition
