// The used area as a text grid, the same for .xlsx and .xls (the .xls files are LibreOffice's
// conversions of the .xlsx fixtures).
#include "spreadsheet/text_grid.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace dapan::spreadsheet {
namespace {

// DAPAN_SPREADSHEET_DATA_DIR is set by the build, and each fixture name is joined onto it.
const std::filesystem::path kData = DAPAN_SPREADSHEET_DATA_DIR;

// A failed read is recorded as a non-fatal expectation showing the error's text, and the grid is
// still returned, so the test goes on and its checks show what was left.
TextGrid Read(const std::string& name, TextGridOptions options = {}) {
  TextGrid grid;
  const Error error = ReadTextGrid(kData / name, grid, options);
  EXPECT_FALSE(error) << error.Text();
  return grid;
}

TEST(TextGrid, AnswerKeyLayoutStartsAtTheUsedAreaInBothFormats) {
  for (const char* file : {"answer_key.xlsx", "answer_key.xls"}) {
    SCOPED_TRACE(file);
    const TextGrid grid = Read(file);
    // Row 0 of the grid is the sheet's row 2, so the grid starts at the used area and not at A1.
    ASSERT_EQ(grid.rows, 21);  // heading + 20 questions, the sheet's rows 2–22
    ASSERT_EQ(grid.columns, 10);
    EXPECT_EQ(grid.At(0, 0), "문항");
    EXPECT_EQ(grid.At(0, 1), "국어 정답");
    EXPECT_EQ(grid.At(1, 0), "1");
    EXPECT_EQ(grid.At(1, 1), "13");   // a number cell
    EXPECT_EQ(grid.At(1, 4), "24");   // a text cell
    EXPECT_EQ(grid.At(2, 2), "2.5");
    EXPECT_EQ(grid.At(20, 0), "20");
    EXPECT_EQ(grid.At(20, 8), "4.25");
    EXPECT_EQ(grid.At(21, 0), "");    // outside the area
    EXPECT_EQ(grid.At(0, 10), "");
  }
}

TEST(TextGrid, KindsShownAsTextInBothFormats) {
  for (const char* file : {"kinds_lo.xlsx", "kinds.xls"}) {
    SCOPED_TRACE(file);
    const TextGrid grid = Read(file);
    EXPECT_EQ(grid.At(0, 1), "2019001234");
    EXPECT_EQ(grid.At(0, 2), "2.5");
    // The spaces before and after are kept, so cell text is not trimmed.
    EXPECT_EQ(grid.At(2, 0), " 2019 001234 ");
    EXPECT_EQ(grid.At(2, 1), "-3.75");
    EXPECT_EQ(grid.At(2, 2), "한글 텍스트");
    EXPECT_EQ(grid.At(2, 4), "0.1");
    // A blank row inside the used area reads as empty strings.
    EXPECT_EQ(grid.At(1, 0), "");
  }
}

TEST(TextGrid, LimitsAndShownSheet) {
  // The limits cut the answer key down to its first 3 rows and 2 columns counted from the start of
  // the used area, and the cells that remain read the same as in the full grid.
  const TextGrid small = Read("answer_key.xlsx", {.max_rows = 3, .max_columns = 2, .load = {}});
  EXPECT_EQ(small.rows, 3);
  EXPECT_EQ(small.columns, 2);
  EXPECT_EQ(small.At(2, 1), "3");

  // The grid comes from the workbook's shown sheet, which for this file is the second sheet.
  const TextGrid shown = Read("active_second.xlsx");
  EXPECT_EQ(shown.At(0, 0), "top-left");
  EXPECT_EQ(shown.At(1, 1), "7");
  EXPECT_EQ(shown.rows, 2);
}

TEST(TextGrid, UnreadableFilesFailWithAnEmptyGrid) {
  testing::TempDir dir;
  testing::WriteFile(dir / "text.xls", "just text, not a workbook");
  testing::WriteFile(dir / "fake.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, 'x'));
  for (const char* name : {"missing.xlsx", "text.xls", "fake.xls"}) {
    TextGrid grid;
    // Presetting rows to 5 lets the check below prove that a failed read clears the grid.
    grid.rows = 5;
    // An Error is true when it holds a failure.
    EXPECT_TRUE(ReadTextGrid(dir / name, grid)) << name;
    EXPECT_EQ(grid.rows, 0);
    EXPECT_TRUE(grid.cells.empty());
  }
}

}  // namespace
}  // namespace dapan::spreadsheet
