/*
 * Stores an accepted sheet in two steps. LocalSheetTime supplies the time stamp, and
 * SheetImageName turns the sheet's HAKGWA, SUHOM and that time into a file name. StoreSheet
 * encodes the analysis image as JPEG and writes it through a SheetImageWriter under the first free
 * name. Only then does it append the record to the open table, and it removes the image again if
 * the append fails. FileImageWriter is the writer that goes to disk, creating each file
 * exclusively so an existing file stops the write.
 */
#include "reading/sheet_store.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "base/files.h"
#include "recognition/image_files.h"
#include "sheettable/sheet_table.h"
#include "sheettable/table_record.h"

namespace dapan::reading {

using recognition::DecodedSheet;

SheetTime LocalSheetTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // localtime_r fills the caller's own tm, so no shared static buffer is involved.
  localtime_r(&seconds, &local);
  // The milliseconds within the current second are the epoch count modulo 1000; for example, a
  // count ending in …123456 gives 456.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // tm_mon counts from 0, so March (2) becomes 3 to match SheetTime's 1..12.
  return {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, static_cast<int>(ms)};
}

std::string SheetImageName(const DecodedSheet& sheet, const SheetTime& time) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d%02d_%02d%02d%03d", time.month, time.day, time.hour, time.minute,
                time.millisecond);
  std::string name = sheet.hakgwa + "_" + sheet.suhom + "_" + stamp;
  // Blanks in HAKGWA or SUHOM would otherwise end up in the file name; std::erase removes every
  // one.
  std::erase(name, ' ');
  // 학과 and 학번 may have been typed in the correction dialog: a path separator or NUL there
  // must not take the image out of the sheet image folder.
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  }
  return name;
}

Error FileImageWriter::WriteNew(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  return CreateFileExclusively(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               sync_ ? Sync::kYes : Sync::kNo);
}

StoreResult StoreSheet(const recognition::ImageView& analysis, const DecodedSheet& sheet,
                       sheettable::SheetTable& table, const std::filesystem::path& image_folder,
                       const SheetTime& time, SheetImageWriter& writer) {
  StoreResult result;
  // image_name refers to the result's own value, so each return carries the last name that was
  // tried.
  std::string& image_name = result.value;
  const recognition::EncodedImage jpeg = recognition::EncodeJpeg(analysis, kSheetJpegQuality);
  if (!jpeg.ok()) {
    result.error = jpeg.error;
    result.error.message = "답안지 이미지를 JPEG로 만들 수 없습니다: " + result.error.message;
    return result;
  }
  const std::string base = SheetImageName(sheet, time);
  std::filesystem::path file;
  // Attempt 1 writes base, then base_2, base_3 and so on; the writer's kExists answer is the only
  // thing that moves on to the next name.
  for (int attempt = 1;; ++attempt) {
    // Two sheets in the same millisecond: the second takes the next free suffix.
    image_name = attempt == 1 ? base : base + "_" + std::to_string(attempt);
    file = image_folder / (image_name + ".jpg");
    Error written = writer.WriteNew(file, jpeg.bytes);
    if (!written) break;
    // Any other error stops at once; kExists stops only at attempt 1000, and is then reported as
    // too many files with the same name.
    if (written.code != ErrorCode::kExists || attempt >= 1000) {
      if (written.code == ErrorCode::kExists) written.detail = "같은 이름의 파일이 너무 많습니다";
      result.error = MakeError(written.code, file.string(), "답안지 이미지를 저장할 수 없습니다: " + file.string(),
                               written.detail.empty() ? written.message : written.detail);
      return result;
    }
  }
  // The record is appended only after the image is on disk, so a committed record never names an
  // image that failed to write.
  table.BeginAppend();
  sheettable::AssignSheetRecord(table, sheet);
  table.AssignUtf8(sheettable::kImage1, image_name);
  if (!table.CommitAppend()) {
    std::error_code ec;
    std::filesystem::remove(file, ec);  // the record is not there, so neither may the image be
    result.error = MakeError(ErrorCode::kCannotWrite, table.table_file().string(),
                             "답안지 기록을 저장할 수 없습니다: " + table.table_file().string(),
                             "디스크가 가득 찼거나 쓰기가 금지되어 있습니다");
    return result;
  }
  return result;
}

}  // namespace dapan::reading
