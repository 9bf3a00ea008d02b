#pragma once
// Storing an accepted sheet: its analysis image as a JPEG in the sheet image folder and its
// record in the answer-sheet table, both or neither.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "base/error.h"
#include "recognition/decoded_sheet.h"
#include "recognition/image.h"

namespace dapan::sheettable {
class SheetTable;
}

namespace dapan::reading {

inline constexpr int kSheetJpegQuality = 75;

// The local time an image name carries.
struct SheetTime {
  int month = 1;  // 1..12
  int day = 1;
  int hour = 0;  // 0..23
  int minute = 0;
  int millisecond = 0;  // 0..999 (seconds are not part of the name)
};
using SheetClock = std::function<SheetTime()>;
SheetTime LocalSheetTime();

// "%s_%s_%s" of HAKGWA, SUHOM and "MMdd_hhmmzzz", every blank removed:
// 05_1234567_0308_1425123.
std::string SheetImageName(const recognition::DecodedSheet& sheet, const SheetTime& time);

// Writes a new image file and never replaces one: writing onto an existing name fails with
// ErrorCode::kExists, so the caller can pick another name.
class SheetImageWriter {
 public:
  virtual ~SheetImageWriter() = default;
  virtual Error WriteNew(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) = 0;
};

// The file system (CreateFileExclusively): a failure (full disk) leaves no file behind. With
// sync the image reaches the disk before its record is appended, as the table's own changes do.
class FileImageWriter : public SheetImageWriter {
 public:
  explicit FileImageWriter(bool sync = true) : sync_(sync) {}
  Error WriteNew(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) override;

 private:
  bool sync_;
};

// IMAGE1 as stored, or what failed (nothing was stored then).
using StoreResult = Result<std::string>;

// Encodes the analysis image, writes it under a free name (the time's name, then "_2", "_3", …
// when sheets come in the same millisecond), appends the record to the open table, and removes
// the image again when the append fails.
StoreResult StoreSheet(const recognition::ImageView& analysis, const recognition::DecodedSheet& sheet,
                       sheettable::SheetTable& table, const std::filesystem::path& image_folder,
                       const SheetTime& time, SheetImageWriter& writer);

}  // namespace dapan::reading
