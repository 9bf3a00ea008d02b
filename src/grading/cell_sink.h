#pragma once
// Where the grading jobs put their cells: a workbook being written, or a recorder in tests.
// Sheets by 0-based position, rows and columns from 0 (row 0 is the spreadsheet's row 1).
#include <string_view>

namespace dapan::grading {

class CellSink {
 public:
  virtual ~CellSink() = default;
  virtual void WriteText(int sheet, int row, int col, std::string_view text) = 0;
  virtual void WriteNumber(int sheet, int row, int col, double value) = 0;
};

}  // namespace dapan::grading
