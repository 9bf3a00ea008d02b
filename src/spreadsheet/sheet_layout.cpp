/*
 * Scans a worksheet part once, without a document tree, and records the byte offsets the merge
 * needs: the dimension's ref, the sheetData element, each row and cell, the first value of each
 * cell, plus column and row styles and which rows hold formulas. ReadSheetLayout checks the size
 * and encoding, then runs LayoutReader. LayoutReader pulls markup from the scanner and keeps a
 * stack of open element names. Open and Close dispatch on that depth and on in_* flags that say
 * which container is open. Anything the offsets cannot reproduce clears streamable and leaves an
 * empty layout carrying only that flag; an error also empties it.
 */
#include "spreadsheet/sheet_layout.h"

#include <algorithm>
#include <limits>

#include "spreadsheet/cell_ref.h"
#include "spreadsheet/xml_scan.h"

namespace dapan::spreadsheet {

namespace {

using xml::Markup;

// Only "1" and "true" count; anything else, "" included, is false.
bool IsTrue(std::string_view text) { return text == "1" || text == "true"; }

// Does the document start with UTF-8 markup (what the scanner reads)? Anything else, a UTF-16
// file or a declared legacy encoding, is left to the XML parser's conversions.
bool ReadableAsUtf8(std::string_view xml) {
  // Skips that three-byte prefix when present, so offsets after it are still read from the same
  // view.
  if (xml.starts_with("\xEF\xBB\xBF")) xml.remove_prefix(3);
  const std::size_t first = xml.find_first_not_of(" \t\r\n");
  // An empty or whitespace-only part, or one not starting with '<', goes to the tree parser rather
  // than failing here.
  if (first == std::string_view::npos || xml[first] != '<') return false;
  if (!xml.substr(first).starts_with("<?xml")) return true;
  const std::size_t end = xml.find("?>", first);
  if (end == std::string_view::npos) return false;
  bool declared = false;
  // The declaration's attributes lie between "<?xml" (5 bytes) and "?>"; for `<?xml
  // version="1.0"?>` at offset 0, end is 19 and this is substr(5, 14), ` version="1.0"`.
  const std::string_view declaration = xml.substr(first + 5, end - first - 5);
  const std::string_view encoding = xml::AttributeValue(declaration, "encoding", &declared);
  if (!declared) return true;
  std::string lower(encoding);
  // Compared case-insensitively, so "UTF-8" and "utf8" pass; any other declared name returns
  // false.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "utf-8" || lower == "utf8";
}

// Reads the sheet's markup, noting what the merge needs.
class LayoutReader {
 public:
  LayoutReader(std::string_view xml, const std::string& part, SheetLayout& layout)
      : xml_(xml), part_(part), layout_(layout), scanner_(xml) {}

  // End tags must match the top of stack_; empty elements go straight to Close without being
  // pushed. The loop returns as soon as Open clears streamable, since nothing read after that
  // would be used.
  Error Read() {
    Markup markup;
    while (scanner_.Next(markup)) {
      if (markup.kind == Markup::Kind::kOther) continue;
      if (markup.kind == Markup::Kind::kEnd) {
        if (stack_.empty() || stack_.back() != markup.name) return BadXml("end tag does not match its start tag");
        Close(markup);
        stack_.pop_back();
      } else {
        if (Error error = Open(markup)) return error;
        if (!layout_.streamable) return {};
        if (markup.kind == Markup::Kind::kStart) stack_.push_back(markup.name);
        else Close(markup);
      }
    }
    // A document type is checked before a scan error, so the part goes to the tree parser without
    // an error being reported here.
    if (scanner_.doctype()) {
      layout_.streamable = false;
      return {};
    }
    // After a clean scan, these checks reject the same structures that loading the part into a
    // tree would.
    if (scanner_.error()) return BadXml(scanner_.error());
    if (!stack_.empty()) return BadXml("element not closed");
    if (!root_seen_) return BadXml("no root element");
    if (layout_.is_worksheet && !sheet_data_seen_) return MakeError(ErrorCode::kBadXml, part_, "worksheet without sheetData");
    return {};
  }

 private:
  Error BadXml(const char* what) const {
    return MakeError(ErrorCode::kBadXml, part_, std::string("not well-formed XML: ") + what);
  }

  // A value that must be read as it is: a character reference would need decoding, which the
  // document tree does.
  bool Plain(std::string_view value) {
    // Any '&' means the raw bytes differ from the value, which is not decoded here; callers return
    // without recording anything.
    if (value.find('&') == std::string_view::npos) return true;
    layout_.streamable = false;
    return false;
  }

  // Fits because ReadSheetLayout rejects parts at or above the 32-bit maximum.
  std::uint32_t Offset(std::size_t offset) const { return static_cast<std::uint32_t>(offset); }

  // depth is the number of enclosing open elements: 0 for the root, 1 for worksheet children, 2
  // for col and row, 3 for c, 4 for f and v.
  Error Open(const Markup& markup) {
    const std::size_t depth = stack_.size();
    const std::string_view name = xml::LocalName(markup.name);
    if (depth == 0) {
      if (root_seen_) return BadXml("more than one root element");
      root_seen_ = true;
      if (name != "worksheet") {
        // Chart and dialog sheets are accepted with is_worksheet left false, so every later
        // element is ignored.
        if (name == "chartsheet" || name == "dialogsheet") return {};
        return MakeError(ErrorCode::kBadXml, part_, "not a worksheet");
      }
      layout_.is_worksheet = true;
      // The qualified name minus its local name, e.g. "x:worksheet" gives "x:".
      layout_.prefix = std::string(markup.name.substr(0, markup.name.size() - name.size()));
      return {};
    }
    if (!layout_.is_worksheet) return {};
    if (depth == 1) return OpenSheetChild(markup, name);
    // The in_* flags limit col to the first cols, row to the first sheetData, and c to a recorded
    // row.
    if (depth == 2 && in_cols_ && name == "col") return ReadColumn(markup);
    if (depth == 2 && in_sheet_data_ && name == "row") return OpenRow(markup);
    if (depth == 3 && in_row_ && name == "c") return OpenCell(markup);
    if (depth == 4 && in_cell_) {
      LayoutCell& cell = layout_.cells.back();
      if (name == "f") {
        cell.formula = true;
        // The row is flagged too, so the merge knows it must rewrite that row when dropping stored
        // results.
        layout_.rows.back().formula = true;
        layout_.has_formulas = true;
      } else if (name == "v" && !value_seen_) {
        // Kept for every cell; only a formula's stored result is ever left out.
        value_seen_ = true;
        // A self-closing <v/> already has its whole extent; only a start tag waits for Close to
        // set value_end.
        value_open_ = markup.kind == Markup::Kind::kStart;
        cell.value_begin = Offset(markup.begin);
        cell.value_end = Offset(markup.end);
      }
    }
    return {};
  }

  Error OpenSheetChild(const Markup& markup, std::string_view name) {
    const bool start = markup.kind == Markup::Kind::kStart;
    if (name == "dimension" && !layout_.has_dimension) {
      // The merge writes the parts in order; a dimension after the cells is left to the tree.
      if (sheet_data_seen_) {
        layout_.streamable = false;
        return {};
      }
      layout_.has_dimension = true;
      std::size_t pos = 0;
      xml::Attribute attribute;
      // markup.attributes points into xml_, so the pointer difference is its offset in the part.
      const std::size_t attributes_at = static_cast<std::size_t>(markup.attributes.data() - xml_.data());
      while (xml::NextAttribute(markup.attributes, pos, attribute) == 1) {
        if (attribute.name != "ref") continue;
        layout_.dimension_has_ref = true;
        const std::size_t value_at = static_cast<std::size_t>(attribute.value.data() - xml_.data());
        layout_.dimension_ref_begin = Offset(value_at);
        layout_.dimension_ref_end = Offset(value_at + attribute.value.size());
        return {};
      }
      // Without ref, begin and end meet at the end of the attributes, where the merge inserts a
      // ref attribute.
      layout_.dimension_ref_begin = layout_.dimension_ref_end = Offset(attributes_at + markup.attributes.size());
    } else if (name == "cols" && !cols_seen_) {
      cols_seen_ = true;
      // Stays false for a self-closing <cols/>, so no col is read.
      in_cols_ = start;
    } else if (name == "sheetData" && !sheet_data_seen_) {
      sheet_data_seen_ = true;
      in_sheet_data_ = start;
      layout_.sheet_data_begin = Offset(markup.begin);
      layout_.sheet_data_tag_end = Offset(markup.end);
      layout_.sheet_data_self_closing = !start;
      // For <sheetData/> the end is after the tag; otherwise Close sets it at the start of the end
      // tag.
      if (!start) layout_.sheet_data_end = Offset(markup.end);
    }
    return {};
  }

  Error ReadColumn(const Markup& markup) {
    const std::string_view min = xml::AttributeValue(markup.attributes, "min");
    const std::string_view max = xml::AttributeValue(markup.attributes, "max");
    const std::string_view style = xml::AttributeValue(markup.attributes, "style");
    // A character reference in any of the three marks the layout not streamable and records
    // nothing.
    if (!Plain(min) || !Plain(max) || !Plain(style)) return {};
    ColumnRange range;
    // A broken column width entry does not matter for the cells.
    if (!ParsePosition(min, kMaxColumns, range.first) || !ParsePosition(max, kMaxColumns, range.last)) return {};
    range.style = style;
    // An empty or "0" style adds no range.
    if (!style.empty() && style != "0") layout_.column_styles.push_back(range);
    return {};
  }

  Error OpenRow(const Markup& markup) {
    bool has_r = false;
    const std::string_view r = xml::AttributeValue(markup.attributes, "r", &has_r);
    const std::string_view style = xml::AttributeValue(markup.attributes, "s");
    const std::string_view custom = xml::AttributeValue(markup.attributes, "customFormat");
    if (!Plain(r) || !Plain(style) || !Plain(custom)) return {};
    // row_index_ starts at -1, so a first row without r is row 0, and each unnumbered row follows
    // the previous one.
    const int previous = row_index_;
    if (has_r) {
      if (!ParsePosition(r, kMaxRows, row_index_)) {
        return MakeError(ErrorCode::kBadContent, part_, "row number out of range: " + std::string(r));
      }
    } else if (++row_index_ >= kMaxRows) {
      // An unnumbered row past the limit fails like an out-of-range r.
      return MakeError(ErrorCode::kBadContent, part_, "more rows than a sheet can have");
    }
    // Rows out of order or twice: the document tree sorts them out.
    if (row_index_ <= previous) {
      layout_.streamable = false;
      return {};
    }
    LayoutRow row;
    row.row = row_index_;
    row.begin = Offset(markup.begin);
    // Both start at the end of the start tag; Close moves end past "</row>" for a row that is not
    // self-closing.
    row.tag_end = row.end = Offset(markup.end);
    row.self_closing = markup.kind == Markup::Kind::kEmpty;
    // Rows are in ascending order, so each row's cells are contiguous in layout_.cells from this
    // index.
    row.first_cell = static_cast<std::uint32_t>(layout_.cells.size());
    // The row's s is kept as a default for new cells only when customFormat is true.
    if (IsTrue(custom)) row.style = style;
    layout_.rows.push_back(row);
    in_row_ = !row.self_closing;
    // Reset so the row's first cell without r is column 0.
    column_ = -1;
    return {};
  }

  Error OpenCell(const Markup& markup) {
    bool has_r = false;
    const std::string_view r = xml::AttributeValue(markup.attributes, "r", &has_r);
    // A character reference in r marks the layout not streamable.
    if (!Plain(r)) return {};
    const int previous = column_;
    LayoutRow& row = layout_.rows.back();
    if (has_r) {
      const auto ref = ParseCellRef(r);
      if (!ref) return MakeError(ErrorCode::kBadContent, part_, "bad cell reference: " + std::string(r));
      // A reference naming another row belongs to this row all the same; only its column counts.
      column_ = ref->column;
    } else if (++column_ >= kMaxColumns) {
      return MakeError(ErrorCode::kBadContent, part_, "more columns than a sheet can have");
    }
    if (column_ <= previous) {
      // A repeated or descending column marks the layout not streamable.
      layout_.streamable = false;
      return {};
    }
    LayoutCell cell;
    cell.column = column_;
    cell.begin = Offset(markup.begin);
    cell.tag_end = cell.end = Offset(markup.end);
    cell.self_closing = markup.kind == Markup::Kind::kEmpty;
    layout_.cells.push_back(cell);
    ++row.cell_count;
    in_cell_ = !cell.self_closing;
    value_seen_ = false;
    // The area of the cells, for the dimension.
    if (layout_.first_row < 0) layout_.first_row = row.row;
    // Rows ascend, so first_row is set once and last_row overwritten; columns take min and max
    // because rows may start and end at different columns. For cells B2 then A3 the area is rows 1
    // to 2, columns 0 to 1.
    layout_.last_row = row.row;
    layout_.first_column = layout_.first_column < 0 ? column_ : std::min(layout_.first_column, column_);
    layout_.last_column = std::max(layout_.last_column, column_);
    return {};
  }

  // The end of an element opened at stack depth stack_.size() - 1 (or an empty element at
  // stack_.size()).
  void Close(const Markup& markup) {
    // An empty element was never pushed, so its name comes from the markup and its depth is the
    // stack size; an end tag closes the top of the stack.
    const bool empty = markup.kind == Markup::Kind::kEmpty;
    const std::size_t depth = empty ? stack_.size() : stack_.size() - 1;
    const std::string_view name = xml::LocalName(empty ? markup.name : stack_.back());
    if (!layout_.is_worksheet) return;
    if (depth == 1 && name == "cols") in_cols_ = false;
    if (depth == 1 && name == "sheetData" && in_sheet_data_) {
      in_sheet_data_ = false;
      // Points at the start of "</sheetData>", where the merge appends rows that come after the
      // template's.
      if (!empty) layout_.sheet_data_end = Offset(markup.begin);
    }
    if (depth == 2 && name == "row" && in_row_) {
      in_row_ = false;
      layout_.rows.back().end = Offset(markup.end);
    }
    if (depth == 3 && name == "c" && in_cell_) {
      in_cell_ = false;
      layout_.cells.back().end = Offset(markup.end);
    }
    // Only the first <v>, opened with a start tag, gets its end here.
    if (depth == 4 && name == "v" && value_open_) {
      value_open_ = false;
      layout_.cells.back().value_end = Offset(markup.end);
    }
  }

  std::string_view xml_;
  const std::string& part_;
  SheetLayout& layout_;
  xml::MarkupScanner scanner_;
  std::vector<std::string_view> stack_;
  bool root_seen_ = false;
  bool cols_seen_ = false, in_cols_ = false;
  bool sheet_data_seen_ = false, in_sheet_data_ = false;
  bool in_row_ = false, in_cell_ = false, value_seen_ = false, value_open_ = false;
  int row_index_ = -1;
  int column_ = -1;
};

}  // namespace

Error ReadSheetLayout(std::string_view xml, const std::string& part, SheetLayout& layout) {
  // Reset first, so nothing from an earlier call on the same layout remains.
  layout = SheetLayout{};
  if (xml.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return MakeError(ErrorCode::kTooLarge, part, "part larger than the reading limit");
  }
  if (!ReadableAsUtf8(xml)) {
    // A part that is not UTF-8 markup is not an error; only streamable is cleared.
    layout.streamable = false;
    return {};
  }
  Error error = LayoutReader(xml, part, layout).Read();
  if (error || !layout.streamable) {
    // Nothing of a half-read layout may be used.
    const bool streamable = layout.streamable;
    layout = SheetLayout{};
    layout.streamable = streamable;
  }
  return error;
}

}  // namespace dapan::spreadsheet
