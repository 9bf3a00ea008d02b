/*
 * Writes a copy of a template worksheet with the buffered cells merged in, working from
 * SheetLayout offsets instead of a document tree. Merger walks the template once from front to
 * back. It copies bytes between recorded offsets and rewrites the dimension's ref. In each
 * template row it interleaves new cells, replaced cells and, when asked, formula cells without
 * their stored values; a row with neither is copied verbatim. Written cells are consumed in order
 * through next_, so they must be sorted by row, then column. Output gathers bytes into pieces for
 * the caller's callback, and its first error stops further writes.
 */
#include "spreadsheet/sheet_merge.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "spreadsheet/cell_ref.h"
#include "spreadsheet/number_text.h"
#include "spreadsheet/xml_scan.h"
#include "spreadsheet/xml_util.h"

namespace dapan::spreadsheet {

namespace {

// Commit flushes once this much is used; a piece is larger only when one Room request exceeds it.
constexpr std::size_t kPiece = 256 * 1024;

using Cell = CellBuffer::Cell;

// Does no bounds check: callers reserve the space with Output::Room first.
char* Put(char* at, std::string_view bytes) {
  std::memcpy(at, bytes.data(), bytes.size());
  return at + bytes.size();
}

// Bytes a cell text cannot carry as they are: XML's "&", "<", ">", and for the format's escapes
// control characters and a "_" that may start one.
struct SpecialBytes {
  bool table[256] = {};
  constexpr SpecialBytes() {
    // Marks bytes below 0x20 except tab and newline, then "&", "<", ">" and "_"; every other byte
    // stays false.
    for (int c = 0; c < 0x20; ++c) table[c] = c != '\t' && c != '\n';
    table[static_cast<unsigned char>('&')] = table[static_cast<unsigned char>('<')] = true;
    table[static_cast<unsigned char>('>')] = table[static_cast<unsigned char>('_')] = true;
  }
};
constexpr SpecialBytes kSpecial;

bool HasSpecialBytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return kSpecial.table[static_cast<unsigned char>(c)]; });
}

// The element name of a start tag "<x:row r=...>".
std::string_view TagName(std::string_view tag) {
  // Starts at 1 to skip "<" and stops at whitespace, "/" or ">", so "<x:row r=..." gives "x:row".
  std::size_t end = 1;
  while (end < tag.size() && tag[end] != ' ' && tag[end] != '\t' && tag[end] != '\r' && tag[end] != '\n' &&
         tag[end] != '/' && tag[end] != '>') {
    ++end;
  }
  return tag.substr(1, end - 1);
}

// The merged XML on its way out, in pieces: callers ask for room, write, and commit.
class Output {
 public:
  explicit Output(const XmlPieces& write) : write_(write), capacity_(kPiece), data_(new char[capacity_]) {}

  // Room for n more bytes.
  char* Room(std::size_t n) {
    // Bytes already held are flushed before the buffer is replaced, so growing loses nothing. A
    // request larger than the buffer grows it to exactly n, and it never shrinks: 300 KiB asked
    // with 10 KiB held flushes the 10 KiB, then allocates 300 KiB.
    if (used_ + n > capacity_) {
      Flush();
      if (n > capacity_) {
        capacity_ = n;
        data_.reset(new char[capacity_]);
      }
    }
    return data_.get() + used_;
  }
  void Commit(char* end) {
    // end must lie in the room last returned; a caller may write fewer bytes than it asked for.
    used_ = static_cast<std::size_t>(end - data_.get());
    if (used_ >= kPiece) Flush();
  }
  void Append(std::string_view bytes) { Commit(Put(Room(bytes.size()), bytes)); }

  void Flush() {
    // After the first error, further pieces are discarded, but used_ is still reset so writing can
    // continue until Run returns the error.
    if (!error_ && used_ > 0) error_ = write_(std::string_view(data_.get(), used_));
    used_ = 0;
  }
  const Error& error() const { return error_; }

 private:
  const XmlPieces& write_;
  std::size_t capacity_;
  std::unique_ptr<char[]> data_;
  std::size_t used_ = 0;
  Error error_;
};

class Merger {
 public:
  // Prebuilds the fixed pieces of a new cell with the sheet's prefix. With "x:", a number cell is
  // cell_open_, letters, digits, style, then `><x:v>`, the number and `</x:v></x:c>`.
  Merger(std::string_view xml, const SheetLayout& layout, const CellBuffer& cells, bool drop_formula_results,
         const XmlPieces& write)
      : xml_(xml),
        layout_(layout),
        buffer_(cells),
        cells_(cells.cells()),
        drop_(drop_formula_results),
        out_(write),
        row_name_(layout.prefix + "row"),
        c_name_(layout.prefix + "c"),
        cell_open_("<" + c_name_ + " r=\""),
        number_open_("><" + layout.prefix + "v>"),
        number_close_("</" + layout.prefix + "v></" + c_name_ + ">"),
        text_open_(" t=\"inlineStr\"><" + layout.prefix + "is><" + layout.prefix + "t>"),
        spaced_text_open_(" t=\"inlineStr\"><" + layout.prefix + "is><" + layout.prefix + "t xml:space=\"preserve\">"),
        text_close_("</" + layout.prefix + "t></" + layout.prefix + "is></" + c_name_ + ">") {
    BuildColumns();
  }

  Error Run() {
    // pos is the first template byte not yet copied.
    std::size_t pos = 0;
    if (layout_.has_dimension) {
      Copy(pos, layout_.dimension_ref_begin);
      // Without a ref, one is inserted where the attributes end; otherwise the old value is
      // replaced.
      if (!layout_.dimension_has_ref) out_.Append(" ref=\"");
      PutDimension();
      if (!layout_.dimension_has_ref) out_.Append("\"");
      pos = layout_.dimension_ref_end;
    }
    Copy(pos, layout_.sheet_data_begin);
    const std::string_view tag = Slice(layout_.sheet_data_begin, layout_.sheet_data_tag_end);
    if (layout_.sheet_data_self_closing) {
      // With no written cells the tag is copied unchanged; otherwise it is reopened with the
      // template's element name.
      if (cells_.empty()) {
        out_.Append(tag);
      } else {
        // <sheetData/> opens to hold the new rows.
        PutStartTag(tag, {});
        out_.Append(">");
        NewRowsBefore(INT_MAX);
        PutEndTag(TagName(tag));
      }
    } else {
      out_.Append(tag);
      pos = layout_.sheet_data_tag_end;
      // For each template row: the bytes before it, new rows for written cells with lower row
      // numbers, then the row itself merged.
      for (const LayoutRow& row : layout_.rows) {
        Copy(pos, row.begin);
        NewRowsBefore(row.row);
        Row(row);
        pos = row.end;
        if (out_.error()) return out_.error();
      }
      Copy(pos, layout_.sheet_data_end);
      // Written cells beyond the last template row go just before the sheetData end tag.
      NewRowsBefore(INT_MAX);
    }
    // For <sheetData/>, sheet_data_end is after the tag, so the tag is not copied twice.
    Copy(layout_.sheet_data_end, xml_.size());
    out_.Flush();
    return out_.error();
  }

 private:
  std::string_view Slice(std::size_t begin, std::size_t end) const { return xml_.substr(begin, end - begin); }
  void Copy(std::size_t begin, std::size_t end) { out_.Append(Slice(begin, end)); }

  // A start tag without the named attributes and without its closing ">" or "/>".
  void PutStartTag(std::string_view tag, std::initializer_list<std::string_view> leave_out) {
    const std::string_view name = TagName(tag);
    // The tag ends in ">" or "/>", and close is the index of whichever comes first.
    std::size_t close = tag.size() - 1;  // at ">"
    if (close > 0 && tag[close - 1] == '/') --close;
    const std::string_view attributes = tag.substr(1 + name.size(), close - 1 - name.size());
    out_.Append("<");
    out_.Append(name);
    std::size_t pos = 0;
    xml::Attribute attribute;
    while (xml::NextAttribute(attributes, pos, attribute) == 1) {
      // Each kept attribute is copied from its own byte range, so its quoting stays as in the
      // template.
      if (std::find(leave_out.begin(), leave_out.end(), attribute.name) != leave_out.end()) continue;
      out_.Append(attributes.substr(attribute.begin, attribute.end - attribute.begin));
    }
  }

  void PutEndTag(std::string_view name) {
    out_.Append("</");
    out_.Append(name);
    out_.Append(">");
  }

  void PutDimension() {
    int first_row = layout_.first_row, last_row = layout_.last_row;
    int first_column = layout_.first_column, last_column = layout_.last_column;
    // The area is the union of the template's cell area and the written cells. Example: template
    // rows 0–3, columns 0–2, and written cells at (1,4) and (8,1) give rows 0–8 and columns 0–4.
    if (!cells_.empty()) {
      // Sorted: the rows are those of the first and last cell.
      first_row = first_row < 0 ? cells_.front().Row() : std::min(first_row, cells_.front().Row());
      last_row = std::max(last_row, cells_.back().Row());
      for (const Cell& cell : cells_) {
        first_column = first_column < 0 ? cell.Column() : std::min(first_column, cell.Column());
        last_column = std::max(last_column, cell.Column());
      }
    }
    // No cells in the template or the buffer gives "A1".
    if (first_row < 0) {
      out_.Append("A1");
      return;
    }
    std::string ref;
    AppendCellRef(ref, first_row, first_column);
    ref += ':';
    AppendCellRef(ref, last_row, last_column);
    out_.Append(ref);
  }

  // For each column up to the last written one: its letters, and the rest of a new cell's
  // start tag up to its type, with the column's style (the first column range that holds it).
  void BuildColumns() {
    int last = -1;
    // Only columns up to the highest written one are built; with no written cells count is 0.
    for (const Cell& cell : cells_) last = std::max(last, cell.Column());
    const auto count = static_cast<std::size_t>(last + 1);
    letters_.resize(count);
    // By default a column's piece is just the quote closing r="...".
    column_style_.assign(count, "\"");
    std::vector<bool> styled(count, false);
    for (const ColumnRange& range : layout_.column_styles) {
      for (int column = range.first; column <= std::min(range.last, last); ++column) {
        // The first range that covers a column wins: ranges [0,3] style 5 and [2,6] style 9 with
        // last written column 4 give 5 for columns 0–3 and 9 for column 4.
        if (styled[static_cast<std::size_t>(column)]) continue;
        styled[static_cast<std::size_t>(column)] = true;
        column_style_[static_cast<std::size_t>(column)] = StyleAttribute(range.style);
      }
    }
    for (std::size_t column = 0; column < count; ++column) letters_[column] = ColumnLetters(static_cast<int>(column));
  }

  // Starts with the quote closing r's value, so "7" gives `" s="7"`.
  static std::string StyleAttribute(std::string_view style) { return "\" s=\"" + std::string(style) + "\""; }

  void SetRow(int row) {
    // Rows are 0-based, so row 0 is written as "1".
    char* end = std::to_chars(row_digits_, row_digits_ + sizeof row_digits_, row + 1).ptr;
    row_digits_size_ = static_cast<std::size_t>(end - row_digits_);
  }

  // The value of a written cell at p, after its start tag's attributes: type, ">", content,
  // end tag; ValueRoom bytes at most.
  char* PutValue(char* p, const Cell& cell) {
    if (cell.CellKind() == CellBuffer::Kind::kNumber) {
      p = Put(p, number_open_);
      p = FormatNumberTo(p, cell.number);
      return Put(p, number_close_);
    }
    p = Put(p, cell.CellKind() == CellBuffer::Kind::kSpacedText ? spaced_text_open_ : text_open_);
    p = PutText(p, buffer_.Text(cell));
    return Put(p, text_close_);
  }

  std::size_t ValueRoom(const Cell& cell) const {
    if (cell.CellKind() == CellBuffer::Kind::kNumber) return number_open_.size() + kNumberTextSize + number_close_.size();
    // A byte of text takes at most 7: "_x0001_" for a control character, "&amp;" for "&".
    return spaced_text_open_.size() + 7 * std::size_t{cell.text.size} + text_close_.size();
  }

  // A cell text as XML character data.
  static char* PutText(char* p, std::string_view text) {
    // Text without special bytes is copied as it is.
    if (!HasSpecialBytes(text)) return Put(p, text);
    std::string escaped;
    // The format's escapes are applied only when an underscore or control byte is present, and
    // before "&", "<" and ">" are replaced.
    if (std::any_of(text.begin(), text.end(), [](char c) {
          return c == '_' || (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n');
        })) {
      escaped = xml::EncodeEscapes(text);
      text = escaped;
    }
    for (const char c : text) {
      switch (c) {
        case '&': p = Put(p, "&amp;"); break;
        case '<': p = Put(p, "&lt;"); break;
        case '>': p = Put(p, "&gt;"); break;
        default: *p++ = c;
      }
    }
    return p;
  }

  // A new cell in the current row (SetRow), with the row's style attribute, or else its column's.
  void NewCell(const Cell& cell, const std::string* row_style) {
    const auto column = static_cast<std::size_t>(cell.Column());
    // A row's custom style takes precedence over the column's.
    const std::string& style = row_style ? *row_style : column_style_[column];
    char* p = out_.Room(cell_open_.size() + 8 + row_digits_size_ + style.size() + ValueRoom(cell));
    p = Put(p, cell_open_);
    p = Put(p, letters_[column]);
    p = Put(p, std::string_view(row_digits_, row_digits_size_));
    p = Put(p, style);
    out_.Commit(PutValue(p, cell));
  }

  void ReplacedCell(const LayoutCell& old, const Cell& cell) {
    // The template cell's other attributes, such as r and s, are kept; t, cm and vm are dropped,
    // and the old content is not copied.
    PutStartTag(Slice(old.begin, old.tag_end), {"t", "cm", "vm"});
    out_.Commit(PutValue(out_.Room(ValueRoom(cell)), cell));
  }

  void CellWithoutResult(const LayoutCell& old) {
    // Only t is dropped. The content stays except for the first <v>, so the formula is kept. A
    // formula cell always has content, so appending ">" and copying to old.end closes it.
    PutStartTag(Slice(old.begin, old.tag_end), {"t"});
    out_.Append(">");
    if (old.value_end > old.value_begin) {
      Copy(old.tag_end, old.value_begin);
      Copy(old.value_end, old.end);
    } else {
      Copy(old.tag_end, old.end);
    }
  }

  // New rows for the written cells above the given row.
  void NewRowsBefore(int limit) {
    // Each group of written cells with the same row below limit becomes one new row, so the
    // template's own rows are never passed here.
    while (next_ < cells_.size() && cells_[next_].Row() < limit) {
      const int row = cells_[next_].Row();
      SetRow(row);
      out_.Append("<");
      out_.Append(row_name_);
      out_.Append(" r=\"");
      out_.Append(std::string_view(row_digits_, row_digits_size_));
      out_.Append("\">");
      for (; next_ < cells_.size() && cells_[next_].Row() == row; ++next_) NewCell(cells_[next_], nullptr);
      PutEndTag(row_name_);
    }
  }

  void Row(const LayoutRow& row) {
    // The written cells of this row are [next_, end).
    std::size_t end = next_;
    while (end < cells_.size() && cells_[end].Row() == row.row) ++end;
    const bool written = end > next_;
    const bool drop = drop_ && row.formula;
    // Rows with nothing to write and nothing to drop are copied byte for byte.
    if (!written && !drop) {
      Copy(row.begin, row.end);
      return;
    }
    SetRow(row.row);
    const std::string row_style = row.style.empty() ? std::string() : StyleAttribute(row.style);
    const std::string* new_cell_style = row.style.empty() ? nullptr : &row_style;
    const LayoutCell* first = layout_.cells.data() + row.first_cell;
    const LayoutCell* last = first + row.cell_count;
    // A written cell the row does not have yet makes the "spans" hint stale.
    bool adds = false;
    // Walks both sorted column lists once: template columns 0 and 2 with a write to 2 add nothing,
    // while a write to 1 adds a cell.
    const LayoutCell* at = first;
    for (std::size_t i = next_; i < end && !adds; ++i) {
      while (at != last && at->column < cells_[i].Column()) ++at;
      adds = at == last || at->column != cells_[i].Column();
    }
    const std::string_view tag = Slice(row.begin, row.tag_end);
    // A self-closing row must be reopened to hold cells, and "spans" is left out only when cells
    // are added.
    if (adds || row.self_closing) {
      if (adds) PutStartTag(tag, {"spans"});
      else PutStartTag(tag, {});
      out_.Append(">");
    } else {
      out_.Append(tag);
    }
    std::size_t pos = row.tag_end;
    // Before each template cell come the written cells with lower columns. A written cell in the
    // same column replaces it; otherwise it is copied, or its stored result is dropped.
    for (const LayoutCell* old = first; old != last; ++old) {
      Copy(pos, old->begin);
      for (; next_ < end && cells_[next_].Column() < old->column; ++next_) NewCell(cells_[next_], new_cell_style);
      if (next_ < end && cells_[next_].Column() == old->column) {
        ReplacedCell(*old, cells_[next_++]);
      } else if (drop && old->formula) {
        CellWithoutResult(*old);
      } else {
        Copy(old->begin, old->end);
      }
      pos = old->end;
    }
    // Written cells past the row's last template cell go before its end tag.
    for (; next_ < end; ++next_) NewCell(cells_[next_], new_cell_style);
    if (row.self_closing) {
      // A reopened row gets an end tag with the template's element name.
      PutEndTag(TagName(tag));
    } else {
      Copy(pos, row.end);
    }
  }

  std::string_view xml_;
  const SheetLayout& layout_;
  const CellBuffer& buffer_;
  const std::vector<Cell>& cells_;
  bool drop_;
  Output out_;
  // Element names and the fixed pieces of a written cell, with the sheet's namespace prefix.
  const std::string row_name_, c_name_;
  const std::string cell_open_, number_open_, number_close_, text_open_, spaced_text_open_, text_close_;
  std::vector<std::string> letters_;       // per column
  std::vector<std::string> column_style_;  // per column: `" s="7"` or `"`
  char row_digits_[16];
  std::size_t row_digits_size_ = 0;
  // Index of the first written cell not yet output; it only increases.
  std::size_t next_ = 0;
};

}  // namespace

Error MergeSheet(std::string_view xml, const SheetLayout& layout, const CellBuffer& cells, bool drop_formula_results,
                 const XmlPieces& write) {
  // The layout's offsets must come from this same xml, since Merger slices xml with them.
  return Merger(xml, layout, cells, drop_formula_results, write).Run();
}

}  // namespace dapan::spreadsheet
