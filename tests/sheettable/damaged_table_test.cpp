// Damaged, stale, foreign and garbage files: the open fails with its reason or rebuilds the index
// from the table; the records are never lost and a seek is never silently wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>
#include <system_error>

#include "sheet_test_support.h"
#include "sheettable/table_check.h"

namespace dapan::sheettable::testing {
namespace {

using dapan::testing::ReadFile;
using dapan::testing::WriteFile;

// Builds n dump lines, alternating department "11" (even i) and "05" (odd i), with student number
// 2019000000 + 7*i + salt. A salt gives another table with as many records but different keys. For
// example, i = 1 with salt 0 gives "2019000007" in department "05", the key the rebuild test seeks
// as "052019000007".
std::vector<std::string> SomeLines(int n, int salt = 0) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    const std::string student = std::to_string(2019000000 + i * 7 + salt);
    lines.push_back(SheetLine(i % 2 ? "05" : "11", student, "img_" + student));
  }
  return lines;
}

// The seed fixes the bytes, so a failing case produces the same garbage on every run.
std::string Garbage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Each case names itself and spoils the files after the table has been written and closed; it
// receives both paths so it can damage either the index or the table's header.
struct IndexDamage {
  const char* what;
  std::function<void(const std::filesystem::path& table, const std::filesystem::path& index)> damage;
};

// Each case gets a fresh 200-record table in its own directory. Whatever the damage, the open must
// succeed, report a non-empty repair reason, keep the stored order, seek by key and leave files
// the checker accepts.
TEST(DamagedIndex, IsRebuiltFromTheTable) {
  const IndexDamage cases[] = {
      {"missing", [](auto&, auto& index) { std::filesystem::remove(index); }},
      {"empty", [](auto&, auto& index) { WriteFile(index, ""); }},
      {"cut in half", [](auto&, auto& index) { WriteFile(index, ReadFile(index).substr(0, 2560)); }},
      {"garbage", [](auto&, auto& index) { WriteFile(index, Garbage(ReadFile(index).size(), 1)); }},
      {"garbage pages after the headers",
       [](auto&, auto& index) {
         // Keeps the first 0xC00 bytes, which cover the compound header and the tag headers at
         // 0x400 and 0x800, so only the pages after them are garbage.
         std::string bytes = ReadFile(index);
         WriteFile(index, bytes.substr(0, 0xC00) + Garbage(bytes.size() - 0xC00, 2));
       }},
      {"stale (fewer records)",
       [](auto& table, auto& index) {
         // A second table in the same directory under another name, so its index is complete and
         // valid but holds only 150 of the 200 records.
         const auto old = MakeTable(table.parent_path(), SomeLines(150), "older");
         std::filesystem::copy_file(IndexFileFor(old), index, std::filesystem::copy_options::overwrite_existing);
       }},
      {"of another table with as many records",
       [](auto& table, auto& index) {
         // Salt 3 keeps the count at 200 but shifts every student number, so only the keys
         // themselves show that the index belongs to another table.
         const auto other = MakeTable(table.parent_path(), SomeLines(200, 3), "other");
         std::filesystem::copy_file(IndexFileFor(other), index, std::filesystem::copy_options::overwrite_existing);
       }},
      {"with other tags",
       [](auto&, auto& index) {
         // A well-formed index whose only tag is TAG_OTHER on NAME with width 20 and one empty
         // entry list, so the table's own tags are absent.
         WriteFile(index, CdxIndex::Build({{"TAG_OTHER", "NAME", 20}}, {{}}));
       }},
      {"left by an interrupted update",
       [](auto& table, auto&) {
         // Byte 14 of the table header is set to 1 while the index stays as written, and the open
         // must still rebuild it.
         std::string bytes = ReadFile(table);
         bytes[14] = 1;
         WriteFile(table, bytes);
       }},
  };
  for (const auto& c : cases) {
    dapan::testing::TempDir dir;
    const auto lines = SomeLines(200);
    const auto file = MakeTable(dir.path(), lines);
    std::vector<std::string> expected;
    for (const auto& line : lines) expected.push_back(StoredLine(line));
    c.damage(file, IndexFileFor(file));

    auto table = OpenOrFail(file);
    ASSERT_TRUE(table) << c.what;
    EXPECT_NE(table->index_repair(), "") << c.what;
    EXPECT_EQ(Walk(*table, std::nullopt), expected) << c.what;
    table->SelectTag(SheetTag::kHakbun);
    // With salt 0, record 2 holds "05" and 2019000007. The stale or foreign indexes lack this
    // exact key (salt 3 would give 2019000010), so the seek succeeds only if the index was rebuilt
    // from this table.
    EXPECT_TRUE(table->Seek("052019000007")) << c.what;
    table->Close();
    const CheckReport report = CheckSheetTable(file);
    EXPECT_TRUE(report.problems.empty()) << c.what << ": " << report.problems.front();
  }
}

// One key changed inside a leaf: the full check on open finds it; without it, a seek that lands
// on a record with another key rebuilds the index instead of answering wrongly.
TEST(DamagedIndex, ASingleWrongKeyIsCaught) {
  dapan::testing::TempDir dir;
  const auto file = MakeTable(dir.path(), {SheetLine("05", "2019000001", "a"), SheetLine("05", "2019000002", "b"),
                                           SheetLine("05", "2019000003", "c")});
  // Swap the record numbers of two TAG_IMAGE1 entries by writing the index of swapped records.
  auto table = OpenOrFail(file);
  // Entries 0 and 1 are the TAG_HAKBUN and TAG_IMAGE1 lists. Swapping the first two image entries'
  // record numbers makes "a" point at record 2 and "b" at record 1, while the headers and tag
  // definitions stay valid.
  std::vector<std::vector<cdx::Entry>> entries(2);
  entries[0] = table->index()->Entries(0);
  entries[1] = table->index()->Entries(1);
  std::swap(entries[1][0].record, entries[1][1].record);
  table->Close();
  const std::string wrong = CdxIndex::Build({{"TAG_HAKBUN", "HAKGWA+SUHOM", 12}, {"TAG_IMAGE1", "IMAGE1", 50}},
                                            entries);
  WriteFile(IndexFileFor(file), wrong);
  // The checker compares every key with its record, so it sees the swap.
  EXPECT_FALSE(CheckSheetTable(file).problems.empty());

  // With verify_keys the open itself compares every key and rebuilds.
  OpenOptions full = Fast();
  full.verify_keys = true;
  table = OpenOrFail(file, full);
  EXPECT_NE(table->index_repair(), "");
  table->Close();

  // The wrong index is written again because the previous open replaced it with a rebuilt one.
  WriteFile(IndexFileFor(file), wrong);
  OpenOptions light = Fast();
  light.verify_keys = false;
  table = OpenOrFail(file, light);
  table->SelectTag(SheetTag::kImage1);
  // Without the full check, the seek for "a" lands on record 2, whose image is "b". The table must
  // notice the mismatch and rebuild instead of answering with that record, so both seeks return
  // the record whose field equals the key.
  ASSERT_TRUE(table->Seek("a"));
  EXPECT_EQ(CopyTrimmed(table->FieldText(kImage1), 50), "a");
  ASSERT_TRUE(table->Seek("b"));
  EXPECT_EQ(CopyTrimmed(table->FieldText(kImage1), 50), "b");
  table->Close();
  // The rebuild made during the light open was written out, so the files agree again.
  EXPECT_TRUE(CheckSheetTable(file).problems.empty());
}

// An index that must be rebuilt but cannot be written fails the open, and the operator is told
// why (here the index's name is taken by a folder; on a full disk the system's words differ).
TEST(DamagedIndex, ARebuildThatCannotBeWrittenSaysWhy) {
  // A folder with a file inside takes the index's name, so the rebuilt index can be neither
  // written there nor put in its place.
  dapan::testing::TempDir dir;
  const auto file = MakeTable(dir.path(), SomeLines(10));
  const std::string bytes = ReadFile(file);
  const auto index = IndexFileFor(file);
  std::filesystem::remove(index);
  std::filesystem::create_directory(index);
  WriteFile(index / "keep", "x");

  OpenResult opened = SheetTable::Open(file, Fast());
  EXPECT_FALSE(opened.value);
  EXPECT_EQ(opened.error.code, ErrorCode::kCannotWrite);
  EXPECT_EQ(opened.error.where, index.string());
  // The detail carries the system's own message for EISDIR, taken from the generic error category.
  EXPECT_NE(opened.error.detail.find(std::generic_category().message(EISDIR)), std::string::npos)
      << opened.error.Text();
  EXPECT_EQ(ReadFile(file), bytes);
  std::vector<std::string> left;
  // Only the table and the folder remain; a temporary file written for the rebuild must have been
  // removed.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = {file.filename().string(), index.filename().string()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected) << "no temporary file stays";
}

struct TableDamage {
  const char* what;
  std::function<void(std::string& bytes)> damage;
};

TEST(DamagedTable, FailsToOpenWithItsReason) {
  // The edits follow the dBASE header layout. Byte 7 is the high byte of the little-endian record
  // count, bytes 8-9 the header length and byte 10 the low byte of the record length. Field
  // descriptors of 32 bytes start at byte 32, with the name at 0, the type at 11 and the offset at
  // 12. For example, b[7] = 0x7f claims at least 0x7f000000 records in a ten-record file.
  const TableDamage cases[] = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"header only in part", [](std::string& b) { b.resize(20); }},
      {"cut inside the field list", [](std::string& b) { b.resize(300); }},
      {"record count beyond the file", [](std::string& b) { b.resize(b.size() - 229 * 3); }},
      {"huge record count", [](std::string& b) { b[7] = '\x7f'; }},
      {"garbage", [](std::string& b) { b = Garbage(b.size(), 4); }},
      {"record length disagrees", [](std::string& b) { b[10] = 100; }},
      {"header length zero", [](std::string& b) { b[8] = b[9] = 0; }},
      {"a numeric field", [](std::string& b) { b[32 + 11] = 'N'; }},
      {"a field renamed", [](std::string& b) { b[32] = 'X'; }},
      {"field offsets disagree", [](std::string& b) { b[32 + 32 + 12] = 9; }},
  };
  for (const auto& c : cases) {
    dapan::testing::TempDir dir;
    const auto file = MakeTable(dir.path(), SomeLines(10));
    std::string bytes = ReadFile(file);
    c.damage(bytes);
    WriteFile(file, bytes);
    // The index is read before the open, so a failed open that rewrote it would show.
    const std::string index = ReadFile(IndexFileFor(file));
    OpenResult opened = SheetTable::Open(file, Fast());
    EXPECT_FALSE(opened.value) << c.what;
    EXPECT_FALSE(opened.error.detail.empty()) << c.what;
    EXPECT_EQ(ReadFile(file), bytes) << c.what << ": the files are left alone";
    EXPECT_EQ(ReadFile(IndexFileFor(file)), index) << c.what;
  }
}

TEST(DamagedTable, BytesAfterTheLastCountedRecordAreIgnored) {
  dapan::testing::TempDir dir;
  const auto file = MakeTable(dir.path(), SomeLines(10));
  std::string bytes = ReadFile(file);
  // The header still counts 10 records; the trailing bytes stand where the end-of-file byte was.
  bytes.pop_back();  // the end-of-file byte
  bytes += std::string(100, 'x');  // half a record written by a process that was killed
  WriteFile(file, bytes);
  auto table = OpenOrFail(file);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->record_count(), 10u);
  // Bytes past the counted records are no reason to rebuild the index.
  EXPECT_EQ(table->index_repair(), "");
  // The append goes after record 10, and the reopened table counts 11 and passes the check.
  AppendLine(*table, SheetLine("01", "2020000000", "new"));
  table->Close();
  table = OpenOrFail(file);
  EXPECT_EQ(table->record_count(), 11u);
  table->Close();
  EXPECT_TRUE(CheckSheetTable(file).problems.empty());
}

// Foreign dBASE tables with other fields open as tables of another schema: refused cleanly.
TEST(DamagedTable, OtherSchemasAreRefused) {
  dapan::testing::TempDir dir;
  // Record length 38 is 1 deletion-flag byte plus the widths 10 + 8 + 8 + 1 + 10.
  std::vector<DbfField> fields = {{"NAME", 'C', 0, 10, 0}, {"BORN", 'D', 0, 8, 0}, {"PAID", 'N', 0, 8, 2},
                                  {"OK", 'L', 0, 1, 0},    {"NOTE", 'M', 0, 10, 0}};
  ASSERT_FALSE(DbfFile::Create(dir / "other.dbf", fields));
  OpenResult opened = SheetTable::Open(dir / "other.dbf", Fast());
  EXPECT_FALSE(opened.value);
  EXPECT_EQ(opened.error.code, ErrorCode::kWrongFormat);
  EXPECT_NE(opened.error.detail.find("fields"), std::string::npos) << opened.error.Text();
  std::string problem;
  // The file itself opens as a dBASE table with its five fields; only the sheet schema refuses it.
  auto dbf = DbfFile::Open(dir / "other.dbf", &problem);
  ASSERT_TRUE(dbf) << problem;
  EXPECT_EQ(dbf->header().fields.size(), 5u);
  EXPECT_EQ(dbf->header().record_length, 38u);
}

}  // namespace
}  // namespace dapan::sheettable::testing
