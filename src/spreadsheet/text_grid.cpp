/*
 * Reads one sheet into a row-major text grid cropped to at most max_rows × max_columns, starting
 * at the used area's top-left. Legacy .xls files go through the XLS reader on sheet 0 and .xlsx
 * files through Workbook's active sheet, with each cell as DisplayText gives it.
 */
#include "spreadsheet/text_grid.h"

#include <algorithm>
#include <fstream>

#include "spreadsheet/xls_reader.h"

namespace dapan::spreadsheet {

const std::string& TextGrid::At(int row, int column) const {
  static const std::string kEmpty;
  // Out-of-grid positions get a static empty string, so the returned reference stays valid.
  if (row < 0 || row >= rows || column < 0 || column >= columns) return kEmpty;
  return cells[static_cast<std::size_t>(row * columns + column)];
}

Error ReadTextGrid(const std::filesystem::path& file, TextGrid& grid, const TextGridOptions& options) {
  grid = {};
  if (LooksLikeXls(file)) {
    XlsArea area;
    if (Error error = ReadXlsArea(file, 0, options.max_rows, options.max_columns, area)) return error;
    grid.rows = area.rows;
    grid.columns = area.columns;
    grid.cells = std::move(area.cells);
    return {};
  }
  Workbook book;
  if (Error error = book.Load(file, options.load)) return error;
  const Sheet* sheet = book.GetSheet(book.ActiveSheet());
  if (!sheet) return {};  // a workbook without sheets: an empty grid
  const int first_row = sheet->FirstUsedRow();
  const int first_column = sheet->FirstUsedColumn();
  // LastRow minus FirstUsedRow is the used row count, clamped to max_rows, with a negative limit
  // taken as 0; e.g. used rows 2…40 give 41 − 2 = 39, cut to 30.
  grid.rows = std::clamp(sheet->LastRow() - first_row, 0, std::max(options.max_rows, 0));
  grid.columns = std::clamp(sheet->LastColumn() - first_column, 0, std::max(options.max_columns, 0));
  // The product is taken in size_t so it is not formed as int.
  grid.cells.resize(static_cast<std::size_t>(grid.rows) * static_cast<std::size_t>(grid.columns));
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.columns; ++c) {
      grid.cells[static_cast<std::size_t>(r * grid.columns + c)] = sheet->DisplayText(first_row + r, first_column + c);
    }
  }
  return {};
}

}  // namespace dapan::spreadsheet
