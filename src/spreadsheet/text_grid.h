#pragma once
// A workbook's shown sheet as a grid of texts, the same for .xlsx and legacy .xls (BIFF8) files:
// what the answer-key import loads. The grid starts at the top-left cell of the sheet's used
// area (the first row and the first column that hold a value), which becomes row 0, column 0.
#include <filesystem>
#include <string>
#include <vector>

#include "spreadsheet/error.h"
#include "spreadsheet/workbook.h"

namespace dapan::spreadsheet {

struct TextGridOptions {
  int max_rows = 30;      // rows taken from the used area's first row on
  int max_columns = 10;   // columns taken from its first column on
  LoadOptions load;       // reading limits of .xlsx files
};

struct TextGrid {
  int rows = 0;     // rows actually filled: at most max_rows, fewer when the area is smaller
  int columns = 0;  // likewise
  std::vector<std::string> cells;  // row-major, rows × columns

  // The cell text (UTF-8); empty outside the grid.
  const std::string& At(int row, int column) const;
};

// Reads the sheet shown when the workbook was last saved (.xlsx; the first sheet of an .xls file,
// whose shown sheet the reader does not report) into grid. The kind is taken from the file's
// content, not its name. Cell texts are as Sheet::DisplayText gives them (numbers in their
// shortest decimal form, without number formats; .xls dates as "YYYY-MM-DD"). On failure the
// grid is empty.
Error ReadTextGrid(const std::filesystem::path& file, TextGrid& grid, const TextGridOptions& options = {});

}  // namespace dapan::spreadsheet
