/*
 * Holds each cell as one packed 64-bit key plus either a double or an offset and length into one
 * shared text string, in call order. Sort orders the cells by key without the kind bits and keeps
 * the last cell at each position. After that, cells() and Text read them back, and Clear releases
 * both containers.
 */
#include "spreadsheet/cell_buffer.h"

#include <algorithm>
#include <limits>

#include "base/cp949.h"

namespace dapan::spreadsheet {

namespace {

// Row from bit 16, column in bits 2 to 15, kind in bits 0 and 1: row 7, column 1 as kText gives
// 458752 + 4 + 1 = 458757.
std::uint64_t KeyOf(int row, int column, CellBuffer::Kind kind) {
  return static_cast<std::uint64_t>(row) << 16 | static_cast<std::uint64_t>(column) << 2 |
         static_cast<std::uint64_t>(kind);
}

// Dropping the kind bits makes a number and a text at one cell compare equal, so Sort treats them
// as one position.
std::uint64_t Position(const CellBuffer::Cell& cell) { return cell.key >> 2; }

}  // namespace

void CellBuffer::AddNumber(int row, int column, double value) {
  Cell cell;
  cell.key = KeyOf(row, column, Kind::kNumber);
  cell.number = value;
  cells_.push_back(cell);
}

bool CellBuffer::AddText(int row, int column, std::string_view text) {
  std::string converted;
  if (!cp949::IsValidUtf8(text)) {
    converted = cp949::ToUtf8(text);
    text = converted;
  }
  const bool spaced = !text.empty() && (text.front() == ' ' || text.back() == ' ' ||
                                        text.find_first_of("\t\n") != std::string_view::npos);
  // Checked before anything is appended, so a refused text leaves both containers unchanged;
  // offsets and sizes are 32-bit.
  if (texts_.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  Cell cell;
  cell.key = KeyOf(row, column, spaced ? Kind::kSpacedText : Kind::kText);
  cell.text.offset = static_cast<std::uint32_t>(texts_.size());
  cell.text.size = static_cast<std::uint32_t>(text.size());
  texts_.append(text);
  cells_.push_back(cell);
  return true;
}

void CellBuffer::Sort() {
  const auto before = [](const Cell& a, const Cell& b) { return Position(a) < Position(b); };
  // Strictly ascending already: nothing to do (the results sheets come almost all this way).
  if (std::adjacent_find(cells_.begin(), cells_.end(), [&](const Cell& a, const Cell& b) { return !before(a, b); }) ==
      cells_.end()) {
    return;
  }
  std::stable_sort(cells_.begin(), cells_.end(), before);
  // Of cells at one position the last written counts: keep the last of each run.
  auto out = cells_.begin();
  for (auto it = cells_.begin(); it != cells_.end(); ++it) {
    const auto next = it + 1;
    // Every cell followed by one at the same position is skipped; stable_sort kept call order, so
    // the survivor is the last one added.
    if (next != cells_.end() && Position(*next) == Position(*it)) continue;
    *out++ = *it;
  }
  cells_.erase(out, cells_.end());
}

void CellBuffer::Clear() {
  std::vector<Cell>().swap(cells_);
  std::string().swap(texts_);
}

}  // namespace dapan::spreadsheet
