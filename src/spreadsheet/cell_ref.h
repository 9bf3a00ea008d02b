#pragma once
// A1-style cell references of the workbook XML ("B8", "XFD1048576"), 0-based inside.
#include <optional>
#include <string>
#include <string_view>

namespace dapan::spreadsheet {

// The sheet limits of the .xlsx format; a reference beyond them makes the workbook unreadable.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

struct CellRef {
  int row = 0;     // 0-based: row 0 is the sheet's row 1
  int column = 0;  // 0-based: column 0 is column A
};

// "B8" → {7, 1}. Letters then digits, nothing else; none when out of the sheet limits.
std::optional<CellRef> ParseCellRef(std::string_view text);

// A 1-based position attribute ("r" of a row, "min" of a column) as 0-based, at most limit.
bool ParsePosition(std::string_view text, int limit, int& value);

// The letters of a 0-based column: 0 → "A", 25 → "Z", 26 → "AA".
std::string ColumnLetters(int column);

// {7, 1} → "B8".
std::string FormatCellRef(int row, int column);

// Appends FormatCellRef without a temporary string (the writer makes a million of them).
void AppendCellRef(std::string& out, int row, int column);

}  // namespace dapan::spreadsheet
