#pragma once
// Writing a copy of a template in one pass, for workbooks that are written and not read back:
// the grading results with their millions of cells. Workbook (workbook.h) holds every sheet as
// a document tree, which for a million written cells takes about half a gigabyte; this keeps
// the written cells compactly (16 bytes a cell and its text), and Save merges them into each
// template sheet front to back (sheet_merge.h), deflating the XML piece by piece as it is made,
// a few sheets at a time on their own threads, and writes the package front to back.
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

// Deflate level of the parts written. Measured with the results workbook of 9,999 examinees
// (128 MB of sheet XML, BM_ResultsDeflateLevel in bench/grading, save only, two threads, five
// runs): levels 1 and 2 take the same 0.47 s of CPU, for 12.8 and 12.4 MB; level 3 takes 0.68 s
// for 11.1 MB, level 6 1.45 s for 9.0 MB, level 9 8.9 s for 8.7 MB. Saving is most of the
// grading job's time: the smaller of the two fastest.
inline constexpr int kDefaultDeflateLevel = 2;

struct SaveOptions {
  int deflate_level = kDefaultDeflateLevel;  // zlib's 1 (fastest) … 9 (smallest)
};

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
  Error Save(const std::filesystem::path& file, SaveOptions options = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dapan::spreadsheet
