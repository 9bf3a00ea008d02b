#pragma once
// Reading page images from files (JPEG, PNG, TIFF with any number of pages, BMP) and writing
// sheet images (JPEG at a quality, PNG). A damaged file is an error for that file, never a crash.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "recognition/image.h"

namespace dapan::recognition {

// Pages larger than this are refused rather than allocated (A3 at 400 dpi still fits), so a
// small damaged file cannot make us reserve gigabytes.
inline constexpr std::int64_t kMaxPagePixels = 40'000'000;

struct DecodedImage {
  std::vector<Page> pages;  // one per page, in file order; empty when error is set
  Error error;              // why the file could not be read; the library's words in detail
  bool ok() const { return !error; }
};

// A damaged or unusable picture: the operator's sentence, the decoder's reason in detail.
Error ImageError(std::string message, std::string detail = {});

// The format is taken from the file's first bytes, not its name.
DecodedImage DecodeImage(std::span<const std::uint8_t> bytes);
DecodedImage ReadImageFile(const std::filesystem::path& file);

// The per-format decoders behind DecodeImage.
DecodedImage DecodeJpeg(std::span<const std::uint8_t> bytes);
DecodedImage DecodePng(std::span<const std::uint8_t> bytes);
DecodedImage DecodeTiff(std::span<const std::uint8_t> bytes);
DecodedImage DecodeBmp(std::span<const std::uint8_t> bytes);

// True when the bytes start like a TIFF file.
bool LooksLikeTiff(std::span<const std::uint8_t> bytes);

// The pages of a TIFF file one at a time, so that a scanner's batch of hundreds of pages saved
// as one file never has to be held in memory at once.
class TiffPageReader {
 public:
  // From bytes in memory, which must outlive the reader.
  explicit TiffPageReader(std::span<const std::uint8_t> bytes);
  // From a file, read as the pages are asked for.
  explicit TiffPageReader(const std::filesystem::path& file);
  ~TiffPageReader();
  TiffPageReader(const TiffPageReader&) = delete;
  TiffPageReader& operator=(const TiffPageReader&) = delete;

  // Decodes the next page into page and returns true; false at the end of the file, or when a
  // page or directory is damaged (error() then says why: "N쪽: …"). Pages already given stay good.
  bool Next(Page& page);
  // Why the file could not be opened or read on; no error at the end of a good file.
  const Error& error() const;
  int pages_read() const;

 private:
  void Opened();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The pages of one image file, decoded one at a time: TIFF files page by page as they are read
// from the disk, other formats (one page each) at once.
class ImageFilePages {
 public:
  explicit ImageFilePages(const std::filesystem::path& file);
  ~ImageFilePages();
  ImageFilePages(const ImageFilePages&) = delete;
  ImageFilePages& operator=(const ImageFilePages&) = delete;

  // The next page into page and true; false at the end or on an error (error() then says why;
  // the pages given before it stay good).
  bool Next(Page& page);
  const Error& error() const { return error_; }
  int pages_read() const { return pages_read_; }

 private:
  std::unique_ptr<TiffPageReader> tiff_;  // a TIFF file while its pages are read
  std::vector<Page> pages_;  // the page of any other format, until given
  std::size_t next_ = 0;
  int pages_read_ = 0;
  Error error_;
};

struct EncodedImage {
  std::vector<std::uint8_t> bytes;
  Error error;
  bool ok() const { return !error; }
};

// Baseline JPEG, 4:2:0, quality 1..100 (sheets are stored at 75).
EncodedImage EncodeJpeg(ImageView image, int quality);
EncodedImage EncodePng(ImageView image);

// Writes the bytes safely (WriteFileSafely: a temporary file beside the target, synced and
// renamed into place), so a failed write never leaves half a file.
[[nodiscard]] Error WriteImageFile(const std::filesystem::path& file, const EncodedImage& encoded);

// A refusal message when a page of this size may not be allocated, or empty.
std::string PageSizeProblem(std::int64_t width, std::int64_t height);

}  // namespace dapan::recognition
