/*
 * Locates the parts of a zipped spreadsheet package (the workbook, its relationships, its shared
 * strings and its sheets) by following relationship entries, and prepares the part replacements
 * that make a save trigger a full recalculation on open. ReadXmlPart is the common entry for every
 * parsed part: it reads the bytes from the ZipPackage and checks the local name of the main
 * element. ReadWorkbookParts fills a WorkbookParts in a fixed order: package relationships,
 * workbook, workbook relationships, shared strings, active tab, then the sheet list.
 * AddRecalculationParts works on a copy of that parsed workbook, so it needs a successful
 * ReadWorkbookParts first.
 */
#include "spreadsheet/workbook_parts.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace dapan::spreadsheet {

namespace {

// Sheets beyond this count are not a real workbook.
constexpr std::size_t kMaxSheets = 4096;

// Elements that come before <calcPr> in a workbook, in schema order.
constexpr const char* kBeforeCalcPr[] = {"fileVersion", "fileSharing", "workbookPr", "workbookProtection",
                                         "bookViews",   "sheets",      "functionGroups", "externalReferences",
                                         "definedNames"};

// Asks the spreadsheet program to recalculate every formula when it opens the workbook.
void SetFullCalcOnLoad(pugi::xml_document& doc) {
  pugi::xml_node root = doc.document_element();
  pugi::xml_node calc = xml::Child(root, "calcPr");
  // With no <calcPr>, the new element goes right after the last child whose local name is in
  // kBeforeCalcPr, so schema order holds even when some of those elements are absent. When none of
  // them is present, it becomes the first child.
  if (!calc) {
    pugi::xml_node after;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = xml::LocalName(child.name());
      if (std::any_of(std::begin(kBeforeCalcPr), std::end(kBeforeCalcPr),
                      [&](const char* before) { return name == before; })) {
        after = child;
      }
    }
    // The root's prefix is reused so the new element lands in the same namespace: a root
    // "x:workbook" gets "x:calcPr", and an unprefixed root gets plain "calcPr".
    const std::string name = xml::Prefix(root.name()) + "calcPr";
    calc = after ? root.insert_child_after(name.c_str(), after) : root.prepend_child(name.c_str());
  }
  // An existing attribute is overwritten and a missing one is added, so a second call still leaves
  // a single fullCalcOnLoad="1".
  pugi::xml_attribute full = calc.attribute("fullCalcOnLoad");
  if (!full) full = calc.append_attribute("fullCalcOnLoad");
  full.set_value("1");
}

}  // namespace

Error ReadXmlPart(ZipPackage& package, const std::string& part, pugi::xml_document& doc, std::string_view root_name) {
  std::string bytes;
  if (Error error = package.Read(part, bytes)) return error;
  // load_buffer copies the bytes, so the document stays valid after the local string is gone.
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), xml::kParseFlags);
  if (!parsed) return MakeError(ErrorCode::kBadXml, part, std::string("not well-formed XML: ") + parsed.description());
  // Only the local name is compared, so a prefixed root such as "x:workbook" passes for
  // "workbook".
  if (xml::LocalName(doc.document_element().name()) != root_name) {
    return MakeError(ErrorCode::kBadXml, part, "main element is not <" + std::string(root_name) + ">");
  }
  return {};
}

Error ReadSharedStrings(ZipPackage& package, const std::string& part, std::vector<std::string>& strings) {
  pugi::xml_document doc;
  if (Error error = ReadXmlPart(package, part, doc, "sst")) return error;
  // Only direct <si> children count, in document order, so the position of a text in strings
  // matches the shared-string index that cells refer to. strings is appended to, not cleared.
  for (pugi::xml_node item = doc.document_element().first_child(); item; item = item.next_sibling()) {
    if (item.type() == pugi::node_element && xml::LocalName(item.name()) == "si") {
      strings.push_back(xml::ItemText(item));
    }
  }
  return {};
}

Error ReadWorkbookParts(ZipPackage& package, WorkbookParts& parts) {
  pugi::xml_document package_rels;
  // Package relationships are resolved against an empty source part, so their targets start at the
  // package root. The first officeDocument relationship with a non-empty target, which excludes
  // external ones, names the workbook.
  if (Error error = ReadXmlPart(package, "_rels/.rels", package_rels, "Relationships")) return error;
  for (const auto& rel : xml::ReadRelationships(package_rels, "")) {
    if (xml::TypeIs(rel.type, "officeDocument") && !rel.target.empty()) {
      parts.workbook_part = rel.target;
      break;
    }
  }
  if (parts.workbook_part.empty()) return MakeError(ErrorCode::kMissingPart, "_rels/.rels", "no workbook part named");
  if (Error error = ReadXmlPart(package, parts.workbook_part, parts.workbook_doc, "workbook")) return error;

  const std::string rels_part = xml::RelsPartOf(parts.workbook_part);
  // A workbook without a relationships part is accepted. workbook_rels then stays empty, and any
  // sheet entry fails below.
  if (package.Has(rels_part)) {
    pugi::xml_document rels_doc;
    if (Error error = ReadXmlPart(package, rels_part, rels_doc, "Relationships")) return error;
    parts.workbook_rels = xml::ReadRelationships(rels_doc, parts.workbook_part);
  }
  for (const auto& rel : parts.workbook_rels) {
    if (xml::TypeIs(rel.type, "sharedStrings") && !rel.target.empty()) {
      parts.shared_strings_part = rel.target;
      break;
    }
  }

  const pugi::xml_node root = parts.workbook_doc.document_element();
  // xml::Child of a null node yields a null node, so a workbook without <bookViews> keeps
  // active_sheet at 0. Only the first <workbookView> counts.
  if (const pugi::xml_node view = xml::Child(xml::Child(root, "bookViews"), "workbookView")) {
    parts.active_sheet = view.attribute("activeTab").as_int(0);
  }
  const pugi::xml_node sheet_list = xml::Child(root, "sheets");
  for (pugi::xml_node entry = sheet_list.first_child(); entry; entry = entry.next_sibling()) {
    if (entry.type() != pugi::node_element || xml::LocalName(entry.name()) != "sheet") continue;
    // The limit is checked before each push, so sheet_parts never holds more than kMaxSheets
    // entries.
    if (parts.sheet_parts.size() >= kMaxSheets) return MakeError(ErrorCode::kBadContent, parts.workbook_part, "too many sheets");
    // The sheet's prefixed id attribute is matched against the workbook relationship ids. An
    // unmatched id or an external target fails the whole read.
    const std::string id = xml::PrefixedAttribute(entry, "id").value();
    const auto rel = std::find_if(parts.workbook_rels.begin(), parts.workbook_rels.end(),
                                  [&](const xml::Relationship& r) { return r.id == id; });
    if (rel == parts.workbook_rels.end() || rel->target.empty()) {
      return MakeError(ErrorCode::kMissingPart, parts.workbook_part,
                       std::string("sheet \"") + entry.attribute("name").value() + "\" has no part");
    }
    parts.sheet_parts.push_back(rel->target);
  }
  // An out-of-range activeTab falls back to 0; for example, activeTab 5 with three sheets gives 0.
  if (parts.active_sheet < 0 || parts.active_sheet >= static_cast<int>(parts.sheet_parts.size())) parts.active_sheet = 0;
  return {};
}

Error AddRecalculationParts(ZipPackage& package, const WorkbookParts& parts,
                            std::map<std::string, std::string>& replaced, std::set<std::string>& removed) {
  pugi::xml_document workbook;
  // reset copies the parsed workbook, so parts stays untouched and the call can be repeated.
  workbook.reset(parts.workbook_doc);
  SetFullCalcOnLoad(workbook);
  replaced[parts.workbook_part] = xml::Serialize(workbook);

  const auto chain = std::find_if(parts.workbook_rels.begin(), parts.workbook_rels.end(),
                                  [](const xml::Relationship& r) { return xml::TypeIs(r.type, "calcChain"); });
  // Without a calcChain relationship, only the workbook part is replaced.
  if (chain == parts.workbook_rels.end()) return {};
  const std::string rels_part = xml::RelsPartOf(parts.workbook_part);
  pugi::xml_document rels;
  // The relationships part is parsed again from the package because workbook_rels holds no XML to
  // edit. Only the first entry with the chain's Id is removed.
  if (Error error = ReadXmlPart(package, rels_part, rels, "Relationships")) return error;
  for (pugi::xml_node rel = rels.document_element().first_child(); rel; rel = rel.next_sibling()) {
    if (std::strcmp(rel.attribute("Id").value(), chain->id.c_str()) == 0) {
      rels.document_element().remove_child(rel);
      break;
    }
  }
  replaced[rels_part] = xml::Serialize(rels);
  // Listing the chain's target in removed drops the chain part itself from the package.
  removed.insert(chain->target);

  pugi::xml_document types;
  if (Error error = ReadXmlPart(package, "[Content_Types].xml", types, "Types")) return error;
  // Content-type overrides name parts with a leading "/", and the comparison ignores case: target
  // "xl/calcChain.xml" matches PartName "/xl/calcChain.xml" as well as "/XL/calcchain.xml".
  const std::string part_name = "/" + chain->target;
  for (pugi::xml_node entry = types.document_element().first_child(); entry; entry = entry.next_sibling()) {
    if (strcasecmp(entry.attribute("PartName").value(), part_name.c_str()) == 0) {
      types.document_element().remove_child(entry);
      break;
    }
  }
  replaced["[Content_Types].xml"] = xml::Serialize(types);
  return {};
}

}  // namespace dapan::spreadsheet
