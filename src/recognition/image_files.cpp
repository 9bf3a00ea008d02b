/*
 * Picks a picture's decoder from its leading bytes, words file-reading failures for the operator
 * and hands out pages one at a time. ImageFilePages peeks at four bytes so that a TIFF file is
 * decoded page by page by a TiffPageReader. Any other file is read whole, decoded at once and
 * given from pages_. Once error_ is set Next returns false for good. WriteImageFile stores an
 * encoding only if it succeeded.
 */
#include "recognition/image_files.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "base/files.h"

namespace dapan::recognition {
namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> magic) {
  // An input shorter than the signature, empty included, never matches.
  if (bytes.size() < magic.size()) return false;
  std::size_t i = 0;
  for (const std::uint8_t b : magic) {
    if (bytes[i++] != b) return false;
  }
  return true;
}

}  // namespace

bool LooksLikeTiff(std::span<const std::uint8_t> bytes) {
  // Byte order "II" or "MM" followed by 42 for classic TIFF or 43 for BigTIFF, each in that byte
  // order.
  return StartsWith(bytes, {'I', 'I', 42, 0}) || StartsWith(bytes, {'M', 'M', 0, 42}) ||
         StartsWith(bytes, {'I', 'I', 43, 0}) || StartsWith(bytes, {'M', 'M', 0, 43});
}

std::string PageSizeProblem(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return "이미지 크기가 잘못되었습니다";
  // Both sides and the product are checked in 64 bits: 8000 × 6000 passes the side limits but its
  // 48 million pixels are refused.
  if (width > 65535 || height > 65535 || width * height > kMaxPagePixels) {
    return "이미지가 너무 큽니다 (" + std::to_string(width) + " × " + std::to_string(height) + ")";
  }
  return {};
}

DecodedImage DecodeImage(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return DecodeJpeg(bytes);
  if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return DecodePng(bytes);
  if (LooksLikeTiff(bytes)) return DecodeTiff(bytes);
  // BMP's two-byte signature is tested last, after the longer ones.
  if (StartsWith(bytes, {'B', 'M'})) return DecodeBmp(bytes);
  DecodedImage result;
  // An empty input gets its own message rather than the wrong-format one.
  result.error = ImageError(bytes.empty() ? "빈 파일입니다" : "JPEG, PNG, TIFF, BMP 이미지가 아닙니다");
  return result;
}

Error ImageError(std::string message, std::string detail) {
  return MakeError(ErrorCode::kWrongFormat, {}, std::move(message), std::move(detail));
}

namespace {

// A whole file (ReadWholeFile) with the reading errors worded for a picture file.
Result<std::string> ReadPictureFile(const std::filesystem::path& file) {
  Result<std::string> read = ReadWholeFile(file);
  if (read.error) {
    // Shown beside the file's name: neither the sentence nor where repeats it.
    std::error_code ec;
    // is_directory reports through ec instead of throwing; if that check itself fails, the general
    // cannot-open message is used.
    read.error.message = std::filesystem::is_directory(file, ec) ? "파일이 아니라 폴더입니다" : "파일을 열 수 없습니다";
    read.error.where.clear();
  }
  return read;
}

std::span<const std::uint8_t> Bytes(const std::string& bytes) {
  // Only a view: the string must stay alive while the span is used, as data does across
  // DecodeImage below.
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

DecodedImage ReadImageFile(const std::filesystem::path& file) {
  const Result<std::string> data = ReadPictureFile(file);
  if (data.error) {
    DecodedImage result;
    result.error = data.error;
    return result;
  }
  return DecodeImage(Bytes(data.value));
}

ImageFilePages::ImageFilePages(const std::filesystem::path& file) {
  std::error_code ec;
  // A folder skips the peek and reaches ReadPictureFile, which words it as a folder.
  if (!std::filesystem::is_directory(file, ec)) {
    std::array<std::uint8_t, 4> head{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    // A file shorter than four bytes or unreadable falls through to the whole-file path, which
    // reports it.
    if (in.gcount() == 4 && LooksLikeTiff(head)) {
      tiff_ = std::make_unique<TiffPageReader>(file);
      // An open failure is kept here so the first Next returns false at once.
      error_ = tiff_->error();
      return;
    }
  }
  const Result<std::string> data = ReadPictureFile(file);
  if (data.error) {
    error_ = data.error;
    return;
  }
  DecodedImage decoded = DecodeImage(Bytes(data.value));
  error_ = std::move(decoded.error);
  pages_ = std::move(decoded.pages);
}

ImageFilePages::~ImageFilePages() = default;

bool ImageFilePages::Next(Page& page) {
  if (error_) return false;
  if (tiff_) {
    if (tiff_->Next(page)) {
      ++pages_read_;
      return true;
    }
    // At the end of a good file this error is empty. With tiff_ reset, a later call reaches the
    // empty pages_ and also returns false.
    error_ = tiff_->error();
    tiff_.reset();
    return false;
  }
  if (next_ >= pages_.size()) return false;
  // Moves the page out, so each stored page is given once.
  page = std::move(pages_[next_++]);
  ++pages_read_;
  return true;
}

Error WriteImageFile(const std::filesystem::path& file, const EncodedImage& encoded) {
  // A failed encoding is returned as is, and the target file is not touched.
  if (!encoded.ok()) return encoded.error;
  return WriteFileSafely(
      file, std::string_view(reinterpret_cast<const char*>(encoded.bytes.data()), encoded.bytes.size()));
}

}  // namespace dapan::recognition
