#pragma once
// Reading and writing .xlsx workbooks (Office Open XML): the workbook object of the base data,
// results and report-card code. Built on libzip (package) and pugixml (XML).
//
// Rows and columns count from 0 (row 0 is the sheet's row 1, column 0 its column A); sheets are
// addressed by their 0-based position in the workbook's sheet list, never by name or file name.
//
// Reading: Load reads the whole workbook; a damaged or hostile file is a clean failure (an
// Error), never a crash or an unbounded allocation.
//
//   Workbook book;                                  // "create": an empty workbook object
//   if (Error e = book.Load(path)) return;          // the caller goes on without the data
//   const Sheet* sheet = book.GetSheet(0);          // nullptr when there are fewer sheets
//   for (int row = 0; row < sheet->LastRow(); ++row)
//     if (sheet->Kind(row, 0) == CellKind::kNumber) code = sheet->ReadNumber(row, 0);
//
// Writing into a copy of a template (the only way this program makes workbooks):
//
//   std::filesystem::copy_file(template_path, out_path, overwrite_existing);
//   Workbook book;
//   if (Error e = book.Load(out_path)) ...;
//   Sheet* sheet = book.GetSheet(0);
//   sheet->WriteText(0, 10, "홍길동");             // keeps the cell's format
//   sheet->WriteNumber(4, 10, 87.5);
//   book.Save(out_path);
//
// What Save keeps: every part the program did not write (styles, column widths, merged cells,
// print settings, defined names, drawings, other sheets) is copied byte for byte; in written
// sheets everything but the written cells stays as it was. A written cell keeps its style; a new
// cell takes the row's default style, else the column's. Writing a cell replaces whatever it
// held, a formula too. Formulas elsewhere are kept, but their stored results would be stale:
// Save drops them (LibreOffice recalculates only formulas without a stored result) and marks
// the workbook to be fully recalculated on open (Excel), dropping the calculation chain. So
// once anything was written, sheets with formulas are saved anew as well.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/error.h"
#include "spreadsheet/zip_package.h"

namespace dapan::spreadsheet {

// What a cell holds. Callers tell apart only numbers and texts; the rest counts as neither.
enum class CellKind : std::uint8_t {
  kEmpty,    // no cell, a cell with only a format, or a formula without a stored result
  kNumber,   // also dates and times (numbers with a date format) and formula number results
  kText,     // shared, inline or formula-result text
  kBoolean,
  kError,    // "#N/A", "#DIV/0!", ...
};

struct LoadOptions {
  PackageLimits limits;  // caps against oversized and decompression-bomb files
};

class Sheet {
 public:
  ~Sheet();
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  // Rows 0 … LastRow() − 1 hold every cell of the sheet; 0 for an empty sheet.
  int LastRow() const;
  // Columns 0 … LastColumn() − 1 hold every cell.
  int LastColumn() const;

  CellKind Kind(int row, int column) const;
  // The text of a text cell (UTF-8); empty for every other kind.
  std::string ReadText(int row, int column) const;
  // The value of a number cell; 0 for every other kind (a text cell reads as 0).
  double ReadNumber(int row, int column) const;
  // The text a person sees, without number formats applied: a text as it is, a number in its
  // shortest decimal form (2019001234 → "2019001234", 2.5 → "2.5"), TRUE / FALSE, the error
  // code; empty for an empty cell.
  std::string DisplayText(int row, int column) const;

  // The top-left cell of the area that holds values (cells with only a format do not count);
  // {0, 0} for an empty sheet.
  int FirstUsedRow() const;
  int FirstUsedColumn() const;

  // Set a cell, keeping its existing format. UTF-8 text (bytes that are not UTF-8 are taken as
  // code page 949). False, and nothing changed, for a position outside the sheet limits or a
  // sheet that cannot hold cells (a chart sheet).
  bool WriteText(int row, int column, std::string_view text);
  bool WriteNumber(int row, int column, double value);

  struct Impl;

 private:
  friend class Workbook;
  explicit Sheet(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

class Workbook {
 public:
  Workbook();  // empty: no sheets until Load
  ~Workbook();
  Workbook(Workbook&&) noexcept;
  Workbook& operator=(Workbook&&) noexcept;

  // Reads the whole workbook. On failure the object is empty again (no sheets).
  Error Load(const std::filesystem::path& file, const LoadOptions& options = {});
  // Same from the bytes of a file (for the fuzz target and tests).
  Error LoadBytes(std::string bytes, const LoadOptions& options = {});

  // Writes the workbook with every cell written so far to file (which may be the loaded file
  // itself). The file is replaced atomically: on failure whatever was there stays.
  // Stored formula results are dropped from the saved sheets (kept formulas recompute on open),
  // so after Save formula cells read as empty here too.
  Error Save(const std::filesystem::path& file);

  int SheetCount() const;
  // The sheet at a position in the sheet list; nullptr when the workbook has fewer sheets.
  Sheet* GetSheet(int position);
  const Sheet* GetSheet(int position) const;
  // The sheet shown when the workbook was last saved (0 when the file does not say).
  int ActiveSheet() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace dapan::spreadsheet
