/*
 * Opens an .xlsx zip package held wholly in memory and serves its parts through libzip, either
 * decompressed under the PackageLimits checks or as compressed bytes with their directory entry
 * for copying. Open reads the file and passes the bytes to OpenBytes, which keeps them in Impl;
 * the libzip archive reads straight from that buffer, so the buffer must live as long as the
 * archive. Read keeps a running total across calls, so the total limit covers every part read
 * since opening. SaveCopy writes the held bytes to a SafeFile's temporary file, edits that copy
 * with libzip, then commits it.
 */
#include "spreadsheet/zip_package.h"

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <vector>

#include "base/files.h"

namespace dapan::spreadsheet {

// Owns the archive together with the buffer it reads from.
struct ZipPackage::Impl {
  std::string bytes;  // the whole file; libzip reads from it
  zip_t* archive = nullptr;
  PackageLimits limits;
  // Decompressed bytes returned by successful Read calls so far; each new part is checked against
  // max_total_bytes with this sum.
  std::uint64_t total_read = 0;

  ~Impl() {
    // The archive is opened read-only, so it is discarded rather than closed.
    if (archive) zip_discard(archive);
  }
};

// Defaulted here because Impl is a complete type only in this file, and unique_ptr needs it to
// delete.
ZipPackage::ZipPackage() = default;
ZipPackage::~ZipPackage() = default;
ZipPackage::ZipPackage(ZipPackage&&) noexcept = default;
ZipPackage& ZipPackage::operator=(ZipPackage&&) noexcept = default;

Error ZipPackage::Open(const std::filesystem::path& file, const PackageLimits& limits) {
  Result<std::string> read = ReadWholeFile(file, limits.max_file_bytes);
  if (read.error) return read.error;
  Error error = OpenBytes(std::move(read.value), limits);
  // OpenBytes errors carry no location, so the path is filled in; an error that already names a
  // place keeps it.
  if (error && error.where.empty()) error.where = file.string();
  return error;
}

Error ZipPackage::OpenBytes(std::string bytes, const PackageLimits& limits) {
  // Built apart and moved into impl_ only on success, so a failed open leaves impl_ as it was.
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  impl->limits = limits;
  // Checked again here because OpenBytes can be called directly with bytes of any size.
  if (impl->bytes.size() > limits.max_file_bytes) {
    return MakeError(ErrorCode::kTooLarge, "", "file larger than the reading limit");
  }
  // libzip takes empty bytes for an empty archive; a workbook starts with a zip header.
  if (impl->bytes.size() < 4 || impl->bytes.compare(0, 2, "PK") != 0) {
    return MakeError(ErrorCode::kWrongFormat, "", "not a zip package");
  }
  zip_error_t zerror;
  zip_error_init(&zerror);
  // Flag 0 means libzip reads impl->bytes in place without owning it. Moving impl into impl_ moves
  // only the pointer, so the data address stays valid.
  zip_source_t* source = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &zerror);
  if (!source) {
    zip_error_fini(&zerror);
    return MakeError(ErrorCode::kWrongFormat, "", "cannot read the bytes as a zip package");
  }
  impl->archive = zip_open_from_source(source, ZIP_RDONLY, &zerror);
  if (!impl->archive) {
    // When opening fails, the source still belongs to the caller and is freed here.
    zip_source_free(source);
    std::string reason = zip_error_strerror(&zerror);
    zip_error_fini(&zerror);
    return MakeError(ErrorCode::kWrongFormat, "", "not a zip package (" + reason + ")");
  }
  zip_error_fini(&zerror);
  impl_ = std::move(impl);
  return {};
}

namespace {

// Strips every leading slash, so "/xl/workbook.xml" and "//xl/workbook.xml" both become
// "xl/workbook.xml". A name made only of slashes becomes empty.
std::string Unslashed(std::string_view part) {
  while (!part.empty() && part.front() == '/') part.remove_prefix(1);
  return std::string(part);
}

}  // namespace

bool ZipPackage::Has(std::string_view part) const {
  if (!impl_) return false;
  return zip_name_locate(impl_->archive, Unslashed(part).c_str(), ZIP_FL_NOCASE) >= 0;
}

Error ZipPackage::Read(std::string_view part, std::string& bytes) {
  // Cleared first so that every failure returns empty bytes.
  bytes.clear();
  const std::string name = Unslashed(part);
  if (!impl_) return MakeError(ErrorCode::kMissingPart, name, "no package open");
  const zip_int64_t index = zip_name_locate(impl_->archive, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return MakeError(ErrorCode::kMissingPart, name, "part missing from the package");

  zip_stat_t stat;
  zip_stat_init(&stat);
  // Both sizes are needed: the uncompressed size for the limits and the buffer, the compressed
  // size for the ratio.
  if (zip_stat_index(impl_->archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE)) {
    return MakeError(ErrorCode::kBadContent, name, "zip entry without sizes");
  }
  const PackageLimits& limits = impl_->limits;
  // The sizes in the zip directory are only claims; they are checked again while reading.
  if (stat.size > limits.max_part_bytes) {
    return MakeError(ErrorCode::kTooLarge, name, "part larger than the reading limit");
  }
  // Example with the defaults: after 200 MB have been read, a 60 MB part passes max_part_bytes,
  // but 260 MB exceeds the 256 MB total, so it is refused.
  if (impl_->total_read + stat.size > limits.max_total_bytes) {
    return MakeError(ErrorCode::kTooLarge, name, "workbook larger than the reading limit");
  }
  // The ratio is integer division, with comp_size raised to at least 1. Example: a 2 MB part
  // stored in 1 KB gives 2048 > 1000 and is refused; a 512 KB part is never checked, being under
  // the 1 MB floor.
  if (stat.size > limits.ratio_floor_bytes && stat.size / std::max<zip_uint64_t>(stat.comp_size, 1) > limits.max_ratio) {
    return MakeError(ErrorCode::kTooLarge, name, "compression ratio above the reading limit");
  }

  zip_file_t* file = zip_fopen_index(impl_->archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    return MakeError(ErrorCode::kBadContent, name,
                     std::string("cannot open the zip entry (") + zip_strerror(impl_->archive) + ")");
  }
  // The buffer takes the claimed size, and reads stop there, so a longer stream cannot write past
  // it.
  bytes.resize(stat.size);
  zip_int64_t got = 0;
  while (static_cast<zip_uint64_t>(got) < stat.size) {
    const zip_int64_t n = zip_fread(file, bytes.data() + got, stat.size - static_cast<zip_uint64_t>(got));
    // 0 means the data ended and a negative value means a libzip error; both leave got short,
    // which the check below reports.
    if (n <= 0) break;
    got += n;
  }
  char extra;
  // One extra byte is requested only when the full claimed size arrived, to catch data beyond it.
  const bool longer = static_cast<zip_uint64_t>(got) == stat.size && zip_fread(file, &extra, 1) > 0;
  zip_fclose(file);
  if (static_cast<zip_uint64_t>(got) != stat.size || longer) {
    bytes.clear();
    return MakeError(ErrorCode::kBadContent, name, "zip entry damaged (size or checksum)");
  }
  // Counted only after a complete read, so failed reads do not use up the total limit.
  impl_->total_read += stat.size;
  return {};
}

// Packs local time into DOS fields: hour in bits 11–15, minute in bits 5–10, seconds halved in
// bits 0–4. Example: 14:37:52 gives (14<<11)|(37<<5)|26 = 28672+1184+26 = 29882. Years before 1980
// are stored as 1980.
void SetDosTime(ZipEntryInfo& entry, std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  const int year = std::max(local.tm_year + 1900, 1980);
  entry.dos_time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  entry.dos_date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

int ZipPackage::EntryCount() const {
  if (!impl_) return 0;
  const zip_int64_t count = zip_get_num_entries(impl_->archive, 0);
  // A negative (error) count reads as 0, and counts beyond int's range are clamped.
  return count < 0 ? 0 : static_cast<int>(std::min<zip_int64_t>(count, std::numeric_limits<int>::max()));
}

Error ZipPackage::Entry(int index, ZipEntryInfo& entry) const {
  if (!impl_) return MakeError(ErrorCode::kNothingLoaded, "", "no package open");
  zip_stat_t stat;
  zip_stat_init(&stat);
  // ZIP_FL_ENC_RAW gives the name's bytes as stored, unconverted, so a copy keeps them byte for
  // byte.
  if (zip_stat_index(impl_->archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW, &stat) != 0) {
    return MakeError(ErrorCode::kBadContent, "", "zip entry " + std::to_string(index) + " unreadable");
  }
  // All six fields are needed to write a header the copy can use.
  constexpr zip_uint64_t kNeeded = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                   ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
  if ((stat.valid & kNeeded) != kNeeded) return MakeError(ErrorCode::kBadContent, stat.name ? stat.name : "", "zip entry incomplete");
  entry.name = stat.name;
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
    return MakeError(ErrorCode::kBadContent, entry.name, "encrypted zip entry");
  }
  // A compressed size larger than the whole file cannot be genuine; refusing it also keeps ReadRaw
  // from sizing a buffer from it.
  if (stat.comp_size > impl_->bytes.size()) return MakeError(ErrorCode::kBadContent, entry.name, "zip entry larger than the file");
  const bool ascii = std::all_of(entry.name.begin(), entry.name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Bit 11 marks a UTF-8 name and is set when any byte is 0x80 or above, as in a Korean sheet
  // name.
  entry.flags = ascii ? 0 : 1u << 11;
  entry.method = static_cast<std::uint16_t>(stat.comp_method);
  SetDosTime(entry, stat.mtime);
  entry.crc = stat.crc;
  entry.compressed_size = stat.comp_size;
  entry.size = stat.size;
  return {};
}

// Relies on Entry for the open-package check and the size checks before it allocates.
Error ZipPackage::ReadRaw(int index, std::string& compressed) const {
  compressed.clear();
  ZipEntryInfo entry;
  if (Error error = Entry(index, entry)) return error;
  // ZIP_FL_COMPRESSED returns the stored bytes without inflating them, so no CRC is checked here.
  zip_file_t* file = zip_fopen_index(impl_->archive, static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED);
  if (!file) return MakeError(ErrorCode::kBadContent, entry.name, "cannot open the zip entry");
  compressed.resize(entry.compressed_size);
  std::uint64_t got = 0;
  while (got < entry.compressed_size) {
    const zip_int64_t n = zip_fread(file, compressed.data() + got, entry.compressed_size - got);
    if (n <= 0) break;
    got += static_cast<std::uint64_t>(n);
  }
  zip_fclose(file);
  if (got != entry.compressed_size) {
    compressed.clear();
    return MakeError(ErrorCode::kBadContent, entry.name, "zip entry shorter than its directory says");
  }
  return {};
}

namespace {

// Adds the bytes under name in place of any entry of that name. The bytes must stay alive until
// zip_close has written them.
zip_int64_t ReplaceOrAdd(zip_t* archive, const std::string& name, const std::string& bytes) {
  // libzip keeps its default level (the slowest) when a deflated entry is replaced in place, so
  // the old entry is deleted and the new one added (at the end; order does not matter in a
  // package).
  const zip_int64_t old = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
  // If deleting the old entry fails, nothing is added.
  if (old >= 0 && zip_delete(archive, static_cast<zip_uint64_t>(old)) != 0) return -1;
  zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
  if (!source) return -1;
  const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // A source that was not added still belongs to the caller.
    zip_source_free(source);
    return -1;
  }
  // Level 1: the written sheets are large and made anew on every save; speed matters more than
  // the last few percent of size.
  zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  return index;
}

}  // namespace

// Removals run before replacements, so a name in both sets is deleted first and then added back
// with its new bytes. Names are stripped of leading slashes first.
Error ZipPackage::SaveCopy(const std::filesystem::path& file, const std::map<std::string, std::string>& replaced,
                           const std::set<std::string>& removed) const {
  if (!impl_) return MakeError(ErrorCode::kNothingLoaded, file.string(), "no package open");
  // The package bytes go into the temporary file, libzip rewrites the changed parts there, and
  // only the finished copy replaces the file.
  SafeFile out;
  if (Error error = out.Open(file)) return error;
  if (Error error = out.Write(impl_->bytes)) return error;
  // The descriptor is closed so libzip can open the temporary file by its path.
  if (Error error = out.CloseDescriptor()) return error;
  const std::filesystem::path& temp = out.temp_path();

  int zerr = 0;
  // Flags 0 opens the existing copy for editing in place.
  zip_t* archive = zip_open(temp.c_str(), 0, &zerr);
  if (!archive) return out.WriteError("cannot reopen the package copy");
  for (const std::string& part : removed) {
    const zip_int64_t index = zip_name_locate(archive, Unslashed(part).c_str(), ZIP_FL_NOCASE);
    // Names that are not in the package are passed over.
    if (index >= 0) zip_delete(archive, static_cast<zip_uint64_t>(index));
  }
  for (const auto& [part, bytes] : replaced) {
    if (ReplaceOrAdd(archive, Unslashed(part), bytes) < 0) {
      // The SafeFile is never committed on this path, so the target file is not replaced.
      zip_discard(archive);
      return out.WriteError("cannot replace " + part);
    }
  }
  if (zip_close(archive) != 0) {
    // The reason is copied before zip_discard frees the archive.
    std::string reason = zip_strerror(archive);
    zip_discard(archive);
    return out.WriteError("cannot write the package (" + reason + ")");
  }
  // zip_close wrote every change into the temporary file; Commit now puts it in place of file.
  return out.Commit();
}

}  // namespace dapan::spreadsheet
