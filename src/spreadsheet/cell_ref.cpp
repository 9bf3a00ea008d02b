/*
 * Converts between A1 text and 0-based row and column. Letters are read as a base-26 number
 * without a zero digit (A=1 … Z=26, AA=27) and digits as the 1-based row, each checked against the
 * sheet limits as it grows. Formatting runs the same base the other way.
 */
#include "spreadsheet/cell_ref.h"

#include <charconv>

namespace dapan::spreadsheet {

std::optional<CellRef> ParseCellRef(std::string_view text) {
  std::size_t pos = 0;
  long column = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + (c - 'A' + 1);
    if (column > kMaxColumns) return std::nullopt;
    ++pos;
  }
  // No letters, or letters with no digits after them, is not a reference: "12" and "AB" both fail.
  if (pos == 0 || pos == text.size()) return std::nullopt;
  long row = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c < '0' || c > '9') return std::nullopt;
    row = row * 10 + (c - '0');
    if (row > kMaxRows) return std::nullopt;
  }
  if (row < 1) return std::nullopt;
  return CellRef{static_cast<int>(row - 1), static_cast<int>(column - 1)};
}

bool ParsePosition(std::string_view text, int limit, int& value) {
  long long parsed;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || parsed < 1 || parsed > limit) return false;
  value = static_cast<int>(parsed - 1);
  return true;
}

std::string ColumnLetters(int column) {
  std::string letters;
  // Subtracting 1 before each step keeps 26 as the single letter Z; for 27, (27-1)%26 = 0 gives
  // 'A' and (27-1)/26 = 1 gives another 'A', so "AA".
  for (int n = column + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return letters;
}

void AppendCellRef(std::string& out, int row, int column) {
  char letters[4];
  int count = 0;
  // Letters come out last first and are pushed in reverse; four slots are more than XFD, the last
  // column, needs.
  for (int n = column + 1; n > 0 && count < 4; n = (n - 1) / 26) letters[count++] = static_cast<char>('A' + (n - 1) % 26);
  while (count > 0) out.push_back(letters[--count]);
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, row + 1);
  out.append(digits, result.ptr);
}

std::string FormatCellRef(int row, int column) {
  std::string out;
  AppendCellRef(out, row, column);
  return out;
}

}  // namespace dapan::spreadsheet
