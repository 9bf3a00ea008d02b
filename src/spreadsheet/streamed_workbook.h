#pragma once
// Writing a copy of a template in one pass, for workbooks that are written and not read back:
// the grading results with their millions of cells. Workbook (workbook.h) holds every sheet as
// a document tree, which for a million written cells takes about a gigabyte; this keeps the
// written cells compactly (16 bytes a cell and its text), and Save merges them into each
// template sheet front to back (sheet_merge.h) while deflating straight into the file.
//
//   std::filesystem::copy_file(template_path, out_path, overwrite_existing);
//   StreamedWorkbook book;
//   if (Error e = book.Open(out_path)) ...;         // the structure of the template copy
//   book.WriteText(sheet, row, column, "홍길동");   // in any order
//   book.WriteNumber(sheet, row, column, 87.5);
//   if (Error e = book.Save(out_path)) ...;
//
// The saved workbook holds what Workbook::Save writes for the same calls: the same values and
// types, styles of written and new cells, dimension, formulas without stored results, the
// workbook marked to recalculate on open, the calculation chain dropped. Every part not written
// is copied as it was stored (still compressed), and in a written sheet every byte around the
// written cells is copied unchanged. A sheet whose rows or cells are out of order in the
// template (no program writes them so) is merged through its document tree instead.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "spreadsheet/error.h"
#include "spreadsheet/workbook.h"

namespace dapan::spreadsheet {

struct SaveOptions {
  // Deflate level of the parts written. Level 1, the fastest, measured on the results workbook
  // of 9,999 examinees (BM_ResultsDeflateLevel in bench/grading): see kDefaultDeflateLevel.
  int deflate_level;
};

// Level 1: the written sheets are large and made anew on every save; each further level costs
// much more time than it saves in size (bench/grading/results_workbook_bench.cpp).
inline constexpr int kDefaultDeflateLevel = 1;

class StreamedWorkbook {
 public:
  StreamedWorkbook();
  ~StreamedWorkbook();
  StreamedWorkbook(StreamedWorkbook&&) noexcept;
  StreamedWorkbook& operator=(StreamedWorkbook&&) noexcept;

  // Reads the package and the layout of every sheet; fails as Workbook::Load does on a damaged
  // package or sheet. On failure the object is empty again (no sheets).
  Error Open(const std::filesystem::path& file, const LoadOptions& options = {});
  Error OpenBytes(std::string bytes, const LoadOptions& options = {});

  int SheetCount() const;

  // Sets a cell, keeping its existing format, as Sheet::WriteText / WriteNumber: a later write
  // to the same cell wins. False, and nothing kept, for a sheet the workbook lacks, a position
  // outside the sheet limits or a sheet that cannot hold cells (a chart sheet).
  bool WriteText(int sheet, int row, int column, std::string_view text);
  bool WriteNumber(int sheet, int row, int column, double value);

  // Writes the workbook with every cell written so far to file (which may be the opened file
  // itself), through a temporary file beside it: on failure whatever was there stays.
  Error Save(const std::filesystem::path& file, SaveOptions options = {kDefaultDeflateLevel});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dapan::spreadsheet
