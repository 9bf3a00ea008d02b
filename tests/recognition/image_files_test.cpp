/*
 * Checks the image file layer. It covers PNG and JPEG round trips, writing files so that no
 * temporary file is left, the messages for unreadable files, and a BMP decoder fed headers built
 * byte by byte. It also covers two-page TIFF files written with libtiff, page-by-page reading up
 * to a point of damage, and random damage to every format. Picture supplies a colour gradient,
 * MeanDifference compares it with a decoded page through ToBgr24, Bmp with Put16 and Put32
 * assembles little-endian BMP files, and TwoPageTiff writes a TIFF to disk and returns its bytes.
 * DecodeImage is expected to give either pages or an error, never both.
 */
#include "recognition/image_files.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "support/temp_dir.h"

namespace dapan::recognition {
namespace {

using dapan::testing::TempDir;

// A small colour picture: distinct blue, green and red so a swapped order shows.
Image Picture(int w = 41, int h = 29) {
  Image image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = image.Row(y) + 3 * x;
      // In the 64-wide picture x · 6 passes 255 at x = 43 and wraps through the cast. Red stays
      // between 90 and 200 for every size used.
      p[0] = static_cast<std::uint8_t>(x * 6);
      p[1] = static_cast<std::uint8_t>(y * 8);
      p[2] = static_cast<std::uint8_t>(200 - x - y);
    }
  }
  return image;
}

double MeanDifference(const Image& a, const Page& b) {
  // The page may be in any format. It is converted first and must be at least as large as the
  // picture.
  const Image bb = ToBgr24(b.view());
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width() * 3; ++x) sum += std::abs(a.Row(y)[x] - bb.Row(y)[x]);
  }
  // This is the mean absolute difference per byte, so 0 means identical and the JPEG bound of 8 is
  // an average per channel.
  return sum / (a.width() * a.height() * 3);
}

TEST(ImageFiles, PngRoundTripIsExact) {
  const Image image = Picture();
  const EncodedImage png = EncodePng(image);
  ASSERT_TRUE(png.ok()) << png.error.Text();
  const DecodedImage decoded = DecodeImage(png.bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error.Text();
  ASSERT_EQ(decoded.pages.size(), 1u);
  EXPECT_EQ(decoded.pages[0].width, 41);
  EXPECT_EQ(decoded.pages[0].height, 29);
  EXPECT_EQ(MeanDifference(image, decoded.pages[0]), 0);
}

TEST(ImageFiles, JpegRoundTripIsClose) {
  const Image image = Picture(64, 48);
  for (const int quality : {75, 95}) {
    const EncodedImage jpeg = EncodeJpeg(image, quality);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error.Text();
    const DecodedImage decoded = DecodeImage(jpeg.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error.Text();
    // Colour detail is subsampled; a swapped channel order would be off by far more.
    EXPECT_LT(MeanDifference(image, decoded.pages[0]), 8.0) << quality;
  }
  EXPECT_LT(EncodeJpeg(image, 30).bytes.size(), EncodeJpeg(image, 95).bytes.size());
  EXPECT_FALSE(EncodeJpeg(Image(), 75).ok());
}

TEST(ImageFiles, WriteReplacesTheFileWholeOrNotAtAll) {
  TempDir dir;
  const EncodedImage jpeg = EncodeJpeg(Picture(), 75);
  // WriteImageFile returns an error that tests false on success.
  EXPECT_FALSE(WriteImageFile(dir / "a.jpg", jpeg)) << "written";
  EXPECT_TRUE(ReadImageFile(dir / "a.jpg").ok());
  EXPECT_EQ(WriteImageFile(dir / "missing" / "a.jpg", jpeg).code, ErrorCode::kCannotWrite);
  // Only a.jpg may be in the folder, so no temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

TEST(ImageFiles, UnreadableFilesAreErrors) {
  TempDir dir;
  EXPECT_FALSE(ReadImageFile(dir / "none.png").ok());
  // A directory is not a readable image file.
  EXPECT_FALSE(ReadImageFile(dir.path()).ok());
  dapan::testing::WriteFile(dir / "empty.jpg", "");
  // An empty file and a file with no known signature each get their own message, compared word for
  // word.
  EXPECT_EQ(ReadImageFile(dir / "empty.jpg").error.message, "빈 파일입니다");
  dapan::testing::WriteFile(dir / "text.png", "hello, not an image");
  EXPECT_EQ(ReadImageFile(dir / "text.png").error.message, "JPEG, PNG, TIFF, BMP 이미지가 아닙니다");
}

// ---- BMP, built byte by byte -----------------------------------------------------------------

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  // Stores the low byte first, which is how BMP headers store their numbers.
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

// A BMP with a 40-byte header; palette and masks go after it, pixel rows follow.
std::vector<std::uint8_t> Bmp(int w, int h, int bits, std::uint32_t compression,
                              const std::vector<std::uint8_t>& extra, const std::vector<std::uint8_t>& rows) {
  // The header is 14 bytes of file header plus a 40-byte info header. Fields not set here, such as
  // image size, resolution and palette count, stay zero.
  std::vector<std::uint8_t> b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  // Pixel data begins after the header and the extra bytes, which hold the palette or masks.
  Put32(b, 10, static_cast<std::uint32_t>(54 + extra.size()));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(w));
  // A negative height is stored as its two's complement, which marks a top-down file.
  Put32(b, 22, static_cast<std::uint32_t>(h));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<std::uint32_t>(bits));
  Put32(b, 30, compression);
  b.insert(b.end(), extra.begin(), extra.end());
  b.insert(b.end(), rows.begin(), rows.end());
  // The file size is written last, once the rows are appended.
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  return b;
}

TEST(Bmp, TwentyFourBitBottomUpAndTopDown) {
  // 2 × 2: rows padded to 8 bytes. Stored bottom row first.
  const std::vector<std::uint8_t> rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  const DecodedImage up = DecodeBmp(Bmp(2, 2, 24, 0, {}, rows));
  ASSERT_TRUE(up.ok()) << up.error.Text();
  const Page& p = up.pages[0];
  EXPECT_EQ(p.format, PixelFormat::kBgr24);
  EXPECT_EQ(p.pixels[0], 7);                       // top row = last stored row
  // The second output row begins at stride and holds the first stored row, which starts with 1.
  EXPECT_EQ(p.pixels[static_cast<std::size_t>(p.stride)], 1);
  const DecodedImage down = DecodeBmp(Bmp(2, -2, 24, 0, {}, rows));
  ASSERT_TRUE(down.ok()) << down.error.Text();
  EXPECT_EQ(down.pages[0].pixels[0], 1);
}

TEST(Bmp, PalettesAndBitFields) {
  // 1-bit, black and white palette: pixels 0 1 1 0 0 0 0 1 on one row.
  const DecodedImage one = DecodeBmp(Bmp(8, 1, 1, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {0x61, 0, 0, 0}));
  ASSERT_TRUE(one.ok()) << one.error.Text();
  EXPECT_EQ(one.pages[0].format, PixelFormat::kGray8) << "a grey palette gives a grey page";
  const std::vector<std::uint8_t> expected = {0, 255, 255, 0, 0, 0, 0, 255};
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), one.pages[0].pixels.begin()));

  // 4-bit with a colour palette: index 1 is pure red.
  const DecodedImage four = DecodeBmp(Bmp(2, 1, 4, 0, {0, 0, 0, 0, 0, 0, 255, 0}, {0x10, 0, 0, 0}));
  ASSERT_TRUE(four.ok()) << four.error.Text();
  EXPECT_EQ(four.pages[0].format, PixelFormat::kBgr24);
  EXPECT_EQ(four.pages[0].pixels[2], 255);
  EXPECT_EQ(four.pages[0].pixels[3 + 2], 0);

  // 16-bit 5-6-5 bit fields: one white and one pure green pixel.
  std::vector<std::uint8_t> masks(12);
  Put32(masks, 0, 0xF800);
  Put32(masks, 4, 0x07E0);
  Put32(masks, 8, 0x001F);
  // Compression 3 means bit fields, with the three masks after the header. The bytes FF FF read as
  // 0xFFFF with all fields full, and E0 07 read as 0x07E0, the green mask alone.
  const DecodedImage sixteen = DecodeBmp(Bmp(2, 1, 16, 3, masks, {0xFF, 0xFF, 0xE0, 0x07}));
  ASSERT_TRUE(sixteen.ok()) << sixteen.error.Text();
  const std::vector<std::uint8_t> bgr = {255, 255, 255, 0, 255, 0};
  EXPECT_TRUE(std::equal(bgr.begin(), bgr.end(), sixteen.pages[0].pixels.begin()));

  // 32-bit without masks: blue, green, red, unused.
  const DecodedImage thirty_two = DecodeBmp(Bmp(1, 1, 32, 0, {}, {10, 20, 30, 99}));
  ASSERT_TRUE(thirty_two.ok()) << thirty_two.error.Text();
  EXPECT_EQ(thirty_two.pages[0].pixels[0], 10);
  EXPECT_EQ(thirty_two.pages[0].pixels[2], 30);
}

TEST(Bmp, DamagedOrUnsupportedFilesAreErrors) {
  const std::vector<std::uint8_t> rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  std::vector<std::uint8_t> truncated = Bmp(2, 2, 24, 0, {}, rows);
  // Being one byte short of the last row is enough to be reported as truncated.
  truncated.resize(truncated.size() - 1);
  EXPECT_NE(DecodeBmp(truncated).error.Text().find("잘렸습니다"), std::string::npos);
  // Compression 1, a 2-bit depth and a width of 70000 are each rejected with a message the test
  // finds by a fragment.
  EXPECT_NE(DecodeBmp(Bmp(2, 2, 8, 1, {}, rows)).error.Text().find("압축된 BMP"), std::string::npos);
  EXPECT_NE(DecodeBmp(Bmp(2, 2, 2, 0, {}, rows)).error.Text().find("2비트"), std::string::npos);
  EXPECT_NE(DecodeBmp(Bmp(70000, 2, 24, 0, {}, rows)).error.Text().find("너무 큽니다"), std::string::npos);
  // A zero width fails, and so does a file cut to 30 bytes, which ends inside the info header.
  EXPECT_FALSE(DecodeBmp(Bmp(0, 2, 24, 0, {}, rows)).ok());
  std::vector<std::uint8_t> header_only = Bmp(2, 2, 24, 0, {}, rows);
  header_only.resize(30);
  EXPECT_FALSE(DecodeBmp(header_only).ok());
}

// ---- TIFF, written with libtiff ---------------------------------------------------------------

// Two pages: a 1-bit fax (group 4) page with black on its left half, then an 8-bit grey page.
std::vector<std::uint8_t> TwoPageTiff(const std::filesystem::path& file) {
  // The first page uses one strip of CCITT group 4 with min-is-white, so set bits are black. The
  // second page is grey, LZW-compressed and min-is-black.
  TIFF* tif = TIFFOpen(file.c_str(), "w");
  const int w = 100, h = 40;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
  // Each row is 13 bytes, and the first 50 bits are set, which is black on the left half.
  std::vector<std::uint8_t> row((w + 7) / 8, 0);
  for (int x = 0; x < w / 2; ++x) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  for (int y = 0; y < h; ++y) TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0);
  // This closes the first directory, and TIFFClose writes the second page's directory.
  TIFFWriteDirectory(tif);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 30);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 20);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 20);
  std::vector<std::uint8_t> grey(30, 77);
  for (int y = 0; y < 20; ++y) TIFFWriteScanline(tif, grey.data(), static_cast<std::uint32_t>(y), 0);
  TIFFClose(tif);
  const std::string bytes = dapan::testing::ReadFile(file);
  return {bytes.begin(), bytes.end()};
}

TEST(Tiff, EveryPageIncludingFaxPages) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = TwoPageTiff(dir / "two.tif");
  const DecodedImage decoded = DecodeImage(bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error.Text();
  ASSERT_EQ(decoded.pages.size(), 2u);
  const Page& fax = decoded.pages[0];
  EXPECT_EQ(fax.format, PixelFormat::kBilevel);
  const Image fax_bgr = ToBgr24(fax.view());
  // Pixel 60 lies in the right half, where the bits are unset, so it is white.
  EXPECT_EQ(fax_bgr.Row(5)[0], 0) << "black (set bits of a min-is-white page) on the left";
  EXPECT_EQ(fax_bgr.Row(5)[3 * 60], 255);
  const Page& grey = decoded.pages[1];
  EXPECT_EQ(grey.format, PixelFormat::kGray8);
  EXPECT_EQ(grey.width, 30);
  EXPECT_EQ(grey.pixels[0], 77);
}

TEST(Tiff, TruncatedFilesAreErrors) {
  TempDir dir;
  std::vector<std::uint8_t> bytes = TwoPageTiff(dir / "two.tif");
  // The cuts fall after the 8-byte header, at 20 bytes, at half, and 10 bytes short of the end.
  // Each must fail with no pages, because whole-file decoding gives all pages or none.
  for (const std::size_t keep : {std::size_t{8}, std::size_t{20}, bytes.size() / 2, bytes.size() - 10}) {
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(keep));
    const DecodedImage decoded = DecodeImage(cut);
    EXPECT_FALSE(decoded.ok()) << keep;
    EXPECT_TRUE(decoded.pages.empty());
  }
}

TEST(Tiff, PagesOneAtATimeUpToTheDamage) {
  TempDir dir;
  std::vector<std::uint8_t> bytes = TwoPageTiff(dir / "two.tif");
  {
    // The reader works on bytes in memory. Next fills the page and returns true for each page, a
    // false with no error marks the clean end, and pages_read counts the pages given.
    TiffPageReader reader(bytes);
    Page page;
    ASSERT_TRUE(reader.Next(page)) << reader.error().Text();
    EXPECT_EQ(page.format, PixelFormat::kBilevel);
    ASSERT_TRUE(reader.Next(page)) << reader.error().Text();
    EXPECT_EQ(page.width, 30);
    EXPECT_FALSE(reader.Next(page));
    EXPECT_FALSE(reader.error()) << reader.error().Text();
    EXPECT_EQ(reader.pages_read(), 2);
  }
  // Cut inside the second page's directory: the first page is still given.
  bytes.resize(bytes.size() - 10);
  dapan::testing::WriteFile(dir / "cut.tif", std::string(bytes.begin(), bytes.end()));
  ImageFilePages pages(dir / "cut.tif");
  Page page;
  ASSERT_TRUE(pages.Next(page)) << pages.error().Text();
  EXPECT_EQ(page.width, 100);
  EXPECT_FALSE(pages.Next(page));
  // Here the false comes with an error, which tells damage apart from a normal end.
  EXPECT_TRUE(pages.error());
  EXPECT_EQ(pages.pages_read(), 1);
  EXPECT_FALSE(DecodeImage(bytes).ok()) << "decoding the whole file at once fails";
}

TEST(ImageFiles, TruncatedJpegAndPngAreErrors) {
  const Image image = Picture(64, 48);
  for (const EncodedImage& encoded : {EncodeJpeg(image, 75), EncodePng(image)}) {
    // (A PNG cut inside its 12-byte end chunk still holds the whole picture and is read.)
    for (const std::size_t keep : {std::size_t{4}, std::size_t{40}, encoded.bytes.size() / 2, encoded.bytes.size() - 14}) {
      const std::vector<std::uint8_t> cut(encoded.bytes.begin(), encoded.bytes.begin() + static_cast<long>(keep));
      const DecodedImage decoded = DecodeImage(cut);
      EXPECT_FALSE(decoded.ok()) << keep << " of " << encoded.bytes.size();
    }
  }
}

// Damaged copies of valid files of every format: each must decode or fail, never crash (the
// sanitized run of this test checks for reads outside the buffers).
TEST(ImageFiles, DamagedBytesNeverCrash) {
  TempDir dir;
  const Image image = Picture(24, 16);
  // One file per format: JPEG, PNG, the two-page TIFF and an 8-bit BMP whose 16 extra bytes form a
  // four-entry palette.
  std::vector<std::vector<std::uint8_t>> files = {EncodeJpeg(image, 75).bytes, EncodePng(image).bytes,
                                                  TwoPageTiff(dir / "two.tif")};
  const std::vector<std::uint8_t> rows(16, 0x5A);
  files.push_back(Bmp(4, 2, 8, 0, std::vector<std::uint8_t>(16, 0x80), rows));
  // A fixed seed makes the damage the same on every run.
  std::mt19937 random(7);
  int decoded = 0;
  for (const auto& original : files) {
    for (int round = 0; round < 150; ++round) {
      std::vector<std::uint8_t> bytes = original;
      // Each copy gets between 1 and 8 random byte changes, with 150 copies per format.
      const int changes = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < changes; ++i) {
        // Keep the signature so the format's own decoder gets the damage.
        const std::size_t at = 4 + random() % (bytes.size() - 4);
        bytes[at] = static_cast<std::uint8_t>(random());
      }
      // Every fifth round also cuts the file to between 4 and size − 1 bytes.
      if (round % 5 == 0) bytes.resize(4 + random() % (bytes.size() - 4));
      const DecodedImage result = DecodeImage(bytes);
      if (result.ok()) {
        ++decoded;
        EXPECT_FALSE(result.pages.empty());
      } else {
        EXPECT_TRUE(result.pages.empty());
      }
    }
  }
  // At least one damaged copy must still decode, so the run is not made of failures alone.
  EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace dapan::recognition
