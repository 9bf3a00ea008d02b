/*
 * Writes a zip package sequentially. Each added part's local header and bytes go straight to a
 * SafeFile, and Impl records every entry with its offset; Finish then writes the central directory
 * and end record from that list and commits. Parts arrive either as bytes copied as stored from
 * another package, or from DeflatedPart, which deflates input piece by piece with zlib and keeps a
 * running CRC-32 and uncompressed size. Any failure sets Impl's failed flag, after which every
 * later Add and Finish refuses. Begin must come first and Finish last.
 */
#include "spreadsheet/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <vector>

#include "base/files.h"

namespace dapan::spreadsheet {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint16_t kVersion = 20;          // 2.0: deflate, no zip64; made by MS-DOS
constexpr std::uint16_t kUtf8Name = 1u << 11;  // general purpose bit 11
constexpr std::uint16_t kDataDescriptor = 1u << 3;
constexpr std::uint16_t kDeflated = 8;
// The largest value the 32-bit size and offset fields can hold.
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// Little-endian, low byte first: 0x1234 is written as 0x34 then 0x12.
void Put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The fields the local header and the directory entry share, from "flags" to the name's length.
void PutEntryFields(std::string& out, const ZipEntryInfo& entry) {
  Put16(out, entry.flags);
  Put16(out, entry.method);
  Put16(out, entry.dos_time);
  Put16(out, entry.dos_date);
  Put32(out, entry.crc);
  // Add has already refused sizes above kMax32, so these casts keep every bit.
  Put32(out, static_cast<std::uint32_t>(entry.compressed_size));
  Put32(out, static_cast<std::uint32_t>(entry.size));
  Put16(out, static_cast<std::uint16_t>(entry.name.size()));
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// ----- DeflatedPart -----

struct DeflatedPart::Stream {
  // ready records that deflateInit2 succeeded, so deflateEnd is due; failed makes every later
  // Write and Finish refuse.
  z_stream z{};
  bool ready = false;
  bool failed = false;
  ~Stream() {
    if (ready) deflateEnd(&z);
  }
};

DeflatedPart::DeflatedPart(int level) : stream_(std::make_unique<Stream>()) {
  // Raw deflate (negative window bits): the zip entry carries no zlib header.
  stream_->ready = deflateInit2(&stream_->z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

DeflatedPart::~DeflatedPart() = default;

namespace {

// Runs deflate over what the stream holds, appending to out; Z_FINISH ends the stream.
bool Deflate(z_stream& z, std::string& out, int flush) {
  // Output is gathered in 64 KB steps and appended after each deflate call.
  char buffer[64 * 1024];
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    const int result = deflate(&z, flush);
    out.append(buffer, sizeof buffer - z.avail_out);
    if (result == Z_STREAM_END) return true;
    if (result == Z_STREAM_ERROR) return false;
    // With Z_NO_FLUSH the step ends once all input is taken and zlib left the buffer unfilled,
    // meaning it has nothing more to give yet.
    if (flush == Z_NO_FLUSH && z.avail_in == 0 && z.avail_out != 0) return true;
    if (result == Z_BUF_ERROR && z.avail_out != 0) return false;  // no progress possible
  }
}

}  // namespace

Error DeflatedPart::Write(std::string_view bytes) {
  Stream& s = *stream_;
  if (!s.ready || s.failed) return MakeError(ErrorCode::kCannotWrite, "", "cannot deflate the part");
  while (!bytes.empty()) {
    // zlib counts in 32-bit units.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 1u << 30);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    // The CRC covers the uncompressed bytes, as the zip headers require.
    crc_ = static_cast<std::uint32_t>(crc32(crc_, data, static_cast<uInt>(n)));
    size_ += n;
    s.z.next_in = const_cast<Bytef*>(data);
    s.z.avail_in = static_cast<uInt>(n);
    if (!Deflate(s.z, compressed_, Z_NO_FLUSH)) {
      s.failed = true;
      return MakeError(ErrorCode::kCannotWrite, "", "cannot deflate the part");
    }
    bytes.remove_prefix(n);
  }
  return {};
}

Error DeflatedPart::Finish() {
  Stream& s = *stream_;
  // No new input: Z_FINISH flushes what zlib holds and ends the stream.
  s.z.next_in = nullptr;
  s.z.avail_in = 0;
  if (!s.ready || s.failed || !Deflate(s.z, compressed_, Z_FINISH)) {
    s.failed = true;
    return MakeError(ErrorCode::kCannotWrite, "", "cannot deflate the part");
  }
  return {};
}

// ----- ZipWriter -----

struct ZipWriter::Impl {
  SafeFile out;
  bool failed = false;
  // Bytes written so far; each part's local header offset is taken from it.
  std::uint64_t position = 0;

  struct Written {
    ZipEntryInfo entry;
    std::uint64_t offset = 0;
  };
  std::vector<Written> entries;

  Error Fail(std::string detail) {
    failed = true;
    return out.WriteError(std::move(detail));
  }
  Error Fail(Error error) {
    failed = true;
    // Errors from outside get the target path as their location.
    if (error.where.empty()) error.where = out.target().string();
    return error;
  }

  Error WriteAll(std::string_view bytes) {
    if (Error error = out.Write(bytes)) return Fail(std::move(error));
    // Advances only after a successful write, so it always matches the file's length.
    position += bytes.size();
    return {};
  }

  Error Add(ZipEntryInfo entry, std::string_view data) {
    if (failed || out.descriptor() < 0) return Fail("zip writer not ready");
    if (entry.name.empty() || entry.name.size() > 0xFFFF) return Fail("part name unusable in a zip package");
    // 65,535 is the most entries the end record's 16-bit count can hold.
    if (entries.size() >= 0xFFFF) return Fail("more parts than a zip package without zip64 holds");
    if (entry.size > kMax32 || data.size() > kMax32 || position + data.size() > kMax32) {
      return Fail("package larger than 4 GB");
    }
    // The sizes go into the local header, so no data descriptor follows the bytes.
    entry.flags = static_cast<std::uint16_t>(entry.flags & ~kDataDescriptor);
    entry.compressed_size = data.size();
    std::string header;
    Put32(header, kLocalHeader);
    Put16(header, kVersion);
    PutEntryFields(header, entry);
    Put16(header, 0);  // no extra field
    header += entry.name;
    // Taken before the header is written, since the directory points at the header.
    const std::uint64_t offset = position;
    if (Error error = WriteAll(header)) return error;
    if (Error error = WriteAll(data)) return error;
    entries.push_back({std::move(entry), offset});
    return {};
  }
};

ZipWriter::ZipWriter() : impl_(std::make_unique<Impl>()) {}
ZipWriter::~ZipWriter() = default;

Error ZipWriter::Begin(const std::filesystem::path& file) {
  Impl& w = *impl_;
  if (Error error = w.out.Open(file)) return w.Fail(std::move(error));
  return {};
}

Error ZipWriter::AddRaw(const ZipEntryInfo& entry, std::string_view stored) {
  // A length mismatch means the stored bytes are not the whole entry.
  if (entry.compressed_size != stored.size()) return impl_->Fail("part " + entry.name + " copied short");
  return impl_->Add(entry, stored);
}

Error ZipWriter::AddDeflated(std::string_view name, const DeflatedPart& part) {
  ZipEntryInfo entry;
  entry.name = std::string(name);
  entry.flags = IsAscii(name) ? 0 : kUtf8Name;
  entry.method = kDeflated;
  // Deflated parts are stamped with the current time.
  SetDosTime(entry, std::time(nullptr));
  entry.crc = part.crc();
  entry.size = part.size();
  return impl_->Add(std::move(entry), part.compressed());
}

Error ZipWriter::AddPart(std::string_view name, std::string_view bytes, int level) {
  // Errors from this temporary part also mark the writer failed.
  DeflatedPart part(level);
  if (Error error = part.Write(bytes)) return impl_->Fail(std::move(error));
  if (Error error = part.Finish()) return impl_->Fail(std::move(error));
  return AddDeflated(name, part);
}

Error ZipWriter::Finish() {
  Impl& w = *impl_;
  if (w.failed || w.out.descriptor() < 0) return w.Fail("zip writer not ready");
  // The directory starts where the last part ended.
  const std::uint64_t directory_offset = w.position;
  std::string directory;
  for (const auto& [entry, offset] : w.entries) {
    Put32(directory, kCentralHeader);
    Put16(directory, kVersion);  // made by
    Put16(directory, kVersion);  // needed
    PutEntryFields(directory, entry);
    Put16(directory, 0);  // extra field
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, static_cast<std::uint32_t>(offset));
    directory += entry.name;
  }
  if (directory_offset + directory.size() > kMax32) return w.Fail("package larger than 4 GB");
  // Taken before the end record is appended, since the end record stores only the directory's own
  // size.
  const auto directory_size = static_cast<std::uint32_t>(directory.size());
  Put32(directory, kEndOfDirectory);
  Put16(directory, 0);  // this disk
  Put16(directory, 0);  // the directory's disk
  // Entries on this disk and entries in total; both are the same for a single-disk package.
  Put16(directory, static_cast<std::uint16_t>(w.entries.size()));
  Put16(directory, static_cast<std::uint16_t>(w.entries.size()));
  Put32(directory, directory_size);
  Put32(directory, static_cast<std::uint32_t>(directory_offset));
  Put16(directory, 0);  // comment
  if (Error error = w.WriteAll(directory)) return error;
  if (Error error = w.out.Commit()) return w.Fail(std::move(error));
  return {};
}

}  // namespace dapan::spreadsheet
