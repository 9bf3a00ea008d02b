/*
 * Checks FilePageSource, which turns a list of files and folders into a stream of pages. Each call
 * to Next gives one page of one file, or one failed entry naming the file's whole path and the
 * reason it could not be read. An empty result marks the end. Folders are read in name order, and
 * the last test takes a rendered sheet through a PDF and the recognizer to compare it with the
 * drawn truth.
 */
#include "reading/page_source.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "pdf_writer.h"
#include "reading_fixture.h"
#include "recognition/image_files.h"
#include "recognition/sheet_recognition.h"

namespace dapan::reading {
namespace {

using dapan::testing::TempDir;
using dapan::testing::WriteFile;
using recognition::EncodeJpeg;
using recognition::EncodePng;
using recognition::Image;

// Writes an encoder's byte vector as a file through the string-based WriteFile.
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  WriteFile(file, std::string(bytes.begin(), bytes.end()));
}

// Two grey pages, 40 × 30 and 20 × 10.
void WriteTwoPageTiff(const std::filesystem::path& file) {
  // ASSERT_NE can only return from a void function, which is why this helper returns nothing.
  TIFF* tif = TIFFOpen(file.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  for (auto [w, h] : {std::pair{40, 30}, std::pair{20, 10}}) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    // One strip holds the whole page, so every scanline of a page goes into a single strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w), 200);
    for (int y = 0; y < h; ++y) TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0);
    // Closes the current page, so the next loop pass writes a second directory, that is, a second
    // page.
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
}

// One entry as the test sees it. Failed entries have width 0, and page 0 when the whole file could
// not be read.
struct Seen {
  std::string file;
  int page;
  int width;
  bool ok;
  std::string message = {};  // how a failure's message starts
  std::string where = {};    // the failure's file (its whole path)
};

std::vector<Seen> ReadAll(FilePageSource& source) {
  std::vector<Seen> seen;
  // Next returns empty only once every path is used up, so this loop drains the whole source.
  while (auto page = source.Next()) {
    seen.push_back({page->file.filename().string(), page->page, page->image.width, page->ok(), page->error.message,
                    page->error.where});
  }
  return seen;
}

TEST(FilePageSource, FolderInNameOrderWithEveryPage) {
  TempDir dir;
  const auto folder = dir / "scans";
  std::filesystem::create_directories(folder / "sub");
  WriteTwoPageTiff(folder / "a.tif");
  // The same, damaged after its first page: that page is read, the second is an error.
  WriteTwoPageTiff(dir / "whole.tif");
  std::string cut = dapan::testing::ReadFile(dir / "whole.tif");
  cut.resize(cut.size() - 10);
  WriteFile(folder / "a2.tif", cut);
  WriteBytes(folder / "b.png", EncodePng(Image(50, 40)).bytes);
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(Image(100, 80, 128), 75).bytes;
  // The second page carries a fourth value of 100; its row below expects width 200.
  testing::WritePdf(folder / "c.pdf", {{jpeg, 100, 80}, {jpeg, 100, 80, 100}});
  std::vector<std::uint8_t> broken = jpeg;
  // Only the first third of a valid JPEG is kept, for the damaged-JPEG message.
  broken.resize(broken.size() / 3);
  WriteBytes(folder / "d.jpg", broken);
  WriteFile(folder / "e.txt", "not an image");
  // The hidden file and the file in the subfolder appear nowhere in the expected list: the folder
  // is read without them and without going down into sub.
  WriteBytes(folder / ".hidden.png", EncodePng(Image(5, 5)).bytes);
  WriteBytes(folder / "sub" / "f.png", EncodePng(Image(5, 5)).bytes);
  WriteBytes(dir / "single.png", EncodePng(Image(7, 7)).bytes);

  // Paths are read in the order given, a folder expanding in place. So the missing file comes
  // between the folder's pages and single.png.
  FilePageSource source({folder, dir / "missing.png", dir / "single.png"});
  const std::vector<Seen> seen = ReadAll(source);
  ASSERT_EQ(seen.size(), 11u);
  const Seen expected[] = {
      {"a.tif", 1, 40, true},  {"a.tif", 2, 20, true},       {"a2.tif", 1, 40, true},
      {"a2.tif", 2, 0, false, "TIFF 이미지가 손상되었습니다", (folder / "a2.tif").string()},
      {"b.png", 1, 50, true},
      {"c.pdf", 1, 100, true}, {"c.pdf", 2, 200, true},  // 100 pixels at 100 DPI render as 200 at 200 DPI
      {"d.jpg", 0, 0, false, "JPEG 이미지가 손상되었습니다", (folder / "d.jpg").string()},
      {"e.txt", 0, 0, false, "JPEG, PNG, TIFF, BMP 이미지가 아닙니다", (folder / "e.txt").string()},
      {"missing.png", 0, 0, false, "파일을 찾을 수 없습니다", (dir / "missing.png").string()},
      {"single.png", 1, 7, true},
  };
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].file, expected[i].file) << i;
    EXPECT_EQ(seen[i].page, expected[i].page) << i;
    EXPECT_EQ(seen[i].width, expected[i].width) << i;
    EXPECT_EQ(seen[i].ok, expected[i].ok) << i;
    // starts_with, because a message may go on past its expected start. An empty expectation
    // always matches, so the next line requires ok entries to have no message.
    EXPECT_TRUE(seen[i].message.starts_with(expected[i].message)) << i << " " << seen[i].message;
    EXPECT_EQ(seen[i].ok, seen[i].message.empty()) << i;
    EXPECT_EQ(seen[i].where, expected[i].where) << i;
  }
}

TEST(FilePageSource, UnreadablePdfIsOneFailedEntry) {
  TempDir dir;
  WriteFile(dir / "bad.pdf", "%PDF-1.4\nthis is not a PDF body\n");
  FilePageSource source({dir / "bad.pdf"});
  auto page = source.Next();
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->ok());
  // A file that cannot be read as a PDF at all gives page 0, like other unreadable files, and then
  // the source is done.
  EXPECT_EQ(page->page, 0);
  EXPECT_EQ(page->error.message, "PDF 파일을 읽을 수 없습니다");
  EXPECT_EQ(page->error.where, (dir / "bad.pdf").string());
  EXPECT_FALSE(source.Next());
}

TEST(FilePageSource, PdfSheetReadsLikeTheScan) {
  TempDir dir;
  // A ten-digit student number, to show that it survives the round trip.
  const recognition::DecodedSheet content = testing::CleanContent("2019001234");
  const recognition::RenderedSheet rendered = recognition::RenderSheet(content, {});
  const auto jpeg = EncodeJpeg(rendered.page, 90);
  // The page goes into the PDF at its own pixel size, and the checks below expect the same size
  // back.
  testing::WritePdf(dir / "sheet.pdf", {{jpeg.bytes, rendered.page.width(), rendered.page.height()}});

  FilePageSource source({dir / "sheet.pdf"});
  auto page = source.Next();
  ASSERT_TRUE(page && page->ok()) << (page ? page->error.Text() : "");
  EXPECT_EQ(page->image.width, rendered.page.width());
  EXPECT_EQ(page->image.height, rendered.page.height());
  // The same steps as a scan: make the analysis image, then recognize it.
  const auto analysis = recognition::MakeAnalysisImage(page->image.view());
  const auto r = recognition::RecognizeSheet(analysis, {});
  ASSERT_TRUE(r.decoded) << r.problems.text();
  EXPECT_EQ(r.sheet.suhom, "2019001234");
  EXPECT_EQ(r.sheet.answers, rendered.truth.answers);
}

}  // namespace
}  // namespace dapan::reading
