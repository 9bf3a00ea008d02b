/*
 * Helpers over pugixml for the spreadsheet parts. They handle names while ignoring namespace
 * prefixes, read the texts of string items with the format's _xHHHH_ escapes, and apply the path
 * rules for relationship parts. ReadRelationships turns a .rels document into Relationship entries
 * whose targets go through ResolveTarget, and TypeIs then picks entries by the last segment of
 * their type. Serialize writes a pugixml document back to a string through a small xml_writer
 * adaptor.
 */
#include "spreadsheet/xml_util.h"

#include <cstring>

namespace dapan::spreadsheet::xml {

std::string_view LocalName(const char* name) {
  std::string_view view(name);
  const auto colon = view.find(':');
  return colon == std::string_view::npos ? view : view.substr(colon + 1);
}

// The colon stays in the result so callers can append a local name directly to it.
std::string Prefix(const char* name) {
  std::string_view view(name);
  const auto colon = view.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(view.substr(0, colon + 1));
}

// Returns the first element child whose local name matches, whatever its prefix. A null parent has
// no children, so the result is then a null node too.
pugi::xml_node Child(pugi::xml_node parent, std::string_view local_name) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && LocalName(child.name()) == local_name) return child;
  }
  return {};
}

pugi::xml_attribute PrefixedAttribute(pugi::xml_node node, std::string_view local_name) {
  for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
    std::string_view name(attr.name());
    const auto colon = name.find(':');
    // Only prefixed names match, and xmlns declarations are skipped: for local_name "id", "r:id"
    // matches while "xmlns:id" and a bare "id" do not.
    if (colon != std::string_view::npos && name.substr(0, colon) != "xmlns" && name.substr(colon + 1) == local_name) {
      return attr;
    }
  }
  return {};
}

namespace {

// Appends the text content of a <t> element.
void AppendT(std::string& out, pugi::xml_node t) { out += t.text().get(); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits give at most 0xFFFF, so one to three UTF-8 bytes suffice; for example, 0x00E9
// becomes the bytes C3 A9.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Is text[pos..] an escape "_xHHHH_"? Sets code.
bool EscapeAt(std::string_view text, std::size_t pos, unsigned& code) {
  // An escape is exactly seven characters: a lowercase "x" and four hex digits of either case
  // between underscores. Anything shorter or different stays text.
  if (pos + 7 > text.size() || text[pos] != '_' || text[pos + 1] != 'x' || text[pos + 6] != '_') return false;
  code = 0;
  for (std::size_t i = pos + 2; i < pos + 6; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return false;
    code = code * 16 + static_cast<unsigned>(digit);
  }
  return true;
}

}  // namespace

std::string ItemText(pugi::xml_node item) {
  std::string out;
  for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = LocalName(child.name());
    if (name == "t") {
      AppendT(out, child);
    } else if (name == "r") {
      for (pugi::xml_node t = child.first_child(); t; t = t.next_sibling()) {
        if (t.type() == pugi::node_element && LocalName(t.name()) == "t") AppendT(out, t);
      }
    }
  }
  // Texts without "_x" skip the decoding pass.
  return out.find("_x") == std::string::npos ? out : DecodeEscapes(out);
}

std::string DecodeEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    unsigned code;
    // A decoded escape consumes seven characters: "a_x000D_b" becomes "a", CR, "b".
    if (EscapeAt(text, pos, code)) {
      AppendUtf8(out, code);
      pos += 7;
    } else {
      out += text[pos++];
    }
  }
  return out;
}

std::string EncodeEscapes(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    unsigned code;
    const bool control = c < 0x20 && c != '\t' && c != '\n';  // CR too: XML would turn it into LF
    // A literal escape is protected by escaping only its leading underscore: "_x0041_" becomes
    // "_x005F_x0041_", which DecodeEscapes turns back into "_x0041_".
    if (control || EscapeAt(text, pos, code)) {
      // After the fixed "_x00", both kinds of value fit in two hex digits: CR, 0x0D, gives
      // "_x000D_".
      const unsigned value = control ? c : '_';
      out += "_x00";
      out += kHex[value >> 4];
      out += kHex[value & 15];
      out += '_';
      if (!control) continue;  // the literal "_" was escaped; "xHHHH_" follows as it is
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool TypeIs(std::string_view type, std::string_view last_segment) {
  // The segment must follow a "/" directly, so "sheet" does not match a type ending in
  // "/worksheet".
  return type.size() > last_segment.size() && type.ends_with(last_segment) &&
         type[type.size() - last_segment.size() - 1] == '/';
}

std::string RelsPartOf(std::string_view part) {
  const auto slash = part.rfind('/');
  // A part at the package root keeps its relationships in the root "_rels" folder: "a.xml" gives
  // "_rels/a.xml.rels".
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash + 1)) + "_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

std::string ResolveTarget(std::string_view source_part, std::string_view target) {
  std::string joined;
  // A target starting with "/" is taken from the package root. Any other target is joined to the
  // source part's folder, or stands alone when the source has no folder, as with the empty source
  // used for package relationships.
  if (!target.empty() && target.front() == '/') {
    joined = target.substr(1);
  } else {
    const auto slash = source_part.rfind('/');
    joined = slash == std::string_view::npos ? std::string() : std::string(source_part.substr(0, slash + 1));
    joined += target;
  }
  // Percent escapes (a blank as %20), then "." and ".." segments.
  std::string decoded;
  for (std::size_t i = 0; i < joined.size(); ++i) {
    // Only complete %HH sequences are decoded; a "%" without two hex digits after it is copied as
    // it is.
    if (joined[i] == '%' && i + 2 < joined.size() && HexValue(joined[i + 1]) >= 0 && HexValue(joined[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(joined[i + 1]) * 16 + HexValue(joined[i + 2]));
      i += 2;
    } else {
      decoded += joined[i];
    }
  }
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= decoded.size()) {
    auto end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    const std::string segment = decoded.substr(start, end - start);
    // ".." drops the previous segment and stays at the root when none is left, while empty and "."
    // segments vanish, which also collapses doubled slashes. For example,
    // ("xl/worksheets/sheet1.xml", "../media/a%20b.png") gives "xl/media/a b.png".
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& segment : segments) {
    if (!out.empty()) out += '/';
    out += segment;
  }
  return out;
}

std::vector<Relationship> ReadRelationships(const pugi::xml_document& rels, std::string_view source_part) {
  std::vector<Relationship> out;
  const pugi::xml_node root = rels.document_element();
  for (pugi::xml_node rel = root.first_child(); rel; rel = rel.next_sibling()) {
    if (rel.type() != pugi::node_element || LocalName(rel.name()) != "Relationship") continue;
    Relationship entry;
    entry.id = rel.attribute("Id").value();
    entry.type = rel.attribute("Type").value();
    // External targets are not part names, so their target stays empty and callers that need a
    // non-empty target skip them. A missing TargetMode counts as internal.
    if (std::strcmp(rel.attribute("TargetMode").value(), "External") != 0) {
      entry.target = ResolveTarget(source_part, rel.attribute("Target").value());
    }
    out.push_back(std::move(entry));
  }
  return out;
}

namespace {

struct StringWriter : pugi::xml_writer {
  std::string& out;
  explicit StringWriter(std::string& target) : out(target) {}
  // pugixml hands the output over in chunks, and each chunk is appended in order.
  void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

std::string Serialize(const pugi::xml_document& doc, std::size_t size_hint) {
  std::string out;
  out.reserve(size_hint);
  StringWriter writer(out);
  // format_raw adds no indentation or line breaks; size_hint only reserves capacity.
  doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return out;
}

}  // namespace dapan::spreadsheet::xml
