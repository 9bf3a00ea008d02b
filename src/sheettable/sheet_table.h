#pragma once
// The answer-sheet table of an exam: a dBASE table (.dbf) with its FoxPro compound index (.cdx,
// tags TAG_HAKBUN = HAKGWA+SUHOM and TAG_IMAGE1 = IMAGE1), written by our own engine.
//
// Usage: open the table at the start of one user action and close it at its end; never keep it
// open between actions. A store, for example:
//
//   auto [table, error] = SheetTable::Open(workspace.table_file);
//   if (error) return error;  // "<file> 파일을 열 수 없습니다", the reason in detail
//   table->SelectTag(SheetTag::kHakbun);
//   if (!table->Seek(TableRecordKey(department, student_number))) {  // sheettable/table_record.h
//     table->BeginAppend();
//     table->Assign(kHakgwa, "05"); ...
//     table->CommitAppend();
//   }
//   CloseSheetTable(table);
//
// Field texts are code-page-949 bytes (see base/cp949.h); FieldUtf8/AssignUtf8 convert.
// Every change reaches the files before the call that made it returns: an append writes the
// record, then the record count, then the index pages; assignments to a stored record are
// written by Flush (or by moving to another record, or by closing). A process killed at any
// instant leaves a table that opens with every completed record; an index left behind by an
// interrupted update is rebuilt from the table on the next open.
//
// Opening checks the table header, the schema and the index (structure, key counts, record
// numbers, a sample of keys; every key with OpenOptions::verify_keys). A missing, unreadable,
// stale or foreign index (other tags, filter, descending) is rebuilt from the table; a damaged
// table fails the open.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "sheettable/cdx_index.h"
#include "sheettable/dbf_file.h"
#include "sheettable/sheet_schema.h"

namespace dapan::sheettable {

struct OpenOptions {
  // Compare every key of both tags with its record on open (rebuilding the index when one
  // differs). Off by default for speed: open then checks the index's structure, its key count
  // and record numbers, and finds a sample of records under their keys; a seek also checks the
  // record it lands on. `table check` compares everything.
  bool verify_keys = false;
  // At close, when the table was changed, wait until the table file is on the disk
  // (fdatasync) and start writing the index. Default on; tests may turn it off.
  bool sync_on_close = true;
  // Rebuild a missing, malformed or stale index from the table. When off, such an index fails
  // the open instead (for checking tools that report rather than repair).
  bool repair_index = true;
  // Open the index at all. Without it only stored order works (no tag walks or seeks) and any
  // change leaves the index to be rebuilt by the next open; for dumping a table whose index
  // cannot be read or written.
  bool use_index = true;
};

class SheetTable;

// The open table, or null and why not: the message "<file> 파일을 열 수 없습니다" for the
// operator, the file that failed (table or index) in where, the reason in detail.
using OpenResult = Result<std::unique_ptr<SheetTable>>;

class SheetTable {
 public:
  // Opens table_file and the index beside it (same name, ".cdx").
  static OpenResult Open(const std::filesystem::path& table_file, const OpenOptions& options = {});
  ~SheetTable();
  SheetTable(const SheetTable&) = delete;
  SheetTable& operator=(const SheetTable&) = delete;

  // Order and seek by a tag; nullopt = stored order (no tag, no seek).
  void SelectTag(std::optional<SheetTag> tag);
  std::optional<SheetTag> selected_tag() const { return tag_; }

  // Positions on the first record whose key under the selected tag is key padded with blanks to
  // the key length (exact match: "052019001" never finds "052019001234"). A key longer than the
  // key length finds nothing. Not found (or no tag): no current record.
  bool Seek(std::string_view key);
  // First record in the current order; false when there is none.
  bool First();
  // One record forward; false (and no current record) at the end.
  bool Next();
  bool positioned() const { return record_number_ != 0 || appending_; }
  // Record number (1-based, stored order) of the current record; 0 when none.
  std::uint32_t record_number() const { return record_number_; }
  std::uint32_t record_count() const;
  bool deleted() const { return record_number_ != 0 && record_[0] == '*'; }

  // Field n (1-17) of the current record or append buffer at full width, blank-padded;
  // blanks when there is no current record.
  std::string FieldText(int field) const;
  // The same without trailing blanks, converted to UTF-8.
  std::string FieldUtf8(int field) const;
  // The whole record as stored (deletion flag first).
  const std::string& RecordBytes() const { return record_; }

  // Sets field n of the current record or the append buffer: code-page-949 bytes, cut at the
  // width without splitting a double-byte character, padded with blanks. Ignored without a
  // current record or for a field number out of range.
  void Assign(int field, std::string_view bytes);
  void AssignUtf8(int field, std::string_view utf8);

  // A new blank record buffer; CommitAppend adds it as the last record and makes it current.
  // The changing calls return false when the table file could not be written (read-only file,
  // full disk): the change is then not stored. An index that could not be written is rebuilt
  // by the next open and does not count as a failure.
  void BeginAppend();
  bool CommitAppend();
  // Marks the current record deleted (it stays in the file and the index until Pack).
  bool Delete();
  // Removes deleted records from the file and rebuilds the index; no current record after.
  bool Pack();
  // Writes the current record's pending changes and the index.
  bool Flush();
  // Flush, push to disk (see OpenOptions), close the files.
  void Close();

  // What open had to do to the index: empty, or why it was rebuilt.
  const std::string& index_repair() const { return index_repair_; }
  // The index (null when opened without it).
  const CdxIndex* index() const { return cdx_ ? &*cdx_ : nullptr; }
  const std::filesystem::path& table_file() const { return table_file_; }
  const std::filesystem::path& index_file() const { return index_file_; }

 private:
  SheetTable() = default;
  // False after Close or after a pack whose table could not be opened again.
  bool usable() const { return dbf_.has_value(); }
  bool LoadIndex(std::string* problem);
  bool KeysAgree(std::string* problem) const;
  bool SampleAgrees(std::string* problem) const;
  // Replaces the index with one built from the table; when that fails, problem (if given) says
  // why.
  bool RebuildIndex(const std::string& reason, std::string* problem = nullptr);
  bool WriteIndexPages();
  void LoadCurrent(std::uint32_t record_number);
  void Unposition();
  void PositionCursor();

  std::filesystem::path table_file_;
  std::filesystem::path index_file_;
  OpenOptions options_;
  std::optional<DbfFile> dbf_;
  std::optional<CdxIndex> cdx_;
  RawFile cdx_file_;
  std::optional<SheetTag> tag_;
  CdxIndex::Cursor cursor_;
  std::uint32_t record_number_ = 0;
  std::string record_;    // current record or append buffer
  std::string original_;  // the current record as stored, for index updates
  bool dirty_ = false;
  bool appending_ = false;
  bool changed_files_ = false;
  std::string index_repair_;
};

// Deletes both files if present and creates an empty table with the schema and an index with
// both tags; "<table_file> 파일을 만들 수 없습니다" when the files cannot be written (where names
// the one that failed).
[[nodiscard]] Error CreateSheetTable(const std::filesystem::path& table_file, const std::filesystem::path& index_file);

// Writes pending changes and closes; the handle is null afterwards.
void CloseSheetTable(std::unique_ptr<SheetTable>& table);

// The index file beside a table file.
std::filesystem::path IndexFileFor(const std::filesystem::path& table_file);

}  // namespace dapan::sheettable
