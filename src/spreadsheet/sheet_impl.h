#pragma once
// Inside of a worksheet: its XML document, kept as read so that saving changes only the written
// cells, and an index from (row, column) to the cell elements with their decoded kinds.
#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

#include "spreadsheet/cell_ref.h"
#include "spreadsheet/error.h"
#include "spreadsheet/workbook.h"

namespace dapan::spreadsheet {

struct CellEntry {
  int column = 0;
  CellKind kind = CellKind::kEmpty;
  std::int32_t shared = -1;  // shared-string index of a shared text cell
  double number = 0;         // value of a number cell, 1/0 of a boolean
  pugi::xml_node node;
};

struct RowEntry {
  pugi::xml_node node;
  std::vector<CellEntry> cells;  // ascending columns
  bool prepared_for_new_cells = false;  // row style looked up, "spans" hint removed
  std::string style;                    // the row's default style for new cells, or ""
};

struct ColumnStyle {
  int first = 0;  // 0-based, inclusive
  int last = 0;
  std::string style;
};

struct Sheet::Impl {
  std::string part;
  bool is_worksheet = false;  // chart and dialog sheets hold no cells
  pugi::xml_document doc;
  pugi::xml_node sheet_data;
  // Element names with the worksheet's namespace prefix ("" almost always), for new elements.
  struct Names {
    std::string row = "row", c = "c", v = "v", is = "is", t = "t";
  } names;
  const std::vector<std::string>* shared_strings = nullptr;
  std::map<int, RowEntry> rows;
  std::vector<ColumnStyle> column_styles;
  int last_row = 0;     // one past the last row with a cell element
  int last_column = 0;  // one past the last column with a cell element
  int first_value_row = -1;
  int first_value_column = -1;
  std::vector<CellRef> formula_cells;  // cells that held a formula when loaded
  bool dirty = false;
  std::size_t source_size = 0;

  // Parses the part's XML and indexes its cells.
  Error Parse(const std::string& bytes);
  const CellEntry* Find(int row, int column) const;
  // The cell, made (empty, with the default style) when the sheet does not have it; created
  // tells which.
  CellEntry* FindOrAdd(int row, int column, bool& created);
  void NoteValue(int row, int column);
  // Sheet::WriteText and WriteNumber.
  bool WriteText(int row, int column, std::string_view text);
  bool WriteNumber(int row, int column, double value);
  // Removes the stored results of formulas, so that any spreadsheet program computes them
  // afresh from the written cells when it opens the file.
  void DropFormulaResults();
  // The XML of the sheet with the written cells, for saving.
  std::string Serialize();
};

}  // namespace dapan::spreadsheet
