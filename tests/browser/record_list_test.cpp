// The browser's table actions without windows: listing, updating and deleting.
#include <gtest/gtest.h>

#include "base/prompter.h"
#include "base/text.h"
#include "browser/browser_test_support.h"
#include "browser/record_list.h"

namespace dapan::browser {
namespace {

using testing::Ox;
using testing::Sheet;
using testing::StoredKeys;
using testing::StoreSheets;

TEST(BrowserRecordTest, AnswerFieldsAndDepartments) {
  // Two-digit masks to answers and back; typed answers come back in canonical form.
  const auto answers = ResponseAnswers(Ox({5, 0, 31, 2}));
  EXPECT_EQ(answers[0], "13");
  EXPECT_EQ(answers[1], "");
  EXPECT_EQ(answers[2], "12345");
  EXPECT_EQ(answers[3], "2");
  EXPECT_EQ(ResponseText(answers), Ox({5, 0, 31, 2}));
  // A field shorter than one pair leaves the first question unanswered.
  EXPECT_EQ(ResponseAnswers("0")[0], "");  // a short field reads as unanswered
  EXPECT_EQ(NormalAnswer("31"), "13");
  // An answer with a character that is not an option is dropped whole.
  EXPECT_EQ(NormalAnswer("6a"), "");

  struct Case {
    const char* hakgwa;
    int code;
    bool in;
  };
  // Code 0 matches any department that reads as a nonzero number ("05" yes; "AB", "00" and blanks
  // no). A trailing blank still matches ("7 " in 7), and the whole number is compared, not a
  // prefix ("12" is not in 1).
  for (const Case& c : {Case{"05", 5, true}, Case{"05", 7, false}, Case{"05", 0, true}, Case{"7 ", 7, true},
                        Case{"AB", 0, false}, Case{"00", 0, false}, Case{"  ", 0, false}, Case{"12", 1, false}}) {
    EXPECT_EQ(InDepartment(c.hakgwa, c.code), c.in) << c.hakgwa << " in " << c.code;
  }
  // The leading number of a list item gives the code, and an empty item gives 0.
  EXPECT_EQ(DepartmentCodeOfItem("07.물리학과"), 7);
  EXPECT_EQ(DepartmentCodeOfItem(""), 0);
}

// A listed row as the browser hands it to the deletion.
SheetRecord ListedRow(std::string stored_department, std::string student, std::string image) {
  SheetRecord row;
  // The stored department is trimmed to at most two bytes without trailing blanks, so a stored "7
  // " arrives as "7".
  row.hakgwa = CopyTrimmed(stored_department, 2);
  row.suhom = std::move(student);
  row.image1 = std::move(image);
  return row;
}

// The ten texts in grid order.
std::array<std::string, kRecordTextCount> Texts(const SheetRecord& r) {
  std::array<std::string, kRecordTextCount> texts;
  // Relies on Text giving a pointer for every field in kRecordTextFields.
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = *r.Text(kRecordTextFields[i]);
  return texts;
}

class RecordListTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so each test starts in a fresh folder with an empty
  // prompter.
  void SetUp() override { workspace_ = FormExamWorkspace(dir_.path(), "기말", 0); }

  std::vector<std::string> List(int code) {
    std::vector<std::string> rows;
    // The callback returns true for every row, and each row is collected as "department/student".
    ListDepartment(workspace_.table_file, prompter_, code, [&](const SheetRecord& r) {
      rows.push_back(r.hakgwa + "/" + r.suhom);
      return true;
    });
    return rows;
  }

  dapan::testing::TempDir dir_;
  ExamWorkspace workspace_;
  ScriptedPrompter prompter_;
};

TEST_F(RecordListTest, ListsOneDepartmentInStudentOrder) {
  StoreSheets(workspace_, {{"07", "2019000003", "c"},
                           {"05", "2019000002", "b"},
                           {"AB", "2019000009", "x"},
                           {"07", "2019000001", "a"},
                           {"7 ", "2019000004", "d"},
                           {"17", "2019000005", "e"}});
  // Code 7 takes "07" and "7 " but not "17", orders them by student number whatever the storage
  // order, and lists "7 " as "7".
  EXPECT_EQ(List(7), (std::vector<std::string>{"07/2019000001", "07/2019000003", "7/2019000004"}));
  EXPECT_EQ(List(5), (std::vector<std::string>{"05/2019000002"}));
  // Code 0 lists nothing here, although InDepartment matches 0 against any numbered department.
  EXPECT_TRUE(List(0).empty());
  EXPECT_TRUE(List(9).empty());
  EXPECT_TRUE(prompter_.shown().empty());
}

TEST_F(RecordListTest, RecordReadsEveryColumn) {
  StoreSheets(workspace_, {{"05", "2019001234", "img01", "김철수", "5", Ox({5, 0, 1}), Ox({}), Ox({16})}});
  std::vector<SheetRecord> rows;
  ListDepartment(workspace_.table_file, prompter_, 5, [&](const SheetRecord& r) {
    rows.push_back(r);
    return true;
  });
  ASSERT_EQ(rows.size(), 1u);
  const SheetRecord& r = rows[0];
  // The order is HAKGWA, HAK, SUHOM, UNGSI, CHUL, SEX, CITY, DONG1, DONG2, NAME, matching the
  // values StoreSheets writes.
  EXPECT_EQ(Texts(r), (std::array<std::string, kRecordTextCount>{"05", "1", "2019001234", "5", "2", "1", "", "1", "0", "김철수"}));
  EXPECT_EQ(r.answers[0][0], "13");
  EXPECT_EQ(r.answers[0][1], "");
  EXPECT_EQ(r.answers[0][2], "1");
  // Mask 16 is bit 4, so the third subject's first answer is option 5.
  EXPECT_EQ(r.answers[2][0], "5");
  EXPECT_EQ(r.image1, "img01");
}

TEST_F(RecordListTest, MissingTableShowsItsErrorAndListsNothing) {
  EXPECT_TRUE(List(5).empty());
  ASSERT_EQ(prompter_.shown().size(), 1u);
  EXPECT_EQ(prompter_.shown()[0].kind, "error");
  EXPECT_NE(prompter_.shown()[0].text.find("파일을 열 수 없습니다"), std::string::npos);
}

TEST_F(RecordListTest, UpdateWritesOnlyWhenTheEditorSaves) {
  StoreSheets(workspace_, {{"05", "2019000001", "a"}, {"05", "2019000002", "b"}});
  const auto before = testing::StoredRecords(workspace_);
  SheetRecord seen;
  // The record is found by its image name "b"; an editor returning no value saves nothing, but
  // seen still receives the record it was shown.
  EXPECT_EQ(UpdateStoredRecord(workspace_.table_file, prompter_, "b",
                               [](const SheetRecord&) { return std::optional<SheetRecord>(); }, &seen),
            UpdateResult::kNotSaved);
  EXPECT_EQ(seen.suhom, "2019000002");
  EXPECT_EQ(testing::StoredRecords(workspace_), before);

  EXPECT_EQ(UpdateStoredRecord(workspace_.table_file, prompter_, "nope",
                               [](const SheetRecord& r) { return std::optional<SheetRecord>(r); }),
            UpdateResult::kNotFound);

  SheetRecord written;
  const auto result = UpdateStoredRecord(
      workspace_.table_file, prompter_, "b",
      [](const SheetRecord& r) {
        SheetRecord changed = r;
        changed.name = "이영희";
        changed.city = "345";  // CITY keeps its first character only
        changed.answers[1][19] = NormalAnswer("31");
        changed.image1 = "other";  // never written
        return std::optional<SheetRecord>(changed);
      },
      &written);
  EXPECT_EQ(result, UpdateResult::kSaved);
  // The written copy holds what was stored: CITY cut to "3" and the image name kept as "b".
  EXPECT_EQ(written.city, "3");
  EXPECT_EQ(written.image1, "b");
  const auto after = testing::StoredRecords(workspace_);
  EXPECT_EQ(after[0], before[0]);
  // Question 19 of OX2, "31" normalised to mask 05, ends OX2 after 38 zeros, followed by the
  // untouched OX3, the image "b" and the new name.
  EXPECT_NE(after[1].find(std::string(38, '0') + "05^" + std::string(40, '0') + "^b^이영희^"), std::string::npos)
      << after[1];
}

TEST_F(RecordListTest, DeleteStudentRemovesRecordAndImage) {
  StoreSheets(workspace_, {{"05", "2019000001", "a"}, {"05", "2019000002", "b"}, {"07", "2019000002", "c"}});
  const SheetRecord row = ListedRow("05", "2019000002", "b");
  const DeleteResult result = DeleteStudent(workspace_, prompter_, row);
  EXPECT_EQ(result.deleted, 1);
  // Only the listed department and student go; the same student in department 07 stays.
  EXPECT_EQ(StoredKeys(workspace_), (std::vector<std::string>{"05/2019000001", "07/2019000002"}));
  EXPECT_FALSE(std::filesystem::exists(SheetImageFile(workspace_, "b")));
  EXPECT_TRUE(std::filesystem::exists(SheetImageFile(workspace_, "a")));
  EXPECT_TRUE(std::filesystem::exists(SheetImageFile(workspace_, "c")));

  // Not stored any more: nothing happens.
  EXPECT_EQ(DeleteStudent(workspace_, prompter_, row).deleted, 0);
  // prompter_.shown() stays empty across both deletions.
  EXPECT_TRUE(prompter_.shown().empty());
}

TEST_F(RecordListTest, DeleteStudentTakesTheListedOneOfTwoWithTheSameKey) {
  StoreSheets(workspace_, {{"05", "2019000001", "first"}, {"05", "2019000001", "second"}});
  const SheetRecord row = ListedRow("05", "2019000001", "second");
  // Of two records with the same department and student, the image name picks the listed one.
  EXPECT_EQ(DeleteStudent(workspace_, prompter_, row).deleted, 1);
  const auto left = testing::StoredRecords(workspace_);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left[0].find("^first^"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(SheetImageFile(workspace_, "first")));
  EXPECT_FALSE(std::filesystem::exists(SheetImageFile(workspace_, "second")));
}

TEST_F(RecordListTest, DeleteStudentFindsAOneDigitDepartment) {
  StoreSheets(workspace_, {{"7 ", "2019000001", "a"}});
  const SheetRecord row = ListedRow("7 ", "2019000001", "a");
  // The trimmed "7" of the listed row still finds the stored "7 ".
  EXPECT_EQ(DeleteStudent(workspace_, prompter_, row).deleted, 1);
  EXPECT_TRUE(StoredKeys(workspace_).empty());
}

TEST_F(RecordListTest, DeleteDepartmentKeepsRecordsWithoutADepartment) {
  const std::vector<Sheet> sheets = {{"05", "1", "a"}, {"07", "2", "b"}, {"05", "3", "c"}, {"AB", "4", "x"}, {"00", "5", "y"}};
  StoreSheets(workspace_, sheets);
  // Both "05" records go together with their images "a" and "c".
  EXPECT_EQ(DeleteDepartment(workspace_, prompter_, 5).deleted, 2);
  EXPECT_EQ(StoredKeys(workspace_), (std::vector<std::string>{"07/2", "AB/4", "00/5"}));
  EXPECT_FALSE(std::filesystem::exists(SheetImageFile(workspace_, "a")));
  EXPECT_FALSE(std::filesystem::exists(SheetImageFile(workspace_, "c")));

  // Of the remaining "07", "AB" and "00", code 0 removes only "07", the one that reads as a
  // nonzero number.
  EXPECT_EQ(DeleteDepartment(workspace_, prompter_, 0).deleted, 1);
  EXPECT_EQ(StoredKeys(workspace_), (std::vector<std::string>{"AB/4", "00/5"}));
  EXPECT_TRUE(std::filesystem::exists(SheetImageFile(workspace_, "x")));
  EXPECT_TRUE(std::filesystem::exists(SheetImageFile(workspace_, "y")));
}

TEST(DeleteQuestionsTest, Texts) {
  EXPECT_EQ(DeleteStudentQuestion("05", "2019000001"), "05 2019000001 현재학생 데이타를 삭제합니다\n\n정말 삭제할까요?");
  // An empty department leaves the question starting with a blank.
  EXPECT_EQ(DeleteDepartmentQuestion(""), " 리딩된 현재학과 모든 자료를 삭제합니다\n\n정말 삭제할까요?");
}

}  // namespace
}  // namespace dapan::browser
