/*
 * Wraps JPEG pages that are already encoded into a small PDF, without decoding or re-encoding
 * them. ReadJpegFrame reads each page's pixel size and component count from its frame header.
 * PdfBuilder hands out object numbers, appends each object to one growing string and records its
 * byte offset, then ends the file with the cross-reference table and trailer. PdfOfJpegPages
 * reserves the catalog and page tree first, then three objects per page, and writes the page tree
 * last.
 */
#include "app/demo_pdf.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace dapan::demo {
namespace {

struct JpegFrame {
  int width = 0;
  int height = 0;
  int components = 0;
};

// The frame header of a JPEG stream: walks the markers up to the first start-of-frame.
std::optional<JpegFrame> ReadJpegFrame(std::string_view jpeg) {
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(jpeg[at]); };
  if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return std::nullopt;
  std::size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (byte(at) != 0xFF) return std::nullopt;
    const unsigned marker = byte(at + 1);
    // Stepping past one 0xFF at a time skips any run of fill bytes before the marker byte.
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // The big-endian segment length counts its own two bytes but not the marker, so the next
    // marker starts at at + 2 + length.
    const std::size_t length = (static_cast<std::size_t>(byte(at + 2)) << 8) | byte(at + 3);
    if (length < 2 || at + 2 + length > jpeg.size()) return std::nullopt;
    // Start-of-frame markers are 0xC0 to 0xCF except 0xC4, 0xC8 and 0xCC, so baseline (0xC0) and
    // progressive (0xC2) frames are both accepted.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 8) return std::nullopt;
      JpegFrame f;
      // One precision byte sits at at + 4; then come height and width as big-endian 16-bit values,
      // then the component count. The length check above keeps these reads inside the stream.
      f.height = (byte(at + 5) << 8) | byte(at + 6);
      f.width = (byte(at + 7) << 8) | byte(at + 8);
      f.components = byte(at + 9);
      if (f.width == 0 || f.height == 0 || (f.components != 1 && f.components != 3)) return std::nullopt;
      return f;
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // scan data before any frame
    at += 2 + length;
  }
  return std::nullopt;
}

// Gives PDF points with two decimals. For example, a 1700-pixel width at 200 DPI becomes 1700 * 72
// / 200 = "612.00". A value too long for the buffer gives "0".
std::string Number(double value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return ec == std::errc() ? std::string(text, end) : "0";
}

class PdfBuilder {
 public:
  // Reserves the number of the next object.
  int Reserve() { return static_cast<int>(++count_); }

  void Object(int number, const std::string& body) {
    // Every reserved number gets an offset slot, so objects can be written in any order once
    // reserved; the page tree, for example, is written after its pages.
    offsets_.resize(count_ + 1, 0);
    offsets_[static_cast<std::size_t>(number)] = out_.size();
    out_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }

  void StreamObject(int number, const std::string& dictionary, std::string_view data) {
    offsets_.resize(count_ + 1, 0);
    offsets_[static_cast<std::size_t>(number)] = out_.size();
    out_ += std::to_string(number) + " 0 obj\n<< " + dictionary + " /Length " + std::to_string(data.size()) +
            " >>\nstream\n";
    out_.append(data);
    out_ += "\nendstream\nendobj\n";
  }

  std::string Finish(int root) {
    const std::size_t xref = out_.size();
    // Each cross-reference entry must be exactly 20 bytes: a zero-padded 10-digit offset,
    // generation 00000, n, then a space and a newline.
    out_ += "xref\n0 " + std::to_string(count_ + 1) + "\n0000000000 65535 f \n";
    for (std::size_t n = 1; n <= count_; ++n) {
      char line[24];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_[n]);
      out_ += line;
    }
    out_ += "trailer\n<< /Size " + std::to_string(count_ + 1) + " /Root " + std::to_string(root) +
            " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // out_ is moved out, so each builder makes a single file.
    return std::move(out_);
  }

 private:
  std::string out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::size_t count_ = 0;
  std::vector<std::size_t> offsets_;
};

}  // namespace

PdfResult PdfOfJpegPages(const std::vector<std::string_view>& jpegs, double dpi) {
  PdfResult result;
  if (jpegs.empty()) {
    result.error = "no pages";
    return result;
  }
  // The test is written as !(dpi > 0) so that NaN is refused along with zero and negative values.
  if (!(dpi > 0)) {
    result.error = "the resolution must be positive";
    return result;
  }
  PdfBuilder pdf;
  // Reserved before any page, so the catalog is object 1 and the page tree object 2. That way each
  // page can name its parent before the tree is written.
  const int catalog = pdf.Reserve();
  const int pages = pdf.Reserve();
  std::string kids;
  for (std::size_t i = 0; i < jpegs.size(); ++i) {
    const auto frame = ReadJpegFrame(jpegs[i]);
    if (!frame) {
      result.error = "page " + std::to_string(i + 1) + " is not a JPEG image with 1 or 3 colour components";
      return result;
    }
    const int page = pdf.Reserve();
    const int contents = pdf.Reserve();
    const int image = pdf.Reserve();
    const std::string width = Number(frame->width * 72.0 / dpi);
    const std::string height = Number(frame->height * 72.0 / dpi);
    pdf.Object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 " + width + " " +
                         height + "] /Resources << /XObject << /Im0 " + std::to_string(image) +
                         " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
    // The content stream scales the image's unit square to the page size, so the image fills the
    // MediaBox exactly.
    pdf.StreamObject(contents, "", "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q");
    pdf.StreamObject(image,
                     "/Type /XObject /Subtype /Image /Width " + std::to_string(frame->width) + " /Height " +
                         std::to_string(frame->height) + " /ColorSpace " +
                         (frame->components == 3 ? "/DeviceRGB" : "/DeviceGray") +
                         " /BitsPerComponent 8 /Filter /DCTDecode",
                     jpegs[i]);
    kids += (kids.empty() ? "" : " ") + std::to_string(page) + " 0 R";
  }
  pdf.Object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(jpegs.size()) + " >>");
  pdf.Object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  result.bytes = pdf.Finish(catalog);
  return result;
}

}  // namespace dapan::demo
