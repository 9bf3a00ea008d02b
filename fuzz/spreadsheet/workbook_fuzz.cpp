// libFuzzer target for the workbook reader. The first byte picks what the rest is:
//   0: a whole .xlsx file (zip package);
//   1: the XML of the only worksheet of a small valid package (zip checksums would otherwise
//      stop most mutations before the XML parser);
//   2: the shared strings part of that package, whose sheet refers to strings 0–2.
// Every input must either load or fail cleanly; a loaded workbook is read and written.
#include <cstddef>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "spreadsheet/cell_buffer.h"
#include "spreadsheet/sheet_layout.h"
#include "spreadsheet/sheet_merge.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/xml_util.h"
#include "spreadsheet/zip_builder.h"

using namespace dapan::spreadsheet;

namespace {

void Exercise(Workbook& book) {
  for (int s = 0; s < book.SheetCount(); ++s) {
    Sheet* sheet = book.GetSheet(s);
    const int rows = sheet->LastRow() < 64 ? sheet->LastRow() : 64;
    const int columns = sheet->LastColumn() < 32 ? sheet->LastColumn() : 32;
    for (int r = sheet->FirstUsedRow(); r < rows; ++r) {
      for (int c = sheet->FirstUsedColumn(); c < columns; ++c) {
        (void)sheet->Kind(r, c);
        (void)sheet->ReadText(r, c);
        (void)sheet->ReadNumber(r, c);
        (void)sheet->DisplayText(r, c);
      }
    }
    sheet->WriteNumber(rows, 0, 1.5);
    sheet->WriteText(0, columns, "x");
  }
}

// Cells before, into and after the template's own, merged in one pass.
void ExerciseMerge(const std::string& xml, bool loaded) {
  SheetLayout layout;
  if (ReadSheetLayout(xml, "sheet", layout) || !layout.streamable || !layout.is_worksheet) return;
  CellBuffer cells;
  cells.AddText(0, 0, " a<&>_x0041_\r");
  for (const LayoutRow& row : layout.rows) {
    if (row.cell_count > 0) cells.AddNumber(row.row, layout.cells[row.first_cell].column, 1.5);
    cells.AddText(row.row, 5, "new");
  }
  cells.AddNumber(1048575, 16383, -0.25);
  cells.Sort();
  std::string merged;
  const XmlPieces write = [&](std::string_view piece) {
    merged.append(piece);
    return Error{};
  };
  if (MergeSheet(xml, layout, cells, true, write)) __builtin_trap();
  pugi::xml_document doc;
  if (loaded && !doc.load_buffer(merged.data(), merged.size(), xml::kParseFlags)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string bytes;
  switch (data[0] % 3) {
    case 0:
      bytes = rest;
      break;
    case 1: {
      auto parts = dapan::testing::MinimalWorkbook("");
      parts["xl/worksheets/sheet1.xml"] = rest;
      bytes = dapan::testing::ZipBytes(parts);
      break;
    }
    default: {
      auto parts = dapan::testing::MinimalWorkbook(
          "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c></row>");
      parts["xl/sharedStrings.xml"] = rest;
      bytes = dapan::testing::ZipBytes(parts);
      break;
    }
  }
  Workbook book;
  LoadOptions options;
  options.limits.max_part_bytes = 16u << 20;  // keeps the fuzzer's memory small
  const bool loaded = !book.LoadBytes(std::move(bytes), options);
  if (loaded) Exercise(book);
  if (data[0] % 3 == 1) ExerciseMerge(rest, loaded);
  return 0;
}
