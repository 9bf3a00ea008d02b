#pragma once
// Helpers for the table tests: the reference tables, their text dumps, and tables made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/text.h"
#include "recovery/recovery.h"
#include "sheettable/sheet_table.h"
#include "sheettable/sheet_text.h"
#include "support/temp_dir.h"

namespace dapan::sheettable::testing {

inline std::filesystem::path FixtureDir() { return std::filesystem::path(DAPAN_TEST_DATA_DIR) / "dbf"; }

// Lines of a dump file without their CRLF.
inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::string text = dapan::testing::ReadFile(file);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A dump line as the table gives it back: each field cut to its width, trailing blanks removed.
inline std::string StoredLine(const std::string& line) {
  std::string out;
  for (int field = 1; field <= kSheetFieldCount; ++field) {
    out += CopyTrimmed(PadCopy(GetToken(line, '^', field), FieldWidth(field)), FieldWidth(field)) + "^";
  }
  return out;
}

// Copies a reference table and its index into dir (writable); returns the table path.
inline std::filesystem::path CopyFixture(const std::string& engine, const std::string& name,
                                         const std::filesystem::path& dir) {
  const auto to = dir / (name + ".dbf");
  for (const char* ext : {".dbf", ".cdx"}) {
    std::filesystem::copy_file(FixtureDir() / engine / (name + ext), dir / (name + ext),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(dir / (name + ext), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write);
  }
  return to;
}

inline void AppendLine(SheetTable& table, const std::string& line) {
  table.BeginAppend();
  for (int field = 1; field <= kSheetFieldCount; ++field) table.Assign(field, GetToken(line, '^', field));
  table.CommitAppend();
}

inline OpenOptions Fast() {
  OpenOptions options;
  options.sync_on_close = false;
  return options;
}

inline std::unique_ptr<SheetTable> OpenOrFail(const std::filesystem::path& file, OpenOptions options = Fast()) {
  OpenResult opened = SheetTable::Open(file, options);
  EXPECT_TRUE(opened.value) << opened.error.Text();
  return std::move(opened.value);
}

// A new table at dir/name.dbf holding the lines.
inline std::filesystem::path MakeTable(const std::filesystem::path& dir, const std::vector<std::string>& lines,
                                       const std::string& name = "t") {
  const auto file = dir / (name + ".dbf");
  EXPECT_FALSE(CreateSheetTable(file, IndexFileFor(file)));
  auto table = OpenOrFail(file);
  if (!table) return file;
  for (const auto& line : lines) AppendLine(*table, line);
  table->Close();
  return file;
}

// Every record as its dump line, walking the tag (or stored order).
inline std::vector<std::string> Walk(SheetTable& table, std::optional<SheetTag> tag) {
  std::vector<std::string> lines;
  table.SelectTag(tag);
  for (bool more = table.First(); more; more = table.Next()) lines.push_back(RecordLine(table));
  return lines;
}

// A synthetic record line: department, student number, image name, name.
inline std::string SheetLine(const std::string& department, const std::string& student, const std::string& image,
                             const std::string& name = "", const std::string& jum = "") {
  const std::string ox(40, '0');
  return department + "^1^" + student + "^7^1^2^^1^1^" + ox + "^" + ox + "^" + ox + "^" + image + "^" + name +
         "^" + jum + "^" + jum + "^" + jum + "^";
}

}  // namespace dapan::sheettable::testing
