/*
 * Builds a PDF in memory, one page per PdfImagePage, each page showing its JPEG stretched over the
 * whole page, then writes it to the file in one go. Objects are numbered in the order the object
 * lambda is called. The fixed references therefore depend on that order: catalog 1, page tree 2,
 * then three objects per page. The cross-reference table at the end is built from the byte offsets
 * recorded as each object is appended.
 */
#pragma once
// Writes PDF files whose pages are JPEG images, the way scanning software saves sheets.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dapan::reading::testing {

struct PdfImagePage {
  std::vector<std::uint8_t> jpeg;
  int width = 0;  // pixels
  int height = 0;
  // Sets the page size: at the default 200, a 1600-pixel-wide image gives a page 1600 * 72 / 200 =
  // 576 points, or 8 inches.
  double dpi = 200;  // the page is width / dpi inches wide
};

inline void WritePdf(const std::filesystem::path& file, const std::vector<PdfImagePage>& pages) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  // Records the object's byte offset before appending it and numbers it by the count so far, so
  // the first call makes object 1.
  auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  // Page i is object 3 + 3i, its content stream 4 + 3i and its image 5 + 3i; for two pages Kids
  // reads "3 0 R 6 0 R".
  for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(3 + 3 * i) + " 0 R ";
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PdfImagePage& p = pages[i];
    const std::string w = std::to_string(p.width * 72.0 / p.dpi);
    const std::string h = std::to_string(p.height * 72.0 / p.dpi);
    const std::string n = std::to_string(3 + 3 * i);
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h + "] /Resources << /XObject << /Im0 " +
           std::to_string(5 + 3 * i) + " 0 R >> >> /Contents " + std::to_string(4 + 3 * i) + " 0 R >>");
    // The cm matrix scales the unit square an image is drawn into up to the whole media box.
    const std::string content = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q";
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    // The JPEG bytes are embedded unchanged under DCTDecode and declared as 8-bit RGB.
    object("<< /Type /XObject /Subtype /Image /Width " + std::to_string(p.width) + " /Height " +
           std::to_string(p.height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
           std::to_string(p.jpeg.size()) + " >>\nstream\n" + std::string(p.jpeg.begin(), p.jpeg.end()) +
           "\nendstream");
  }
  const std::size_t xref = pdf.size();
  // Entry 0 is the free head of the list, so the entry count and /Size are one more than the
  // objects written.
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[32];
    // Each entry is exactly 20 bytes: a ten-digit offset, generation 00000 and n.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  std::ofstream(file, std::ios::binary).write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
}

}  // namespace dapan::reading::testing
