/*
 * Reads and writes the fixed parts of a dBASE-style table file: a 32-byte header, 32-byte field
 * descriptors ended by 0x0D, fixed-length records and a 0x1A end mark. MakeDbfHeader lays out the
 * field offsets, EncodeDbfHeader turns a header into bytes, and ParseDbfHeader checks bytes
 * against the field widths and the file size. DbfFile::Open parses the header once and keeps its
 * first 32 bytes, which WriteState patches and writes back. ReadRecord serves records from a
 * read-ahead cache that each write empties. AppendRecordBytes does not raise the record count; a
 * WriteState with the new count is what makes the record counted.
 */
#include "sheettable/dbf_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

#include "base/files.h"
#include "sheettable/cdx_node.h"

namespace dapan::sheettable {
namespace {

constexpr std::size_t kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;
// Upper bound on one read-ahead into the record cache.
constexpr std::uint32_t kReadAheadBytes = 64 * 1024;

bool Fail(std::string* problem, std::string what) {
  if (problem) *problem = std::move(what);
  return false;
}

// Last-update date at bytes 1 to 3: year modulo 100, month and day, in local time.
void PutDate(char* head) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  head[1] = static_cast<char>((local.tm_year + 1900) % 100);
  head[2] = static_cast<char>(local.tm_mon + 1);
  head[3] = static_cast<char>(local.tm_mday);
}

}  // namespace

// Offsets start at 1, so record byte 0 precedes every field. Example: widths 10 and 5 give offsets
// 1 and 11, record length 16 and header length 32 + 64 + 1 = 97.
DbfHeader MakeDbfHeader(const std::vector<DbfField>& fields) {
  DbfHeader header;
  std::uint32_t offset = 1;
  for (DbfField field : fields) {
    field.offset = offset;
    offset += static_cast<std::uint32_t>(field.width);
    header.fields.push_back(field);
  }
  header.record_length = offset;
  // 32 fixed bytes, one 32-byte descriptor per field, then the one-byte terminator.
  header.header_length = 32 + kDescriptorSize * fields.size() + 1;
  return header;
}

std::string EncodeDbfHeader(const DbfHeader& header) {
  // Zero-filled, so every header byte not set below, and the name padding, stays zero.
  std::string bytes(header.header_length, '\0');
  char* p = bytes.data();
  p[0] = static_cast<char>(header.version);
  PutDate(p);
  cdx::PutLe32(p + 4, header.record_count);
  cdx::PutLe16(p + 8, static_cast<std::uint16_t>(header.header_length));
  cdx::PutLe16(p + 10, static_cast<std::uint16_t>(header.record_length));
  p[14] = header.incomplete ? 1 : 0;
  p[28] = static_cast<char>(header.table_flags);
  p[29] = static_cast<char>(header.language);
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    char* d = p + 32 + i * kDescriptorSize;
    const DbfField& f = header.fields[i];
    // Names are cut to 10 bytes; byte 10 stays zero and ends the name.
    std::memcpy(d, f.name.data(), std::min<std::size_t>(f.name.size(), 10));
    d[11] = f.type;
    cdx::PutLe32(d + 12, f.offset);
    d[16] = static_cast<char>(f.width);
    d[17] = static_cast<char>(f.decimals);
  }
  p[32 + header.fields.size() * kDescriptorSize] = kTerminator;
  return bytes;
}

std::optional<DbfHeader> ParseDbfHeader(std::string_view bytes, std::uint64_t file_size, std::string* problem) {
  if (bytes.size() < 33) {
    Fail(problem, "file too short for a table header");
    return std::nullopt;
  }
  const char* p = bytes.data();
  DbfHeader header;
  header.version = static_cast<std::uint8_t>(p[0]);
  header.record_count = cdx::GetLe32(p + 4);
  header.header_length = cdx::GetLe16(p + 8);
  header.record_length = cdx::GetLe16(p + 10);
  header.incomplete = p[14] != 0;
  header.table_flags = static_cast<std::uint8_t>(p[28]);
  header.language = static_cast<std::uint8_t>(p[29]);
  // The length must cover at least the fixed part and a terminator, and lie within the bytes
  // actually read.
  if (header.header_length < 33 || header.header_length > bytes.size()) {
    Fail(problem, "header length " + std::to_string(header.header_length) + " out of range");
    return std::nullopt;
  }
  std::uint32_t offset = 1;
  // Stops at the terminator or at the header's end; offsets are recomputed from the widths, not
  // taken from the descriptors.
  for (std::size_t at = 32; at < header.header_length && p[at] != kTerminator; at += kDescriptorSize) {
    if (at + kDescriptorSize > header.header_length) {
      Fail(problem, "field descriptors run past the header");
      return std::nullopt;
    }
    const char* d = p + at;
    DbfField field;
    // A name without a zero byte takes all 11 bytes.
    field.name.assign(d, strnlen(d, 11));
    field.type = d[11];
    const std::uint32_t stored_offset = cdx::GetLe32(d + 12);
    field.width = static_cast<unsigned char>(d[16]);
    field.decimals = static_cast<std::uint8_t>(d[17]);
    if (field.name.empty() || field.width == 0) {
      Fail(problem, "field " + std::to_string(header.fields.size() + 1) + " has no name or width");
      return std::nullopt;
    }
    // Engines that keep offsets in the descriptors must agree with the widths.
    if (stored_offset != 0 && stored_offset != offset) {
      Fail(problem, "field " + field.name + " offset disagrees with the widths");
      return std::nullopt;
    }
    field.offset = offset;
    offset += static_cast<std::uint32_t>(field.width);
    header.fields.push_back(std::move(field));
  }
  if (header.fields.empty()) {
    Fail(problem, "no fields");
    return std::nullopt;
  }
  // Record length must be 1 plus the sum of the widths.
  if (offset != header.record_length) {
    Fail(problem, "record length " + std::to_string(header.record_length) + " disagrees with the fields (" +
                      std::to_string(offset) + ")");
    return std::nullopt;
  }
  // Computed in 64 bits so a large count times length cannot wrap. Example: header 97 and 1000
  // records of 16 bytes need 16097 bytes.
  const std::uint64_t needed =
      header.header_length + static_cast<std::uint64_t>(header.record_count) * header.record_length;
  if (needed > file_size) {
    Fail(problem, "record count " + std::to_string(header.record_count) + " needs " + std::to_string(needed) +
                      " bytes, the file has " + std::to_string(file_size));
    return std::nullopt;
  }
  return header;
}

std::optional<DbfFile> DbfFile::Open(const std::filesystem::path& file, std::string* problem) {
  DbfFile dbf;
  dbf.path_ = file;
  if (!dbf.file_.Open(file)) {
    Fail(problem, "cannot open the file");
    return std::nullopt;
  }
  const std::uint64_t size = dbf.file_.Size();
  // The header length is at bytes 8-9; read that much (at most 64 KiB).
  std::string head(32, '\0');
  if (dbf.file_.ReadAt(0, head.data(), 32) != 32) {
    Fail(problem, "file too short for a table header");
    return std::nullopt;
  }
  const std::size_t header_length = cdx::GetLe16(head.data() + 8);
  // A short read shrinks bytes, and ParseDbfHeader then rejects a header length beyond what was
  // read.
  std::string bytes(std::max<std::size_t>(header_length, 32), '\0');
  bytes.resize(dbf.file_.ReadAt(0, bytes.data(), bytes.size()));
  auto header = ParseDbfHeader(bytes, size, problem);
  if (!header) return std::nullopt;
  dbf.header_ = std::move(*header);
  // Kept for WriteState, which rewrites only these 32 bytes.
  dbf.head_bytes_ = bytes.substr(0, 32);
  return dbf;
}

// A table with no records: header, terminator and end mark, written through WriteFileSafely.
Error DbfFile::Create(const std::filesystem::path& file, const std::vector<DbfField>& fields) {
  DbfHeader header = MakeDbfHeader(fields);
  std::string bytes = EncodeDbfHeader(header);
  bytes += kEndOfFile;
  return WriteFileSafely(file, bytes);
}

// Records are numbered from 1; n outside 1..record_count fails.
bool DbfFile::ReadRecord(std::uint32_t n, std::string& record) const {
  if (n == 0 || n > header_.record_count) return false;
  const std::size_t length = header_.record_length;
  if (n < cache_first_ || n >= cache_first_ + cache_count_) {
    // As many records as fit in 64 KiB, at least one, never past the last. Example: length 100
    // gives 655, but at n = 990 of 1000 only 11 are read.
    const std::uint32_t wanted =
        std::min<std::uint32_t>(std::max<std::uint32_t>(kReadAheadBytes / static_cast<std::uint32_t>(length), 1),
                                header_.record_count - n + 1);
    cache_.resize(static_cast<std::size_t>(wanted) * length);
    const std::size_t got = file_.ReadAt(header_.header_length + static_cast<std::uint64_t>(n - 1) * length,
                                         cache_.data(), cache_.size());
    cache_first_ = n;
    // Only whole records read are cached; a read with none fails.
    cache_count_ = static_cast<std::uint32_t>(got / length);
    if (cache_count_ == 0) return false;
  }
  record.assign(cache_, static_cast<std::size_t>(n - cache_first_) * length, length);
  return true;
}

bool DbfFile::WriteRecord(std::uint32_t n, std::string_view record) {
  if (n == 0 || n > header_.record_count || record.size() != header_.record_length) return false;
  // Empties the cache so later reads see the new bytes.
  cache_count_ = 0;
  return file_.WriteAt(header_.header_length + static_cast<std::uint64_t>(n - 1) * header_.record_length, record);
}

bool DbfFile::AppendRecordBytes(std::string_view record) {
  if (record.size() != header_.record_length) return false;
  cache_count_ = 0;
  std::string bytes(record);
  bytes += kEndOfFile;
  // Writes into slot record_count + 1 and puts the end mark after it.
  return file_.WriteAt(header_.header_length + static_cast<std::uint64_t>(header_.record_count) * header_.record_length,
                       bytes);
}

// Updates date, count and flag both in the kept head bytes and in header_, so later reads and
// appends use the new count.
bool DbfFile::WriteState(std::uint32_t count, bool incomplete) {
  char* p = head_bytes_.data();
  PutDate(p);
  cdx::PutLe32(p + 4, count);
  p[14] = incomplete ? 1 : 0;
  header_.record_count = count;
  header_.incomplete = incomplete;
  return file_.WriteAt(0, head_bytes_);
}

}  // namespace dapan::sheettable
