// Reading workbooks made by independent writers (openpyxl, LibreOffice, hand-made parts).
#include <gtest/gtest.h>

#include "spreadsheet/workbook.h"

namespace dapan::spreadsheet {
namespace {

const std::filesystem::path kData = DAPAN_SPREADSHEET_DATA_DIR;

Workbook LoadOrFail(const std::string& name) {
  Workbook book;
  const Error error = book.Load(kData / name);
  EXPECT_FALSE(error) << error.Text();
  return book;
}

// openpyxl stores formulas without results; LibreOffice stores the results.
TEST(WorkbookRead, KindsAndValuesFromOpenpyxlAndLibreOffice) {
  for (const char* file : {"kinds.xlsx", "kinds_lo.xlsx"}) {
    SCOPED_TRACE(file);
    Workbook book = LoadOrFail(file);
    ASSERT_EQ(book.SheetCount(), 2);
    const Sheet& sheet = *book.GetSheet(0);
    EXPECT_EQ(sheet.Kind(0, 0), CellKind::kText);
    EXPECT_EQ(sheet.ReadText(0, 0), "Heading");
    EXPECT_EQ(sheet.ReadNumber(0, 0), 0);  // a text cell reads as 0
    EXPECT_EQ(sheet.Kind(0, 1), CellKind::kNumber);
    EXPECT_EQ(sheet.ReadNumber(0, 1), 2019001234);
    EXPECT_EQ(sheet.ReadText(0, 1), "");  // a number cell has no text
    EXPECT_EQ(sheet.DisplayText(0, 1), "2019001234");
    EXPECT_EQ(sheet.ReadNumber(0, 2), 2.5);
    EXPECT_EQ(sheet.Kind(0, 3), CellKind::kBoolean);
    EXPECT_EQ(sheet.DisplayText(0, 3), "TRUE");
    EXPECT_EQ(sheet.Kind(1, 0), CellKind::kEmpty);  // blank row
    EXPECT_EQ(sheet.ReadText(2, 0), " 2019 001234 ");
    EXPECT_EQ(sheet.ReadNumber(2, 1), -3.75);
    EXPECT_EQ(sheet.ReadText(2, 2), "한글 텍스트");
    EXPECT_EQ(sheet.ReadNumber(2, 3), 1e20);
    EXPECT_EQ(sheet.ReadNumber(2, 4), 0.1);
    EXPECT_EQ(sheet.ReadText(4, 0), "after blank rows");
    EXPECT_EQ(sheet.Kind(9, 7), CellKind::kEmpty);  // a format without a value
    EXPECT_EQ(sheet.LastRow(), 10);                 // ... still inside the rows with cells
    EXPECT_EQ(sheet.FirstUsedRow(), 0);
    EXPECT_EQ(sheet.Kind(500, 500), CellKind::kEmpty);
    EXPECT_EQ(book.GetSheet(1)->ReadText(0, 0), "second sheet");
    EXPECT_EQ(book.GetSheet(2), nullptr);
    EXPECT_EQ(book.GetSheet(-1), nullptr);
  }
}

TEST(WorkbookRead, FormulaCellsByTheirStoredResult) {
  Workbook from_openpyxl = LoadOrFail("kinds.xlsx");
  EXPECT_EQ(from_openpyxl.GetSheet(0)->Kind(0, 5), CellKind::kEmpty);  // no result stored

  Workbook book = LoadOrFail("kinds_lo.xlsx");
  const Sheet& sheet = *book.GetSheet(0);
  EXPECT_EQ(sheet.Kind(0, 4), CellKind::kError);
  EXPECT_EQ(sheet.DisplayText(0, 4), "#DIV/0!");
  EXPECT_EQ(sheet.Kind(0, 5), CellKind::kNumber);
  EXPECT_EQ(sheet.ReadNumber(0, 5), 2019001235);
  EXPECT_EQ(sheet.Kind(0, 6), CellKind::kText);
  EXPECT_EQ(sheet.ReadText(0, 6), "xHeading");
}

// Parts under unusual names, the sheet list in another order than the file names, rich text,
// phonetic runs, escapes, inline strings, a namespace prefix, cells without references.
TEST(WorkbookRead, SheetsByListPositionAndEveryStringForm) {
  Workbook book = LoadOrFail("hand_made.xlsx");
  ASSERT_EQ(book.SheetCount(), 2);
  const Sheet& first = *book.GetSheet(0);
  EXPECT_EQ(first.ReadText(0, 0), "bold and plain");
  EXPECT_EQ(first.ReadText(0, 1), "line\rbreak _x0041_");
  EXPECT_EQ(first.ReadText(1, 0), "inline");
  EXPECT_EQ(first.ReadNumber(1, 1), 42);
  EXPECT_EQ(first.ReadText(3, 2), "ab");
  EXPECT_EQ(first.Kind(3, 3), CellKind::kError);
  EXPECT_EQ(first.DisplayText(3, 4), "FALSE");
  EXPECT_EQ(first.Kind(3, 5), CellKind::kEmpty);
  EXPECT_EQ(first.LastRow(), 4);
  EXPECT_EQ(book.GetSheet(1)->ReadText(1, 1), "plain");
  EXPECT_EQ(book.GetSheet(1)->FirstUsedRow(), 1);
  EXPECT_EQ(book.GetSheet(1)->FirstUsedColumn(), 1);
}

TEST(WorkbookRead, ActiveSheetFromTheWorkbookView) {
  EXPECT_EQ(LoadOrFail("active_second.xlsx").ActiveSheet(), 1);
  EXPECT_EQ(LoadOrFail("kinds.xlsx").ActiveSheet(), 0);
}

TEST(WorkbookRead, EmptyObjectHasNoSheetsAndCannotSave) {
  Workbook book;
  EXPECT_EQ(book.SheetCount(), 0);
  EXPECT_EQ(book.GetSheet(0), nullptr);
  EXPECT_EQ(book.Save("/tmp/never-written.xlsx").code, ErrorCode::kNothingLoaded);
}

}  // namespace
}  // namespace dapan::spreadsheet
