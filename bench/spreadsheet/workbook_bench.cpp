// Workbook speed: filling a 36-sheet template with a million cells, and reading a 10,000-row
// roster. bench/spreadsheet/openpyxl_compare.py does the first with openpyxl for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "basedata/base_data.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/zip_builder.h"
#include "spreadsheet/zip_package.h"
#include "support/temp_dir.h"

namespace dapan::spreadsheet {
namespace {

constexpr int kSheets = 36;
// Sizes the fill. With 36 sheets and 30 columns, each sheet gets (27777 + 29) / 30 = 926 rows,
// that is 27,780 cells. Over all sheets that is 1,000,080 cells, so the written < kCells guard
// stops the last sheet at exactly a million.
constexpr int kCells = 1000000;
constexpr int kColumns = 30;

// A template like the results workbook: 36 sheets, each with a heading row and column widths.
std::string ResultsTemplate() {
  // Starts from the minimal package and overwrites its workbook, relationships and sheet parts
  // with 36 sheets. Sheet n is named S<n> and uses relationship rS<n>.
  testing::Parts parts = testing::MinimalWorkbook("");
  const std::string ns = "http://schemas.openxmlformats.org/";
  std::string sheets, rels;
  for (int s = 1; s <= kSheets; ++s) {
    const std::string n = std::to_string(s);
    sheets += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rS" + n + "\"/>";
    rels += "<Relationship Id=\"rS" + n + "\" Type=\"" + ns + "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    // The heading is cell A1, holding shared string 0. Columns 1 to 3 are given width 12.
    const std::string heading = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    parts["xl/worksheets/sheet" + n + ".xml"] = "<worksheet xmlns=\"" + ns + "spreadsheetml/2006/main\"><cols><col min=\"1\" max=\"3\" width=\"12\" customWidth=\"1\"/></cols><sheetData>" + heading + "</sheetData></worksheet>";
  }
  parts["xl/workbook.xml"] = "<workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"" + ns +
                             "officeDocument/2006/relationships\"><sheets>" + sheets + "</sheets></workbook>";
  // The relationships part is written whole. So the shared strings relationship rT is listed again
  // beside the 36 worksheet ones.
  parts["xl/_rels/workbook.xml.rels"] = "<Relationships xmlns=\"" + ns + "package/2006/relationships\">" + rels +
                                        "<Relationship Id=\"rT\" Type=\"" + ns +
                                        "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
  return testing::ZipBytes(parts);
}

void BM_FillTemplateMillionCells(benchmark::State& state) {
  testing::TempDir dir;
  const auto template_path = dir / "template.xlsx";
  testing::WriteFile(template_path, ResultsTemplate());
  const auto out = dir / "results.xlsx";
  const int rows_per_sheet = (kCells / kSheets + kColumns - 1) / kColumns;
  std::uintmax_t size = 0;
  for (auto _ : state) {
    // The copy runs inside the timed loop, because Save overwrites out and every pass must load
    // the untouched template.
    std::filesystem::copy_file(template_path, out, std::filesystem::copy_options::overwrite_existing);
    Workbook book;
    if (book.Load(out)) state.SkipWithError("load failed");
    int written = 0;
    for (int s = 0; s < kSheets && written < kCells; ++s) {
      Sheet* sheet = book.GetSheet(s);
      for (int r = 1; r <= rows_per_sheet && written < kCells; ++r) {
        for (int c = 0; c < kColumns && written < kCells; ++c, ++written) {
          // Columns 2, 5, 8, … 29 hold text. Even ones get the name and odd ones get "o" (c = 2
          // gives the name, c = 5 gives "o"). Every other cell holds r × 0.25 + c; for example, r
          // = 2 and c = 1 gives 1.5.
          if (c % 3 == 2) {
            sheet->WriteText(r, c, c % 2 ? "o" : "홍길동");
          } else {
            sheet->WriteNumber(r, c, r * 0.25 + c);
          }
        }
      }
    }
    if (book.Save(out)) state.SkipWithError("save failed");
    // Only the last pass's size is kept. file_MB reports it in millions of bytes.
    size = std::filesystem::file_size(out);
  }
  state.counters["cells"] = kCells;
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}
// Three iterations, because each one fills a million cells.
BENCHMARK(BM_FillTemplateMillionCells)->Unit(benchmark::kMillisecond)->Iterations(3);

// A roster of 10,000 rows (department, student number as text, name), read as the reading
// window reads it.
void BM_ReadRoster10k(benchmark::State& state) {
  std::string strings, rows;
  for (int r = 0; r < 10000; ++r) {
    const std::string n = std::to_string(r + 1);
    // Each row adds two shared strings. Index 2r holds the student number as text and 2r + 1 holds
    // the name. For example, r = 0 gives A1 = 1, B1 → "2019 100000" and C1 → "이름1".
    strings += "<si><t>2019 " + std::to_string(100000 + r) + "</t></si><si><t>이름" + n + "</t></si>";
    // Column A is a plain number from 1 to 99 (r % 99 + 1). Columns B and C are shared-string
    // indexes.
    rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + std::to_string(r % 99 + 1) + "</v></c><c r=\"B" + n +
            "\" t=\"s\"><v>" + std::to_string(2 * r) + "</v></c><c r=\"C" + n + "\" t=\"s\"><v>" + std::to_string(2 * r + 1) +
            "</v></c></row>";
  }
  testing::Parts parts = testing::MinimalWorkbook(rows, strings);
  // The roster is the third sheet: two empty sheets before it.
  const std::string ns = "http://schemas.openxmlformats.org/";
  // Sheets a and b both use relationship rE, the empty sheet. Sheet S, the roster, uses rS.
  parts["xl/workbook.xml"] = "<workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"" + ns +
                             "officeDocument/2006/relationships\"><sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rE\"/>"
                             "<sheet name=\"b\" sheetId=\"2\" r:id=\"rE\"/><sheet name=\"S\" sheetId=\"3\" r:id=\"rS\"/></sheets></workbook>";
  parts["xl/worksheets/empty.xml"] = "<worksheet xmlns=\"" + ns + "spreadsheetml/2006/main\"><sheetData/></worksheet>";
  // "</Relationships>" is 16 characters. It is swapped for the rE relationship plus the closing
  // tag, so the existing relationships stay.
  parts["xl/_rels/workbook.xml.rels"].replace(parts["xl/_rels/workbook.xml.rels"].find("</Relationships>"), 16,
                                              "<Relationship Id=\"rE\" Type=\"" + ns +
                                                  "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/empty.xml\"/></Relationships>");
  testing::TempDir dir;
  const auto file = dir / "roster.xlsx";
  testing::WriteFile(file, testing::ZipBytes(parts));
  std::size_t count = 0;
  for (auto _ : state) {
    // The whole file is loaded again on each pass: zip, shared strings and all three sheets.
    const auto roster = basedata::LoadNameRosterFile(file).value;
    count = roster.size();
    benchmark::DoNotOptimize(roster.data());
  }
  // Checked once after the loop: a roster of any other size means the sheet was misread.
  if (count != 10000) state.SkipWithError("roster not read");
  state.counters["rows"] = static_cast<double>(count);
}
BENCHMARK(BM_ReadRoster10k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dapan::spreadsheet
