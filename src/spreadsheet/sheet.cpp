/*
 * Loads one worksheet part into a pugixml document and indexes it: a map from row to a
 * column-sorted list of cell entries, each holding its kind, number or shared-string index and its
 * XML node. Reads go through Find on that index. Writes go through FindOrAdd, which inserts row
 * and cell elements in order into the document and the index together; WriteText and WriteNumber
 * then replace the cell's XML children. Serialize refreshes the dimension element from the index
 * before writing the document back.
 */
#include "spreadsheet/sheet_impl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/cp949.h"
#include "spreadsheet/cell_ref.h"
#include "spreadsheet/number_text.h"
#include "spreadsheet/xml_util.h"

namespace dapan::spreadsheet {

namespace {

// Accepts leading blanks and '+', which from_chars rejects, and trailing blanks; everything else
// must be the number: " 2.5 " gives 2.5, "2.5x" fails.
bool ParseDouble(std::string_view text, double& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseIndex(std::string_view text, long long& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Only "1" or "true" count as true; the comparison is case-sensitive.
bool IsTrue(const char* text) { return std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0; }

}  // namespace

Error Sheet::Impl::Parse(const std::string& bytes) {
  // Kept so Serialize can size its output buffer from it.
  source_size = bytes.size();
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), xml::kParseFlags);
  if (!parsed) return MakeError(ErrorCode::kBadXml, part, std::string("not well-formed XML: ") + parsed.description());
  const pugi::xml_node root = doc.document_element();
  const std::string_view root_name = xml::LocalName(root.name());
  if (root_name != "worksheet") {
    // Chart and dialog sheets parse without error but never set is_worksheet, which WriteText and
    // WriteNumber require.
    if (root_name == "chartsheet" || root_name == "dialogsheet") return {};
    return MakeError(ErrorCode::kBadXml, part, "not a worksheet");
  }
  is_worksheet = true;
  const std::string prefix = xml::Prefix(root.name());
  // Element names carry the root's prefix, so rows and cells added later match a document that
  // uses a namespace prefix.
  names = {prefix + "row", prefix + "c", prefix + "v", prefix + "is", prefix + "t"};
  sheet_data = xml::Child(root, "sheetData");
  if (!sheet_data) return MakeError(ErrorCode::kBadXml, part, "worksheet without sheetData");

  if (const pugi::xml_node cols = xml::Child(root, "cols")) {
    for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
      if (xml::LocalName(col.name()) != "col") continue;
      ColumnStyle entry;
      if (!ParsePosition(col.attribute("min").value(), kMaxColumns, entry.first) ||
          !ParsePosition(col.attribute("max").value(), kMaxColumns, entry.last)) {
        continue;  // a broken column width entry does not matter for the cells
      }
      entry.style = col.attribute("style").value();
      // Only ranges with a style other than "0" are kept; FindOrAdd gives them to new cells in
      // rows without their own style.
      if (!entry.style.empty() && entry.style != "0") column_styles.push_back(std::move(entry));
    }
  }

  // Starts before row 0, so a first row without r becomes row 0 and each later one follows the
  // previous row.
  int row_index = -1;
  for (pugi::xml_node row = sheet_data.first_child(); row; row = row.next_sibling()) {
    if (row.type() != pugi::node_element || xml::LocalName(row.name()) != "row") continue;
    if (const pugi::xml_attribute r = row.attribute("r")) {
      // An explicit r resets the running number: r="5" and then a row without r give rows 4 and 5
      // (0-based).
      if (!ParsePosition(r.value(), kMaxRows, row_index)) {
        return MakeError(ErrorCode::kBadContent, part, std::string("row number out of range: ") + r.value());
      }
    } else if (++row_index >= kMaxRows) {
      return MakeError(ErrorCode::kBadContent, part, "more rows than a sheet can have");
    }
    // Two row elements with one number share an entry, and the first element stays its node, so
    // new cells go into that one.
    RowEntry& entry = rows[row_index];
    if (!entry.node) entry.node = row;
    // As with rows, a cell without r takes the column after the previous cell in this row.
    int column = -1;
    bool sorted = true;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element || xml::LocalName(c.name()) != "c") continue;
      if (const pugi::xml_attribute r = c.attribute("r")) {
        const auto ref = ParseCellRef(r.value());
        if (!ref) return MakeError(ErrorCode::kBadContent, part, std::string("bad cell reference: ") + r.value());
        // A cell whose reference names another row belongs to that row; trust its reference
        // only for the column, as Excel does.
        column = ref->column;
      } else if (++column >= kMaxColumns) {
        return MakeError(ErrorCode::kBadContent, part, "more columns than a sheet can have");
      }
      CellEntry cell;
      cell.column = column;
      cell.node = c;
      auto where_cell = [&] { return part + "!" + FormatCellRef(row_index, column); };
      // Remembered so DropFormulaResults can clear their stored results later.
      if (xml::Child(c, "f")) formula_cells.push_back({row_index, column});
      const char* type = c.attribute("t").value();
      const pugi::xml_node v = xml::Child(c, "v");
      const char* v_text = v.text().get();
      // An empty v counts as no value: a number cell then stays kEmpty, while a shared-string cell
      // fails the parse.
      const bool has_value = v && *v_text != '\0';
      if (*type == '\0' || std::strcmp(type, "n") == 0) {
        if (has_value) {
          if (!ParseDouble(v_text, cell.number)) {
            return MakeError(ErrorCode::kBadContent, where_cell(), std::string("not a number: ") + v_text);
          }
          cell.kind = CellKind::kNumber;
        }
      } else if (std::strcmp(type, "s") == 0) {
        long long index;
        // Needs the shared-string table; without it any "s" cell fails the parse.
        if (!has_value || !ParseIndex(v_text, index) || index < 0 || !shared_strings ||
            index >= static_cast<long long>(shared_strings->size())) {
          return MakeError(ErrorCode::kBadContent, where_cell(), std::string("shared-string index out of range: ") + v_text);
        }
        cell.kind = CellKind::kText;
        cell.shared = static_cast<std::int32_t>(index);
      } else if (std::strcmp(type, "inlineStr") == 0) {
        cell.kind = CellKind::kText;
      } else if (std::strcmp(type, "str") == 0 || std::strcmp(type, "d") == 0) {
        // For "str" and "d" a v element alone makes the cell text, even when it is empty.
        if (v) cell.kind = CellKind::kText;
      } else if (std::strcmp(type, "b") == 0) {
        if (has_value) {
          cell.kind = CellKind::kBoolean;
          cell.number = IsTrue(v_text) ? 1 : 0;
        }
      } else if (std::strcmp(type, "e") == 0) {
        // Types not listed here leave the cell kEmpty.
        if (has_value) cell.kind = CellKind::kError;
      }
      // A column not greater than the previous one marks the row for sorting, because Find's
      // binary search needs ascending columns.
      if (!entry.cells.empty() && entry.cells.back().column >= column) sorted = false;
      // Only cells with a value move the first used row and column; last_column below also counts
      // cells without one.
      if (cell.kind != CellKind::kEmpty) NoteValue(row_index, column);
      entry.cells.push_back(cell);
      last_column = std::max(last_column, column + 1);
    }
    if (!sorted) {
      // Stable, so among cells at one column the first in the document comes first and is the one
      // unique keeps.
      std::stable_sort(entry.cells.begin(), entry.cells.end(),
                       [](const CellEntry& a, const CellEntry& b) { return a.column < b.column; });
      // Two cells at one position: the first one counts.
      entry.cells.erase(std::unique(entry.cells.begin(), entry.cells.end(),
                                    [](const CellEntry& a, const CellEntry& b) { return a.column == b.column; }),
                        entry.cells.end());
    }
    // last_row and last_column are one past the last row and column that hold any cell element.
    if (!entry.cells.empty()) last_row = std::max(last_row, row_index + 1);
  }
  return {};
}

void Sheet::Impl::NoteValue(int row, int column) {
  // -1 means no value seen yet; FirstUsedRow and FirstUsedColumn then report 0.
  if (first_value_row < 0 || row < first_value_row) first_value_row = row;
  if (first_value_column < 0 || column < first_value_column) first_value_column = column;
}

const CellEntry* Sheet::Impl::Find(int row, int column) const {
  const auto found = rows.find(row);
  if (found == rows.end()) return nullptr;
  const auto& cells = found->second.cells;
  // The binary search relies on ascending columns, which Parse and FindOrAdd keep.
  const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                   [](const CellEntry& cell, int col) { return cell.column < col; });
  return it != cells.end() && it->column == column ? &*it : nullptr;
}

CellEntry* Sheet::Impl::FindOrAdd(int row, int column, bool& created) {
  created = false;
  // lower_bound gives either the row itself or the next row, before whose node a new row element
  // is inserted.
  auto found = rows.lower_bound(row);
  if (found == rows.end() || found->first != row) {
    // A new row element, in row order.
    pugi::xml_node node = found == rows.end()
                              ? sheet_data.append_child(names.row.c_str())
                              : sheet_data.insert_child_before(names.row.c_str(), found->second.node);
    char digits[16];
    // One byte is held back for the terminator, since set_value takes a C string.
    const auto end = std::to_chars(digits, digits + sizeof digits - 1, row + 1).ptr;
    *end = '\0';
    node.append_attribute("r").set_value(digits);
    found = rows.emplace_hint(found, row, RowEntry{node, {}, true, {}});
  }
  RowEntry& entry = found->second;
  auto& cells = entry.cells;
  auto it = std::lower_bound(cells.begin(), cells.end(), column,
                             [](const CellEntry& cell, int col) { return cell.column < col; });
  if (it != cells.end() && it->column == column) return &*it;

  // A new cell element, in column order, with the row's default style or else the column's.
  pugi::xml_node node = it == cells.end() ? entry.node.append_child(names.c.c_str())
                                          : entry.node.insert_child_before(names.c.c_str(), it->node);
  std::string ref;
  AppendCellRef(ref, row, column);
  node.append_attribute("r").set_value(ref.c_str());
  // Done once per row, at its first new cell: a row with customFormat set passes its s style on to
  // new cells.
  if (!entry.prepared_for_new_cells) {
    if (IsTrue(entry.node.attribute("customFormat").value())) entry.style = entry.node.attribute("s").value();
    // "spans" is an optional hint of the row's cell range; a new cell may fall outside it.
    entry.node.remove_attribute("spans");
    entry.prepared_for_new_cells = true;
  }
  const std::string* style = &entry.style;
  // Without a row style, the first column range containing the column gives the style.
  if (style->empty()) {
    for (const ColumnStyle& col : column_styles) {
      if (column >= col.first && column <= col.last) {
        style = &col.style;
        break;
      }
    }
  }
  if (!style->empty()) node.append_attribute("s").set_value(style->c_str());
  created = true;
  // The entry starts empty with no shared string and its value is set by the caller; inserting at
  // it keeps the columns ascending.
  it = cells.insert(it, CellEntry{column, CellKind::kEmpty, -1, 0, node});
  // Extends the used range even before a value is written.
  last_row = std::max(last_row, row + 1);
  last_column = std::max(last_column, column + 1);
  return &*it;
}

void Sheet::Impl::DropFormulaResults() {
  for (const CellRef& ref : formula_cells) {
    // Find returns a const pointer into rows, which this non-const method may change.
    auto* cell = const_cast<CellEntry*>(Find(ref.row, ref.column));
    if (!cell || !xml::Child(cell->node, "f")) continue;  // overwritten since
    // Removing v and t leaves only the formula, and the entry is reset to empty to match.
    if (pugi::xml_node v = xml::Child(cell->node, "v")) cell->node.remove_child(v);
    cell->node.remove_attribute("t");
    *cell = CellEntry{cell->column, CellKind::kEmpty, -1, 0, cell->node};
    dirty = true;
  }
  // Cleared, so a second call finds nothing to do.
  formula_cells.clear();
}

std::string Sheet::Impl::Serialize() {
  // Keep the dimension (the used range the file declares) in step with the written cells.
  if (pugi::xml_node dimension = xml::Child(doc.document_element(), "dimension")) {
    // Rows are ordered and each row's cells ascend, so the first non-empty row and the smallest
    // first column give the start; the end comes from last_row and last_column.
    int first_row = -1, first_column = -1;
    for (const auto& [row, entry] : rows) {
      if (entry.cells.empty()) continue;
      if (first_row < 0) first_row = row;
      const int column = entry.cells.front().column;
      if (first_column < 0 || column < first_column) first_column = column;
    }
    if (first_row < 0) {
      // A sheet with no cell elements declares A1.
      dimension.attribute("ref").set_value("A1");
    } else {
      std::string ref;
      AppendCellRef(ref, first_row, first_column);
      ref += ':';
      // last_row and last_column are one past: cells at B2 and D5 give last_row 5 and last_column
      // 4, so "B2:D5".
      AppendCellRef(ref, last_row - 1, last_column - 1);
      if (!dimension.attribute("ref")) dimension.append_attribute("ref");
      dimension.attribute("ref").set_value(ref.c_str());
    }
  }
  // Reserves half again the source size for the output.
  return xml::Serialize(doc, source_size + source_size / 2);
}

// ----- Sheet -----

Sheet::Sheet(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Sheet::~Sheet() = default;

int Sheet::LastRow() const { return impl_->last_row; }
int Sheet::LastColumn() const { return impl_->last_column; }
// Clamped so a sheet with no value reports 0 rather than -1.
int Sheet::FirstUsedRow() const { return std::max(impl_->first_value_row, 0); }
int Sheet::FirstUsedColumn() const { return std::max(impl_->first_value_column, 0); }

CellKind Sheet::Kind(int row, int column) const {
  const CellEntry* cell = impl_->Find(row, column);
  return cell ? cell->kind : CellKind::kEmpty;
}

std::string Sheet::ReadText(int row, int column) const {
  const CellEntry* cell = impl_->Find(row, column);
  if (!cell || cell->kind != CellKind::kText) return {};
  // The index was checked against the shared-string table's size when parsing.
  if (cell->shared >= 0) return (*impl_->shared_strings)[static_cast<std::size_t>(cell->shared)];
  // Inline strings are read from is; other text cells ("str", "d") from v with escapes decoded.
  if (std::strcmp(cell->node.attribute("t").value(), "inlineStr") == 0) {
    return xml::ItemText(xml::Child(cell->node, "is"));
  }
  return xml::DecodeEscapes(xml::Child(cell->node, "v").text().get());
}

double Sheet::ReadNumber(int row, int column) const {
  const CellEntry* cell = impl_->Find(row, column);
  return cell && cell->kind == CellKind::kNumber ? cell->number : 0.0;
}

std::string Sheet::DisplayText(int row, int column) const {
  const CellEntry* cell = impl_->Find(row, column);
  if (!cell) return {};
  switch (cell->kind) {
    case CellKind::kEmpty: return {};
    case CellKind::kNumber: return FormatNumber(cell->number);
    case CellKind::kText: return ReadText(row, column);
    case CellKind::kBoolean: return cell->number != 0 ? "TRUE" : "FALSE";
    // An error cell shows its stored code as written.
    case CellKind::kError: return xml::Child(cell->node, "v").text().get();
  }
  return {};
}

bool Sheet::WriteText(int row, int column, std::string_view text) { return impl_->WriteText(row, column, text); }

bool Sheet::WriteNumber(int row, int column, double value) { return impl_->WriteNumber(row, column, value); }

bool Sheet::Impl::WriteText(int row, int column, std::string_view text) {
  // Out-of-range positions and sheets that are not worksheets are refused before any node is made.
  if (!is_worksheet || row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) return false;
  bool created;
  CellEntry* cell = FindOrAdd(row, column, created);
  pugi::xml_node node = cell->node;
  if (!created) {
    // The value replaces whatever the cell held: formula, stored result, rich value.
    node.remove_children();
    node.remove_attribute("cm");
    node.remove_attribute("vm");
    // Removed here and appended again below, so the cell ends with exactly one t.
    node.remove_attribute("t");
  }
  node.append_attribute("t").set_value("inlineStr");
  // Bytes that are not valid UTF-8 are taken as code page 949 and converted.
  const std::string utf8 = cp949::IsValidUtf8(text) ? std::string(text) : cp949::ToUtf8(text);
  const std::string encoded = xml::EncodeEscapes(utf8);
  pugi::xml_node t = node.append_child(names.is.c_str()).append_child(names.t.c_str());
  // Leading or trailing blanks, tabs or line breaks need xml:space="preserve" to survive reading.
  if (!encoded.empty() && (encoded.front() == ' ' || encoded.back() == ' ' ||
                           encoded.find_first_of("\t\n") != std::string::npos)) {
    t.append_attribute("xml:space").set_value("preserve");
  }
  t.append_child(pugi::node_pcdata).set_value(encoded.c_str());
  cell->kind = CellKind::kText;
  // No shared index, so ReadText takes the new inline text.
  cell->shared = -1;
  cell->number = 0;
  NoteValue(row, column);
  dirty = true;
  return true;
}

bool Sheet::Impl::WriteNumber(int row, int column, double value) {
  if (!is_worksheet || row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) return false;
  if (!std::isfinite(value)) value = 0;  // a cell cannot hold NaN or infinity
  bool created;
  CellEntry* cell = FindOrAdd(row, column, created);
  pugi::xml_node node = cell->node;
  if (!created) {
    node.remove_children();
    // No t attribute marks a number cell.
    node.remove_attribute("t");
    node.remove_attribute("cm");
    node.remove_attribute("vm");
  }
  const std::string text = FormatNumber(value);
  node.append_child(names.v.c_str()).append_child(pugi::node_pcdata).set_value(text.c_str());
  cell->kind = CellKind::kNumber;
  cell->shared = -1;
  // The cached number equals what the written text reads back as, since FormatNumber gives a
  // round-trip form.
  cell->number = value;
  NoteValue(row, column);
  dirty = true;
  return true;
}

}  // namespace dapan::spreadsheet
