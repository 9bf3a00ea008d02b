#pragma once
// The workbook-level parts of a package, shared by the document-tree workbook (workbook.h) and
// the one-pass writer (streamed_workbook.h): where the workbook, its sheets and its shared
// strings are, found through the relationships and never by their usual names; and the parts
// a save changes so that spreadsheet programs recalculate the formulas on open.
#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/error.h"
#include "spreadsheet/xml_util.h"
#include "spreadsheet/zip_package.h"

namespace dapan::spreadsheet {

struct WorkbookParts {
  std::string workbook_part;  // "xl/workbook.xml" in files of every known writer
  pugi::xml_document workbook_doc;
  std::vector<xml::Relationship> workbook_rels;
  std::string shared_strings_part;       // empty when the workbook has none
  std::vector<std::string> sheet_parts;  // in the order of the sheet list
  int active_sheet = 0;                  // the sheet shown when last saved, a valid position or 0
};

// Parses a part, whose main element must have the given local name.
Error ReadXmlPart(ZipPackage& package, const std::string& part, pugi::xml_document& doc, std::string_view root_name);

Error ReadWorkbookParts(ZipPackage& package, WorkbookParts& parts);

// The texts of the shared strings part, in order.
Error ReadSharedStrings(ZipPackage& package, const std::string& part, std::vector<std::string>& strings);

// Once anything was written, stored formula results are stale: the workbook part asks for a
// full recalculation on open, and the calculation chain (the order of the last calculation)
// goes, with its relationship and content type. Adds those parts to replaced and removed.
Error AddRecalculationParts(ZipPackage& package, const WorkbookParts& parts,
                            std::map<std::string, std::string>& replaced, std::set<std::string>& removed);

}  // namespace dapan::spreadsheet
