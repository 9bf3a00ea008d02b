#pragma once
// Legacy .xls workbooks (BIFF8 in a compound file), read only, through libfreexl.
#include <filesystem>
#include <string>
#include <vector>

#include "spreadsheet/error.h"

namespace dapan::spreadsheet {

// The cell texts of one sheet, from its used area's top-left cell on, at most max_rows ×
// max_columns. Texts as the text grid shows them.
struct XlsArea {
  int rows = 0;
  int columns = 0;
  std::vector<std::string> cells;  // row-major
};

Error ReadXlsArea(const std::filesystem::path& file, int sheet, int max_rows, int max_columns, XlsArea& area);

// Does the file start with the compound-file signature of .xls workbooks?
bool LooksLikeXls(const std::filesystem::path& file);

}  // namespace dapan::spreadsheet
