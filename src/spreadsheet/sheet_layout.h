#pragma once
// Where the rows and cells of a worksheet lie in its XML bytes: read once from a template sheet,
// so that written cells can be merged into a copy of it without a document tree (sheet_merge.h).
// Byte offsets count from the start of the part.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/error.h"

namespace dapan::spreadsheet {

struct LayoutCell {
  int column = 0;
  std::uint32_t begin = 0;      // "<c"
  std::uint32_t tag_end = 0;    // after the start tag's ">" (or "/>")
  std::uint32_t end = 0;        // after "</c>" (== tag_end for <c/>)
  std::uint32_t value_begin = 0;  // the first <v> element of a formula cell, [begin, end);
  std::uint32_t value_end = 0;    // empty when the cell has no formula or no <v>
  bool self_closing = false;
  bool formula = false;
};

struct LayoutRow {
  int row = 0;
  std::uint32_t begin = 0;    // "<row"
  std::uint32_t tag_end = 0;  // after the start tag's ">" (or "/>")
  std::uint32_t end = 0;      // after "</row>" (== tag_end for <row/>)
  std::uint32_t first_cell = 0;  // index into SheetLayout::cells
  std::uint32_t cell_count = 0;
  bool self_closing = false;
  bool formula = false;          // one of its cells holds a formula
  std::string_view style;        // the row's default style for new cells ("" when none)
};

struct ColumnRange {
  int first = 0;  // 0-based, inclusive
  int last = 0;
  std::string_view style;
};

struct SheetLayout {
  bool is_worksheet = false;  // chart and dialog sheets hold no cells
  // False when the sheet needs the document tree to be merged into: rows or cells out of
  // order, character references where positions or styles are read, a document type.
  bool streamable = true;
  std::string prefix;  // namespace prefix of the worksheet's elements, "x:" or (nearly always) ""

  bool has_dimension = false;
  std::uint32_t dimension_ref_begin = 0;  // the ref attribute's value, or where to insert one
  std::uint32_t dimension_ref_end = 0;
  bool dimension_has_ref = false;

  std::uint32_t sheet_data_begin = 0;    // "<sheetData"
  std::uint32_t sheet_data_tag_end = 0;  // after its start tag
  std::uint32_t sheet_data_end = 0;      // "</sheetData>" (or after "<sheetData/>")
  bool sheet_data_self_closing = false;

  std::vector<LayoutRow> rows;
  std::vector<LayoutCell> cells;
  std::vector<ColumnRange> column_styles;  // in document order, only ranges with a style
  bool has_formulas = false;

  // The cells' area (rows holding cells), for the dimension; first_row < 0 when none.
  int first_row = -1, first_column = -1, last_row = -1, last_column = -1;
};

// Reads the layout of the part's XML (which must outlive the layout: styles point into it).
// The same failures as loading the part into a document tree: malformed XML, not a worksheet,
// no sheetData, positions beyond the sheet limits.
Error ReadSheetLayout(std::string_view xml, const std::string& part, SheetLayout& layout);

}  // namespace dapan::spreadsheet
