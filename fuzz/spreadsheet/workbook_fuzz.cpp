// libFuzzer target for the workbook reader. The first byte picks what the rest is:
//   0: a whole .xlsx file (zip package);
//   1: the XML of the only worksheet of a small valid package (zip checksums would otherwise
//      stop most mutations before the XML parser);
//   2: the shared strings part of that package, whose sheet refers to strings 0–2.
// Every input must either load or fail cleanly; a loaded workbook is read and written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "spreadsheet/workbook.h"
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
  if (!book.LoadBytes(std::move(bytes), options)) Exercise(book);
  return 0;
}
