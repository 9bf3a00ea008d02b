/*
 * Tests the cell sampler against a 600-column image with 20 timing marks built directly, not found
 * by scanning. Fixture keeps the image, marks, grid and params together, and Dots darkens pixels
 * inside one cell. The tests cover: when a pixel counts as dark, how margins size the sampled
 * rectangle, the minimum dark count, out-of-range cells and clipping at the image edge, the early
 * stop in ReadChoice, and how ReadMarkMask and ReadRowMask build masks. They also check how the
 * window texts are parsed into SamplingParams and GridGeometry.
 */
#include "recognition/sampling.h"

#include <gtest/gtest.h>

#include "answerkey/key_text.h"
#include "synthetic.h"

namespace dapan::recognition {
namespace {

using testing::Bgr;
using testing::Fill;

// Marks 1..20 from the right, columns 580 − 26 (k − 1) .. +9, baseline 30: cell row r covers
// rows 39 + trunc(18.01 (r − 1) + 0.5) .. +11.
struct Fixture {
  Image image;
  MarkTable marks;
  CellGrid grid;
  SamplingParams params;

  // Height defaults to 900 so that all 45 rows fit; cell row 45 starts at row 39 + trunc(18.01 ×
  // 44 + 0.5) = 831.
  explicit Fixture(int height = 900) : image(600, height) {
    // Mark 1 is the rightmost, at columns 580..590; mark 20 is at 86..96.
    for (int k = 1; k <= 20; ++k) marks.marks.push_back({580 - 26 * (k - 1), 590 - 26 * (k - 1), 30, 30});
    grid = BuildCellGrid(marks, GridGeometry{});
  }
  // A new sampler is built on each call, so changes a test makes to params or grid take effect at
  // the next call.
  CellSampler Sampler() { return CellSampler(image, marks, grid, params); }
  int Left(int m) const { return marks.mark(m).left; }
  int Top(int m, int r) const { return grid.cell(m, r).top; }
  // n dark pixels in a row in the middle of cell (m, r).
  void Dots(int m, int r, int n, Bgr c = testing::kBlack) {
    // Dots are laid ten to a row from the mark's left column, starting three rows below the cell
    // top; for example n = 20 fills two rows of ten.
    for (int i = 0; i < n; ++i) testing::SetPixel(image, Left(m) + i % 10, Top(m, r) + 3 + i / 10, c);
  }
};

// A colour counts as dark only if every channel is below the threshold, so one channel at 175
// under T = 175 is enough to make it light. Red and blue ink pass only at the higher sensitivity.
TEST(SampleCell, DarkMeansEveryChannelBelowTheThreshold) {
  struct Case {
    Bgr colour;
    int sensitivity_index;
    int count;
  };
  const Case cases[] = {
      {{174, 174, 174}, 6, 6},  // level 10, T = 175
      {{175, 174, 174}, 6, 0},
      {{174, 174, 175}, 6, 0},
      {{40, 40, 200}, 9, 6},  // red pen at level 13 (T = 223)
      {{40, 40, 200}, 6, 0},  // and at level 10
      {{200, 110, 50}, 9, 6},  // blue ink
      {{200, 110, 50}, 6, 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.params.threshold = ThresholdForSensitivity(c.sensitivity_index);
    f.Dots(3, 5, 6, c.colour);
    EXPECT_EQ(f.Sampler().SampleCell(3, 5), c.count) << int(c.colour.b) << "," << int(c.colour.g) << "," << int(c.colour.r);
  }
}

// An add_width of "10" widens each side by 10, "3" by 3 and "-2" narrows by 2, while "11" leaves
// the rectangle on the mark's edges.
TEST(SampleCell, MarginsWidenOrNarrowTheRectangle) {
  struct Case {
    const char* add_width;
    int x0_offset;  // from the mark's left; x1 is symmetric from its right
  };
  for (const Case c : {Case{"10", -10}, Case{"11", 0}, Case{"-2", 2}, Case{"3", -3}}) {
    Fixture f;
    RecognitionSettings settings;
    settings.add_width = c.add_width;
    settings.add_height = "0";
    f.params = MakeSamplingParams(settings);
    Fill(f.image, 0, 0, 599, 899);  // everything dark: the count is the rectangle's area
    // SampleCell stores the rectangle it used in the grid's cell, which the checks below read
    // back.
    const int count = f.Sampler().SampleCell(5, 2);
    const Cell& cell = f.grid.cell(5, 2);
    EXPECT_EQ(cell.rect.x0, f.Left(5) + c.x0_offset) << c.add_width;
    EXPECT_EQ(cell.rect.x1, f.marks.mark(5).right - c.x0_offset) << c.add_width;
    EXPECT_EQ(cell.rect.y0, cell.top);
    EXPECT_EQ(cell.rect.y1, cell.bottom);
    // The height is 12 rows because add_height is "0" and a cell spans its top plus the eleven
    // rows below.
    EXPECT_EQ(count, (cell.rect.x1 - cell.rect.x0 + 1) * 12) << c.add_width;
  }
}

// The count is returned as it is, and the state becomes marked only from min_dark upward: 6 dots
// are marked, 5 are not.
TEST(SampleCell, MinimumDarkCountDecides) {
  for (const auto& [dots, state] : {std::pair{6, CellState::kMarked}, std::pair{5, CellState::kUnmarked}}) {
    Fixture f;
    f.params.min_dark = 6;
    f.Dots(1, 1, dots);
    EXPECT_EQ(f.Sampler().SampleCell(1, 1), dots);
    EXPECT_EQ(f.grid.cell(1, 1).state, state);
  }
}

// With min_dark 0 and every pixel dark, any cell that was sampled would be marked. A kNotSampled
// state therefore proves that the out-of-range calls sampled nothing.
TEST(SampleCell, OutOfRangeCellsReturnZeroAndChangeNothing) {
  Fixture f;
  f.params.min_dark = 0;
  Fill(f.image, 0, 0, 599, 899);
  CellSampler sampler = f.Sampler();
  // Valid marks are 1..20 and valid rows 1..45; each of these pairs falls just outside.
  for (const auto& [m, r] : {std::pair{0, 1}, {21, 1}, {1, 0}, {1, 46}, {-1, 5}}) {
    EXPECT_EQ(sampler.SampleCell(m, r), 0) << m << "," << r;
  }
  for (int r = 0; r < kGridRows; ++r) EXPECT_EQ(f.grid.cell(1, r).state, CellState::kNotSampled);
  EXPECT_EQ(sampler.ReadChoice(21, 1, 1, 2), -1) << "cells that do not exist are never marked";
}

TEST(SampleCell, PixelsOutsideTheImageCountAsLight) {
  Fixture f(300);
  Fill(f.image, 0, 0, 599, 299);
  f.params.add_height = 0;
  f.params.add_width = -1'000'000;  // a rectangle turned inside out counts nothing
  EXPECT_EQ(f.Sampler().SampleCell(1, 1), 0);
  f.params.add_width = 10;
  EXPECT_EQ(f.Sampler().SampleCell(1, 45), 0) << "row 45 lies below this 300-row image";
  EXPECT_EQ(f.grid.cell(1, 45).state, CellState::kUnmarked);
  // The rightmost mark's rectangle reaches past the right edge: only the inside is counted.
  f.marks.marks[0] = {595, 605, 30, 30};
  // The grid is rebuilt because cell positions come from the marks.
  f.grid = BuildCellGrid(f.marks, GridGeometry{});
  EXPECT_EQ(f.Sampler().SampleCell(1, 1), (600 - 585) * 12);
}

// The arguments are mark, first row, step and count, so index i is row 26 + 2i.
TEST(ReadChoice, StopsAtTheSecondMarkedCell) {
  Fixture f;
  f.Dots(4, 26, 20);  // index 0 of rows 26, 28, …
  EXPECT_EQ(f.Sampler().ReadChoice(4, 26, 2, 10), 0);
  f.Dots(4, 30, 20);  // index 2
  f.Dots(4, 40, 20);  // index 7
  // Rebuilding the grid resets every cell to kNotSampled before the second reading.
  f.grid = BuildCellGrid(f.marks, GridGeometry{});
  // Index 0 is marked too: the second marked cell, index 2, ends the reading.
  EXPECT_EQ(f.Sampler().ReadChoice(4, 26, 2, 10), -2);
  for (int i = 3; i < 10; ++i) EXPECT_EQ(f.grid.cell(4, 26 + 2 * i).state, CellState::kNotSampled) << i;

  Fixture g;
  g.Dots(4, 30, 20);
  g.Dots(4, 40, 20);
  // -2 means two or more cells are marked. Here the second marked cell, index 7 (row 40), is
  // sampled, and the rows after it are not.
  EXPECT_EQ(g.Sampler().ReadChoice(4, 26, 2, 10), -2);
  EXPECT_EQ(g.grid.cell(4, 40).state, CellState::kMarked);
  EXPECT_EQ(g.grid.cell(4, 42).state, CellState::kNotSampled);
  EXPECT_EQ(g.grid.cell(4, 44).state, CellState::kNotSampled);
  // Odd rows 27..43 hold no dots, and -1 means no cell is marked.
  EXPECT_EQ(g.Sampler().ReadChoice(4, 27, 2, 9), -1);
}

// With min_dark 0 even a blank cell counts as marked, so two cells give -2 and a single cell gives
// index 0.
TEST(ReadChoice, MinimumZeroMarksEverything) {
  Fixture f;
  f.params.min_dark = 0;
  EXPECT_EQ(f.Sampler().ReadChoice(1, 1, 1, 2), -2);
  EXPECT_EQ(f.Sampler().ReadChoice(1, 1, 1, 1), 0);
}

TEST(ReadMasks, RowMaskAndMarkMaskSampleEveryCell) {
  Fixture f;
  f.Dots(15, 10, 20);
  f.Dots(13, 10, 20);
  // The reading goes from mark 15 down to 11. Bits 0 (mark 15) and 2 (mark 13) give 1 + 4 = 5,
  // which AnswerFromMask writes as options 1 and 3.
  const int mask = f.Sampler().ReadMarkMask(15, 10, -1, 5);
  EXPECT_EQ(mask, 5);
  EXPECT_EQ(AnswerFromMask(mask), "13");
  // Unlike ReadChoice, mask reading samples every cell in the range, and no cell outside it.
  for (int m = 11; m <= 15; ++m) EXPECT_NE(f.grid.cell(m, 10).state, CellState::kNotSampled) << m;
  EXPECT_EQ(f.grid.cell(16, 10).state, CellState::kNotSampled);

  f.Dots(2, 12, 20);
  f.Dots(2, 14, 20);
  // Rows 12, 13 and 14 on mark 2; the dots at rows 12 and 14 set bits 0 and 2.
  EXPECT_EQ(f.Sampler().ReadRowMask(2, 12, 1, 3), 5);
}

TEST(SamplingParams, FromTheWindowTexts) {
  struct Case {
    RecognitionSettings settings;
    SamplingParams params;
  };
  // Expected params are add_width, add_height, threshold and min_dark. Default settings give the
  // threshold of sensitivity index 6, text that is not a number gives 0, and "11" gives width
  // margin 0.
  const Case cases[] = {
      {{}, {3, 1, 175, 6}},
      {{9, "06", "10", "-2", "", ""}, {10, -2, 223, 6}},
      {{0, "abc", "11", "x", "", ""}, {0, 0, 79, 0}},
  };
  for (const Case& c : cases) {
    const SamplingParams p = MakeSamplingParams(c.settings);
    EXPECT_EQ(p.add_width, c.params.add_width);
    EXPECT_EQ(p.add_height, c.params.add_height);
    EXPECT_EQ(p.threshold, c.params.threshold);
    EXPECT_EQ(p.min_dark, c.params.min_dark);
  }
}

TEST(GridGeometry, FromTheWindowTexts) {
  struct Case {
    const char* pitch;
    const char* start;
    double row_pitch;
    int row_start;
  };
  // Leading blanks and trailing text are ignored, a trailing dot still parses, the start is cut to
  // an integer, and unparsable text gives 0.
  const Case cases[] = {{"18.01", "26", 18.01, 26}, {"abc", "x", 0, 0}, {" 17.5mm", "-3", 17.5, -3}, {"18.", "26.9", 18, 26}};
  for (const Case& c : cases) {
    RecognitionSettings s;
    s.row_pitch = c.pitch;
    s.row_start = c.start;
    const GridGeometry g = MakeGridGeometry(s);
    EXPECT_DOUBLE_EQ(g.row_pitch, c.row_pitch) << c.pitch;
    EXPECT_EQ(g.row_start, c.row_start) << c.start;
  }
}

}  // namespace
}  // namespace dapan::recognition
