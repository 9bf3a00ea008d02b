#pragma once
// Reading XML markup front to back without building a tree: tags with their byte ranges and
// attributes, comments, processing instructions and CDATA sections passed over. Text between
// tags is not looked at. Enough to find the rows and cells of a worksheet and to copy every
// byte around them unchanged.
#include <cstddef>
#include <string_view>

namespace dapan::spreadsheet::xml {

struct Markup {
  enum class Kind { kStart, kEnd, kEmpty, kOther };  // <a>, </a>, <a/>, anything else
  Kind kind = Kind::kOther;
  std::size_t begin = 0;  // "<"
  std::size_t end = 0;    // after ">"
  std::string_view name;  // qualified name of an element tag
  std::string_view attributes;  // the text between the name and ">" or "/>"
};

struct Attribute {
  std::string_view name;
  std::string_view value;  // raw: character references not decoded
  std::size_t begin = 0;   // the whitespace before the name, relative to the attribute text
  std::size_t end = 0;     // after the closing quote
};

// The next attribute of an attribute text from pos on: 1 when one was read (pos moves past
// it), 0 at the end, -1 when the text is not a well-formed attribute list.
int NextAttribute(std::string_view text, std::size_t& pos, Attribute& attribute);

// The value of the attribute with exactly this name; found tells whether there is one.
std::string_view AttributeValue(std::string_view attributes, std::string_view name, bool* found = nullptr);

// "x:row" → "row".
std::string_view LocalName(std::string_view name);

class MarkupScanner {
 public:
  explicit MarkupScanner(std::string_view xml) : xml_(xml) {}

  // The next markup; false at the end of the document or when the markup is not well-formed
  // (error() then says what) or is a document type declaration (doctype() then tells).
  bool Next(Markup& markup);
  const char* error() const { return error_; }
  bool doctype() const { return doctype_; }

 private:
  bool Fail(const char* error) {
    error_ = error;
    return false;
  }
  bool Skip(Markup& markup, std::size_t from, std::string_view terminator);

  std::string_view xml_;
  std::size_t pos_ = 0;
  const char* error_ = nullptr;
  bool doctype_ = false;
};

}  // namespace dapan::spreadsheet::xml
