#include "spreadsheet/sheet_merge.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

#include "spreadsheet/cell_ref.h"
#include "spreadsheet/number_text.h"
#include "spreadsheet/xml_scan.h"
#include "spreadsheet/xml_util.h"

namespace dapan::spreadsheet {

namespace {

constexpr std::size_t kPiece = 256 * 1024;

using Cell = CellBuffer::Cell;

// Does the text need the format's escapes: control characters, or a "_" that may start one?
bool NeedsFormatEscapes(std::string_view text) {
  for (const char c : text) {
    if (c == '_' || (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')) return true;
  }
  return false;
}

// The element name of a start tag "<x:row r=...>".
std::string_view TagName(std::string_view tag) {
  std::size_t end = 1;
  while (end < tag.size() && tag[end] != ' ' && tag[end] != '\t' && tag[end] != '\r' && tag[end] != '\n' &&
         tag[end] != '/' && tag[end] != '>') {
    ++end;
  }
  return tag.substr(1, end - 1);
}

class Merger {
 public:
  Merger(std::string_view xml, const SheetLayout& layout, const CellBuffer& cells, bool drop_formula_results,
         const XmlPieces& write)
      : xml_(xml),
        layout_(layout),
        buffer_(cells),
        cells_(cells.cells()),
        drop_(drop_formula_results),
        write_(write),
        row_name_(layout.prefix + "row"),
        c_name_(layout.prefix + "c"),
        v_name_(layout.prefix + "v"),
        is_name_(layout.prefix + "is"),
        t_name_(layout.prefix + "t") {
    out_.reserve(kPiece + 4096);
    BuildColumnStyles();
  }

  Error Run() {
    std::size_t pos = 0;
    if (layout_.has_dimension) {
      Copy(pos, layout_.dimension_ref_begin);
      if (!layout_.dimension_has_ref) Put(" ref=\"");
      PutDimension();
      if (!layout_.dimension_has_ref) Put("\"");
      pos = layout_.dimension_ref_end;
    }
    Copy(pos, layout_.sheet_data_begin);
    const std::string_view tag = Slice(layout_.sheet_data_begin, layout_.sheet_data_tag_end);
    if (layout_.sheet_data_self_closing) {
      if (cells_.empty()) {
        Put(tag);
      } else {
        // <sheetData/> opens to hold the new rows.
        PutStartTag(tag, {});
        Put(">");
        NewRowsBefore(INT_MAX);
        PutEndTag(TagName(tag));
      }
    } else {
      Put(tag);
      pos = layout_.sheet_data_tag_end;
      for (const LayoutRow& row : layout_.rows) {
        Copy(pos, row.begin);
        NewRowsBefore(row.row);
        Row(row);
        pos = row.end;
        if (error_) return error_;
      }
      Copy(pos, layout_.sheet_data_end);
      NewRowsBefore(INT_MAX);
    }
    Copy(layout_.sheet_data_end, xml_.size());
    Flush();
    return error_;
  }

 private:
  std::string_view Slice(std::size_t begin, std::size_t end) const { return xml_.substr(begin, end - begin); }
  void Put(std::string_view bytes) { out_.append(bytes); }
  void Copy(std::size_t begin, std::size_t end) { out_.append(xml_.data() + begin, end - begin); }

  void Flush() {
    if (error_ || out_.empty()) return;
    error_ = write_(out_);
    out_.clear();
  }
  void FlushIfFull() {
    if (out_.size() >= kPiece) Flush();
  }

  // A start tag without the named attributes and without its closing ">" or "/>".
  void PutStartTag(std::string_view tag, std::initializer_list<std::string_view> leave_out) {
    const std::string_view name = TagName(tag);
    std::size_t close = tag.size() - 1;  // at ">"
    if (close > 0 && tag[close - 1] == '/') --close;
    const std::string_view attributes = tag.substr(1 + name.size(), close - 1 - name.size());
    Put("<");
    Put(name);
    std::size_t pos = 0;
    xml::Attribute attribute;
    while (xml::NextAttribute(attributes, pos, attribute) == 1) {
      if (std::find(leave_out.begin(), leave_out.end(), attribute.name) != leave_out.end()) continue;
      Put(attributes.substr(attribute.begin, attribute.end - attribute.begin));
    }
  }

  void PutEndTag(std::string_view name) {
    Put("</");
    Put(name);
    Put(">");
  }

  void PutRowNumber(int row) {
    char digits[16];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, row + 1).ptr);
  }

  void PutDimension() {
    int first_row = layout_.first_row, last_row = layout_.last_row;
    int first_column = layout_.first_column, last_column = layout_.last_column;
    if (!cells_.empty()) {
      // Sorted: the rows are those of the first and last cell.
      first_row = first_row < 0 ? cells_.front().Row() : std::min(first_row, cells_.front().Row());
      last_row = std::max(last_row, cells_.back().Row());
      for (const Cell& cell : cells_) {
        first_column = first_column < 0 ? cell.Column() : std::min(first_column, cell.Column());
        last_column = std::max(last_column, cell.Column());
      }
    }
    if (first_row < 0) {
      Put("A1");
      return;
    }
    AppendCellRef(out_, first_row, first_column);
    Put(":");
    AppendCellRef(out_, last_row, last_column);
  }

  // The style of a new cell in each column up to the last written one: the first column range
  // that holds it.
  void BuildColumnStyles() {
    int last = -1;
    for (const Cell& cell : cells_) last = std::max(last, cell.Column());
    column_styles_.assign(static_cast<std::size_t>(last + 1), std::string_view());
    std::vector<bool> set(column_styles_.size(), false);
    for (const ColumnRange& range : layout_.column_styles) {
      for (int column = range.first; column <= std::min(range.last, last); ++column) {
        if (set[static_cast<std::size_t>(column)]) continue;
        set[static_cast<std::size_t>(column)] = true;
        column_styles_[static_cast<std::size_t>(column)] = range.style;
      }
    }
  }

  // The value of a written cell, after its start tag's attributes: type, ">", content.
  void PutValue(const Cell& cell) {
    if (cell.CellKind() == CellBuffer::Kind::kNumber) {
      Put("><");
      Put(v_name_);
      Put(">");
      char digits[kNumberTextSize];
      out_.append(digits, FormatNumberTo(digits, cell.number));
      PutEndTag(v_name_);
    } else {
      Put(" t=\"inlineStr\"><");
      Put(is_name_);
      Put("><");
      Put(t_name_);
      Put(cell.CellKind() == CellBuffer::Kind::kSpacedText ? " xml:space=\"preserve\">" : ">");
      PutText(buffer_.Text(cell));
      PutEndTag(t_name_);
      PutEndTag(is_name_);
    }
    PutEndTag(c_name_);
  }

  // A cell text as XML character data.
  void PutText(std::string_view text) {
    std::string escaped;
    if (NeedsFormatEscapes(text)) {
      escaped = xml::EncodeEscapes(text);
      text = escaped;
    }
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c != '&' && c != '<' && c != '>') continue;
      out_.append(text.data() + plain, i - plain);
      Put(c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;");
      plain = i + 1;
    }
    out_.append(text.data() + plain, text.size() - plain);
  }

  void NewCell(const Cell& cell, std::string_view row_style) {
    Put("<");
    Put(c_name_);
    Put(" r=\"");
    AppendCellRef(out_, cell.Row(), cell.Column());
    Put("\"");
    const std::string_view style =
        row_style.empty() ? column_styles_[static_cast<std::size_t>(cell.Column())] : row_style;
    if (!style.empty()) {
      Put(" s=\"");
      Put(style);
      Put("\"");
    }
    PutValue(cell);
    FlushIfFull();
  }

  void ReplacedCell(const LayoutCell& old, const Cell& cell) {
    PutStartTag(Slice(old.begin, old.tag_end), {"t", "cm", "vm"});
    PutValue(cell);
  }

  void CellWithoutResult(const LayoutCell& old) {
    PutStartTag(Slice(old.begin, old.tag_end), {"t"});
    Put(">");
    if (old.value_end > old.value_begin) {
      Copy(old.tag_end, old.value_begin);
      Copy(old.value_end, old.end);
    } else {
      Copy(old.tag_end, old.end);
    }
  }

  // New rows for the written cells above the given row.
  void NewRowsBefore(int limit) {
    while (next_ < cells_.size() && cells_[next_].Row() < limit) {
      const int row = cells_[next_].Row();
      Put("<");
      Put(row_name_);
      Put(" r=\"");
      PutRowNumber(row);
      Put("\">");
      for (; next_ < cells_.size() && cells_[next_].Row() == row; ++next_) NewCell(cells_[next_], {});
      PutEndTag(row_name_);
      FlushIfFull();
    }
  }

  void Row(const LayoutRow& row) {
    std::size_t end = next_;
    while (end < cells_.size() && cells_[end].Row() == row.row) ++end;
    const bool written = end > next_;
    const bool drop = drop_ && row.formula;
    if (!written && !drop) {
      Copy(row.begin, row.end);
      FlushIfFull();
      return;
    }
    const LayoutCell* first = layout_.cells.data() + row.first_cell;
    const LayoutCell* last = first + row.cell_count;
    // A written cell the row does not have yet makes the "spans" hint stale.
    bool adds = false;
    const LayoutCell* at = first;
    for (std::size_t i = next_; i < end && !adds; ++i) {
      while (at != last && at->column < cells_[i].Column()) ++at;
      adds = at == last || at->column != cells_[i].Column();
    }
    const std::string_view tag = Slice(row.begin, row.tag_end);
    if (adds || row.self_closing) {
      if (adds) PutStartTag(tag, {"spans"});
      else PutStartTag(tag, {});
      Put(">");
    } else {
      Put(tag);
    }
    std::size_t pos = row.tag_end;
    for (const LayoutCell* old = first; old != last; ++old) {
      Copy(pos, old->begin);
      for (; next_ < end && cells_[next_].Column() < old->column; ++next_) NewCell(cells_[next_], row.style);
      if (next_ < end && cells_[next_].Column() == old->column) {
        ReplacedCell(*old, cells_[next_++]);
      } else if (drop && old->formula) {
        CellWithoutResult(*old);
      } else {
        Copy(old->begin, old->end);
      }
      pos = old->end;
    }
    for (; next_ < end; ++next_) NewCell(cells_[next_], row.style);
    if (row.self_closing) {
      PutEndTag(TagName(tag));
    } else {
      Copy(pos, row.end);
    }
    FlushIfFull();
  }

  std::string_view xml_;
  const SheetLayout& layout_;
  const CellBuffer& buffer_;
  const std::vector<Cell>& cells_;
  bool drop_;
  const XmlPieces& write_;
  const std::string row_name_, c_name_, v_name_, is_name_, t_name_;
  std::vector<std::string_view> column_styles_;
  std::size_t next_ = 0;
  std::string out_;
  Error error_;
};

}  // namespace

Error MergeSheet(std::string_view xml, const SheetLayout& layout, const CellBuffer& cells, bool drop_formula_results,
                 const XmlPieces& write) {
  return Merger(xml, layout, cells, drop_formula_results, write).Run();
}

}  // namespace dapan::spreadsheet
