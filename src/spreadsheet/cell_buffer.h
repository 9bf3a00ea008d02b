#pragma once
// The cells written into one sheet, held compactly until the sheet is saved: 16 bytes a cell
// plus the bytes of its text, in the order they came, then sorted once into row and column
// order. A million cells take about 16 MB where a document tree takes twenty times that.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dapan::spreadsheet {

class CellBuffer {
 public:
  enum class Kind : std::uint8_t {
    kNumber,
    kText,
    kSpacedText,  // a text with leading or trailing blanks, tabs or line breaks: xml:space="preserve"
  };

  struct Cell {
    std::uint64_t key;  // row << 16 | column << 2 | kind
    union {
      double number;
      struct {
        std::uint32_t offset;
        std::uint32_t size;
      } text;
    };

    int Row() const { return static_cast<int>(key >> 16); }
    int Column() const { return static_cast<int>((key >> 2) & 0x3FFF); }
    Kind CellKind() const { return static_cast<Kind>(key & 3); }
  };

  // Positions within the sheet limits (the caller checks them). A number must be finite.
  void AddNumber(int row, int column, double value);
  // UTF-8 text, or code page 949 bytes, which are converted. False, nothing kept, when the
  // sheet's texts would pass 4 GB.
  bool AddText(int row, int column, std::string_view text);

  bool empty() const { return cells_.empty(); }
  std::size_t size() const { return cells_.size(); }

  // Row and column order, a position written twice keeping its last value. Cheap when the
  // cells came in order.
  void Sort();
  const std::vector<Cell>& cells() const { return cells_; }
  std::string_view Text(const Cell& cell) const { return {texts_.data() + cell.text.offset, cell.text.size}; }

  // Frees the memory.
  void Clear();

 private:
  std::vector<Cell> cells_;
  std::string texts_;
};

}  // namespace dapan::spreadsheet
