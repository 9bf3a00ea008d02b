/*
 * Checks how cells are judged doubtful and how they are reported. IsDoubtful compares a cell's
 * dark count with the sheet's minimum mark count. DoubtfulCells applies that test to every sampled
 * cell of a CellGrid and lists the hits in reading order, and PageJson appends the list to a
 * page's JSON. One test runs the whole chain of RenderSheet, MakeAnalysisImage and RecognizeSheet,
 * then judges each answer cell's count against a minimum of 6. ParseFaintMark turns
 * "style:mark:row:amount" text into the faint marks the renderer draws.
 */
#include "recognition/doubtful_cells.h"

#include <gtest/gtest.h>

#include "recognition/halve.h"
#include "recognition/sheet_json.h"
#include "recognition/sheet_recognition.h"
#include "recognition/sheet_renderer.h"

namespace dapan::recognition {
namespace {

TEST(DoubtBand, FromHalfToThreeTimesTheMinimumAndNeverAClearMark) {
  struct Case {
    int min_dark;
    int dark;
    bool doubtful;
  };
  // The cases fix the band as half the minimum rounded up (inclusive) up to three times the
  // minimum or 40, whichever is lower (exclusive). A minimum of 6 gives 3..17, 5 gives 3..14, and
  // 20 gives 10..39 rather than 10..59. For 99 the lower end is already 50, above the ceiling, so
  // nothing is doubtful. The largest int checks a minimum whose triple does not fit in an int.
  const Case cases[] = {
      {6, 0, false},  {6, 2, false},  {6, 3, true},   {6, 5, true},    {6, 6, true},  {6, 17, true},
      {6, 18, false}, {6, 110, false},
      {5, 2, false},  {5, 3, true},   {5, 14, true},  {5, 15, false},  // half rounded up
      {1, 0, false},  {1, 1, true},   {1, 2, true},   {1, 3, false},
      {0, 0, false},  {0, 1, false},  {-4, 1, false},  // every cell is marked: nothing to doubt
      {20, 9, false}, {20, 10, true}, {20, 39, true}, {20, 40, false},  // the ceiling
      {99, 45, false}, {99, 98, false},  // half of it is above the ceiling already
      {2147483647, 100, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDoubtful(c.dark, c.min_dark), c.doubtful) << "min_dark " << c.min_dark << ", dark " << c.dark;
  }
}

TEST(DoubtfulCells, SampledCellsInReadingOrder) {
  MarkTable marks;
  // The first two fields of mark k drop by 20 as k grows, so higher-numbered marks sit further
  // left.
  for (int k = 1; k <= 3; ++k) marks.marks.push_back({100 - 20 * k, 110 - 20 * k, 30, 30});
  CellGrid grid = BuildCellGrid(marks, GridGeometry{});
  auto set = [&](int m, int r, CellState state, int dark) {
    grid.cell(m, r).state = state;
    grid.cell(m, r).dark = dark;
  };
  set(1, 4, CellState::kUnmarked, 4);
  set(3, 4, CellState::kMarked, 9);
  set(2, 1, CellState::kMarked, 17);
  set(2, 2, CellState::kMarked, 90);          // clear
  set(1, 2, CellState::kUnmarked, 0);         // blank
  set(3, 45, CellState::kNotSampled, 5);      // never sampled: no count of this sheet
  grid.cell(1, 0).dark = 5;                   // the timing mark row is no cell
  // With a minimum of 6 the band is 3..17, so dark counts 17, 9 and 4 qualify while 90 and 0 do
  // not, and the unsampled cell is skipped despite its 5. Row 1 comes before row 4, and within row
  // 4 mark 3 comes before mark 1, which is left to right on the page.
  const std::vector<DoubtfulCell> expected = {{2, 1, 17}, {3, 4, 9}, {1, 4, 4}};
  EXPECT_EQ(DoubtfulCells(grid, 6), expected);
  EXPECT_TRUE(DoubtfulCells(grid, 0).empty());
}

TEST(PageJson, DoubtfulCellsLastAndOnlyWhenThere) {
  DecodedSheet sheet;
  EXPECT_EQ(PageJson("a.png", 1, 29, {}, &sheet).find("doubtful"), std::string::npos);
  // When a list is given the key comes last in the object. An entry whose dark is -1 is written
  // without its "dark" field, as the second entry shows.
  const std::string json = PageJson("a.png", 1, 29, {}, &sheet, {{11, 10, 4}, {8, 44, -1}});
  EXPECT_TRUE(json.ends_with(R"(, "doubtful": [{"mark": 11, "row": 10, "dark": 4}, {"mark": 8, "row": 44}]})")) << json;
}

// Dark counts of the renderer's marks on all 60 questions of a sheet, decided against the band as
// the reading window would (minimum 6): clean marks and blank bubbles are never doubtful at any
// sensitivity, small ticks always are at the default, and faint marks well inside or outside the
// range the counts jump over are not.
TEST(DoubtfulCells, RenderedMarksAtTheSensitivities) {
  struct Case {
    const char* what;
    std::optional<FaintMark> faint;  // drawn on each question's answer; nullopt: clean marks
    Ink ink;
    bool answered;
    std::vector<int> sensitivities;
    bool doubtful;
  };
  // These are sensitivity indexes 0 to 9, and clean marks and blanks must stay out of the band at
  // each of them.
  const std::vector<int> every = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const Case cases[] = {
      {"clean pencil", std::nullopt, Ink::kPencil, true, every, false},
      {"black pen", std::nullopt, Ink::kBlack, true, every, false},
      {"blue pen", std::nullopt, Ink::kBlue, true, every, false},
      {"blank bubbles", std::nullopt, Ink::kPencil, false, every, false},
      {"ticks of 8 %", FaintMark{0, 0, Faint::kPartial, 0.08}, Ink::kPencil, true, {6}, true},
      {"half filled", FaintMark{0, 0, Faint::kPartial, 0.45}, Ink::kPencil, true, {6}, false},
      {"light, still clear", FaintMark{0, 0, Faint::kLight, 0.5}, Ink::kPencil, true, {6}, false},
      {"too light to count", FaintMark{0, 0, Faint::kLight, 0.3}, Ink::kPencil, true, {6}, false},
      {"erased well", FaintMark{0, 0, Faint::kErased, 0.2}, Ink::kPencil, false, {6}, false},
  };
  for (const Case& c : cases) {
    DecodedSheet content;
    RenderOptions options;
    options.ink = c.ink;
    std::vector<std::pair<int, int>> cells;
    for (int s = 1; s <= kSubjectCount; ++s) {
      for (int q = 1; q <= kQuestionCount; ++q) {
        // This spreads the answers over the five options. For example, subject 1, question 1 gives
        // (1 + 1) % 5 + 1 = 3.
        const int option = (q + s) % 5 + 1;
        cells.emplace_back(AnswerMark(s, option), AnswerRow(q));
        if (c.answered) content.answers[s - 1][q - 1] = std::to_string(option);
        // The faint style is drawn on the very cell that holds the answer, so the cell list checks
        // exactly the altered cells.
        if (c.faint) options.faint.push_back({AnswerMark(s, option), AnswerRow(q), c.faint->style, c.faint->amount});
      }
    }
    const Image analysis = MakeAnalysisImage(AsPage(RenderSheet(content, options).page));
    for (int sensitivity : c.sensitivities) {
      RecognitionSettings settings;
      settings.sensitivity_index = sensitivity;
      const SheetRecognition r = RecognizeSheet(analysis, settings);
      ASSERT_TRUE(r.decoded) << c.what;
      for (const auto& [m, row] : cells) {
        const int dark = r.grid.cell(m, row).dark;
        EXPECT_EQ(IsDoubtful(dark, 6), c.doubtful)
            << c.what << " at sensitivity " << sensitivity << ": mark " << m << ", row " << row << " counts " << dark;
      }
    }
  }
}

TEST(ParseFaintMark, StyleCellAndAmount) {
  // The text is style, mark, row and amount separated by colons. The rejected cases bound mark to
  // 1..29, row to at most 45 and amount to 0..1 inclusive, and they require exactly four fields
  // with a numeric amount.
  const std::optional<FaintMark> light = ParseFaintMark("light:14:10:0.39");
  ASSERT_TRUE(light);
  EXPECT_EQ(light->style, Faint::kLight);
  EXPECT_EQ(light->mark, 14);
  EXPECT_EQ(light->row, 10);
  EXPECT_DOUBLE_EQ(light->amount, 0.39);
  EXPECT_EQ(ParseFaintMark("erased:1:45:1")->style, Faint::kErased);
  EXPECT_EQ(ParseFaintMark("partial:29:1:0")->style, Faint::kPartial);
  for (const char* bad : {"", "light", "light:14:10", "dark:14:10:0.5", "light:0:10:0.5", "light:30:10:0.5",
                          "light:14:46:0.5", "light:14:10:1.5", "light:14:10:-0.1", "light:14:10:0.5:1",
                          "light:14:10:x"}) {
    EXPECT_FALSE(ParseFaintMark(bad)) << bad;
  }
}

}  // namespace
}  // namespace dapan::recognition
