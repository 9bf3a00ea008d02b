// Damaged and hostile workbooks: each is a clean load failure that names the cause.
#include <gtest/gtest.h>

#include "spreadsheet/workbook.h"
#include "support/temp_dir.h"
#include "zip_builder.h"

namespace dapan::spreadsheet {
namespace {

using testing::MinimalWorkbook;
using testing::Parts;
using testing::ZipBytes;

// Zips the parts in memory and loads them. When the load fails, it also checks that the workbook
// holds no sheets, so a failure never leaves part of a book behind. The error is returned for the
// caller to match against the expected code.
Error LoadParts(const Parts& parts, const LoadOptions& options = {}) {
  Workbook book;
  const Error error = book.LoadBytes(ZipBytes(parts), options);
  if (error) {
    EXPECT_EQ(book.SheetCount(), 0);
  }
  return error;
}

// One shared-string cell at B2 with index 0. Reading zero-based row 1, column 1 must give that
// string's text "a", so the cell indices and the shared-string lookup agree.
TEST(BadInput, MinimalWorkbookLoads) {
  Workbook book;
  ASSERT_FALSE(book.LoadBytes(ZipBytes(MinimalWorkbook("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c></row>"))));
  EXPECT_EQ(book.GetSheet(0)->ReadText(1, 1), "a");
}

TEST(BadInput, ChartSheetKeepsItsPositionButTakesNoCells) {
  Parts parts = MinimalWorkbook("");
  // Replacing the first sheet's part with a chartsheet root still loads. The sheet keeps its slot
  // in the count, reports no rows and refuses a text write.
  parts["xl/worksheets/sheet1.xml"] = "<chartsheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>";
  Workbook book;
  ASSERT_FALSE(book.LoadBytes(ZipBytes(parts)));
  ASSERT_EQ(book.SheetCount(), 1);
  EXPECT_EQ(book.GetSheet(0)->LastRow(), 0);
  EXPECT_FALSE(book.GetSheet(0)->WriteText(0, 0, "x"));
}

// Each case starts from a minimal workbook and damages one thing. An immediately called lambda
// builds the parts, so the table holds finished parts. The shared strings hold one entry, so index
// 1 is already out of range. XFE and row 1048577 are each one past the sheet's last column and
// last row.
TEST(BadInput, EachDamageIsACleanFailure) {
  const struct {
    const char* name;
    Parts parts;
    ErrorCode code;
  } cases[] = {
      {"no workbook relationship", [] { auto p = MinimalWorkbook(""); p.erase("_rels/.rels"); return p; }(),
       ErrorCode::kMissingPart},
      {"no workbook part", [] { auto p = MinimalWorkbook(""); p.erase("xl/workbook.xml"); return p; }(),
       ErrorCode::kMissingPart},
      {"sheet part missing", [] { auto p = MinimalWorkbook(""); p.erase("xl/worksheets/sheet1.xml"); return p; }(),
       ErrorCode::kMissingPart},
      {"shared strings missing", [] { auto p = MinimalWorkbook(""); p.erase("xl/sharedStrings.xml"); return p; }(),
       ErrorCode::kMissingPart},
      {"shared-string index out of range", MinimalWorkbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>"),
       ErrorCode::kBadContent},
      {"negative shared-string index", MinimalWorkbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>-1</v></c></row>"),
       ErrorCode::kBadContent},
      {"cell beyond the last column", MinimalWorkbook("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"),
       ErrorCode::kBadContent},
      {"cell beyond the last row", MinimalWorkbook("<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row>"),
       ErrorCode::kBadContent},
      {"row beyond the last row", MinimalWorkbook("<row r=\"1048577\"/>"), ErrorCode::kBadContent},
      {"row number not a number", MinimalWorkbook("<row r=\"x\"/>"), ErrorCode::kBadContent},
      {"number that is not a number", MinimalWorkbook("<row r=\"1\"><c r=\"A1\"><v>12abc</v></c></row>"),
       ErrorCode::kBadContent},
      {"sheet XML cut off", [] { auto p = MinimalWorkbook(""); p["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row"; return p; }(),
       ErrorCode::kBadXml},
      {"sheet without sheetData", [] { auto p = MinimalWorkbook(""); p["xl/worksheets/sheet1.xml"] = "<worksheet/>"; return p; }(),
       ErrorCode::kBadXml},
      {"workbook part of another kind", [] { auto p = MinimalWorkbook(""); p["xl/workbook.xml"] = "<html/>"; return p; }(),
       ErrorCode::kBadXml},
  };
  for (const auto& c : cases) {
    const Error error = LoadParts(c.parts);
    EXPECT_EQ(error.code, c.code) << c.name << ": " << error.Text();
    // Besides the code, every failure must carry a non-empty detail that names the cause.
    EXPECT_FALSE(error.detail.empty()) << c.name;
  }
}

// Each file is loaded from disk by name. Plain text, an empty file and a zip cut to its first 200
// bytes are expected as wrong format. A directory and a name never created cannot be opened. Every
// error's location must contain the file name.
TEST(BadInput, NotAZipAndUnreadableFiles) {
  testing::TempDir dir;
  testing::WriteFile(dir / "text.xlsx", "this is not a workbook");
  testing::WriteFile(dir / "empty.xlsx", "");
  testing::WriteFile(dir / "cut.xlsx", ZipBytes(MinimalWorkbook("")).substr(0, 200));
  std::filesystem::create_directory(dir / "folder.xlsx");
  const struct {
    const char* name;
    ErrorCode code;
  } cases[] = {{"text.xlsx", ErrorCode::kWrongFormat},
               {"empty.xlsx", ErrorCode::kWrongFormat},
               {"cut.xlsx", ErrorCode::kWrongFormat},
               {"folder.xlsx", ErrorCode::kCannotOpen},
               {"missing.xlsx", ErrorCode::kCannotOpen}};
  for (const auto& c : cases) {
    Workbook book;
    const Error error = book.Load(dir / c.name);
    EXPECT_EQ(error.code, c.code) << c.name << ": " << error.Text();
    EXPECT_NE(error.where.find(c.name), std::string::npos) << error.where;
  }
}

// A sheet part that inflates to far more than its compressed size, and one that is merely big:
// both stop at the limits before anything large is allocated.
TEST(BadInput, DecompressionBombsStopAtTheLimits) {
  // 8u << 20 is 8,388,608 blanks inside the sheet data. With default options, the inflated part
  // must be refused as too large.
  const std::string rows(8u << 20, ' ');  // 8 MiB of blanks compress about 1000:1
  const Parts bomb = MinimalWorkbook("<row r=\"1\"/>" + rows);
  EXPECT_EQ(LoadParts(bomb).code, ErrorCode::kTooLarge);

  LoadOptions small;
  // With the per-part limit at 1000 bytes, a sheet holding 2000 blanks exceeds it on its own.
  small.limits.max_part_bytes = 1000;
  EXPECT_EQ(LoadParts(MinimalWorkbook(std::string(2000, ' ')), small).code, ErrorCode::kTooLarge);

  LoadOptions small_total;
  // Only the limit on all parts together is lowered here. The 300 blanks plus the rest of the
  // package must push the sum past 600 bytes.
  small_total.limits.max_total_bytes = 600;
  EXPECT_EQ(LoadParts(MinimalWorkbook(std::string(300, ' ')), small_total).code, ErrorCode::kTooLarge);
}

}  // namespace
}  // namespace dapan::spreadsheet
