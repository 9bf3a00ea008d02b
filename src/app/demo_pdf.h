#pragma once
// A PDF file of scanned pages, as an office copier's "scan to PDF" gives them: one JPEG image
// per page, filling the page, at the resolution it was scanned with.
#include <string>
#include <string_view>
#include <vector>

namespace dapan::demo {

struct PdfResult {
  std::string bytes;  // the whole file
  std::string error;  // why a page could not be taken; bytes are empty then
};

// The JPEG files' bytes become the pages, in order. Each must be a baseline or progressive
// JPEG with 1 (grey) or 3 (colour) components; its size on the page is its pixel size at dpi.
PdfResult PdfOfJpegPages(const std::vector<std::string_view>& jpegs, double dpi);

}  // namespace dapan::demo
