#pragma once
// The zip package of an .xlsx workbook, through libzip: reading parts out of a file held in
// memory, under limits that stop decompression bombs, and saving a copy in which some parts are
// replaced or removed while every other part is copied as it is (still compressed).
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "spreadsheet/error.h"

namespace dapan::spreadsheet {

// Limits on what reading a package may decompress. The defaults hold the largest workbooks this
// program meets (a 36-sheet results workbook with a million cells writes sheets of about 1 MB, a
// 10,000-row roster is under 1 MB) many times over, while keeping the memory of a hostile file
// bounded (the parsed XML takes a few times its text size).
struct PackageLimits {
  std::uint64_t max_file_bytes = 64ull << 20;    // the .xlsx file itself
  std::uint64_t max_part_bytes = 64ull << 20;    // one decompressed part
  std::uint64_t max_total_bytes = 256ull << 20;  // all parts read, decompressed
  // Decompressed ÷ compressed size of one part; checked only for parts above ratio_floor_bytes,
  // because tiny parts of repeated XML legitimately compress very well.
  std::uint64_t max_ratio = 1000;
  std::uint64_t ratio_floor_bytes = 1ull << 20;
};

// A part as the zip directory describes it; enough to copy its compressed bytes unchanged.
struct ZipEntryInfo {
  std::string name;            // the name's bytes as stored
  std::uint16_t flags = 0;     // general purpose bits (UTF-8 name, ...)
  std::uint16_t method = 0;    // 0 stored, 8 deflated
  std::uint16_t dos_time = 0;  // modification time and date, DOS format
  std::uint16_t dos_date = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
};

// The entry's time fields from a time (local time, as zip tools read them; 1980 at the earliest).
void SetDosTime(ZipEntryInfo& entry, std::time_t time);

class ZipPackage {
 public:
  ZipPackage();
  ~ZipPackage();
  ZipPackage(ZipPackage&&) noexcept;
  ZipPackage& operator=(ZipPackage&&) noexcept;

  // Reads the file into memory and opens its zip directory.
  Error Open(const std::filesystem::path& file, const PackageLimits& limits = {});
  // Same from bytes already in memory (the fuzz target and tests use it).
  Error OpenBytes(std::string bytes, const PackageLimits& limits = {});

  // Part names are written without a leading "/" and compared case-insensitively, as the
  // package format asks.
  bool Has(std::string_view part) const;
  // The part's bytes; kMissingPart when absent, kTooLarge beyond a limit.
  Error Read(std::string_view part, std::string& bytes);

  // The parts in the order of the zip directory, for copying them unchanged into another
  // package: Entry describes one, ReadRaw gives its bytes as stored (still compressed).
  int EntryCount() const;
  Error Entry(int index, ZipEntryInfo& entry) const;
  Error ReadRaw(int index, std::string& compressed) const;

  // Writes a copy of the package to file: parts in `replaced` get the new bytes (added when
  // new), parts in `removed` are left out, all others are copied without recompressing.
  // The copy goes through a SafeFile (a temporary file in the same folder, synced, then
  // renamed), so a failure leaves whatever was at file before.
  Error SaveCopy(const std::filesystem::path& file, const std::map<std::string, std::string>& replaced,
                 const std::set<std::string>& removed) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dapan::spreadsheet
