#include "sheettable/sheet_table.h"

#include <cstring>

#include "base/cp949.h"
#include "base/files.h"
#include "base/text.h"

namespace dapan::sheettable {
namespace {

std::vector<TagDefinition> TagDefinitions() {
  std::vector<TagDefinition> tags;
  for (const SheetTagDefinition& t : kSheetTags) tags.push_back({t.name, t.expression, t.key_length});
  return tags;
}

std::vector<DbfField> SheetFields() {
  std::vector<DbfField> fields;
  for (const SheetFieldDefinition& f : kSheetFields) fields.push_back({std::string(f.name), 'C', 0, f.width, 0});
  return fields;
}

bool SchemaMatches(const DbfHeader& header, std::string* problem) {
  if (header.fields.size() != kSheetFieldCount) {
    *problem = "the table has " + std::to_string(header.fields.size()) + " fields, not 17";
    return false;
  }
  for (int i = 0; i < kSheetFieldCount; ++i) {
    const DbfField& f = header.fields[i];
    const SheetFieldDefinition& want = kSheetFields[i];
    std::string name = f.name;
    for (char& c : name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (name != want.name || f.type != 'C' || f.width != want.width) {
      *problem = "field " + std::to_string(i + 1) + " is " + f.name + " " + f.type + std::to_string(f.width) +
                 ", expected " + std::string(want.name) + " C" + std::to_string(want.width);
      return false;
    }
  }
  return true;
}

constexpr int kTagCount = 2;

int TagIndex(SheetTag tag) { return static_cast<int>(tag); }

// Every record's keys, for a full build of the index.
std::vector<std::vector<cdx::Entry>> EntriesFrom(const DbfFile& dbf) {
  std::vector<std::vector<cdx::Entry>> entries(kTagCount);
  std::string record;
  for (std::uint32_t n = 1; n <= dbf.record_count(); ++n) {
    if (!dbf.ReadRecord(n, record)) break;
    for (int t = 0; t < kTagCount; ++t) entries[t].push_back({TagKey(static_cast<SheetTag>(t), record), n, 0});
  }
  return entries;
}

}  // namespace

std::filesystem::path IndexFileFor(const std::filesystem::path& table_file) {
  std::filesystem::path index = table_file;
  index.replace_extension(".cdx");
  return index;
}

Error CreateSheetTable(const std::filesystem::path& table_file, const std::filesystem::path& index_file) {
  DeleteFileIfPresent(table_file);
  DeleteFileIfPresent(index_file);
  // Index first: a table without its index would be rebuilt, an index without its table is
  // deleted by the next create.
  Error error = WriteFileSafely(index_file, CdxIndex::Build(TagDefinitions(), std::vector<std::vector<cdx::Entry>>(kTagCount)));
  if (!error) error = DbfFile::Create(table_file, SheetFields());
  if (error) error.message = table_file.string() + " 파일을 만들 수 없습니다";
  return error;
}

OpenResult SheetTable::Open(const std::filesystem::path& table_file, const OpenOptions& options) {
  OpenResult result;
  std::unique_ptr<SheetTable> table(new SheetTable);
  table->table_file_ = table_file;
  table->index_file_ = IndexFileFor(table_file);
  table->options_ = options;
  auto fail = [&](ErrorCode code, const std::filesystem::path& file, std::string problem) {
    result.error = MakeError(code, file.string(), table_file.string() + " 파일을 열 수 없습니다", std::move(problem));
    return std::move(result);
  };
  std::string problem;
  table->dbf_ = DbfFile::Open(table_file, &problem);
  if (!table->dbf_) {
    return fail(FileExistsReadable(table_file) ? ErrorCode::kBadContent : ErrorCode::kCannotOpen, table_file,
                std::move(problem));
  }
  if (!SchemaMatches(table->dbf_->header(), &problem)) return fail(ErrorCode::kWrongFormat, table_file, std::move(problem));
  if (options.use_index && !table->LoadIndex(&problem)) {
    return fail(options.repair_index ? ErrorCode::kCannotWrite : ErrorCode::kBadContent, table->index_file_,
                std::move(problem));
  }
  table->record_.assign(kSheetRecordLength, ' ');
  result.value = std::move(table);
  return result;
}

SheetTable::~SheetTable() { Close(); }

// Loads the index, rebuilding it from the table when it is missing, malformed, stale or was left
// behind by an interrupted update. Fails only when a needed rebuild cannot be written.
bool SheetTable::LoadIndex(std::string* problem) {
  std::string reason;
  std::string image;
  if (dbf_->header().incomplete) {
    reason = "an update of the table was interrupted";
  } else if (!cdx_file_.Open(index_file_) || !cdx_file_.ReadAll(image)) {
    reason = "index file missing or unreadable";
  } else if (!(cdx_ = CdxIndex::Load(std::move(image), TagDefinitions(), &reason, options_.verify_keys))) {
    // reason says what is wrong
  } else if (cdx_->entry_count(0) != record_count() || cdx_->entry_count(1) != record_count()) {
    reason = "index holds " + std::to_string(cdx_->entry_count(0)) + " and " +
             std::to_string(cdx_->entry_count(1)) + " keys for " + std::to_string(record_count()) + " records";
  } else if (record_count() > 0 && (cdx_->min_record(0) < 1 || cdx_->min_record(1) < 1 ||
                                    cdx_->max_record(0) > record_count() || cdx_->max_record(1) > record_count())) {
    reason = "index refers to records the table does not have";
  } else if (options_.verify_keys ? !KeysAgree(&reason) : !SampleAgrees(&reason)) {
    // reason says which key differs
  }
  if (reason.empty()) return true;
  if (!options_.repair_index) {
    *problem = reason;
    return false;
  }
  std::string why;
  if (!RebuildIndex(reason, &why)) {
    *problem = "the index needs rebuilding (" + reason + ") but cannot be written";
    if (!why.empty()) *problem += ": " + why;
    return false;
  }
  return true;
}

// Every tag holds each record exactly once, under the record's own key.
bool SheetTable::KeysAgree(std::string* problem) const {
  const std::uint32_t count = record_count();
  const std::size_t length = kSheetRecordLength;
  std::string all;
  std::string record;
  all.reserve(static_cast<std::size_t>(count) * length);
  for (std::uint32_t n = 1; n <= count; ++n) {
    if (!dbf_->ReadRecord(n, record)) {
      *problem = "record " + std::to_string(n) + " unreadable";
      return false;
    }
    all += record;
  }
  for (int t = 0; t < kTagCount; ++t) {
    std::vector<bool> seen(static_cast<std::size_t>(count) + 1, false);
    const auto tag = static_cast<SheetTag>(t);
    for (auto c = cdx_->First(t); c.valid; cdx_->Next(c)) {
      const cdx::Entry& e = cdx_->At(c);
      if (e.record == 0 || e.record > count || seen[e.record]) {
        *problem = std::string(kSheetTags[t].name) + " holds record " + std::to_string(e.record) + " wrongly";
        return false;
      }
      seen[e.record] = true;
      const std::string_view rec(all.data() + static_cast<std::size_t>(e.record - 1) * length, length);
      if (TagKey(tag, rec) != e.key) {
        *problem = std::string(kSheetTags[t].name) + " key of record " + std::to_string(e.record) +
                   " differs from the record";
        return false;
      }
    }
  }
  return true;
}

// A few records (first, last and some between) are found under their keys in both tags: an
// index copied from another table with the same record count does not pass.
bool SheetTable::SampleAgrees(std::string* problem) const {
  const std::uint32_t count = record_count();
  constexpr std::uint32_t kSamples = 8;
  std::string record;
  for (std::uint32_t i = 0; i < kSamples && count > 0; ++i) {
    const std::uint32_t n = 1 + static_cast<std::uint32_t>((static_cast<std::uint64_t>(count - 1) * i) / (kSamples - 1));
    if (!dbf_->ReadRecord(n, record)) {
      *problem = "record " + std::to_string(n) + " unreadable";
      return false;
    }
    for (int t = 0; t < kTagCount; ++t) {
      const std::string key = TagKey(static_cast<SheetTag>(t), record);
      const auto c = cdx_->LowerBound(t, key, n);
      if (!c.valid || cdx_->At(c).record != n || cdx_->At(c).key != key) {
        *problem = std::string(kSheetTags[t].name) + " does not hold record " + std::to_string(n) + " under its key";
        return false;
      }
    }
  }
  return true;
}

bool SheetTable::RebuildIndex(const std::string& reason, std::string* problem) {
  if (!options_.repair_index) return false;
  if (!dbf_->writable()) {
    if (problem) *problem = "the table file is open read-only";
    return false;
  }
  const std::uint32_t version = cdx_ ? cdx_->version() + 1 : 0;
  const std::string image = CdxIndex::Build(TagDefinitions(), EntriesFrom(*dbf_), version);
  cdx_file_.Close();
  std::string why;
  bool rebuilt = false;
  if (Error error = WriteFileSafely(index_file_, image)) {
    why = error.detail.empty() ? error.Text() : error.detail;  // a full disk, a read-only folder
  } else if (!cdx_file_.Open(index_file_)) {
    why = "the written index cannot be opened again";
  } else if (!(cdx_ = CdxIndex::Load(image, TagDefinitions(), &why, true))) {
    why = "the written index does not load: " + why;
  } else {
    rebuilt = true;
  }
  if (!rebuilt) {
    cdx_.reset();
    if (problem) *problem = std::move(why);
    return false;
  }
  if (dbf_->header().incomplete) dbf_->WriteState(record_count(), false);
  index_repair_ = reason;
  changed_files_ = true;
  PositionCursor();
  return true;
}

bool SheetTable::WriteIndexPages() {
  bool ok = true;
  for (const PageWrite& w : cdx_->TakeChangedPages()) ok = cdx_file_.WriteAt(w.offset, w.bytes) && ok;
  return ok;
}

void SheetTable::Unposition() {
  record_number_ = 0;
  cursor_.valid = false;
  record_.assign(kSheetRecordLength, ' ');
  original_.clear();
}

void SheetTable::LoadCurrent(std::uint32_t record_number) {
  if (!dbf_->ReadRecord(record_number, record_)) {
    Unposition();
    return;
  }
  record_number_ = record_number;
  original_ = record_;
}

// Places the tag cursor on the current record's entry (after a tag change or a rebuild).
void SheetTable::PositionCursor() {
  cursor_.valid = false;
  if (!tag_ || record_number_ == 0 || !cdx_) return;
  const int t = TagIndex(*tag_);
  cursor_ = cdx_->LowerBound(t, TagKey(*tag_, original_), record_number_);
  if (cursor_.valid && cdx_->At(cursor_).record != record_number_) cursor_.valid = false;
}

void SheetTable::SelectTag(std::optional<SheetTag> tag) {
  if (!usable()) return;
  Flush();
  tag_ = tag;
  PositionCursor();
}

bool SheetTable::Seek(std::string_view key) {
  if (!usable()) return false;
  Flush();
  appending_ = false;
  if (!tag_ || !cdx_) {
    Unposition();
    return false;
  }
  const int t = TagIndex(*tag_);
  const std::size_t length = kSheetTags[t].key_length;
  if (key.size() > length) {
    Unposition();
    return false;
  }
  std::string padded(key);
  padded.resize(length, ' ');
  for (int attempt = 0; attempt < 2; ++attempt) {
    Unposition();
    cursor_ = cdx_->LowerBound(t, padded, 0);
    if (!cursor_.valid || cdx_->At(cursor_).key != padded) {
      cursor_.valid = false;
      return false;
    }
    LoadCurrent(cdx_->At(cursor_).record);
    // The record must carry the key the index found it by; else the index is stale.
    if (record_number_ != 0 && TagKey(*tag_, record_) == padded) return true;
    if (!RebuildIndex("a seek found a record with another key")) break;
  }
  Unposition();
  return false;
}

bool SheetTable::First() {
  if (!usable()) return false;
  Flush();
  appending_ = false;
  Unposition();
  if (!tag_) {
    if (record_count() > 0) LoadCurrent(1);
    return record_number_ != 0;
  }
  if (!cdx_) return false;
  cursor_ = cdx_->First(TagIndex(*tag_));
  if (cursor_.valid) LoadCurrent(cdx_->At(cursor_).record);
  return record_number_ != 0;
}

bool SheetTable::Next() {
  if (!usable()) return false;
  Flush();
  appending_ = false;
  if (record_number_ == 0) return false;
  if (!tag_) {
    const std::uint32_t next = record_number_ + 1;
    Unposition();
    if (next <= record_count()) LoadCurrent(next);
    return record_number_ != 0;
  }
  CdxIndex::Cursor c = cursor_;
  if (!c.valid || !cdx_) {
    Unposition();
    return false;
  }
  cdx_->Next(c);
  Unposition();
  cursor_ = c;
  if (c.valid) LoadCurrent(cdx_->At(c).record);
  cursor_ = c;
  return record_number_ != 0;
}

std::string SheetTable::FieldText(int field) const {
  const std::size_t width = FieldWidth(field);
  if (width == 0) return {};
  return record_.substr(FieldOffset(field), width);
}

std::string SheetTable::FieldUtf8(int field) const {
  return cp949::ToUtf8(CopyTrimmed(FieldText(field), FieldWidth(field)));
}

void SheetTable::Assign(int field, std::string_view bytes) {
  const std::size_t width = FieldWidth(field);
  if (width == 0 || !positioned()) return;
  record_.replace(FieldOffset(field), width, PadCopy(bytes, width));
  if (!appending_) dirty_ = true;
}

void SheetTable::AssignUtf8(int field, std::string_view utf8) {
  Assign(field, cp949::FromUtf8(utf8, FieldWidth(field)));
}

void SheetTable::BeginAppend() {
  if (!usable()) return;
  Flush();
  Unposition();
  appending_ = true;
}

bool SheetTable::CommitAppend() {
  if (!usable() || !appending_) return false;
  appending_ = false;
  const std::uint32_t number = record_count() + 1;
  record_[0] = ' ';
  // Record, then its count (flagged as an update under way), then the index, then the flag off.
  if (!dbf_->AppendRecordBytes(record_) || !dbf_->WriteState(number, true)) {
    Unposition();
    return false;
  }
  changed_files_ = true;
  if (cdx_) {  // without the index the flag stays, and the next open rebuilds it
    for (int t = 0; t < kTagCount; ++t) cdx_->Insert(t, TagKey(static_cast<SheetTag>(t), record_), number);
    if (WriteIndexPages()) dbf_->WriteState(number, false);
  }
  record_number_ = number;
  original_ = record_;
  PositionCursor();
  return true;  // the record is stored; an index left behind is rebuilt by the next open
}

bool SheetTable::Delete() {
  if (!usable() || !Flush() || record_number_ == 0) return false;
  record_[0] = '*';
  original_[0] = '*';
  changed_files_ = true;
  return dbf_->WriteRecord(record_number_, record_);
}

bool SheetTable::Flush() {
  if (!usable()) return false;
  if (!dirty_ || record_number_ == 0) return true;
  dirty_ = false;
  const std::uint32_t count = record_count();
  // Flag first: a crash after the record but before the index leaves a flag the next open sees.
  if (!dbf_->WriteState(count, true)) return false;
  changed_files_ = true;
  if (!dbf_->WriteRecord(record_number_, record_)) return false;
  if (!cdx_) return true;  // the flag stays: the next open rebuilds the index
  bool index_ok = true;
  for (int t = 0; t < kTagCount && index_ok; ++t) {
    const auto tag = static_cast<SheetTag>(t);
    const std::string old_key = TagKey(tag, original_);
    const std::string new_key = TagKey(tag, record_);
    if (old_key == new_key) continue;
    index_ok = cdx_->Remove(t, old_key, record_number_);
    if (index_ok) cdx_->Insert(t, new_key, record_number_);
  }
  original_ = record_;
  if (index_ok && WriteIndexPages()) {
    dbf_->WriteState(count, false);
    PositionCursor();
    return true;
  }
  RebuildIndex("an index update needed a rebuild");
  return true;  // the record is written; the index is rebuilt now or by the next open
}

bool SheetTable::Pack() {
  if (!usable() || !Flush()) return false;
  appending_ = false;
  Unposition();
  std::string kept;
  std::uint32_t kept_count = 0;
  std::string record;
  bool any_deleted = false;
  for (std::uint32_t n = 1; n <= record_count(); ++n) {
    if (!dbf_->ReadRecord(n, record)) return false;
    if (record[0] == '*') {
      any_deleted = true;
      continue;
    }
    kept += record;
    ++kept_count;
  }
  if (!any_deleted) return true;
  DbfHeader header = MakeDbfHeader(SheetFields());
  header.record_count = kept_count;
  std::string table = EncodeDbfHeader(header) + kept + '\x1A';
  std::vector<std::vector<cdx::Entry>> entries(kTagCount);
  for (std::uint32_t n = 1; n <= kept_count; ++n) {
    const std::string_view rec(kept.data() + static_cast<std::size_t>(n - 1) * kSheetRecordLength,
                               kSheetRecordLength);
    for (int t = 0; t < kTagCount; ++t) entries[t].push_back({TagKey(static_cast<SheetTag>(t), rec), n, 0});
  }
  const std::string index = CdxIndex::Build(TagDefinitions(), std::move(entries), cdx_ ? cdx_->version() + 1 : 0);
  // The old table is flagged first, so that a crash between the two replacements leaves a
  // pair the next open repairs (old table: index rebuilt; new table, old index: counts differ).
  dbf_->WriteState(record_count(), true);
  changed_files_ = true;
  cdx_file_.Close();
  dbf_->Close();
  const bool replaced = !WriteFileSafely(index_file_, index) && !WriteFileSafely(table_file_, table);
  std::string problem;
  dbf_ = DbfFile::Open(table_file_, &problem);  // left closed (unusable) if it fails
  if (dbf_ && options_.use_index && !LoadIndex(&problem)) cdx_.reset();
  return replaced && dbf_.has_value();
}

void SheetTable::Close() {
  if (!dbf_) return;
  Flush();
  appending_ = false;
  // The table is waited for; the index, which can be rebuilt from it, is only sent on its way
  // (an index left short by a power failure disagrees with the record count and is rebuilt).
  if (changed_files_ && options_.sync_on_close) {
    cdx_file_.StartWriteback();
    dbf_->Sync();
  }
  cdx_file_.Close();
  dbf_->Close();
  dbf_.reset();
  cdx_.reset();
}

std::uint32_t SheetTable::record_count() const { return dbf_ ? dbf_->record_count() : 0; }

void CloseSheetTable(std::unique_ptr<SheetTable>& table) {
  if (table) table->Close();
  table.reset();
}

}  // namespace dapan::sheettable
