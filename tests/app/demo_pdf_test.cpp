/*
 * Builds a PDF from two JPEGs of different sizes and reads it back through the page renderer. It
 * also checks that each kind of unusable input is refused with its own message and no bytes.
 */
#include "app/demo_pdf.h"

#include <gtest/gtest.h>

#include "reading/page_source.h"
#include "recognition/image_files.h"
#include "support/temp_dir.h"

namespace dapan::demo {
namespace {

std::string Jpeg(int width, int height, std::uint8_t grey) {
  recognition::Image image(width, height);
  // Each pixel takes three bytes, so filling 3 * width bytes per row gives every channel the same
  // grey and makes a flat grey picture.
  for (int y = 0; y < height; ++y) std::fill(image.Row(y), image.Row(y) + 3 * width, grey);
  const recognition::EncodedImage jpeg = recognition::EncodeJpeg(image, 80);
  return std::string(jpeg.bytes.begin(), jpeg.bytes.end());
}

TEST(DemoPdf, PagesComeBackFromPopplerAtTheirScanSize) {
  const std::string first = Jpeg(400, 300, 40), second = Jpeg(200, 500, 220);
  // The PDF is built at 200 dpi and rendered back at 200 dpi, so each page should come back at its
  // JPEG's pixel size: 400x300 and 200x500.
  const PdfResult pdf = PdfOfJpegPages({first, second}, 200);
  ASSERT_EQ(pdf.error, "");
  testing::TempDir dir;
  testing::WriteFile(dir / "scan.pdf", pdf.bytes);
  const auto opened = reading::PdfPages::Open(dir / "scan.pdf");
  ASSERT_TRUE(opened.value) << opened.error.Text();
  const auto& pages = opened.value;
  ASSERT_EQ(pages->count(), 2);
  const reading::SourcePage one = pages->Render(0, 200), two = pages->Render(1, 200);
  ASSERT_TRUE(one.ok() && two.ok());
  EXPECT_EQ(one.image.width, 400);
  EXPECT_EQ(one.image.height, 300);
  EXPECT_EQ(two.image.width, 200);
  EXPECT_EQ(two.image.height, 500);
  // The pictures, not blank pages.
  EXPECT_NEAR(recognition::ToBgr24(one.image.view()).Row(150)[600], 40, 6);
  EXPECT_NEAR(recognition::ToBgr24(two.image.view()).Row(250)[300], 220, 6);
}

TEST(DemoPdf, RefusesWhatItCannotPlace) {
  const std::string jpeg = Jpeg(64, 64, 128);
  // Only its first 20 bytes are kept, a truncated JPEG that page 1 must reject.
  const std::string cut_jpeg = jpeg.substr(0, 20);  // named: the cases only look at it
  const struct {
    std::vector<std::string_view> pages;
    double dpi;
    const char* error;
  } cases[] = {
      {{}, 200, "no pages"},
      {{jpeg}, 0, "the resolution must be positive"},
      {{jpeg, "not a jpeg"}, 200, "page 2 is not a JPEG image with 1 or 3 colour components"},
      {{cut_jpeg}, 200, "page 1 is not a JPEG image with 1 or 3 colour components"},
  };
  for (const auto& c : cases) {
    const PdfResult pdf = PdfOfJpegPages(c.pages, c.dpi);
    EXPECT_EQ(pdf.error, c.error);
    // On every refusal the result holds no partial PDF.
    EXPECT_TRUE(pdf.bytes.empty());
  }
}

}  // namespace
}  // namespace dapan::demo
