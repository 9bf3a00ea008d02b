// The one-pass writer against the document-tree writer: the same writes into the same template
// give the same sheets (compared as documents: elements, attributes, texts), the same other
// parts, and the parts nobody wrote keep their stored bytes.
#include "spreadsheet/streamed_workbook.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "spreadsheet/workbook.h"
#include "spreadsheet/xml_util.h"
#include "spreadsheet/zip_package.h"
#include "support/temp_dir.h"
#include "zip_builder.h"

namespace dapan::spreadsheet {
namespace {

using testing::Parts;
using testing::TempDir;

// Directory of stored test workbooks, set by the build.
const std::filesystem::path kData = DAPAN_SPREADSHEET_DATA_DIR;
// The main spreadsheetml namespace, put on worksheet roots, the workbook part and the calculation
// chain.
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// One write for both writers: the sheet, the zero-based row and column, and either text or a
// number.
struct CellWrite {
  int sheet, row, column;
  std::variant<std::string, double> value;
};

std::string SavedByTree(const std::string& package, const std::vector<CellWrite>& writes, const TempDir& dir) {
  Workbook book;
  EXPECT_FALSE(book.LoadBytes(package));
  for (const CellWrite& w : writes) {
    Sheet* sheet = book.GetSheet(w.sheet);
    // A write to a sheet index that GetSheet does not resolve is skipped here, while the streamed
    // writer is handed every write.
    if (!sheet) continue;
    if (const auto* text = std::get_if<std::string>(&w.value)) sheet->WriteText(w.row, w.column, *text);
    else sheet->WriteNumber(w.row, w.column, std::get<double>(w.value));
  }
  EXPECT_FALSE(book.Save(dir / "tree.xlsx"));
  return testing::ReadFile(dir / "tree.xlsx");
}

// The same writes go through the one-pass workbook. It saves as streamed.xlsx in the same
// directory, so the two outputs never overwrite each other.
std::string SavedStreamed(const std::string& package, const std::vector<CellWrite>& writes, const TempDir& dir) {
  StreamedWorkbook book;
  EXPECT_FALSE(book.OpenBytes(package));
  for (const CellWrite& w : writes) {
    if (const auto* text = std::get_if<std::string>(&w.value)) book.WriteText(w.sheet, w.row, w.column, *text);
    else book.WriteNumber(w.sheet, w.row, w.column, std::get<double>(w.value));
  }
  EXPECT_FALSE(book.Save(dir / "streamed.xlsx"));
  return testing::ReadFile(dir / "streamed.xlsx");
}

// A document as text that two writers of the same content agree on: elements with their
// attributes sorted, texts; whitespace between elements and character references do not show.
void Canonical(pugi::xml_node node, std::string& out) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    // Text and CDATA both become quoted text, so the two forms compare equal.
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      out += "\"" + std::string(child.value()) + "\"";
      continue;
    }
    // Comments, processing instructions and other node kinds leave no trace.
    if (child.type() != pugi::node_element) continue;
    std::vector<std::string> attributes;
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) {
      attributes.push_back(std::string(a.name()) + "=" + a.value());
    }
    // Sorting makes attribute order irrelevant. Attribute and element names are kept as written,
    // prefixes included.
    std::sort(attributes.begin(), attributes.end());
    out += "<" + std::string(child.name());
    for (const auto& a : attributes) out += " " + a;
    out += ">";
    Canonical(child, out);
    // The closing mark carries no name, because the nesting already fixes which element it ends.
    out += "</>";
  }
}

std::string CanonicalXml(const std::string& bytes) {
  pugi::xml_document doc;
  // Parses with the project's shared flags. A part that fails to parse fails the test.
  EXPECT_TRUE(doc.load_buffer(bytes.data(), bytes.size(), xml::kParseFlags));
  std::string out;
  Canonical(doc, out);
  return out;
}

// Every part of both packages: the same names, the same documents.
void ExpectSamePackages(const std::string& tree, const std::string& streamed) {
  ZipPackage a, b;
  ASSERT_FALSE(a.OpenBytes(tree));
  ASSERT_FALSE(b.OpenBytes(streamed));
  std::vector<std::string> names_a, names_b;
  // Entry names from both archives are sorted before comparing, so the order in which entries are
  // stored does not matter.
  for (int i = 0; i < a.EntryCount(); ++i) {
    ZipEntryInfo entry;
    ASSERT_FALSE(a.Entry(i, entry));
    names_a.push_back(entry.name);
  }
  for (int i = 0; i < b.EntryCount(); ++i) {
    ZipEntryInfo entry;
    ASSERT_FALSE(b.Entry(i, entry));
    names_b.push_back(entry.name);
  }
  std::sort(names_a.begin(), names_a.end());
  std::sort(names_b.begin(), names_b.end());
  ASSERT_EQ(names_a, names_b);
  for (const std::string& name : names_a) {
    std::string bytes_a, bytes_b;
    ASSERT_FALSE(a.Read(name, bytes_a));
    ASSERT_FALSE(b.Read(name, bytes_b));
    // Byte-identical parts need no parse. Any other difference must vanish in the canonical form,
    // which also requires both parts to parse as XML.
    if (bytes_a == bytes_b) continue;
    EXPECT_EQ(CanonicalXml(bytes_a), CanonicalXml(bytes_b)) << name;
  }
}

// root lets a test put a chartsheet, or another element, at the top in place of a worksheet.
std::string Worksheet(const std::string& inside, const std::string& root = "worksheet") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + root + " xmlns=\"" + kMain + "\">" +
         inside + "</" + root + ">";
}

// A workbook of the given sheet parts (sheet1.xml, sheet2.xml, ...), with shared strings
// "a", "b", "c" and a calculation chain.
std::string Package(const std::vector<std::string>& sheets) {
  // Starts from the minimal workbook and replaces its workbook part and relationships. Sheet n is
  // named Sn, with relationship rSn pointing to worksheets/sheetn.xml. The calculation chain is
  // listed in both the relationships and the content types.
  const std::string ns = "http://schemas.openxmlformats.org/";
  Parts parts = testing::MinimalWorkbook("", "<si><t>a</t></si><si><t>b</t></si><si><t>c</t></si>");
  std::string list, rels;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    list += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rS" + n + "\"/>";
    rels += "<Relationship Id=\"rS" + n + "\" Type=\"" + ns +
            "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    parts["xl/worksheets/sheet" + n + ".xml"] = sheets[i];
  }
  parts["xl/workbook.xml"] = "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + ns +
                             "officeDocument/2006/relationships\"><sheets>" + list + "</sheets><calcPr calcId=\"1\"/></workbook>";
  parts["xl/_rels/workbook.xml.rels"] =
      "<Relationships xmlns=\"" + ns + "package/2006/relationships\">" + rels + "<Relationship Id=\"rT\" Type=\"" + ns +
      "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rC\" Type=\"" +
      ns + "officeDocument/2006/relationships/calcChain\" Target=\"calcChain.xml\"/></Relationships>";
  parts["xl/calcChain.xml"] = "<calcChain xmlns=\"" + kMain + "\"><c r=\"B1\" i=\"1\"/></calcChain>";
  parts["[Content_Types].xml"] =
      "<Types xmlns=\"" + ns + "package/2006/content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>";
  // A part that no write touches, and one of the entries later compared byte for byte.
  parts["docProps/app.xml"] = "<Properties>untouched</Properties>";
  return testing::ZipBytes(parts);
}

// Rows and cells of every kind the merge meets: styled rows and columns, a row without cells,
// an empty element row, cells without a reference, a formula with a stored text result,
// comments and line breaks between the elements, an inline text, a row with spans.
const std::string kBusySheet = Worksheet(
    "<dimension ref=\"B2:F9\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<cols><col min=\"1\" max=\"2\" width=\"9\" style=\"0\"/><col min=\"3\" max=\"4\" width=\"9\" style=\"7\"/>"
    "<col min=\"4\" max=\"9\" style=\"8\"/></cols>\n"
    "<sheetData>\n  <row r=\"2\" spans=\"2:6\"><c r=\"B2\" s=\"3\" t=\"s\"><v>0</v></c><c r=\"D2\" s=\"4\"><v>1.5</v></c>"
    "<c r=\"F2\" t=\"str\" s=\"5\"><f>B2&amp;\"!\"</f><v>a!</v></c></row>\n"
    "  <!-- a comment between the rows -->\n"
    "  <row r=\"4\" s=\"6\" customFormat=\"1\" ht=\"20\"/>\n"
    "  <row r=\"5\" s=\"6\"><c r=\"C5\" t=\"inlineStr\"><is><t>inline</t></is></c><c><v>7</v></c></row>\n"
    "  <row><c r=\"B6\" s=\"2\"/></row>\n"
    "  <row r=\"9\" spans=\"1:3\" customFormat=\"true\" s=\"9\"><c r=\"C9\" s=\"1\" t=\"b\"><v>1</v></c></row>\n"
    "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"B2:C2\"/></mergeCells>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "<pageSetup orientation=\"landscape\"/>");

// Rows and columns are zero-based. {0, 1, 0} is A2, left of B2 in the existing row 2. {0, 12, 8}
// is I13, below the last row 9.
const std::vector<CellWrite> kBusyWrites = {
    {0, 0, 0, std::string("above every row")},
    {0, 1, 0, 2019001234.0},             // before the row's first cell
    {0, 1, 2, std::string("between")},  // between two cells
    {0, 1, 3, 87.5},                     // replaces a styled number
    {0, 1, 5, std::string("no formula")},  // replaces a formula with a stored result
    {0, 1, 30, 0.1},                     // after the last cell, beyond the column styles
    {0, 2, 3, std::string("between rows")},
    {0, 3, 1, 1.0 / 3},                  // into <row/> with a default style
    {0, 4, 2, std::string(" spaced ")},  // replaces an inline text
    {0, 4, 3, std::string("tab\tand\nline")},
    {0, 5, 1, std::string("_x0041_ stays literal")},
    {0, 5, 2, std::string("a\rb\x07<&>\"'")},
    {0, 8, 2, -0.0},                     // replaces a boolean
    {0, 8, 4, std::string("row style")},
    {0, 12, 8, 1e300},                   // below every row
    {0, 12, 8, std::numeric_limits<double>::quiet_NaN()},  // written twice: the last counts
    {0, 10, 0, std::string("\xB0\xA1")},  // code page 949 bytes
    {0, 10, 1, std::string()},
    {0, 7, 3, 5.0},                      // out of order: a row between two written earlier
    {0, 0, 0, std::string("written again")},
};

TEST(StreamedWorkbook, WritesWhatTheDocumentTreeWrites) {
  // One cell holds an error result; the other holds a formula with no stored value.
  const std::string formulas = Worksheet(
      "<dimension ref=\"A1\"/><sheetData><row r=\"1\"><c r=\"A1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
      "<c r=\"B1\"><f>A1</f></c></row></sheetData>");
  // Refers only to shared string 2, "c", and receives writes only in the first case.
  const std::string untouched = Worksheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c></row></sheetData>");
  const struct {
    const char* name;
    std::vector<std::string> sheets;
    std::vector<CellWrite> writes;
  } cases[] = {
      {"rows and cells of every kind", {kBusySheet, formulas, untouched}, kBusyWrites},
      {"nothing written", {kBusySheet, formulas}, {}},
      {"formulas elsewhere lose their results", {untouched, formulas}, {{0, 3, 0, 1.0}}},
      {"an empty sheetData element", {Worksheet("<dimension ref=\"A1\"/><sheetData/>")}, {{0, 2, 1, std::string("x")}, {0, 0, 0, 4.0}}},
      {"no dimension, no writes into it",
       {Worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>")}, {{0, 1, 1, 2.0}}},
      {"a dimension without a reference", {Worksheet("<dimension/><sheetData/>")}, {{0, 1, 1, 2.0}}},
      {"a prefixed namespace",
       {"<x:worksheet xmlns:x=\"" + kMain + "\"><x:dimension ref=\"A1\"/><x:sheetData><x:row r=\"2\"><x:c r=\"B2\"><x:v>1</x:v></x:c>"
        "</x:row></x:sheetData></x:worksheet>"},
       {{0, 1, 0, std::string("front")}, {0, 1, 1, std::string("over")}, {0, 4, 4, 3.0}}},
      {"rows out of order go through the tree",
       {Worksheet("<sheetData><row r=\"3\"><c r=\"A3\"><v>3</v></c></row><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>")},
       {{0, 1, 0, 2.0}, {0, 0, 1, std::string("b")}}},
      {"cells out of order go through the tree",
       {Worksheet("<sheetData><row r=\"1\"><c r=\"C1\"><v>3</v></c><c r=\"A1\"><v>1</v></c></row></sheetData>")},
       {{0, 0, 1, 2.0}}},
      {"a reference to another row counts for its column only",
       {Worksheet("<sheetData><row r=\"1\"><c r=\"B7\"><v>3</v></c></row></sheetData>")}, {{0, 0, 0, 1.0}, {0, 0, 2, 2.0}}},
      {"a chart sheet takes no cells",
       {Worksheet("", "chartsheet"), untouched}, {{0, 0, 0, 1.0}, {1, 0, 0, 1.0}}},
  };
  // Each case gets a fresh directory, and the same package bytes go to both writers. The saved
  // packages must then match part for part.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string package = Package(c.sheets);
    ExpectSamePackages(SavedByTree(package, c.writes, dir), SavedStreamed(package, c.writes, dir));
  }
}

TEST(StreamedWorkbook, TheCardTemplateAsTheDocumentTreeWritesIt) {
  TempDir dir;
  // A stored template rather than one built here. The writes reach the first and third sheets,
  // including a cell the writes call a replaced formula.
  const std::string package = testing::ReadFile(kData / "template.xlsx");
  const std::vector<CellWrite> writes = {
      {0, 0, 10, std::string("홍길동")}, {0, 4, 10, 87.5}, {0, 5, 10, 2019001234.0}, {0, 6, 10, 0.1},
      {0, 1, 10, std::string(" 앞뒤 공백 ")}, {0, 2, 12, std::string("column style")}, {0, 19, 2, 20.0},
      {0, 2, 1, std::string("replaced formula")}, {2, 0, 0, std::string("third sheet")},
  };
  ExpectSamePackages(SavedByTree(package, writes, dir), SavedStreamed(package, writes, dir));
}

TEST(StreamedWorkbook, PartsNotWrittenKeepTheirStoredBytes) {
  TempDir dir;
  const std::string untouched = Worksheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c></row></sheetData>");
  const std::string package = Package({kBusySheet, untouched});
  ZipPackage before, after;
  ASSERT_FALSE(before.OpenBytes(package));
  ASSERT_FALSE(after.OpenBytes(SavedStreamed(package, {{0, 0, 0, 1.0}}, dir)));
  int compared = 0;
  for (int i = 0; i < before.EntryCount(); ++i) {
    ZipEntryInfo entry;
    ASSERT_FALSE(before.Entry(i, entry));
    // Only the first sheet is written. That sheet, the workbook, its relationships, the content
    // types and the calculation chain may be rewritten, so they are skipped.
    if (entry.name == "xl/worksheets/sheet1.xml" || entry.name == "xl/workbook.xml" ||
        entry.name == "xl/_rels/workbook.xml.rels" || entry.name == "[Content_Types].xml" ||
        entry.name == "xl/calcChain.xml") {
      continue;
    }
    std::string stored_before, stored_after;
    // The stored data is compared, not the inflated text. Each remaining entry must come through
    // with the same compressed bytes, CRC and compression method.
    ASSERT_FALSE(before.ReadRaw(i, stored_before));
    for (int j = 0; j < after.EntryCount(); ++j) {
      ZipEntryInfo other;
      ASSERT_FALSE(after.Entry(j, other));
      if (other.name != entry.name) continue;
      ASSERT_FALSE(after.ReadRaw(j, stored_after));
      EXPECT_EQ(other.crc, entry.crc) << entry.name;
      EXPECT_EQ(other.method, entry.method) << entry.name;
    }
    // If the entry is missing after saving, stored_after stays empty, and this check fails for any
    // non-empty entry.
    EXPECT_EQ(stored_before, stored_after) << entry.name;
    ++compared;
  }
  EXPECT_EQ(compared, 4);  // package relationships, shared strings, the second sheet, app.xml
}

TEST(StreamedWorkbook, RefusesWhatASheetCannotHold) {
  StreamedWorkbook book;
  // Writes before anything is opened are refused.
  EXPECT_FALSE(book.WriteText(0, 0, 0, "nothing opened"));
  // Two sheets, the second a chart sheet. Index 2 is therefore past the end, and writes to sheet 1
  // are refused.
  ASSERT_FALSE(book.OpenBytes(Package({kBusySheet, Worksheet("", "chartsheet")})));
  EXPECT_EQ(book.SheetCount(), 2);
  EXPECT_FALSE(book.WriteNumber(-1, 0, 0, 1));
  EXPECT_FALSE(book.WriteNumber(2, 0, 0, 1));
  EXPECT_FALSE(book.WriteNumber(0, -1, 0, 1));
  // Row 1048576 and column 16384 are each one past the last zero-based index. Row 1048575, column
  // 16383 is the last cell and is accepted.
  EXPECT_FALSE(book.WriteNumber(0, 1048576, 0, 1));
  EXPECT_FALSE(book.WriteText(0, 0, 16384, "beyond the last column"));
  EXPECT_FALSE(book.WriteText(1, 0, 0, "chart sheet"));
  EXPECT_TRUE(book.WriteText(0, 1048575, 16383, "the last cell"));
}

TEST(StreamedWorkbook, DamagedTemplatesFailAsTheyDoForTheDocumentTree) {
  // The cases include an unclosed cell, a sheetData left open, an unquoted attribute, no
  // sheetData, references and row numbers out of range, a workbook root, an unclosed comment and
  // plain text.
  const std::string broken_cases[] = {
      Worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row></sheetData>"),
      Worksheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>"),
      Worksheet("<sheetData><row r=\"1\"><c r=A1><v>1</v></c></row></sheetData>"),
      Worksheet("<sheetView/>"),
      Worksheet("<sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData>"),
      Worksheet("<sheetData><row r=\"0\"/></sheetData>"),
      Worksheet("<sheetData><row r=\"1048577\"/></sheetData>"),
      Worksheet("<sheetData><row r=\"1\"><c r=\"1A\"/></row></sheetData>"),
      Worksheet("", "workbook"),
      "<worksheet xmlns=\"" + kMain + "\"><sheetData><!-- not closed </sheetData></worksheet>",
      "not xml at all",
  };
  for (const std::string& sheet : broken_cases) {
    SCOPED_TRACE(sheet);
    const std::string package = Package({sheet});
    Workbook tree;
    // The document-tree load is the reference and must fail on every case. The one-pass open must
    // fail with the same code and hold no sheets.
    const Error expected = tree.LoadBytes(package);
    StreamedWorkbook streamed;
    const Error error = streamed.OpenBytes(package);
    ASSERT_TRUE(expected);
    EXPECT_EQ(error.code, expected.code) << error.Text() << " / " << expected.Text();
    EXPECT_EQ(streamed.SheetCount(), 0);
  }
}

// A save that cannot be written must leave the opened file byte-identical to the template. Saving
// back onto the opened file must then work.
TEST(StreamedWorkbook, FailedSaveLeavesTheFileAlone) {
  TempDir dir;
  const std::filesystem::path out = dir / "card.xlsx";
  std::filesystem::copy_file(kData / "template.xlsx", out);
  StreamedWorkbook book;
  ASSERT_FALSE(book.Open(out));
  book.WriteNumber(0, 0, 0, 1);
  const Error error = book.Save(dir / "no-such-folder" / "card.xlsx");
  EXPECT_EQ(error.code, ErrorCode::kCannotWrite);
  EXPECT_EQ(testing::ReadFile(out), testing::ReadFile(kData / "template.xlsx"));
  ASSERT_FALSE(book.Save(out));  // onto the opened file itself
  Workbook saved;
  ASSERT_FALSE(saved.Load(out));
  // Reloaded through the document tree, A1 holds the number written before the failed save, so the
  // failure did not discard the write.
  EXPECT_EQ(saved.GetSheet(0)->ReadNumber(0, 0), 1);
  // Only card.xlsx may remain in the directory, so any temporary file from either save must be
  // gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1)
      << "a temporary file was left behind";
}

}  // namespace
}  // namespace dapan::spreadsheet
