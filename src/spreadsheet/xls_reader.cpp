/*
 * Reads the cell texts of one sheet of a legacy .xls file through libfreexl into a row-major grid.
 * The grid starts at the used area's top-left cell and is capped by the caller's row and column
 * limits. XlsHandle owns the freexl handle, so every early return closes it. CellText turns each
 * freexl cell value into the text stored in the grid, and LooksLikeXls is a cheap signature check
 * made before this reader is chosen.
 */
#include "spreadsheet/xls_reader.h"

#include <freexl.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "spreadsheet/number_text.h"

namespace dapan::spreadsheet {

namespace {

// Owns a freexl handle: out() lets freexl_open fill it in, and the destructor closes it only when
// it was set.
class XlsHandle {
 public:
  ~XlsHandle() {
    if (handle_) freexl_close(handle_);
  }
  const void** out() { return &handle_; }
  const void* get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
};

std::string CellText(const FreeXL_CellValue& value) {
  // Integers print as decimals and doubles go through FormatNumber. Text, shared-string and date
  // or time cells use freexl's text, with a null pointer giving an empty string. Any other type,
  // such as an empty cell, also gives an empty string.
  switch (value.type) {
    case FREEXL_CELL_INT: return std::to_string(value.value.int_value);
    case FREEXL_CELL_DOUBLE: return FormatNumber(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return value.value.text_value ? value.value.text_value : "";
    default: return {};
  }
}

}  // namespace

bool LooksLikeXls(const std::filesystem::path& file) {
  static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::ifstream in(file, std::ios::binary);
  char head[8] = {};
  // A file that cannot be opened, or that holds fewer than 8 bytes, fails the read and counts as
  // not .xls.
  return in.read(head, 8) && std::memcmp(head, kSignature, 8) == 0;
}

Error ReadXlsArea(const std::filesystem::path& file, int sheet, int max_rows, int max_columns, XlsArea& area) {
  // The area is reset first, so every error return and the empty-sheet return leave zero rows and
  // columns.
  area = {};
  const std::string where = file.string();
  XlsHandle xls;
  const int opened = freexl_open(file.c_str(), xls.out());
  if (opened != FREEXL_OK) {
    // Only a missing file maps to kCannotOpen; any other freexl failure is reported as a wrong
    // format.
    return MakeError(opened == FREEXL_FILE_NOT_FOUND ? ErrorCode::kCannotOpen : ErrorCode::kWrongFormat, where,
                     "not a readable .xls workbook (freexl error " + std::to_string(opened) + ")");
  }
  unsigned int sheet_count = 0;
  // The sign check comes before the unsigned cast, so a negative sheet is rejected rather than
  // wrapped around.
  if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheet_count) != FREEXL_OK || sheet < 0 ||
      static_cast<unsigned>(sheet) >= sheet_count) {
    return MakeError(ErrorCode::kMissingPart, where, "no sheet " + std::to_string(sheet));
  }
  if (freexl_select_active_worksheet(xls.get(), static_cast<unsigned short>(sheet)) != FREEXL_OK) {
    return MakeError(ErrorCode::kBadContent, where, "cannot select sheet " + std::to_string(sheet));
  }
  unsigned int row_count = 0;
  unsigned short column_count = 0;
  if (freexl_worksheet_dimensions(xls.get(), &row_count, &column_count) != FREEXL_OK) {
    return MakeError(ErrorCode::kBadContent, where, "sheet dimensions unreadable");
  }

  // The used area's top-left cell: the first row and the first column holding a value.
  auto has_value = [&](unsigned row, unsigned short column) {
    FreeXL_CellValue value;
    if (freexl_get_cell_value(xls.get(), row, column, &value) != FREEXL_OK) return false;
    // A cell whose text is empty does not count as a value.
    return value.type != FREEXL_CELL_NULL && !CellText(value).empty();
  };
  unsigned first_row = row_count, first_column = column_count;
  for (unsigned row = 0; row < row_count; ++row) {
    // The column bound shrinks to the leftmost value found so far, so first_column ends as the
    // minimum over all rows, while first_row is the first row holding any value. For example,
    // values at row 2, column 3 and at row 5, column 1 give first_row 2 and first_column 1.
    for (unsigned short column = 0; column < std::min<unsigned>(column_count, first_column); ++column) {
      if (has_value(row, column)) {
        first_row = std::min(first_row, row);
        first_column = column;
        break;
      }
    }
  }
  if (first_row >= row_count) return {};  // no value anywhere: an empty grid

  // Negative limits become 0. With 100 rows, first_row 4 and max_rows 50, rows is 50.
  area.rows = static_cast<int>(std::min<unsigned>(row_count - first_row, static_cast<unsigned>(std::max(max_rows, 0))));
  area.columns =
      static_cast<int>(std::min<unsigned>(column_count - first_column, static_cast<unsigned>(std::max(max_columns, 0))));
  area.cells.resize(static_cast<std::size_t>(area.rows) * static_cast<std::size_t>(area.columns));
  for (int r = 0; r < area.rows; ++r) {
    for (int c = 0; c < area.columns; ++c) {
      FreeXL_CellValue value;
      // A cell that freexl cannot read stays an empty string in the grid.
      if (freexl_get_cell_value(xls.get(), first_row + static_cast<unsigned>(r),
                                static_cast<unsigned short>(first_column + static_cast<unsigned>(c)), &value) == FREEXL_OK) {
        area.cells[static_cast<std::size_t>(r * area.columns + c)] = CellText(value);
      }
    }
  }
  return {};
}

}  // namespace dapan::spreadsheet
