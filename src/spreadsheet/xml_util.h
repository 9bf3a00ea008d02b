#pragma once
// Small helpers over pugixml for the workbook parts: element lookup by local name (writers differ
// in namespace prefixes), the text of string items, the _xHHHH_ escapes of the format,
// relationship parts and target resolution, serialisation.
#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace dapan::spreadsheet::xml {

// Parse flags for every part: keeps the declaration, comments and a lone blank as text content
// (a cell text " " must not vanish).
inline constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_ws_pcdata_single;

// "x:row" → "row".
std::string_view LocalName(const char* name);
// "x:sheetData" → "x:", "sheetData" → "".
std::string Prefix(const char* name);

pugi::xml_node Child(pugi::xml_node parent, std::string_view local_name);
// The attribute named local_name, with or without a namespace prefix ("r:id" for "id").
pugi::xml_attribute PrefixedAttribute(pugi::xml_node node, std::string_view local_name);

// Text of a string item (<si> or <is>): its <t>, or the <t> of every rich-text run <r> in order;
// phonetic runs are skipped. Escapes decoded.
std::string ItemText(pugi::xml_node item);

// "_x000D_" → CR and "_x005F_" → "_", as the format escapes characters XML cannot carry.
std::string DecodeEscapes(std::string_view text);
// The reverse for texts we write: control characters and a literal "_xHHHH_" are escaped.
std::string EncodeEscapes(std::string_view text);

struct Relationship {
  std::string id;
  std::string type;    // full URI; compare with TypeIs
  std::string target;  // resolved part name without leading "/", empty for external targets
};

// Does the relationship type end in "/officeDocument", "/worksheet", ...? Both the transitional
// and the strict URIs end the same way.
bool TypeIs(std::string_view type, std::string_view last_segment);

// The relationships part of a part: "xl/workbook.xml" → "xl/_rels/workbook.xml.rels".
std::string RelsPartOf(std::string_view part);
// A relationship target resolved against the part that holds it: ("xl/workbook.xml",
// "worksheets/sheet1.xml") → "xl/worksheets/sheet1.xml"; absolute targets start at the root.
std::string ResolveTarget(std::string_view source_part, std::string_view target);

// Relationships listed in a .rels document.
std::vector<Relationship> ReadRelationships(const pugi::xml_document& rels, std::string_view source_part);

// The document written out as UTF-8 without added whitespace.
std::string Serialize(const pugi::xml_document& doc, std::size_t size_hint = 0);

}  // namespace dapan::spreadsheet::xml
