/*
 * Opens a template package, keeps each sheet either as raw XML with its layout or, when the layout
 * is not streamable, as a parsed document tree, and buffers written cells per sheet. Save first
 * adds the recalculation parts. It then replays buffered cells into tree sheets and serializes
 * them, and queues the other sheets that need rewriting in package order. SheetJobs merges and
 * deflates those sheets on worker threads while the main loop writes the package entry by entry.
 * The loop takes each merged sheet in the same order it was queued, so the writer waits only for
 * the sheet it needs next.
 */
#include "spreadsheet/streamed_workbook.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "spreadsheet/cell_buffer.h"
#include "spreadsheet/cell_ref.h"
#include "spreadsheet/sheet_impl.h"
#include "spreadsheet/sheet_layout.h"
#include "spreadsheet/sheet_merge.h"
#include "spreadsheet/workbook_parts.h"
#include "spreadsheet/zip_writer.h"

namespace dapan::spreadsheet {

namespace {

// One template sheet: a streamable sheet keeps xml and layout with tree null, while any other
// sheet keeps tree and has its xml freed; cells holds what was written to it either way.
struct SheetEntry {
  std::string part;
  bool is_worksheet = false;
  std::string xml;    // the template sheet, which the layout points into
  SheetLayout layout;
  std::unique_ptr<Sheet::Impl> tree;  // a sheet that cannot be merged front to back
  CellBuffer cells;
};

// Merges and deflates sheets on a few threads, in the order given, so that the package can be
// written in that order while the later sheets are still being made.
class SheetJobs {
 public:
  // Starts one worker per job, at most the core count clamped to 1…4, since hardware_concurrency
  // may report 0; e.g. 8 cores and 2 sheets give 2 threads.
  SheetJobs(const std::vector<SheetEntry*>& sheets, bool drop_formula_results, int level)
      : drop_formula_results_(drop_formula_results) {
    for (SheetEntry* sheet : sheets) jobs_.push_back(std::make_unique<Job>(sheet, level));
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned t = 0; t < threads && t < jobs_.size(); ++t) workers_.emplace_back([this] { Work(); });
  }
  // Stops taking new sheets and waits for those under way.
  ~SheetJobs() {
    // Setting stop_ first lets each worker finish its current sheet but take no more; clearing
    // workers_ joins the jthreads, so no worker outlives the jobs it points at.
    stop_ = true;
    workers_.clear();
  }

  // Waits for the i-th sheet: its deflated part, or why it could not be made.
  Error Take(std::size_t i, DeflatedPart*& part) {
    Job& job = *jobs_[i];
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return job.done; });
    part = &job.part;
    return job.error;
  }

 private:
  struct Job {
    SheetEntry* sheet;
    DeflatedPart part;
    Error error;
    bool done = false;
    Job(SheetEntry* entry, int level) : sheet(entry), part(level) {}
  };

  void Work() {
    // next_ hands out indexes in queue order, so the earliest sheets, which Take waits for first,
    // start first; i is assigned only when stop_ is false.
    for (std::size_t i; !stop_ && (i = next_++) < jobs_.size();) {
      Job& job = *jobs_[i];
      SheetEntry& sheet = *job.sheet;
      // MergeSheet requires the buffer sorted.
      sheet.cells.Sort();
      // Each XML piece is deflated into the job's part as soon as it is made, so the whole merged
      // XML is never held.
      const XmlPieces write = [&job](std::string_view piece) { return job.part.Write(piece); };
      Error error = MergeSheet(sheet.xml, sheet.layout, sheet.cells, drop_formula_results_, write);
      if (!error) error = job.part.Finish();
      // Errors without a location get the sheet's part name.
      if (error && error.where.empty()) error.where = sheet.part;
      // done is set under the mutex so Take's wait predicate cannot miss the change.
      const std::lock_guard lock(mutex_);
      job.error = std::move(error);
      job.done = true;
      finished_.notify_all();
    }
  }

  bool drop_formula_results_;
  std::vector<std::unique_ptr<Job>> jobs_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::vector<std::jthread> workers_;  // last: joined first
};

// Part names compare without regard to case.
struct NoCase {
  // strcasecmp compares ASCII letters without case, so a part name matches a package entry that
  // differs only in case.
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

}  // namespace

struct StreamedWorkbook::Impl {
  ZipPackage package;
  WorkbookParts parts;
  std::vector<std::string> shared_strings;  // read only for a sheet that needs its tree
  bool shared_strings_read = false;
  std::vector<std::unique_ptr<SheetEntry>> sheets;  // not moved once read: layouts point into them

  Error ReadSheets();
  // Set by any accepted write, in any sheet; it decides whether formula results are dropped in
  // every sheet.
  bool written = false;  // a cell was written into some sheet

  SheetEntry* Writable(int sheet, int row, int column);
};

// Shared strings are read at most once, and only when the first non-streamable sheet needs a tree.
Error StreamedWorkbook::Impl::ReadSheets() {
  if (Error error = ReadWorkbookParts(package, parts)) return error;
  for (const std::string& part : parts.sheet_parts) {
    auto sheet = std::make_unique<SheetEntry>();
    sheet->part = part;
    if (Error error = package.Read(part, sheet->xml)) return error;
    if (Error error = ReadSheetLayout(sheet->xml, part, sheet->layout)) return error;
    sheet->is_worksheet = sheet->layout.is_worksheet;
    if (!sheet->layout.streamable) {
      if (!shared_strings_read && !parts.shared_strings_part.empty()) {
        if (Error error = ReadSharedStrings(package, parts.shared_strings_part, shared_strings)) return error;
      }
      // Also set when there is no shared strings part, so the check is not repeated per sheet.
      shared_strings_read = true;
      sheet->tree = std::make_unique<Sheet::Impl>();
      sheet->tree->part = part;
      // Points into this Impl, which lives behind impl_ and does not move.
      sheet->tree->shared_strings = &shared_strings;
      if (Error error = sheet->tree->Parse(sheet->xml)) return error;
      // The tree's verdict replaces the layout's.
      sheet->is_worksheet = sheet->tree->is_worksheet;
      // Swapping with an empty string releases the XML's memory, which clear would keep.
      std::string().swap(sheet->xml);
    }
    sheets.push_back(std::move(sheet));
  }
  return {};
}

StreamedWorkbook::StreamedWorkbook() = default;
StreamedWorkbook::~StreamedWorkbook() = default;
StreamedWorkbook::StreamedWorkbook(StreamedWorkbook&&) noexcept = default;
StreamedWorkbook& StreamedWorkbook::operator=(StreamedWorkbook&&) noexcept = default;

Error StreamedWorkbook::Open(const std::filesystem::path& file, const LoadOptions& options) {
  // The old workbook is dropped first and the new one is installed only on success, so a failure
  // leaves the object empty.
  impl_.reset();
  auto impl = std::make_unique<Impl>();
  if (Error error = impl->package.Open(file, options.limits)) return error;
  if (Error error = impl->ReadSheets()) return error;
  impl_ = std::move(impl);
  return {};
}

Error StreamedWorkbook::OpenBytes(std::string bytes, const LoadOptions& options) {
  impl_.reset();
  auto impl = std::make_unique<Impl>();
  if (Error error = impl->package.OpenBytes(std::move(bytes), options.limits)) return error;
  if (Error error = impl->ReadSheets()) return error;
  impl_ = std::move(impl);
  return {};
}

int StreamedWorkbook::SheetCount() const { return impl_ ? static_cast<int>(impl_->sheets.size()) : 0; }

// Null for a bad sheet index, a position outside kMaxRows × kMaxColumns, or a sheet that is not a
// worksheet.
SheetEntry* StreamedWorkbook::Impl::Writable(int sheet, int row, int column) {
  if (sheet < 0 || sheet >= static_cast<int>(sheets.size())) return nullptr;
  if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) return nullptr;
  SheetEntry* entry = sheets[static_cast<std::size_t>(sheet)].get();
  return entry->is_worksheet ? entry : nullptr;
}

bool StreamedWorkbook::WriteText(int sheet, int row, int column, std::string_view text) {
  SheetEntry* entry = impl_ ? impl_->Writable(sheet, row, column) : nullptr;
  // A write AddText refuses does not mark the workbook written.
  if (!entry || !entry->cells.AddText(row, column, text)) return false;
  impl_->written = true;
  return true;
}

bool StreamedWorkbook::WriteNumber(int sheet, int row, int column, double value) {
  SheetEntry* entry = impl_ ? impl_->Writable(sheet, row, column) : nullptr;
  if (!entry) return false;
  entry->cells.AddNumber(row, column, std::isfinite(value) ? value : 0.0);  // a cell cannot hold NaN or infinity
  impl_->written = true;
  return true;
}

Error StreamedWorkbook::Save(const std::filesystem::path& file, SaveOptions options) {
  if (!impl_) return MakeError(ErrorCode::kNothingLoaded, file.string(), "no workbook loaded");
  Impl& impl = *impl_;
  std::map<std::string, std::string> replaced;
  std::set<std::string> removed;
  // replaced and removed start with the recalculation changes; the sheet loop below adds
  // serialized trees.
  if (Error error = AddRecalculationParts(impl.package, impl.parts, replaced, removed)) return error;

  // A sheet is rewritten when written, or when its formulas' stored results go stale.
  std::map<std::string, SheetEntry*, NoCase> merged;
  for (const auto& sheet : impl.sheets) {
    if (sheet->tree) {
      // Through the document tree, as Workbook does it.
      for (const CellBuffer::Cell& cell : sheet->cells.cells()) {
        if (cell.CellKind() == CellBuffer::Kind::kNumber) {
          sheet->tree->WriteNumber(cell.Row(), cell.Column(), cell.number);
        } else {
          sheet->tree->WriteText(cell.Row(), cell.Column(), sheet->cells.Text(cell));
        }
      }
      sheet->cells.Clear();
      if (impl.written) sheet->tree->DropFormulaResults();
      // Only a tree left dirty is serialized; other tree sheets are copied as stored.
      if (sheet->tree->dirty) replaced[sheet->part] = sheet->tree->Serialize();
    } else if (!sheet->cells.empty() || (impl.written && sheet->layout.has_formulas)) {
      merged[sheet->part] = sheet.get();
    }
  }
  const std::map<std::string, std::string, NoCase> replacing(replaced.begin(), replaced.end());
  const std::set<std::string, NoCase> leaving_out(removed.begin(), removed.end());

  std::vector<ZipEntryInfo> entries(static_cast<std::size_t>(impl.package.EntryCount()));
  // The sheets in package order; a name the package holds twice is written once.
  std::vector<SheetEntry*> sheet_order;
  std::vector<bool> merged_entry(entries.size(), false);
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (Error error = impl.package.Entry(static_cast<int>(index), entries[index])) return error;
    // A name queued once is set to null, so a second entry with the same name under NoCase is not
    // queued; only the first is marked in merged_entry.
    const auto it = merged.find(entries[index].name);
    if (it == merged.end() || !it->second) continue;
    sheet_order.push_back(it->second);
    it->second = nullptr;
    merged_entry[index] = true;
  }
  // The workers start here, before the package is opened for writing, so merging overlaps the
  // copying of earlier entries.
  SheetJobs jobs(sheet_order, impl.written, options.deflate_level);

  ZipWriter zip;
  if (Error error = zip.Begin(file)) return error;
  std::size_t next_sheet = 0;
  std::string stored;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const ZipEntryInfo& entry = entries[index];
    if (leaving_out.count(entry.name)) continue;
    if (const auto it = replacing.find(entry.name); it != replacing.end()) {
      if (Error error = zip.AddPart(entry.name, it->second, options.deflate_level)) return error;
    } else if (merged.count(entry.name)) {
      // The duplicate of an already merged name is left out of the package.
      if (!merged_entry[index]) continue;
      DeflatedPart* part = nullptr;
      // next_sheet advances in package order, the order sheet_order was built in, so it matches
      // the job index.
      if (Error error = jobs.Take(next_sheet++, part)) return error;
      if (Error error = zip.AddDeflated(entry.name, *part)) return error;
      // Frees the deflated sheet once written, so finished sheets do not pile up in memory.
      part->Release();
    } else {
      // Unchanged parts are copied in their stored, still compressed form; stored is reused for
      // each entry.
      if (Error error = impl.package.ReadRaw(static_cast<int>(index), stored)) return error;
      if (Error error = zip.AddRaw(entry, stored)) return error;
    }
  }
  return zip.Finish();
}

}  // namespace dapan::spreadsheet
