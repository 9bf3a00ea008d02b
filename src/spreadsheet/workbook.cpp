#include "spreadsheet/workbook.h"

#include <algorithm>
#include <strings.h>

#include <cstring>

#include "spreadsheet/sheet_impl.h"
#include "spreadsheet/xml_util.h"

namespace dapan::spreadsheet {

struct Workbook::Impl {
  ZipPackage package;
  std::string workbook_part;  // "xl/workbook.xml" in files of every known writer
  pugi::xml_document workbook_doc;
  std::vector<xml::Relationship> workbook_rels;
  std::vector<std::string> shared_strings;
  std::vector<std::unique_ptr<Sheet>> sheets;
  int active_sheet = 0;

  Error ReadXml(const std::string& part, pugi::xml_document& doc, std::string_view root_name);
  Error LoadPackage();
  Error LoadSharedStrings(const std::string& part);
};

namespace {

// Sheets and shared strings beyond these counts are not a real workbook.
constexpr std::size_t kMaxSheets = 4096;

}  // namespace

Error Workbook::Impl::ReadXml(const std::string& part, pugi::xml_document& doc, std::string_view root_name) {
  std::string bytes;
  if (Error error = package.Read(part, bytes)) return error;
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), xml::kParseFlags);
  if (!parsed) return MakeError(ErrorCode::kBadXml, part, std::string("not well-formed XML: ") + parsed.description());
  if (xml::LocalName(doc.document_element().name()) != root_name) {
    return MakeError(ErrorCode::kBadXml, part, "main element is not <" + std::string(root_name) + ">");
  }
  return {};
}

Error Workbook::Impl::LoadSharedStrings(const std::string& part) {
  pugi::xml_document doc;
  if (Error error = ReadXml(part, doc, "sst")) return error;
  for (pugi::xml_node item = doc.document_element().first_child(); item; item = item.next_sibling()) {
    if (item.type() == pugi::node_element && xml::LocalName(item.name()) == "si") {
      shared_strings.push_back(xml::ItemText(item));
    }
  }
  return {};
}

Error Workbook::Impl::LoadPackage() {
  // The workbook part is found through the package relationships, never by its usual name.
  pugi::xml_document package_rels;
  if (Error error = ReadXml("_rels/.rels", package_rels, "Relationships")) return error;
  for (const auto& rel : xml::ReadRelationships(package_rels, "")) {
    if (xml::TypeIs(rel.type, "officeDocument") && !rel.target.empty()) {
      workbook_part = rel.target;
      break;
    }
  }
  if (workbook_part.empty()) return MakeError(ErrorCode::kMissingPart, "_rels/.rels", "no workbook part named");
  if (Error error = ReadXml(workbook_part, workbook_doc, "workbook")) return error;

  const std::string rels_part = xml::RelsPartOf(workbook_part);
  if (package.Has(rels_part)) {
    pugi::xml_document rels_doc;
    if (Error error = ReadXml(rels_part, rels_doc, "Relationships")) return error;
    workbook_rels = xml::ReadRelationships(rels_doc, workbook_part);
  }
  for (const auto& rel : workbook_rels) {
    if (xml::TypeIs(rel.type, "sharedStrings") && !rel.target.empty()) {
      if (Error error = LoadSharedStrings(rel.target)) return error;
      break;
    }
  }

  const pugi::xml_node root = workbook_doc.document_element();
  if (const pugi::xml_node view = xml::Child(xml::Child(root, "bookViews"), "workbookView")) {
    active_sheet = view.attribute("activeTab").as_int(0);
  }
  const pugi::xml_node sheet_list = xml::Child(root, "sheets");
  for (pugi::xml_node entry = sheet_list.first_child(); entry; entry = entry.next_sibling()) {
    if (entry.type() != pugi::node_element || xml::LocalName(entry.name()) != "sheet") continue;
    if (sheets.size() >= kMaxSheets) return MakeError(ErrorCode::kBadContent, workbook_part, "too many sheets");
    const std::string id = xml::PrefixedAttribute(entry, "id").value();
    const auto rel = std::find_if(workbook_rels.begin(), workbook_rels.end(),
                                  [&](const xml::Relationship& r) { return r.id == id; });
    if (rel == workbook_rels.end() || rel->target.empty()) {
      return MakeError(ErrorCode::kMissingPart, workbook_part,
                       std::string("sheet \"") + entry.attribute("name").value() + "\" has no part");
    }
    auto impl = std::make_unique<Sheet::Impl>();
    impl->part = rel->target;
    impl->shared_strings = &shared_strings;
    std::string bytes;
    if (Error error = package.Read(rel->target, bytes)) return error;
    if (Error error = impl->Parse(bytes)) return error;
    sheets.push_back(std::unique_ptr<Sheet>(new Sheet(std::move(impl))));
  }
  if (active_sheet < 0 || active_sheet >= static_cast<int>(sheets.size())) active_sheet = 0;
  return {};
}

Workbook::Workbook() = default;
Workbook::~Workbook() = default;
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

Error Workbook::Load(const std::filesystem::path& file, const LoadOptions& options) {
  impl_.reset();
  auto impl = std::make_unique<Impl>();
  if (Error error = impl->package.Open(file, options.limits)) return error;
  if (Error error = impl->LoadPackage()) return error;
  impl_ = std::move(impl);
  return {};
}

Error Workbook::LoadBytes(std::string bytes, const LoadOptions& options) {
  impl_.reset();
  auto impl = std::make_unique<Impl>();
  if (Error error = impl->package.OpenBytes(std::move(bytes), options.limits)) return error;
  if (Error error = impl->LoadPackage()) return error;
  impl_ = std::move(impl);
  return {};
}

int Workbook::SheetCount() const { return impl_ ? static_cast<int>(impl_->sheets.size()) : 0; }

Sheet* Workbook::GetSheet(int position) {
  if (!impl_ || position < 0 || position >= SheetCount()) return nullptr;
  return impl_->sheets[static_cast<std::size_t>(position)].get();
}

const Sheet* Workbook::GetSheet(int position) const { return const_cast<Workbook*>(this)->GetSheet(position); }

int Workbook::ActiveSheet() const { return impl_ ? impl_->active_sheet : 0; }

namespace {

// Elements that come before <calcPr> in a workbook, in schema order.
constexpr const char* kBeforeCalcPr[] = {"fileVersion", "fileSharing", "workbookPr", "workbookProtection",
                                         "bookViews",   "sheets",      "functionGroups", "externalReferences",
                                         "definedNames"};

// Asks the spreadsheet program to recalculate every formula when it opens the workbook.
void SetFullCalcOnLoad(pugi::xml_document& doc) {
  pugi::xml_node root = doc.document_element();
  pugi::xml_node calc = xml::Child(root, "calcPr");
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
    const std::string name = xml::Prefix(root.name()) + "calcPr";
    calc = after ? root.insert_child_after(name.c_str(), after) : root.prepend_child(name.c_str());
  }
  pugi::xml_attribute full = calc.attribute("fullCalcOnLoad");
  if (!full) full = calc.append_attribute("fullCalcOnLoad");
  full.set_value("1");
}

}  // namespace

Error Workbook::Save(const std::filesystem::path& file) {
  if (!impl_) return MakeError(ErrorCode::kNothingLoaded, file.string(), "no workbook loaded");
  Impl& impl = *impl_;
  std::map<std::string, std::string> replaced;
  std::set<std::string> removed;
  const bool written = std::any_of(impl.sheets.begin(), impl.sheets.end(),
                                   [](const auto& sheet) { return sheet->impl_->dirty; });
  for (const auto& sheet : impl.sheets) {
    if (written) sheet->impl_->DropFormulaResults();
    if (sheet->impl_->dirty) replaced[sheet->impl_->part] = sheet->impl_->Serialize();
  }

  // The stored formula results are stale now: recalculate on open, and drop the calculation
  // chain (the order of the last calculation), which no longer matches.
  pugi::xml_document workbook;
  workbook.reset(impl.workbook_doc);
  SetFullCalcOnLoad(workbook);
  replaced[impl.workbook_part] = xml::Serialize(workbook);

  const auto chain = std::find_if(impl.workbook_rels.begin(), impl.workbook_rels.end(),
                                  [](const xml::Relationship& r) { return xml::TypeIs(r.type, "calcChain"); });
  if (chain != impl.workbook_rels.end()) {
    const std::string rels_part = xml::RelsPartOf(impl.workbook_part);
    pugi::xml_document rels;
    if (Error error = impl.ReadXml(rels_part, rels, "Relationships")) return error;
    for (pugi::xml_node rel = rels.document_element().first_child(); rel; rel = rel.next_sibling()) {
      if (std::strcmp(rel.attribute("Id").value(), chain->id.c_str()) == 0) {
        rels.document_element().remove_child(rel);
        break;
      }
    }
    replaced[rels_part] = xml::Serialize(rels);
    removed.insert(chain->target);

    pugi::xml_document types;
    if (Error error = impl.ReadXml("[Content_Types].xml", types, "Types")) return error;
    const std::string part_name = "/" + chain->target;
    for (pugi::xml_node entry = types.document_element().first_child(); entry; entry = entry.next_sibling()) {
      if (strcasecmp(entry.attribute("PartName").value(), part_name.c_str()) == 0) {
        types.document_element().remove_child(entry);
        break;
      }
    }
    replaced["[Content_Types].xml"] = xml::Serialize(types);
  }
  return impl.package.SaveCopy(file, replaced, removed);
}

}  // namespace dapan::spreadsheet
