// TIFF through libtiff, read from memory: every page (directory) of the file, including
// bilevel pages in fax compression.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "recognition/image_files.h"

namespace dapan::recognition {
namespace {

struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  toff_t offset = 0;
  std::string first_error;
};

tmsize_t ReadProc(thandle_t h, void* buffer, tmsize_t size) {
  auto* f = static_cast<MemoryFile*>(h);
  if (size <= 0 || f->offset >= f->bytes.size()) return 0;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), f->bytes.size() - f->offset);
  std::memcpy(buffer, f->bytes.data() + f->offset, n);
  f->offset += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = f->offset;
  else if (whence == SEEK_END) base = f->bytes.size();
  // Offsets are unsigned; a seek before the start wraps to a huge value and later reads give 0.
  f->offset = base + offset;
  return f->offset;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }

int ErrorHandler(TIFF*, void* user, const char* module, const char* fmt, va_list args) {
  auto* f = static_cast<MemoryFile*>(user);
  if (f->first_error.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, args);
    f->first_error = module ? std::string(module) + ": " + text : std::string(text);
  }
  return 1;
}

int WarningHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }  // unknown tags etc.

struct TiffClose {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// Reads the current directory into a page; returns the error or empty.
std::string ReadPage(TIFF* tif, MemoryFile& file, Page& page) {
  std::uint32_t width = 0, height = 0;
  std::uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) photometric = PHOTOMETRIC_MINISWHITE;
  if (std::string problem = PageSizeProblem(width, height); !problem.empty()) return "TIFF 이미지: " + problem;
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);

  const bool grey = samples == 1 && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK);
  const bool by_scanline = !TIFFIsTiled(tif) && planar == PLANARCONFIG_CONTIG &&
                           ((grey && (bits == 1 || bits == 8)) ||
                            (samples == 3 && bits == 8 && photometric == PHOTOMETRIC_RGB));
  if (by_scanline) {
    const PixelFormat format = samples == 3 ? PixelFormat::kBgr24 : (bits == 1 ? PixelFormat::kBilevel : PixelFormat::kGray8);
    page = Page::Allocate(w, h, format);
    const tmsize_t line = TIFFScanlineSize(tif);
    if (line <= 0 || line > page.stride) return "TIFF 이미지가 손상되었습니다";
    const bool invert = grey && photometric == PHOTOMETRIC_MINISWHITE;
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = page.Row(y);
      if (TIFFReadScanline(tif, row, static_cast<std::uint32_t>(y), 0) < 0) {
        return "TIFF 이미지가 손상되었습니다: " + (file.first_error.empty() ? "읽기 오류" : file.first_error);
      }
      if (invert) {
        for (tmsize_t i = 0; i < line; ++i) row[i] = static_cast<std::uint8_t>(~row[i]);
      }
      if (samples == 3) {
        for (int x = 0; x < w; ++x) std::swap(row[3 * x], row[3 * x + 2]);
      }
    }
    return {};
  }

  // Anything else (palette, 16-bit, CMYK, YCbCr, tiles, planes): libtiff's RGBA conversion.
  page = Page::Allocate(w, h, PixelFormat::kBgrx32);
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  if (!TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
    return "TIFF 이미지를 읽을 수 없습니다: " + (file.first_error.empty() ? "지원하지 않는 형식" : file.first_error);
  }
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = page.Row(y);
    const std::uint32_t* in = raster.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x, out += 4) {
      // Transparent parts become paper.
      const std::uint32_t p = in[x];
      const unsigned a = TIFFGetA(p);
      out[0] = static_cast<std::uint8_t>((TIFFGetB(p) * a + 255 * (255 - a)) / 255);
      out[1] = static_cast<std::uint8_t>((TIFFGetG(p) * a + 255 * (255 - a)) / 255);
      out[2] = static_cast<std::uint8_t>((TIFFGetR(p) * a + 255 * (255 - a)) / 255);
      out[3] = 255;
    }
  }
  return {};
}

}  // namespace

struct TiffPageReader::Impl {
  MemoryFile file;
  std::unique_ptr<TIFF, TiffClose> tif;
  Error error;
  int pages_read = 0;
  bool started = false;
  bool done = false;
};

namespace {

using OpenOptions = std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)>;

// Errors and warnings go to the file's first_error; single allocations are capped.
OpenOptions MakeOpenOptions(MemoryFile& file) {
  OpenOptions options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), ErrorHandler, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), WarningHandler, &file);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxPagePixels) * 4);
  return options;
}

}  // namespace

TiffPageReader::TiffPageReader(std::span<const std::uint8_t> bytes) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.file.bytes = bytes;
  const OpenOptions options = MakeOpenOptions(d.file);
  // "m": no memory mapping, everything goes through the procedures above.
  d.tif.reset(TIFFClientOpenExt("page.tif", "rm", &d.file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                nullptr, nullptr, options.get()));
  Opened();
}

TiffPageReader::TiffPageReader(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  const OpenOptions options = MakeOpenOptions(d.file);
  // Read through the file as pages are asked for: a batch file is never held in memory whole.
  d.tif.reset(TIFFOpenExt(file.c_str(), "rm", options.get()));
  Opened();
}

void TiffPageReader::Opened() {
  Impl& d = *impl_;
  if (!d.tif) {
    d.error = ImageError("TIFF 이미지가 손상되었습니다", d.file.first_error.empty() ? "열 수 없음" : d.file.first_error);
    d.done = true;
  }
}

TiffPageReader::~TiffPageReader() = default;

const Error& TiffPageReader::error() const { return impl_->error; }
int TiffPageReader::pages_read() const { return impl_->pages_read; }

bool TiffPageReader::Next(Page& page) {
  Impl& d = *impl_;
  constexpr int kMaxPages = 10'000;  // a directory loop in a crafted file ends here at the latest
  if (d.done) return false;
  if (d.started && (d.pages_read >= kMaxPages || !TIFFReadDirectory(d.tif.get()))) {
    d.done = true;
    // A damaged directory after the last good page ends the file with an error.
    if (!d.file.first_error.empty()) d.error = ImageError("TIFF 이미지가 손상되었습니다", d.file.first_error);
    return false;
  }
  d.started = true;
  std::string error = ReadPage(d.tif.get(), d.file, page);
  if (error.empty() && !d.file.first_error.empty()) error = "TIFF 이미지가 손상되었습니다: " + d.file.first_error;
  if (!error.empty()) {
    d.done = true;
    // The page in front, the decoder's reason in the message as ReadPage put it.
    d.error = ImageError(std::to_string(d.pages_read + 1) + "쪽: " + error);
    page = Page();
    return false;
  }
  ++d.pages_read;
  return true;
}

DecodedImage DecodeTiff(std::span<const std::uint8_t> bytes) {
  DecodedImage result;
  TiffPageReader reader(bytes);
  Page page;
  while (reader.Next(page)) result.pages.push_back(std::move(page));
  if (reader.error()) {
    result.error = reader.error();
    result.pages.clear();
  }
  return result;
}

}  // namespace dapan::recognition
