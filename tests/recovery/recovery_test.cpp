// Data recovery: the table is dumped to Temp.txt and rebuilt from it, keeping every record.
#include "recovery/recovery.h"

#include <gtest/gtest.h>

#include "../sheettable/sheet_test_support.h"
#include "base/prompter.h"
#include "sheettable/table_check.h"

namespace dapan::recovery {
namespace {

using sheettable::testing::AppendLine;
using sheettable::testing::SheetLine;
using sheettable::testing::StoredLine;
using sheettable::testing::Walk;
using testing::ReadFile;

// Each test gets its own temporary directory holding exam.dbf and exam.cdx, and a scripted
// prompter that records every message.
class RecoveryTest : public ::testing::Test {
 protected:
  RecoveryTest() {
    workspace_.program_dir = dir_.path();
    workspace_.table_file = dir_ / "exam.dbf";
    workspace_.index_file = dir_ / "exam.cdx";
  }
  void MakeExam(const std::vector<std::string>& lines) {
    // CreateSheetTable returns a value that is false on success.
    ASSERT_FALSE(sheettable::CreateSheetTable(workspace_.table_file, workspace_.index_file));
    auto table = sheettable::testing::OpenOrFail(workspace_.table_file);
    for (const auto& line : lines) AppendLine(*table, line);
    // The table is closed before RecoverTable opens the same files.
    table->Close();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& shown : prompter_.shown()) texts.push_back(shown.text);
    return texts;
  }
  // Each stored record is listed as one caret-separated line, the form compared before and after
  // recovery.
  std::vector<std::string> Dump() {
    auto table = sheettable::testing::OpenOrFail(workspace_.table_file);
    return Walk(*table, std::nullopt);
  }
  // Every problem the table check finds becomes its own test failure.
  void ExpectIndexSeeksEveryRecord() {
    const auto report = sheettable::CheckSheetTable(workspace_.table_file);
    EXPECT_TRUE(report.opened);
    for (const auto& p : report.problems) ADD_FAILURE() << p;
  }

  testing::TempDir dir_;
  ExamWorkspace workspace_;
  ScriptedPrompter prompter_;
};

TEST_F(RecoveryTest, EmptyExam) {
  MakeExam({});
  const RecoveryResult result = RecoverTable(workspace_, prompter_);
  EXPECT_TRUE(result.rebuilt);
  // Even with no records, all three messages appear with zero counts, and Temp.txt is created
  // empty.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"0건 Text 변환완료", "복구작업을 시작합니다.", "0건 복구 완료"}));
  EXPECT_EQ(ReadFile(dir_ / "Temp.txt"), "");
  EXPECT_TRUE(Dump().empty());
  ExpectIndexSeeksEveryRecord();
}

// 250 records from the other engine's table: order, every field and JUM1-JUM3 kept; recovery
// twice gives the same files.
TEST_F(RecoveryTest, KeepsEveryRecordAndItsOrderTwice) {
  // The fixture table from the other engine is renamed to the workspace's file names.
  sheettable::testing::CopyFixture("engine-b", "sheets250", dir_.path());
  std::filesystem::rename(dir_ / "sheets250.dbf", workspace_.table_file);
  std::filesystem::rename(dir_ / "sheets250.cdx", workspace_.index_file);
  {
    // Scores in the reserved fields are carried over by recovery only.
    auto table = sheettable::testing::OpenOrFail(workspace_.table_file);
    table->First();
    // The reserved score fields are set on the first record, so the test can show they survive
    // recovery.
    table->Assign(sheettable::kJum1, "12.50");
    table->Assign(sheettable::kJum3, "99");
    table->Close();
  }
  const std::vector<std::string> before = Dump();
  ASSERT_EQ(before.size(), 250u);
  // Tokens 15 and 17 of the caret-separated line hold JUM1 and JUM3.
  EXPECT_EQ(GetToken(before[0], '^', 15), "12.50");
  EXPECT_EQ(GetToken(before[0], '^', 17), "99");

  RecoverTable(workspace_, prompter_);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"250건 Text 변환완료", "복구작업을 시작합니다.", "250건 복구 완료"}));
  EXPECT_EQ(Dump(), before);
  ExpectIndexSeeksEveryRecord();
  const std::string text = ReadFile(dir_ / "Temp.txt");
  // Temp.txt holds one line per record, each ending in CR LF.
  EXPECT_EQ(text.substr(0, before[0].size() + 2), before[0] + "\r\n");

  const std::string table_once = ReadFile(workspace_.table_file);
  const std::string index_once = ReadFile(workspace_.index_file);
  // A second recovery of the recovered table must give byte-identical table and index files.
  RecoverTable(workspace_, prompter_);
  EXPECT_EQ(ReadFile(workspace_.table_file), table_once);
  EXPECT_EQ(ReadFile(workspace_.index_file), index_once);
}

TEST_F(RecoveryTest, TenThousandRecordsWithAGarbageIndex) {
  std::vector<std::string> lines;
  for (int i = 0; i < 10000; ++i) {
    // Student numbers are spaced 37 apart, so all 10000 keys are distinct. Records alternate
    // between two HAKGWA values, and every seventh record gets "100" as its fifth argument.
    const std::string student = std::to_string(2017000000 + i * 37);
    lines.push_back(SheetLine(i % 2 ? "03" : "10", student, "img_" + student, "", i % 7 ? "" : "100"));
  }
  MakeExam(lines);
  const std::vector<std::string> before = Dump();
  // The index is replaced with 5000 bytes of 'x'. The table alone must still yield all 10000
  // records and an index that seeks each one.
  testing::WriteFile(workspace_.index_file, std::string(5000, 'x'));
  const RecoveryResult result = RecoverTable(workspace_, prompter_);
  EXPECT_EQ(result.written, 10000u);
  EXPECT_EQ(result.appended, 10000u);
  EXPECT_EQ(Dump(), before);
  ExpectIndexSeeksEveryRecord();
}

TEST_F(RecoveryTest, CaretInANameShiftsTheFieldsAfterIt) {
  MakeExam({SheetLine("05", "2019001234", "img", "A^B")});
  RecoverTable(workspace_, prompter_);
  const auto after = Dump();
  ASSERT_EQ(after.size(), 1u);
  // The caret in the name "A^B" is the field separator, so after reloading, "A" and "B" land in
  // tokens 14 and 15.
  EXPECT_EQ(GetToken(after[0], '^', 14), "A");
  EXPECT_EQ(GetToken(after[0], '^', 15), "B");
}

// A record marked deleted but not yet packed away (the program stopped in between) stays deleted.
TEST_F(RecoveryTest, RecordMarkedDeletedDoesNotComeBack) {
  MakeExam({SheetLine("05", "2019000001", "a"), SheetLine("05", "2019000002", "b"), SheetLine("05", "2019000003", "c")});
  {
    auto table = sheettable::testing::OpenOrFail(workspace_.table_file);
    table->SelectTag(sheettable::SheetTag::kHakbun);
    // The HAKBUN key is HAKGWA followed by the student number.
    ASSERT_TRUE(table->Seek("052019000002"));
    ASSERT_TRUE(table->Delete());
    table->Close();
  }
  const RecoveryResult result = RecoverTable(workspace_, prompter_);
  // Only the two live records are dumped and rebuilt.
  EXPECT_EQ(result.written, 2u);
  EXPECT_EQ(Texts().front(), "2건 Text 변환완료");
  EXPECT_EQ(Dump(), (std::vector<std::string>{StoredLine(SheetLine("05", "2019000001", "a")),
                                              StoredLine(SheetLine("05", "2019000003", "c"))}));
  ExpectIndexSeeksEveryRecord();
}

TEST_F(RecoveryTest, BlankFieldsAndLeadingBlanks) {
  MakeExam({SheetLine("05", " 019001234", "  img", "   ")});
  RecoverTable(workspace_, prompter_);
  // A name made only of blanks is stored empty, while leading blanks in the student number and the
  // image field are kept.
  EXPECT_EQ(Dump(), (std::vector<std::string>{StoredLine(SheetLine("05", " 019001234", "  img", ""))}));
}

// When the dump cannot be made, the table and its index are left exactly as they were.
TEST_F(RecoveryTest, FailedDumpTouchesNothing) {
  // With no table, the only message names the table file, and no index is created.
  RecoverTable(workspace_, prompter_);  // no table at all
  ASSERT_EQ(prompter_.shown().size(), 1u);
  EXPECT_EQ(prompter_.shown()[0].text, workspace_.table_file.string() + " 파일을 열 수 없습니다");
  EXPECT_FALSE(std::filesystem::exists(workspace_.index_file));

  MakeExam({SheetLine("05", "2019001234", "img")});
  const std::string table = ReadFile(workspace_.table_file);
  const std::string index = ReadFile(workspace_.index_file);
  // A directory named Temp.txt makes the dump fail. The result, the single error message, and
  // byte-for-byte unchanged table and index files are then checked.
  std::filesystem::create_directory(dir_ / "Temp.txt");  // cannot be written as a file
  ScriptedPrompter prompter;
  const RecoveryResult result = RecoverTable(workspace_, prompter);
  EXPECT_FALSE(result.dumped);
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].kind, "error");
  EXPECT_EQ(ReadFile(workspace_.table_file), table);
  EXPECT_EQ(ReadFile(workspace_.index_file), index);
}

}  // namespace
}  // namespace dapan::recovery
