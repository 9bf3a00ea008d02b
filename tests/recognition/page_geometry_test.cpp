/*
 * Checks how page geometry is measured and used. FindMarkRow finds a row of timing marks anywhere
 * in a top band, and MeasurePageGeometry turns that row into a skew, a single scale and an offset,
 * or a reason the page cannot be read. BuildMeasuredGrid then places the answer cells along the
 * turned page. Mark rows drawn by DrawMarks test the measuring, while rendered sheets passed
 * through RecognizeSheet test that turned, scaled and shifted pages decode exactly or are rejected
 * with a reason. Sample scans test that straight pages give exactly what PlainRecognition, the
 * reading without measurement, gives.
 */
#include "recognition/page_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "recognition/halve.h"
#include "recognition/image_files.h"
#include "recognition/problem_list.h"
#include "recognition/sampling.h"
#include "recognition/sheet_recognition.h"
#include "recognition/sheet_renderer.h"
#include "synthetic.h"

namespace dapan::recognition {
namespace {

using testing::SyntheticSheet;

// 29 marks of a sheet turned counter-clockwise by `degrees` about (400, 450), scaled from the
// top left corner and shifted, drawn with area coverage so that edges are grey as on a scan.
// A straight, unscaled sheet is SyntheticSheet's: marks 10 × 14 on rows 17..30.
struct Placement {
  double degrees = 0;
  double scale = 1;
  double dx = 0;
  // dx and dy are in straight-sheet pixels and are applied before scaling, since DrawMarks divides
  // by the scale before subtracting them.
  double dy = 0;
};

Image DrawMarks(const Placement& p, int moved_mark = 0, double moved_x = 0, double moved_y = 0) {
  // The image is 800 × 900 times the scale, rounded, so a scale of 0.97 gives 776 × 873.
  const int w = static_cast<int>(std::lround(800 * p.scale)), h = static_cast<int>(std::lround(900 * p.scale));
  Image image(w, h);
  const double a = p.degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  for (int y = 0; y < std::min(h, 120); ++y) {
    for (int x = 0; x < w; ++x) {
      int covered = 0;
      // Each pixel takes 4 × 4 samples, and the grey is 255 − covered · 255 / 16, so 8 of 16
      // samples inside a mark give 128.
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          // Back to the straight sheet: unscale, unshift, turn back about the centre.
          const double px = (x + (sx + 0.5) / 4) / p.scale - p.dx - 400, py = (y + (sy + 0.5) / 4) / p.scale - p.dy - 450;
          const double ux = c * px - s * py + 400, uy = s * px + c * py + 450;
          for (int k = 1; k <= 29; ++k) {
            // Only moved_mark is displaced. The default of 0 moves none, since marks are numbered
            // from 1.
            const double left = SyntheticSheet::MarkLeft(k) + (k == moved_mark ? moved_x : 0);
            const double top = 17 + (k == moved_mark ? moved_y : 0);
            if (ux >= left && ux < left + 10 && uy >= top && uy < top + 14) {
              ++covered;
              break;
            }
          }
        }
      }
      const auto v = static_cast<std::uint8_t>(255 - covered * 255 / 16);
      std::uint8_t* px = image.Row(y) + 3 * x;
      px[0] = px[1] = px[2] = v;
    }
  }
  return image;
}

// The offset is taken relative to image.width() − kMark1FromRight, so the width must be that of
// the drawn image.
PageGeometry Measure(const Image& image) { return MeasurePageGeometry(FindMarkRow(image), image.width()); }

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

TEST(PageGeometry, MeasuresTurnScaleAndOffsetOfTheMarkRow) {
  struct Case {
    const char* what;
    Placement p;
  };
  const Case cases[] = {
      {"straight", {}},
      {"turned 1° counter-clockwise", {1, 1, 0, 0}},
      {"turned 1° clockwise", {-1, 1, 0, 0}},
      {"turned 2°", {2, 1, 0, 0}},
      {"turned -2°", {-2, 1, 0, 0}},
      {"196 DPI", {0, 0.98, 0, 0}},
      {"scaled 0.97", {0, 0.97, 0, 0}},
      {"scaled 1.03", {0, 1.03, 0, 0}},
      {"shifted 20 left and 20 down", {0, 1, -20, 20}},
      {"turned, scaled and shifted", {1.5, 1.03, 10, 15}},
      {"turned the other way, shrunk, shifted up", {-2, 0.97, -15, -4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Image image = DrawMarks(c.p);
    const MarkTable row = FindMarkRow(image);
    ASSERT_EQ(row.count(), 29);
    const PageGeometry g = MeasurePageGeometry(row, image.width());
    EXPECT_TRUE(g.measured);
    EXPECT_TRUE(g.regular);
    EXPECT_EQ(g.problem, "");
    EXPECT_NEAR(g.skew, c.p.degrees, 0.05);
    EXPECT_NEAR(g.scale_x, c.p.scale, 0.002);
    // The row gives one scale, which is used for both directions.
    EXPECT_EQ(g.scale_y, g.scale_x);
    // Where mark 1's bottom middle lands, worked out independently: turn about the centre,
    // shift, then scale from the corner.
    const double a = c.p.degrees * std::numbers::pi / 180;
    const double x0 = 755 - 400, y0 = 31 - 450;  // the mark's bottom edge, one past row 30
    // This is the forward form of DrawMarks' inverse: turn by +a about the centre, add the shift,
    // then multiply by the scale. The −1 moves from the edge one past row 30 back to row 30.
    const double x = (std::cos(a) * x0 + std::sin(a) * y0 + 400 + c.p.dx) * c.p.scale;
    const double y = (-std::sin(a) * x0 + std::cos(a) * y0 + 450 + c.p.dy) * c.p.scale - 1;
    EXPECT_NEAR(g.offset_x, x - (image.width() - kMark1FromRight), 1.0);
    EXPECT_NEAR(g.offset_y, y - kMarkBaseline, 1.0);
    // A shift alone keeps a page straight, so the case shifted 20 left and 20 down expects true.
    EXPECT_EQ(IsStraight(g), c.p.degrees == 0 && c.p.scale == 1);
  }
}

TEST(PageGeometry, MarksThatCannotVouchForThePageGiveTheReason) {
  struct Case {
    const char* what;
    Placement p;
    int moved_mark;
    double moved_x, moved_y;
    std::string problem_start;
  };
  const Case cases[] = {
      {"turned 3° clockwise", {-3, 1, 0, 20}, 0, 0, 0, "기울어짐 3.0°"},
      {"turned 2.7° counter-clockwise", {2.7, 1, 0, 0}, 0, 0, 0, "기울어짐 2.7°"},
      {"scaled 0.93", {0, 0.93, 0, 0}, 0, 0, 0, "크기 93.0%"},
      {"scaled 1.07", {0, 1.07, 0, 0}, 0, 0, 0, "크기 107.0%"},
      {"one mark half a pitch off", {}, 12, 13, 0, "타이밍 마크 간격이 고르지 않음"},
      {"one mark lower than the rest", {}, 20, 0, 5, "타이밍 마크가 한 줄로 놓여 있지 않음"},
  };
  // In the test above, 2° and scales of 0.97 and 1.03 pass. Here 2.7°, 3°, 0.93 and 1.07 are
  // rejected, and each reason starts with the measured value to one decimal. Moving mark 12 by 13
  // pixels, half the 26-pixel pitch, breaks the even spacing, and moving mark 20 down 5 pixels
  // breaks the line. The page is still measured in every case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Image image = DrawMarks(c.p, c.moved_mark, c.moved_x, c.moved_y);
    const PageGeometry g = Measure(image);
    EXPECT_TRUE(g.measured);
    EXPECT_TRUE(StartsWith(g.problem, c.problem_start)) << g.problem;
  }
}

TEST(FindMarkRow, FindsWholeMarksAnywhereInTheTopBand) {
  struct Case {
    const char* what;
    int first_left;  // mark 29's left column; the others follow 26 apart
    int top;
    int expected;
  };
  // A mark must lie wholly inside the band. With top kRowBandBottom − 13 its last row is
  // kRowBandBottom itself, so it counts. With kRowBandBottom − 5 it runs 8 rows past the band and
  // nothing is found, and a mark touching the left edge is taken as cut.
  const Case cases[] = {
      {"where the timing strip looks", 22, 17, 29},
      {"below the strip", 22, 60, 29},
      {"the band's last rows", 22, kRowBandBottom - 13, 29},
      {"below the band", 22, kRowBandBottom - 5, 0},
      {"at the very top", 22, 0, 29},
      {"two columns from the left edge", 2, 17, 29},
      {"touching the left edge: cut, not taken", 0, 17, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image(800, 200);
    // Fill's bounds are inclusive, so each mark is 10 × 14 and its bottom row is top + 13.
    for (int k = 0; k < 29; ++k) testing::Fill(image, c.first_left + 26 * k, c.top, c.first_left + 26 * k + 9, c.top + 13);
    const MarkTable row = FindMarkRow(image);
    EXPECT_EQ(row.count(), c.expected);
    if (c.expected == 29) {
      EXPECT_EQ(row.mark(29).left, c.first_left);
      EXPECT_EQ(row.mark(1).bottom, c.top + 13);
    }
  }
  // Dark runs taller than a mark (a dark border, a bar) are not marks.
  Image tall(800, 200);
  // This 21 × 56 block is far taller than a 14-row mark.
  testing::Fill(tall, 100, 5, 120, 60);
  EXPECT_EQ(FindMarkRow(tall).count(), 0);
}

TEST(BuildMeasuredGrid, AStraightMeasuredPageGetsThePlainGrid) {
  SyntheticSheet sheet;
  MarkTable marks = FindTimingMarks(sheet.image());
  ASSERT_EQ(marks.count(), 29);
  const PageGeometry g = Measure(sheet.image());
  ASSERT_TRUE(IsStraight(g));
  // Three grid settings, the default among them, show that the match does not hold for one setting
  // only.
  for (const GridGeometry& settings : {GridGeometry{}, GridGeometry{17.5, 20}, GridGeometry{18.6, 31}}) {
    const CellGrid plain = BuildCellGrid(marks, settings);
    MarkTable measured_marks = marks;
    const CellGrid measured = BuildMeasuredGrid(measured_marks, g, settings);
    for (int m = 1; m <= 29; ++m) {
      // Measuring a straight page leaves the baselines exactly as FindTimingMarks set them.
      EXPECT_EQ(measured_marks.mark(m).baseline, marks.mark(m).baseline);
      for (int r = 0; r <= kCellRows; ++r) {
        const Cell& a = plain.cell(m, r);
        const Cell& b = measured.cell(m, r);
        EXPECT_EQ(std::tie(a.left, a.right, a.top, a.bottom), std::tie(b.left, b.right, b.top, b.bottom))
            << "mark " << m << " row " << r << " pitch " << settings.row_pitch;
      }
    }
  }
}

TEST(BuildMeasuredGrid, CellsFollowTheTurnedVertical) {
  // A page turned 2° counter-clockwise: going down the page moves right by tan 2° per row.
  const Image image = DrawMarks({2, 1, 0, 0});
  MarkTable marks = FindMarkRow(image);
  const PageGeometry g = MeasurePageGeometry(marks, image.width());
  const CellGrid grid = BuildMeasuredGrid(marks, g, GridGeometry{});
  // The expected horizontal shift between rows 1 and 45 is their offset difference times sin 2°,
  // and the vertical distance is that difference times cos 2°. The 5.5 terms cancel.
  const double down = (CellRowOffset(GridGeometry{}, 45) + 5.5);
  const Cell& first = grid.cell(15, 1);
  const Cell& last = grid.cell(15, 45);
  const double expected_dx = (down - CellRowOffset(GridGeometry{}, 1) - 5.5) * std::sin(2 * std::numbers::pi / 180);
  EXPECT_NEAR(last.left - first.left, expected_dx, 1.0);
  EXPECT_NEAR(last.top - first.top, (down - CellRowOffset(GridGeometry{}, 1) - 5.5) * std::cos(2 * std::numbers::pi / 180), 1.0);
  // Turning moves the cells but keeps their width equal to the mark's width.
  EXPECT_EQ(last.right - last.left, marks.mark(15).right - marks.mark(15).left);
}

// ---- Whole pages -------------------------------------------------------------------------------

SheetRecognition Recognize(const RenderOptions& options, std::uint32_t seed, DecodedSheet* truth = nullptr) {
  // The seed fixes both the random answers and the rendering, and truth receives what was drawn.
  RenderOptions o = options;
  o.seed = seed;
  const RenderedSheet sheet = RenderSheet(RandomSheetContent(seed), o);
  if (truth) *truth = sheet.truth;
  return RecognizeSheet(MakeAnalysisImage(AsPage(sheet.page)), RecognitionSettings{});
}

void ExpectSameSheet(const DecodedSheet& a, const DecodedSheet& b) {
  EXPECT_EQ(a.hakgwa, b.hakgwa);
  EXPECT_EQ(a.hak, b.hak);
  EXPECT_EQ(a.suhom, b.suhom);
  EXPECT_EQ(a.ungsi, b.ungsi);
  EXPECT_EQ(a.chul, b.chul);
  EXPECT_EQ(a.sex, b.sex);
  EXPECT_EQ(a.dong1, b.dong1);
  EXPECT_EQ(a.dong2, b.dong2);
  EXPECT_EQ(a.answers, b.answers);
}

TEST(RecognizeSheet, TurnedScaledAndShiftedPagesReadExactly) {
  // Pixels per inch divided by 25.4 gives pixels per millimetre.
  constexpr double kMm = kRenderDpi / 25.4;  // scanner pixels
  struct Case {
    const char* what;
    double rotation, scale, shift_x_mm, shift_y_mm;
  };
  const Case cases[] = {
      {"turned 1.2° (read wrongly by the plain grid)", 1.2, 1, 0, 0},
      {"turned -2°", -2, 1, 0, 0},
      {"scanned at 204 DPI", 0, 1.02, 0, 0},
      {"scaled 0.97", 0, 0.97, 0, 0},
      {"shifted 5 mm down (marks below the timing strip)", 0, 1, 0, 5},
      {"shifted 5 mm left", 0, 1, -5, 0},
      {"turned 2°, scaled 1.03, shifted 5 mm down", 2, 1.03, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderOptions o;
    o.rotation = c.rotation;
    o.scale = c.scale;
    o.shift_x = c.shift_x_mm * kMm;
    o.shift_y = c.shift_y_mm * kMm;
    DecodedSheet truth;
    const SheetRecognition r = Recognize(o, 31, &truth);
    // Each case must decode with no problems and exactly the drawn content. The page must also be
    // reported as not straight, with its turn and scale measured.
    ASSERT_TRUE(r.decoded) << r.problems.text();
    EXPECT_EQ(r.problems.count(), 0);
    EXPECT_FALSE(r.geometry.straight);
    EXPECT_NEAR(r.geometry.skew, c.rotation, 0.05);
    EXPECT_NEAR(r.geometry.scale_x, c.scale, 0.003);
    ExpectSameSheet(r.sheet, truth);
  }
}

TEST(RecognizeSheet, PagesTurnedTooFarAreRejectedWithTheTurn) {
  RenderOptions o;
  o.rotation = -3;
  const SheetRecognition r = Recognize(o, 32);
  EXPECT_FALSE(r.decoded);
  // The row of 29 marks is still found, and the turn to one decimal is the only problem.
  EXPECT_EQ(r.marks.count(), 29);
  ASSERT_EQ(r.problems.count(), 1);
  EXPECT_TRUE(StartsWith(r.problems.items()[0], "기울어짐 3.0°")) << r.problems.text();
  // The notice shows where the cells would be: the grid follows the turn.
  EXPECT_NE(r.grid.cell(29, 45).left, r.grid.cell(29, 1).left);
}

TEST(RecognizeSheet, CellsOutsideTheImageRejectThePage) {
  // Shifted 5 mm down, the last row still fits; moved 15 rows further down by the start offset,
  // it leaves the page.
  RenderOptions o;
  o.shift_y = 5 * kRenderDpi / 25.4;
  o.seed = 33;
  const RenderedSheet sheet = RenderSheet(RandomSheetContent(33), o);
  const Image analysis = MakeAnalysisImage(AsPage(sheet.page));
  EXPECT_TRUE(RecognizeSheet(analysis, RecognitionSettings{}).decoded);
  RecognitionSettings lower;
  lower.row_start = "-15";
  const SheetRecognition r = RecognizeSheet(analysis, lower);
  EXPECT_FALSE(r.decoded);
  ASSERT_EQ(r.problems.count(), 1);
  EXPECT_EQ(r.problems.items()[0], "답안 칸이 이미지 밖으로 나감 (용지가 밀렸는지 확인)");
}

// ---- Straight pages read exactly as before ---------------------------------------------------

// What the reading of a page was before pages were measured: the timing strip, the plain grid,
// the mark-count check and decoding with 29 marks.
SheetRecognition PlainRecognition(ImageView analysis, const RecognitionSettings& settings) {
  // The parameters, timing strip and plain grid are set before any check, so they are present even
  // when decoding stops early.
  SheetRecognition r;
  r.params = MakeSamplingParams(settings);
  r.marks = FindTimingMarks(analysis);
  r.grid = BuildCellGrid(r.marks, MakeGridGeometry(settings));
  r.problems.Reset();
  CheckMarkCount(r.marks.count(), r.problems);
  // With the wrong count the sheet is never sampled and decoded stays false.
  if (r.marks.count() != kExpectedMarks) return r;
  CellSampler sampler(analysis, r.marks, r.grid, r.params);
  r.sheet = DecodeSheet(sampler);
  r.decoded = true;
  return r;
}

void ExpectIdentical(const SheetRecognition& a, const SheetRecognition& b) {
  ASSERT_EQ(a.marks.count(), b.marks.count());
  EXPECT_EQ(a.marks.column_bottom, b.marks.column_bottom);
  for (int m = 1; m <= a.marks.count(); ++m) {
    const TimingMark& x = a.marks.mark(m);
    const TimingMark& y = b.marks.mark(m);
    EXPECT_EQ(std::tie(x.left, x.right, x.bottom, x.baseline), std::tie(y.left, y.right, y.bottom, y.baseline));
    for (int r = 0; r < kGridRows; ++r) {
      const Cell& c = a.grid.cell(m, r);
      const Cell& d = b.grid.cell(m, r);
      // State and rect are compared as well, so the sampling must match and not only the cell
      // positions.
      EXPECT_EQ(std::tie(c.left, c.right, c.top, c.bottom, c.state, c.rect),
                std::tie(d.left, d.right, d.top, d.bottom, d.state, d.rect))
          << "mark " << m << " row " << r;
    }
  }
  EXPECT_EQ(a.problems.text(), b.problems.text());
  EXPECT_EQ(a.problems.items(), b.problems.items());
  EXPECT_EQ(a.decoded, b.decoded);
  ExpectSameSheet(a.sheet, b.sheet);
}

TEST(RecognizeSheet, StraightSamplesAreReadBitForBitAsBefore) {
  const std::filesystem::path samples = DAPAN_RECOGNITION_SAMPLES_DIR;
  int straight = 0, rejected_by_count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(samples)) {
    const std::string ext = entry.path().extension().string();
    // Only .png, .jpg and .tif files are read, and every page of a multi-page file is checked.
    if (ext != ".png" && ext != ".jpg" && ext != ".tif") continue;
    const DecodedImage decoded = ReadImageFile(entry.path());
    ASSERT_FALSE(decoded.error) << entry.path() << ": " << decoded.error.Text();
    for (std::size_t p = 0; p < decoded.pages.size(); ++p) {
      SCOPED_TRACE(entry.path().filename().string() + " page " + std::to_string(p + 1));
      const Image analysis = MakeAnalysisImage(decoded.pages[p].view());
      RecognitionSettings settings;
      // This one sample is read at the highest sensitivity index, 9.
      if (entry.path().filename() == "blue_ink_highest_sensitivity.png") settings.sensitivity_index = 9;
      const SheetRecognition now = RecognizeSheet(analysis, settings);
      const SheetRecognition before = PlainRecognition(analysis, settings);
      // A straight page must match the plain reading exactly. A page where the plain reading found
      // the wrong count must give the same notice when the new reading also finds no row of 29. A
      // page where the band search finds 29 marks that the strip did not is not compared.
      if (now.geometry.straight) {
        ++straight;
        ExpectIdentical(now, before);
      } else if (before.marks.count() != kExpectedMarks) {
        // Pages with a wrong mark count in the strip and no row of 29 in the band: the same notice.
        if (now.marks.count() != kExpectedMarks) {
          ++rejected_by_count;
          ExpectIdentical(now, before);
        }
      }
    }
  }
  // Every straight sample of the folder (clean, noisy, smudged, blank, blue ink, both fax pages)
  // and the three with the wrong mark count.
  EXPECT_GE(straight, 7);
  EXPECT_EQ(rejected_by_count, 3);
}

}  // namespace
}  // namespace dapan::recognition
