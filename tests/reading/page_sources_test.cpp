/*
 * Tests the page sources behind reading: how they are listed (SANE scanners first, then the
 * image-file source), how source options and the chosen scanner are kept in the settings file, the
 * file source, and scanning through SANE's test backend. SaneTestScanner sets up that backend with
 * a configuration for each test. ListPageSources, OpenPageSource and Next are then called against
 * it. One test checks every kind of frame against what scanimage writes for the same
 * configuration.
 */
#include "reading/page_sources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "../support/temp_dir.h"
#include "base/settings_file.h"
#include "recognition/image_files.h"
#include "sane_test_scanner.h"

// The leak checker of the sanitized tests: SANE's test backend loses a 64 kB reader buffer when
// a finished scan is cancelled (scanimage does the same); that is not ours to mend.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsane-test.so\n"; }

namespace dapan::reading {
namespace {

namespace fs = std::filesystem;
using dapan::testing::SaneTestScanner;
using dapan::testing::TempDir;
using recognition::Page;
using recognition::PixelFormat;

// Collects at most limit pages, so a source that keeps delivering cannot hang the test.
std::vector<SourcePage> ReadAll(PageSource& source, int limit = 50) {
  std::vector<SourcePage> pages;
  while (static_cast<int>(pages.size()) < limit) {
    // An empty result ends the source, after the last page or after a cancel.
    std::optional<SourcePage> page = source.Next();
    if (!page) break;
    pages.push_back(std::move(*page));
  }
  return pages;
}

// Finds the scanner by device name among the listed sources. When it is missing, the failure is
// recorded and an empty info is returned, so the open that follows fails as well.
PageSourceInfo TestScanner(const std::string& device = "test:0") {
  const Result<std::vector<PageSourceInfo>> sources = ListPageSources();
  for (const PageSourceInfo& info : sources.value) {
    if (info.device_name == device) return info;
  }
  ADD_FAILURE() << "no SANE test scanner " << device << " (" << sources.error.Text() << ")";
  return {};
}

// Uses EXPECT rather than ASSERT because ASSERT can only return from void functions; callers
// ASSERT the pointer themselves.
std::unique_ptr<PageSource> OpenScanner(const SourceOptions& options) {
  Result<std::unique_ptr<PageSource>> opened = OpenPageSource(TestScanner(), options);
  EXPECT_TRUE(opened.value) << opened.error.Text();
  return std::move(opened.value);
}

TEST(PathList, RoundTripsAwkwardNames) {
  const std::vector<fs::path> paths = {"/scans/2학년 1반", "/a\"b\\c.tif", "relative.pdf", "/x y/z  .png"};
  // Joining and then splitting gives back paths with spaces, quotes, backslashes and Korean text
  // unchanged.
  EXPECT_EQ(SplitPathList(JoinPathList(paths)), paths);
  // Each path is written in double quotes.
  EXPECT_EQ(JoinPathList({"/a b"}), "\"/a b\"");
  EXPECT_TRUE(SplitPathList("").empty());
  // Text with no quoted path yields no paths.
  EXPECT_TRUE(SplitPathList("garbage without quotes").empty());
  // A value cut short keeps what is whole.
  EXPECT_EQ(SplitPathList("\"/one\" \"/tw"), (std::vector<fs::path>{"/one", "/tw"}));
}

TEST(SourceSettings, DefaultsRoundTripAndRememberedIdentity) {
  TempDir dir;
  const SettingsFile settings(dir / "dapan.ini");
  // A settings file with nothing written yields the default options and no remembered name.
  const SourceOptions defaults = ReadSourceOptions(settings);
  EXPECT_EQ(defaults, SourceOptions{});
  EXPECT_EQ(RememberedSourceName(settings), "");

  SourceOptions options;
  options.resolution_dpi = 300;
  options.mode = "Gray";
  options.feeder = false;
  // Paths with a space and with quotes go through the quoted path list.
  options.files = {dir / "스캔 폴더", dir / "one \"quoted\".pdf"};
  WriteSourceOptions(settings, options);
  EXPECT_EQ(ReadSourceOptions(settings), options);

  PageSourceInfo info;
  info.product_name = "Canon DR-C225";
  info.manufacturer = "Canon";
  info.product_family = "sheetfed scanner";
  info.version_info = "canon_dr, SANE 1.1.1";
  info.device_name = "canon_dr:libusb:001:004";
  // RememberSource keeps the product name together with the make, family and version details.
  RememberSource(settings, info);
  EXPECT_EQ(RememberedSourceName(settings), "Canon DR-C225");
  EXPECT_EQ(settings.ReadSetting(settings::kManufacturer, ""), "Canon");
  EXPECT_EQ(settings.ReadSetting(settings::kProductFamily, ""), "sheetfed scanner");
  EXPECT_EQ(settings.ReadSetting(settings::kVersionInfo, ""), "canon_dr, SANE 1.1.1");

  // A resolution that is no number keeps the default.
  settings.WriteSetting(settings::kSourceResolution, "abc");
  // 200 is the default resolution.
  EXPECT_EQ(ReadSourceOptions(settings).resolution_dpi, 200);
}

TEST(FileSource, DeliversThePagesAndStopsWhenCancelled) {
  TempDir dir;
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    // A write that works returns no error.
    ASSERT_FALSE(recognition::WriteImageFile(dir / name, recognition::EncodePng(recognition::Image(30, 20))));
  }
  SourceOptions options;
  options.files = {dir.path()};
  std::unique_ptr<PageSource> source = OpenPageSource(PageSourceInfo::ImageFiles(), options).value;
  ASSERT_TRUE(source);
  EXPECT_FALSE(source->MovesPaper());
  std::optional<SourcePage> first = source->Next();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->file.filename(), "a.png");
  EXPECT_EQ(first->image.width, 30);
  // Cancelling after the first page ends the source without setting an error.
  source->Cancel();
  EXPECT_FALSE(source->Next());
  EXPECT_FALSE(source->error());

  // A fresh source on the same folder gives all three pages.
  source = OpenPageSource(PageSourceInfo::ImageFiles(), options).value;
  ASSERT_TRUE(source);
  EXPECT_EQ(ReadAll(*source).size(), 3u);

  options.files.clear();
  // An empty list fails at open with a message, rather than giving a source that yields nothing.
  const Result<std::unique_ptr<PageSource>> nothing = OpenPageSource(PageSourceInfo::ImageFiles(), options);
  EXPECT_FALSE(nothing.value);
  EXPECT_EQ(nothing.error.message, "읽을 파일이나 폴더를 고르지 않았습니다");
}

TEST(SaneSources, ListsTheScannersThenTheFileSource) {
  // With no extra settings the test backend offers two devices, test:0 and test:1.
  SaneTestScanner scanner;
  const Result<std::vector<PageSourceInfo>> listed = ListPageSources();
  EXPECT_FALSE(listed.error) << listed.error.Text();
  const std::vector<PageSourceInfo>& sources = listed.value;
  ASSERT_EQ(sources.size(), 3u);
  // Two scanners of one make and model are told apart by their device names.
  EXPECT_EQ(sources[0].product_name, "Noname frontend-tester (test:0)");
  EXPECT_EQ(sources[1].product_name, "Noname frontend-tester (test:1)");
  EXPECT_EQ(sources[0].kind, PageSourceInfo::Kind::kScanner);
  EXPECT_EQ(sources[0].manufacturer, "Noname");
  EXPECT_EQ(sources[0].product_family, "virtual device");
  EXPECT_EQ(sources[0].device_name, "test:0");
  EXPECT_TRUE(sources[0].version_info.starts_with("test, SANE 1.")) << sources[0].version_info;
  // The image-file source comes after the scanners.
  EXPECT_EQ(sources[2], PageSourceInfo::ImageFiles());
  EXPECT_EQ(sources[2].product_name, "이미지 파일");
  EXPECT_EQ(FindPageSource(sources, "Noname frontend-tester (test:1)")->device_name, "test:1");
  // With two devices, the plain make and model names neither of them, so the lookup finds nothing.
  EXPECT_FALSE(FindPageSource(sources, "Noname frontend-tester"));
}

TEST(SaneSources, OneScannerIsNamedByMakeAndModel) {
  // With a single device, its name carries no device suffix.
  SaneTestScanner scanner("number_of_devices 1\n");
  const std::vector<PageSourceInfo> sources = ListPageSources().value;
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].product_name, "Noname frontend-tester");
}

TEST(SaneSources, NoScannerLeavesTheFileSource) {
  // No backend at all is not an error: the file source is still listed.
  SaneTestScanner none("", SaneTestScanner::Backends::kNone);
  const Result<std::vector<PageSourceInfo>> listed = ListPageSources();
  EXPECT_FALSE(listed.error) << listed.error.Text();
  const std::vector<PageSourceInfo>& sources = listed.value;
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].kind, PageSourceInfo::Kind::kImageFiles);
}

TEST(SaneSources, CapabilitiesOfTheTestScanner) {
  SaneTestScanner scanner;
  const ScannerCapabilities caps = QueryScannerCapabilities(TestScanner());
  EXPECT_FALSE(caps.error) << caps.error.Text();
  EXPECT_EQ(caps.modes, (std::vector<std::string>{"Gray", "Color"}));
  EXPECT_TRUE(caps.has_feeder);
  EXPECT_TRUE(caps.has_flatbed);
  // A range of 1..1200 DPI offers the usual steps.
  EXPECT_EQ(caps.resolutions, (std::vector<int>{75, 100, 150, 200, 240, 300, 400, 600}));

  PageSourceInfo gone = TestScanner();
  gone.device_name = "test:9";
  // A device the backend does not offer cannot be opened; the error gives that device name in
  // where.
  const Error unasked = QueryScannerCapabilities(gone).error;
  EXPECT_TRUE(unasked.message.starts_with("스캐너를 열 수 없습니다")) << unasked.Text();
  EXPECT_EQ(unasked.where, "test:9");
}

TEST(SaneScanning, FeederDeliversPagesUntilItIsEmpty) {
  SaneTestScanner scanner;
  SourceOptions options;
  options.resolution_dpi = 25;
  options.feeder = true;
  // Feeder on, at 25 DPI to keep the pages small.
  std::unique_ptr<PageSource> source = OpenScanner(options);
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->MovesPaper());
  const std::vector<SourcePage> pages = ReadAll(*source);
  // The test feeder holds 10 sheets; the empty feeder after them is the normal end.
  ASSERT_EQ(pages.size(), 10u);
  EXPECT_FALSE(source->error()) << source->error().Text();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].page, static_cast<int>(i) + 1);
    EXPECT_TRUE(pages[i].ok());
    // 80 × 100 mm at 25 DPI, colour unless asked otherwise.
    EXPECT_EQ(pages[i].image.width, 78);
    EXPECT_EQ(pages[i].image.height, 98);
    EXPECT_EQ(pages[i].image.format, PixelFormat::kBgr24);
  }
  // Once the feeder is empty, Next stays empty.
  EXPECT_FALSE(source->Next());
}

TEST(SaneScanning, FlatbedDeliversOnePage) {
  SaneTestScanner scanner;
  SourceOptions options;
  options.resolution_dpi = 50;
  options.mode = "Gray";
  options.feeder = false;
  std::unique_ptr<PageSource> source = OpenScanner(options);
  ASSERT_TRUE(source);
  // With the feeder off, the scanner does not move paper.
  EXPECT_FALSE(source->MovesPaper());
  const std::vector<SourcePage> pages = ReadAll(*source);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].image.format, PixelFormat::kGray8);
  EXPECT_EQ(pages[0].image.width, 157);  // 80 mm at 50 DPI
  EXPECT_FALSE(source->error()) << source->error().Text();
}

// A page as SANE's own scanimage writes it (PNM), expanded to blue, green, red rows.
struct Pnm {
  int width = 0;
  int height = 0;
  // Three bytes per pixel in blue, green, red order, row after row.
  std::vector<std::uint8_t> bgr;
};

// Reads a binary PNM header (magic, width, height and, except for P4, maxval), skipping blanks and
// # comments, then expands the samples.
Pnm ParsePnm(const std::string& data) {
  Pnm pnm;
  std::size_t pos = 0;
  // Returns the next blank-separated word, skipping any comment that starts with # up to the end
  // of its line.
  auto token = [&]() {
    for (;;) {
      while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
      if (pos < data.size() && data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
        continue;
      }
      break;
    }
    const std::size_t start = pos;
    while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    return data.substr(start, pos - start);
  };
  const std::string magic = token();
  pnm.width = std::stoi(token());
  pnm.height = std::stoi(token());
  const int maxval = magic == "P4" ? 1 : std::stoi(token());
  ++pos;  // the one blank before the samples
  const auto* in = reinterpret_cast<const std::uint8_t*>(data.data() + pos);
  // A maxval above 255 means two bytes per sample.
  const int bytes_per_sample = maxval > 255 ? 2 : 1;
  for (int y = 0; y < pnm.height; ++y) {
    for (int x = 0; x < pnm.width; ++x) {
      std::uint8_t rgb[3];
      if (magic == "P4") {
        // P4 packs 8 pixels per byte, with each row padded to a whole byte. A 10-pixel row takes 2
        // bytes, and pixel 9 is bit 6 of the second byte.
        const int bytes_per_row = (pnm.width + 7) / 8;
        // A set bit is black.
        const bool black = (in[y * bytes_per_row + x / 8] >> (7 - x % 8)) & 1;
        rgb[0] = rgb[1] = rgb[2] = black ? 0 : 255;
      } else {
        const int channels = magic == "P6" ? 3 : 1;
        for (int c = 0; c < 3; ++c) {
          const std::size_t index =
              (static_cast<std::size_t>(y * pnm.width + x) * channels + (channels == 3 ? c : 0)) * bytes_per_sample;
          rgb[c] = in[index];  // big-endian: the high byte first
        }
      }
      // Pushed in blue, green, red order, to match the BGR rows the scanned page is expanded to.
      pnm.bgr.insert(pnm.bgr.end(), {rgb[2], rgb[1], rgb[0]});
    }
  }
  return pnm;
}

// Runs scanimage on test:0 with the given options and returns what it writes. Errors are thrown
// away, and a failed start gives an empty string.
std::string Scanimage(const std::string& arguments) {
  std::string output;
  FILE* pipe = ::popen(("scanimage -d test:0 --format=pnm " + arguments + " 2>/dev/null").c_str(), "r");
  if (!pipe) return output;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

TEST(SaneScanning, FramesOfEveryKindMatchScanimage) {
  struct Case {
    const char* what;
    const char* conf;
    const char* mode;
    PixelFormat format;
    // Pixels per line that the backend drops. The reference scan is compared only up to our width.
    int lost_pixels = 0;  // ppl-loss
  };
  const Case cases[] = {
      {"grey", "depth 8\n", "Gray", PixelFormat::kGray8},
      {"grey, 16 bits", "depth 16\n", "Gray", PixelFormat::kGray8},
      {"lineart", "depth 1\n", "Gray", PixelFormat::kBilevel},
      {"colour", "depth 8\n", "Color", PixelFormat::kBgr24},
      {"colour, 16 bits", "depth 16\n", "Color", PixelFormat::kBgr24},
      {"colour in three passes", "three-pass true\n", "Color", PixelFormat::kBgr24},
      {"three passes, blue first", "three-pass true\nthree-pass-order BGR\n", "Color", PixelFormat::kBgr24},
      // Lines 5 pixels shorter than their bytes: scanimage writes the padding as pixels, so the
      // reference is the same scan without it, cut to our width.
      {"padded lines", "ppl-loss 5\n", "Color", PixelFormat::kBgr24, 5},
      {"unknown height", "hand-scanner true\n", "Gray", PixelFormat::kGray8},
      {"grid, lineart", "depth 1\ntest-picture \"Grid\"\n", "Gray", PixelFormat::kBilevel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets up the test backend anew: the colour pattern picture plus the case's own
    // settings.
    SaneTestScanner scanner(std::string("test-picture \"Color pattern\"\n") + c.conf);
    SourceOptions options;
    options.resolution_dpi = 30;
    options.mode = c.mode;
    options.feeder = false;
    std::unique_ptr<PageSource> source = OpenScanner(options);
    ASSERT_TRUE(source);
    const std::vector<SourcePage> pages = ReadAll(*source);
    ASSERT_EQ(pages.size(), 1u) << source->error().Text();
    const Page& page = pages[0].image;
    // Sixteen-bit scans are expected as 8-bit formats, and lineart as bilevel.
    EXPECT_EQ(page.format, c.format);

    // For padded lines, the reference is scanned with the padding setting removed.
    if (c.lost_pixels) scanner.Configure("test-picture \"Color pattern\"\n");
    const Pnm reference = ParsePnm(Scanimage(std::string("--resolution 30 --mode ") + c.mode));
    ASSERT_EQ(page.width, reference.width - c.lost_pixels);
    ASSERT_EQ(page.height, reference.height);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(page.width) * 3);
    int differing_rows = 0;
    for (int y = 0; y < page.height; ++y) {
      recognition::ExpandRowToBgr24(page.view(), y, row.data());
      // Compares our row with the start of the reference row. The reference's full width sets the
      // row offset, so extra reference pixels at the end of a row are ignored.
      if (!std::equal(row.begin(), row.end(), reference.bgr.begin() + static_cast<std::ptrdiff_t>(y) * reference.width * 3)) {
        ++differing_rows;
      }
    }
    EXPECT_EQ(differing_rows, 0);
  }
}

// A scanner that fails in the middle of a page (the test backend's "read-status-code") is not
// tested here: the backend cancels its reader thread asynchronously, and a cancel that lands
// while the reader is inside malloc leaves the allocator locked, so the test hangs now and then.
TEST(SaneScanning, AScannerThatCannotBeOpenedSaysWhy) {
  SaneTestScanner scanner;
  SourceOptions options;
  options.resolution_dpi = 25;
  PageSourceInfo gone = TestScanner();
  // test:7 is not a device the backend offers.
  gone.device_name = "test:7";
  const Result<std::unique_ptr<PageSource>> opened = OpenPageSource(gone, options);
  EXPECT_FALSE(opened.value);
  const Error& error = opened.error;
  EXPECT_EQ(error.code, ErrorCode::kDevice);
  // The message names the scanner by its listed product name, while where holds the device that
  // was asked for.
  EXPECT_TRUE(error.message.starts_with("스캐너를 열 수 없습니다 (Noname frontend-tester (test:0)): ")) << error.Text();
  EXPECT_EQ(error.where, "test:7");
}

TEST(SaneScanning, CancelStopsAPageBeingRead) {
  // The scanner waits 200 ms after every 64 kB: a colour page at 300 DPI (3.3 MB) takes 10 s.
  SaneTestScanner scanner("read-delay true\nread-delay-duration 200000\n");
  SourceOptions options;
  options.resolution_dpi = 300;
  options.mode = "Color";
  std::unique_ptr<PageSource> source = OpenScanner(options);
  ASSERT_TRUE(source);
  // Next runs on another thread, so Cancel can be called while a page is being read.
  std::future<std::optional<SourcePage>> next = std::async(std::launch::async, [&] { return source->Next(); });
  // 100 ms lets the read start before it is cancelled.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto cancelled = std::chrono::steady_clock::now();
  source->Cancel();
  // Eight seconds is less than the ten a whole page would take, so reaching ready means the cancel
  // cut the read short.
  ASSERT_EQ(next.wait_for(std::chrono::seconds(8)), std::future_status::ready);
  std::printf("Cancel to the end of Next: %.0f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cancelled).count());
  // A cancelled read returns no page and sets no error, and the source stays finished.
  EXPECT_FALSE(next.get());
  EXPECT_FALSE(source->error()) << source->error().Text();
  EXPECT_FALSE(source->Next());
}

}  // namespace
}  // namespace dapan::reading
