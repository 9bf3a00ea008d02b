#pragma once
// Writes a zip package front to back into a file: parts copied as they were stored (still
// compressed) from another package, and parts deflated while they were being made, piece by
// piece, so that no part is ever held uncompressed. Parts can be deflated on several threads
// (DeflatedPart) and are written in order by one. The file goes through a SafeFile (a temporary
// file beside it, synced and renamed), so a failure leaves whatever was there before.
//
//   ZipWriter zip;
//   if (Error e = zip.Begin(path)) ...;
//   zip.AddRaw(entry, stored_bytes);               // a part copied from the template
//   DeflatedPart part(1);
//   part.Write(xml_piece); part.Write(more); part.Finish();
//   zip.AddDeflated("xl/worksheets/sheet1.xml", part);
//   if (Error e = zip.Finish()) ...;               // directory, then the sync and the rename
//
// No zip64: a package beyond 4 GB or 65,535 parts is refused (a workbook is far below both).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "spreadsheet/error.h"
#include "spreadsheet/zip_package.h"

namespace dapan::spreadsheet {

// One part deflated into memory as its bytes come.
class DeflatedPart {
 public:
  // level: zlib's deflate level, 1 (fastest) … 9 (smallest).
  explicit DeflatedPart(int level);
  ~DeflatedPart();
  DeflatedPart(const DeflatedPart&) = delete;
  DeflatedPart& operator=(const DeflatedPart&) = delete;

  Error Write(std::string_view bytes);
  Error Finish();

  std::uint32_t crc() const { return crc_; }
  std::uint64_t size() const { return size_; }
  const std::string& compressed() const { return compressed_; }
  // Frees the compressed bytes once they are written.
  void Release() { std::string().swap(compressed_); }

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  std::uint32_t crc_ = 0;
  std::uint64_t size_ = 0;
  std::string compressed_;
};

class ZipWriter {
 public:
  ZipWriter();
  ~ZipWriter();  // a writer never finished removes its temporary file
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  Error Begin(const std::filesystem::path& file);
  // Copies a part: its entry and the bytes as stored in the source package.
  Error AddRaw(const ZipEntryInfo& entry, std::string_view stored);
  // A finished deflated part.
  Error AddDeflated(std::string_view name, const DeflatedPart& part);
  // A whole part made in memory, deflated at the level.
  Error AddPart(std::string_view name, std::string_view bytes, int level);
  // Writes the directory and moves the file into place.
  Error Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dapan::spreadsheet
