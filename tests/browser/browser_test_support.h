#pragma once
// Exams with stored sheets for the browser tests: records written straight through the table,
// one small JPEG per sheet in the sheet image folder.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp949.h"
#include "base/exam_workspace.h"
#include "browser/record_list.h"
#include "recognition/image.h"
#include "recognition/image_files.h"
#include "sheettable/sheet_table.h"
#include "sheettable/sheet_text.h"
#include "support/temp_dir.h"

namespace dapan::browser::testing {

struct Sheet {
  std::string department;  // HAKGWA as stored ("05", "AB", "7 ")
  std::string student;
  std::string image;
  std::string name = "홍길동";
  std::string subjects = "7";
  std::string ox1 = std::string(40, '0');
  std::string ox2 = std::string(40, '0');
  std::string ox3 = std::string(40, '0');
};

// A small valid JPEG (16 × 24 grey), enough for the viewer and the editor to load.
inline const std::string& TinyJpeg() {
  static const std::string bytes = [] {
    const recognition::EncodedImage encoded = recognition::EncodeJpeg(recognition::Image(16, 24, 128), 75);
    return std::string(encoded.bytes.begin(), encoded.bytes.end());
  }();
  return bytes;
}

// Appends the sheets to the exam's table (created when missing) and writes their images.
inline void StoreSheets(const ExamWorkspace& workspace, const std::vector<Sheet>& sheets, bool with_images = true) {
  if (!std::filesystem::exists(workspace.table_file)) {
    if (const Error error = sheettable::CreateSheetTable(workspace.table_file, workspace.index_file)) {
      throw std::runtime_error(error.Text());
    }
  }
  std::filesystem::create_directories(workspace.sheet_image_folder);
  sheettable::OpenOptions options;
  options.sync_on_close = false;
  auto table = sheettable::SheetTable::Open(workspace.table_file, options).value;
  if (!table) return;
  for (const Sheet& sheet : sheets) {
    table->BeginAppend();
    table->Assign(sheettable::kHakgwa, sheet.department);
    table->Assign(sheettable::kHak, "1");
    table->Assign(sheettable::kSuhom, sheet.student);
    table->Assign(sheettable::kUngsi, sheet.subjects);
    table->Assign(sheettable::kChul, "2");
    table->Assign(sheettable::kSex, "1");
    table->Assign(sheettable::kCity, "");
    table->Assign(sheettable::kDong1, "1");
    table->Assign(sheettable::kDong2, "0");
    table->Assign(sheettable::kOx1, sheet.ox1);
    table->Assign(sheettable::kOx2, sheet.ox2);
    table->Assign(sheettable::kOx3, sheet.ox3);
    table->AssignUtf8(sheettable::kImage1, sheet.image);
    table->AssignUtf8(sheettable::kName, sheet.name);
    table->CommitAppend();
    if (with_images) dapan::testing::WriteFile(SheetImageFile(workspace, sheet.image), TinyJpeg());
  }
  table->Close();
}

// Every record of the table in stored order, as text lines (fields without trailing blanks).
inline std::vector<std::string> StoredRecords(const ExamWorkspace& workspace) {
  std::vector<std::string> lines;
  auto table = sheettable::SheetTable::Open(workspace.table_file).value;
  if (!table) return lines;
  table->SelectTag(std::nullopt);
  for (bool more = table->First(); more; more = table->Next()) {
    lines.push_back(cp949::ToUtf8(sheettable::RecordLine(*table)));
  }
  table->Close();
  return lines;
}

// "<department>/<student>" of every stored record, in stored order.
inline std::vector<std::string> StoredKeys(const ExamWorkspace& workspace) {
  std::vector<std::string> keys;
  auto table = sheettable::SheetTable::Open(workspace.table_file).value;
  if (!table) return keys;
  for (bool more = table->First(); more; more = table->Next()) {
    keys.push_back(table->FieldText(sheettable::kHakgwa) + "/" + table->FieldUtf8(sheettable::kSuhom));
  }
  table->Close();
  return keys;
}

// The OX field with the given masks on the first questions, the rest "00".
inline std::string Ox(const std::vector<int>& masks) {
  std::string ox;
  for (int q = 0; q < kQuestionCount; ++q) {
    const int m = q < static_cast<int>(masks.size()) ? masks[static_cast<std::size_t>(q)] : 0;
    ox += static_cast<char>('0' + m / 10);
    ox += static_cast<char>('0' + m % 10);
  }
  return ox;
}

}  // namespace dapan::browser::testing
