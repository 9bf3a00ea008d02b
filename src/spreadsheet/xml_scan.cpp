/*
 * Scans XML text without building a tree. MarkupScanner::Next finds each next "<", passes over
 * comments, processing instructions and CDATA sections as kOther, and otherwise reads a tag's name
 * and attribute list. It checks each attribute with NextAttribute, so a ">" inside a quoted value
 * does not end the tag early. Scanning stops for good at the first error or document type
 * declaration. AttributeValue reuses NextAttribute on a tag's attribute text to look up a single
 * value.
 */
#include "spreadsheet/xml_scan.h"

namespace dapan::spreadsheet::xml {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A name runs until whitespace or one of these characters, so in "a=" or "row>" the name ends at
// the punctuation.
bool EndsName(char c) { return IsSpace(c) || c == '=' || c == '>' || c == '/' || c == '<'; }

}  // namespace

int NextAttribute(std::string_view text, std::size_t& pos, Attribute& attribute) {
  std::size_t p = pos;
  // begin points at the leading whitespace, so begin to end covers the whole attribute together
  // with its separator.
  attribute.begin = p;
  while (p < text.size() && IsSpace(text[p])) ++p;
  // Nothing but whitespace left is the normal end of the list.
  if (p == text.size()) return 0;
  // Attributes are separated by whitespace.
  if (p == pos) return -1;
  const std::size_t name_begin = p;
  while (p < text.size() && !EndsName(text[p])) ++p;
  if (p == name_begin) return -1;
  attribute.name = text.substr(name_begin, p - name_begin);
  while (p < text.size() && IsSpace(text[p])) ++p;
  if (p == text.size() || text[p] != '=') return -1;
  ++p;
  while (p < text.size() && IsSpace(text[p])) ++p;
  if (p == text.size() || (text[p] != '"' && text[p] != '\'')) return -1;
  // The value ends at the next quote of the same kind, so a double-quoted value may contain single
  // quotes and the reverse.
  const std::size_t close = text.find(text[p], p + 1);
  if (close == std::string_view::npos) return -1;
  attribute.value = text.substr(p + 1, close - p - 1);
  // A raw "<" inside a value makes the whole list malformed.
  if (attribute.value.find('<') != std::string_view::npos) return -1;
  attribute.end = close + 1;
  pos = close + 1;
  return 1;
}

std::string_view AttributeValue(std::string_view attributes, std::string_view name, bool* found) {
  std::size_t pos = 0;
  Attribute attribute;
  // The search stops at the first malformed attribute, so a name that comes after it is reported
  // as not found. With duplicate names, the first match wins.
  while (NextAttribute(attributes, pos, attribute) == 1) {
    if (attribute.name == name) {
      if (found) *found = true;
      return attribute.value;
    }
  }
  if (found) *found = false;
  return {};
}

std::string_view LocalName(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool MarkupScanner::Skip(Markup& markup, std::size_t from, std::string_view terminator) {
  const std::size_t close = xml_.find(terminator, from);
  // An unterminated comment, instruction or CDATA section is an error, not the end of the
  // document.
  if (close == std::string_view::npos) return Fail("comment, instruction or CDATA section not closed");
  markup.kind = Markup::Kind::kOther;
  markup.end = close + terminator.size();
  pos_ = markup.end;
  return true;
}

bool MarkupScanner::Next(Markup& markup) {
  // Both states are sticky: after an error or a doctype, every call returns false.
  if (error_ || doctype_) return false;
  const std::size_t lt = xml_.find('<', pos_);
  // At the plain end of input, pos_ moves to the end and error() stays null.
  if (lt == std::string_view::npos) {
    pos_ = xml_.size();
    return false;
  }
  markup.begin = lt;
  const std::string_view rest = xml_.substr(lt);
  if (rest.starts_with("<!--")) return Skip(markup, lt + 4, "-->");
  if (rest.starts_with("<![CDATA[")) return Skip(markup, lt + 9, "]]>");
  if (rest.starts_with("<?")) return Skip(markup, lt + 2, "?>");
  // Any other "<!" markup is treated as a document type declaration and ends the scan without an
  // error.
  if (rest.starts_with("<!")) {
    doctype_ = true;
    return false;
  }
  std::size_t p = lt + 1;
  const bool closing = p < xml_.size() && xml_[p] == '/';
  if (closing) ++p;
  const std::size_t name_begin = p;
  while (p < xml_.size() && !EndsName(xml_[p])) ++p;
  if (p == name_begin) return Fail("tag without a name");
  markup.name = xml_.substr(name_begin, p - name_begin);
  markup.attributes = {};
  if (closing) {
    while (p < xml_.size() && IsSpace(xml_[p])) ++p;
    if (p == xml_.size() || xml_[p] != '>') return Fail("end tag not closed");
    markup.kind = Markup::Kind::kEnd;
    markup.end = p + 1;
    pos_ = markup.end;
    return true;
  }
  // The attribute list runs to the first ">" or "/>" outside a quoted value.
  const std::size_t attributes_begin = p;
  // pos is relative to the attribute text. Each pass either meets ">" or "/>" after optional
  // whitespace, or must read one more well-formed attribute.
  std::size_t pos = 0;
  for (;;) {
    const std::string_view tail = xml_.substr(attributes_begin);
    std::size_t q = pos;
    while (q < tail.size() && IsSpace(tail[q])) ++q;
    if (q == tail.size()) return Fail("start tag not closed");
    if (tail[q] == '>' || (tail[q] == '/' && q + 1 < tail.size() && tail[q + 1] == '>')) {
      markup.kind = tail[q] == '>' ? Markup::Kind::kStart : Markup::Kind::kEmpty;
      // The attribute text ends at the last attribute's closing quote, so whitespace before ">" is
      // left out: for <c r="A1" > it is ' r="A1"'.
      markup.attributes = tail.substr(0, pos);
      markup.end = attributes_begin + q + (tail[q] == '>' ? 1 : 2);
      break;
    }
    Attribute attribute;
    if (NextAttribute(tail, pos, attribute) != 1) return Fail("attribute not well-formed");
  }
  pos_ = markup.end;
  return true;
}

}  // namespace dapan::spreadsheet::xml
