/*
 * Loads an .xlsx package by reading its workbook parts, the shared strings, and then every sheet
 * as a parsed tree that points at those strings. Save serializes the sheets left dirty and lets
 * the package copy every other part unchanged.
 */
#include "spreadsheet/workbook.h"

#include <algorithm>

#include "spreadsheet/sheet_impl.h"
#include "spreadsheet/workbook_parts.h"

namespace dapan::spreadsheet {

struct Workbook::Impl {
  ZipPackage package;
  WorkbookParts parts;
  std::vector<std::string> shared_strings;
  std::vector<std::unique_ptr<Sheet>> sheets;

  Error LoadPackage();
};

Error Workbook::Impl::LoadPackage() {
  if (Error error = ReadWorkbookParts(package, parts)) return error;
  // Shared strings are read before any sheet, because each parsed sheet keeps a pointer to them.
  if (!parts.shared_strings_part.empty()) {
    if (Error error = ReadSharedStrings(package, parts.shared_strings_part, shared_strings)) return error;
  }
  for (const std::string& part : parts.sheet_parts) {
    auto impl = std::make_unique<Sheet::Impl>();
    impl->part = part;
    impl->shared_strings = &shared_strings;
    std::string bytes;
    if (Error error = package.Read(part, bytes)) return error;
    if (Error error = impl->Parse(bytes)) return error;
    sheets.push_back(std::unique_ptr<Sheet>(new Sheet(std::move(impl))));
  }
  return {};
}

Workbook::Workbook() = default;
Workbook::~Workbook() = default;
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

Error Workbook::Load(const std::filesystem::path& file, const LoadOptions& options) {
  // The previous workbook is dropped first and the new one is kept only if every step succeeds.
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

// Shares the bounds checks of the non-const overload, which changes nothing.
const Sheet* Workbook::GetSheet(int position) const { return const_cast<Workbook*>(this)->GetSheet(position); }

int Workbook::ActiveSheet() const { return impl_ ? impl_->parts.active_sheet : 0; }

Error Workbook::Save(const std::filesystem::path& file) {
  if (!impl_) return MakeError(ErrorCode::kNothingLoaded, file.string(), "no workbook loaded");
  Impl& impl = *impl_;
  std::map<std::string, std::string> replaced;
  std::set<std::string> removed;
  // Formula results are dropped in every sheet as soon as any one sheet was written.
  const bool written = std::any_of(impl.sheets.begin(), impl.sheets.end(),
                                   [](const auto& sheet) { return sheet->impl_->dirty; });
  for (const auto& sheet : impl.sheets) {
    if (written) sheet->impl_->DropFormulaResults();
    // dirty is read after DropFormulaResults, so whatever that call leaves in dirty decides
    // whether the sheet is serialized.
    if (sheet->impl_->dirty) replaced[sheet->impl_->part] = sheet->impl_->Serialize();
  }
  if (Error error = AddRecalculationParts(impl.package, impl.parts, replaced, removed)) return error;
  // Replaced parts are written from their new text, removed ones left out, and the rest copied
  // from the package.
  return impl.package.SaveCopy(file, replaced, removed);
}

}  // namespace dapan::spreadsheet
