#pragma once
// A dBASE table file (.dbf): 32-byte header, 32-byte field descriptors ended by 0x0D, fixed
// length records each starting with the deletion flag (' ' or '*'), and 0x1A after the last.
// Reads the headers of any dBASE engine (field offsets present or zero, any version byte); the
// fields are raw bytes, whatever their type. Writes the header as the established engine
// (version 0x03, descriptors carrying each field's offset, header length 32 + 32 per field + 1).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "sheettable/raw_file.h"

namespace dapan::sheettable {

struct DbfField {
  std::string name;
  char type = 'C';
  std::uint32_t offset = 0;  // in the record, the deletion flag being byte 0
  std::size_t width = 0;
  std::uint8_t decimals = 0;
};

struct DbfHeader {
  std::uint8_t version = 0x03;
  std::uint32_t record_count = 0;
  std::size_t header_length = 0;
  std::size_t record_length = 0;
  bool incomplete = false;         // byte 14: an update was under way (index may be stale)
  std::uint8_t table_flags = 0x01;  // byte 28: 0x01 = a structural compound index exists
  std::uint8_t language = 0x00;     // byte 29: code page mark, 0 = bytes as stored
  std::vector<DbfField> fields;
};

// Header and descriptors for a new table with these fields (offsets filled in).
DbfHeader MakeDbfHeader(const std::vector<DbfField>& fields);
// The header bytes, with today's date as the last update (year byte = year % 100, as the
// established engine writes it).
std::string EncodeDbfHeader(const DbfHeader& header);
// Parses header and descriptors; file_size checks the record count. Says what is wrong.
std::optional<DbfHeader> ParseDbfHeader(std::string_view bytes, std::uint64_t file_size, std::string* problem);

class DbfFile {
 public:
  // Opens an existing table. Fails (with the reason) on a malformed header or a record count
  // the file is too short for; bytes after the last counted record are ignored.
  static std::optional<DbfFile> Open(const std::filesystem::path& file, std::string* problem);
  // Writes a new empty table (replacing any file of that name).
  [[nodiscard]] static Error Create(const std::filesystem::path& file, const std::vector<DbfField>& fields);

  const DbfHeader& header() const { return header_; }
  std::uint32_t record_count() const { return header_.record_count; }
  bool writable() const { return file_.writable(); }
  const std::filesystem::path& path() const { return path_; }

  // Record n (1-based) with its deletion flag; false when out of range or unreadable.
  bool ReadRecord(std::uint32_t n, std::string& record) const;
  bool WriteRecord(std::uint32_t n, std::string_view record);
  // Writes the record after the last one and the end-of-file byte; the count in the header is
  // left to WriteState, so that a crash in between leaves the old count.
  bool AppendRecordBytes(std::string_view record);
  // Header fields that change: date, record count (count), and the incomplete flag.
  bool WriteState(std::uint32_t count, bool incomplete);
  bool Sync() { return file_.Sync(); }
  void Close() { file_.Close(); }

 private:
  std::filesystem::path path_;
  RawFile file_;
  DbfHeader header_;
  std::string head_bytes_;  // the first 32 bytes as read, patched on writes
  // Read-ahead for walks in stored order.
  mutable std::string cache_;
  mutable std::uint32_t cache_first_ = 0;
  mutable std::uint32_t cache_count_ = 0;
};

}  // namespace dapan::sheettable
