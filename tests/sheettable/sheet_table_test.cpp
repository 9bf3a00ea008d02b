// The table operations, in the orders the reading flow, the browser and grading call them.
#include <gtest/gtest.h>

#include <random>

#include "base/cp949.h"
#include "base/files.h"
#include "base/prompter.h"
#include "sheet_test_support.h"
#include "sheettable/table_check.h"

namespace dapan::sheettable::testing {
namespace {

// Each test gets its own temporary directory; exam.dbf does not exist until Store or
// CreateSheetTable makes it.
class SheetTableTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_ / "exam.dbf"; }
  std::unique_ptr<SheetTable> Open() { return OpenOrFail(file()); }
  // Runs the checker on the closed files and reports each problem as a separate failure.
  void ExpectConsistent() {
    const CheckReport report = CheckSheetTable(file());
    EXPECT_TRUE(report.opened);
    for (const auto& p : report.problems) ADD_FAILURE() << p;
  }
  // As the reading flow stores a sheet: seek its key, append only when it is not stored.
  bool Store(const std::string& department, const std::string& student, const std::string& image,
             const std::string& name = "") {
    // Only the first store creates the table and index; later ones open them.
    if (!FileExistsReadable(file())) {
      const Error created = CreateSheetTable(file(), IndexFileFor(file()));
      EXPECT_FALSE(created) << created.Text();
    }
    auto table = Open();
    table->SelectTag(SheetTag::kHakbun);
    // The key is the department followed by the student number cut to 10 bytes, for example "05" +
    // "2019001234" = "052019001234". A match means the sheet is already stored, and nothing is
    // appended.
    if (table->Seek(department + CopyTrimmed(student, 10))) return false;
    AppendLine(*table, SheetLine(department, student, image, name));
    CloseSheetTable(table);
    return true;
  }
  dapan::testing::TempDir dir_;
};

TEST_F(SheetTableTest, FirstStoreCreatesBothFilesAndDropsAnOrphanIndex) {
  // A leftover index is written before any table exists. Creation must replace it, since the later
  // open reports no repair.
  dapan::testing::WriteFile(IndexFileFor(file()), "old index of a deleted table");
  ASSERT_TRUE(Store("05", "2019001234", "05_2019001234_0308_1425123"));
  EXPECT_TRUE(FileExistsReadable(file()));
  auto table = Open();
  EXPECT_EQ(table->index_repair(), "");
  EXPECT_EQ(table->record_count(), 1u);
  ExpectConsistent();
}

TEST_F(SheetTableTest, SecondSheetWithTheSameKeyFindsTheFirst) {
  ASSERT_TRUE(Store("05", "2019001234", "img1"));
  EXPECT_FALSE(Store("05", "2019001234", "img2"));
  // "2019001" padded with blanks is another key than "2019001234", and department "06" is another
  // key again, so exactly three records are stored.
  EXPECT_TRUE(Store("05", "2019001", "img3")) << "a 7-digit number is another key";
  EXPECT_FALSE(Store("05", "2019001", "img4"));
  EXPECT_TRUE(Store("06", "2019001234", "img5"));
  auto table = Open();
  EXPECT_EQ(table->record_count(), 3u);
}

TEST_F(SheetTableTest, SheetWithoutNameHasBlankNameAndReservedFieldsStayBlank) {
  ASSERT_TRUE(Store("05", "2019001234", "img1"));
  auto table = Open();
  ASSERT_TRUE(table->First());
  // SheetLine leaves the name and the three jum fields empty, so they read back as blanks: 20 for
  // the name and 6 for each jum field.
  EXPECT_EQ(table->FieldText(kName), std::string(20, ' '));
  for (int f : {kJum1, kJum2, kJum3}) EXPECT_EQ(table->FieldText(f), std::string(6, ' '));
}

// The duplicate dialog's "rename the stored sheet": the stored record gets another student
// number, then the new sheet is appended under the old key.
TEST_F(SheetTableTest, ChangingAStoredKeyMovesItInTheIndex) {
  ASSERT_TRUE(Store("05", "2019001234", "img1", "KIM"));
  auto table = Open();
  table->SelectTag(SheetTag::kHakbun);
  ASSERT_FALSE(table->Seek("052019009999"));
  ASSERT_TRUE(table->Seek("052019001234"));
  // Changing SUHOM changes the TAG_HAKBUN key. After Flush the old key is no longer found, and the
  // old key is then free for the new sheet.
  table->Assign(kSuhom, "2019009999");
  table->Flush();
  EXPECT_FALSE(table->Seek("052019001234"));
  AppendLine(*table, SheetLine("05", "2019001234", "img2"));
  ASSERT_TRUE(table->Seek("052019009999"));
  EXPECT_EQ(CopyTrimmed(table->FieldText(kImage1), 50), "img1");
  CloseSheetTable(table);
  ExpectConsistent();
}

// Replacing a stored sheet, as the duplicate dialog and the browser's delete do: delete, pack,
// append again.
TEST_F(SheetTableTest, ReplacingAStoredSheetLeavesOneRecordWithTheKey) {
  ASSERT_TRUE(Store("05", "2019001234", "img1"));
  ASSERT_TRUE(Store("05", "2019001235", "img2"));
  auto table = Open();
  table->SelectTag(SheetTag::kHakbun);
  ASSERT_TRUE(table->Seek("052019001234"));
  // Delete only marks the record, and Pack removes it. The seek after Flush must miss, or the new
  // sheet would be reported as a duplicate.
  table->Delete();
  table->Pack();
  table->Flush();
  EXPECT_FALSE(table->Seek("052019001234"));
  AppendLine(*table, SheetLine("05", "2019001234", "img3"));
  CloseSheetTable(table);
  table = Open();
  // The remaining img2 keeps its place first, and img3 is appended after it.
  EXPECT_EQ(Walk(*table, std::nullopt),
            (std::vector<std::string>{StoredLine(SheetLine("05", "2019001235", "img2")),
                                      StoredLine(SheetLine("05", "2019001234", "img3"))}));
  CloseSheetTable(table);
  ExpectConsistent();
}

// The browser's department delete: delete every record of a department while walking, then pack.
TEST_F(SheetTableTest, DeletingADepartmentWhileWalking) {
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(Store(i % 3 == 0 ? "07" : "08", "20190" + std::to_string(10000 + i), "img" + std::to_string(i)));
  }
  auto table = Open();
  table->SelectTag(SheetTag::kHakbun);
  // Deleting during a tag walk must not upset Next. The records with i % 3 == 0 are the 10 in
  // department "07", so 20 remain.
  for (bool more = table->First(); more; more = table->Next()) {
    if (table->FieldText(kHakgwa) == "07") table->Delete();
  }
  table->Pack();
  table->Flush();
  EXPECT_EQ(table->record_count(), 20u);
  for (const auto& line : Walk(*table, SheetTag::kHakbun)) EXPECT_EQ(line.substr(0, 2), "08");
  CloseSheetTable(table);
  ExpectConsistent();
}

// The stored record editor changes fields of a record found by its image name.
TEST_F(SheetTableTest, UpdatingByImageNameKeepsTheImageName) {
  ASSERT_TRUE(Store("05", "2019001234", "img1"));
  ASSERT_TRUE(Store("05", "2019001235", "img2"));
  auto table = Open();
  table->SelectTag(SheetTag::kImage1);
  // Found by image name through TAG_IMAGE1, then the department, part of the TAG_HAKBUN key, is
  // changed. The reopened table must find it under "09".
  ASSERT_TRUE(table->Seek("img2"));
  table->Assign(kHakgwa, "09");
  table->AssignUtf8(kName, "홍길동");
  table->Flush();
  CloseSheetTable(table);
  table = Open();
  table->SelectTag(SheetTag::kHakbun);
  ASSERT_TRUE(table->Seek("092019001235"));
  EXPECT_EQ(table->FieldUtf8(kName), "홍길동");
  EXPECT_EQ(CopyTrimmed(table->FieldText(kImage1), 50), "img2");
  CloseSheetTable(table);
  ExpectConsistent();
}

TEST_F(SheetTableTest, AssignCutsAtTheWidthWithoutSplittingACharacter) {
  ASSERT_FALSE(CreateSheetTable(file(), IndexFileFor(file())));
  auto table = Open();
  table->BeginAppend();
  // Eleven Hangul characters of 2 CP949 bytes each. Width 20 keeps exactly the first ten.
  const std::string name = cp949::FromUtf8("가나다라마바사아자차카");  // 22 bytes
  table->Assign(kName, name);
  // "123" into the 2-byte HAKGWA field keeps "12".
  table->Assign(kHakgwa, "123");
  // Nine digits plus a 2-byte character make 11 bytes for a 10-byte field. The character is
  // dropped whole and a blank fills the tenth byte.
  table->Assign(kSuhom, cp949::FromUtf8("123456789가"));  // the last character would need 11 bytes
  table->CommitAppend();
  EXPECT_EQ(table->FieldText(kName), name.substr(0, 20));
  EXPECT_EQ(table->FieldText(kHakgwa), "12");
  EXPECT_EQ(table->FieldText(kSuhom), "123456789 ");
  // Field numbers start at 1 and SheetLine fills 17, so 0 and 18 read as empty and assigning to 99
  // has no effect.
  EXPECT_EQ(table->FieldText(0), "");
  EXPECT_EQ(table->FieldText(18), "");
  table->Assign(99, "ignored");
}

TEST_F(SheetTableTest, OpenFailureSaysWhichFileAndWhy) {
  OpenResult missing = SheetTable::Open(file());
  EXPECT_FALSE(missing.value);
  EXPECT_EQ(missing.error.code, ErrorCode::kCannotOpen);
  EXPECT_EQ(missing.error.message, file().string() + " 파일을 열 수 없습니다");
  EXPECT_FALSE(missing.error.detail.empty()) << "the reason";

  // A readable file that is not a table gives kBadContent, not kCannotOpen.
  dapan::testing::WriteFile(file(), std::string(600, 'x'));
  EXPECT_EQ(SheetTable::Open(file()).error.code, ErrorCode::kBadContent) << "a damaged table";
}

// Many appends in random key order split leaves and interior nodes; the index stays exact and
// other readers' checks pass, and a pack rebuilds it whole.
TEST_F(SheetTableTest, ManyAppendsGrowTheTreeAndStayConsistent) {
  ASSERT_FALSE(CreateSheetTable(file(), IndexFileFor(file())));
  std::mt19937 random(7);
  std::vector<std::string> keys;
  auto table = Open();
  // 3000 appends with keys in random order. Department "05" comes up about one time in five,
  // otherwise "10" to "12", and about one student number in four is cut to 7 digits. Keys may
  // repeat, and Seek only has to find one of them.
  for (int i = 0; i < 3000; ++i) {
    const std::string department = (random() % 5 == 0) ? "05" : std::to_string(10 + random() % 3);
    const std::string student = std::to_string(2017000000 + random() % 5000000).substr(0, random() % 4 == 0 ? 7 : 10);
    AppendLine(*table, SheetLine(department, student, department + "_" + student + "_" + std::to_string(i)));
    keys.push_back(department + student);
  }
  CloseSheetTable(table);
  // More than 100 pages of 512 bytes, so leaves and interior nodes have split.
  EXPECT_GT(std::filesystem::file_size(IndexFileFor(file())), 100u * 512);
  ExpectConsistent();

  // Full key check with repair off: an inexact index now fails the open instead of being rebuilt
  // quietly.
  table = OpenOrFail(file(), [] { auto o = Fast(); o.verify_keys = true; o.repair_index = false; return o; }());
  ASSERT_TRUE(table);
  table->SelectTag(SheetTag::kHakbun);
  for (const auto& key : keys) EXPECT_TRUE(table->Seek(key)) << key;
  // Delete every third record, pack, and check again.
  table->SelectTag(std::nullopt);
  int n = 0;
  // n % 3 == 0 deletes records 1, 4, 7 and so on, 1000 of the 3000, leaving 2000 after Pack.
  for (bool more = table->First(); more; more = table->Next()) {
    if (n++ % 3 == 0) table->Delete();
  }
  table->Pack();
  EXPECT_EQ(table->record_count(), 2000u);
  CloseSheetTable(table);
  ExpectConsistent();
}

TEST_F(SheetTableTest, ScoringWalksInStoredOrderAndListingInKeyOrder) {
  ASSERT_TRUE(Store("12", "2019000001", "c"));
  ASSERT_TRUE(Store("01", "2019000002", "b"));
  ASSERT_TRUE(Store("05", "2019000003", "a"));
  auto table = Open();
  std::vector<std::string> stored;
  // Without a tag the walk follows append order; TAG_HAKBUN orders by department first.
  for (const auto& line : Walk(*table, std::nullopt)) stored.push_back(line.substr(0, 2));
  EXPECT_EQ(stored, (std::vector<std::string>{"12", "01", "05"}));
  std::vector<std::string> listed;
  for (const auto& line : Walk(*table, SheetTag::kHakbun)) listed.push_back(line.substr(0, 2));
  EXPECT_EQ(listed, (std::vector<std::string>{"01", "05", "12"}));
  // Once a walk has ended, Next keeps returning false, and without a selected tag Seek finds
  // nothing.
  EXPECT_FALSE(table->Next()) << "past the end";
  table->SelectTag(std::nullopt);
  EXPECT_FALSE(table->Seek("12")) << "no tag, no seek";
}

}  // namespace
}  // namespace dapan::sheettable::testing
