// The base data workbook, read from files made by openpyxl (tests/spreadsheet/data).
#include "basedata/base_data.h"

#include <gtest/gtest.h>

#include "base/cp949.h"
#include "support/temp_dir.h"

namespace dapan::basedata {
namespace {

const std::filesystem::path kData = DAPAN_SPREADSHEET_DATA_DIR;

void ExpectEmpty(const BaseData& data) {
  EXPECT_EQ(data.DepartmentCount(), 0);
  EXPECT_EQ(data.DepartmentListItems(), std::vector<std::string>{""});
  EXPECT_EQ(data.threshold, 0);
  EXPECT_EQ(data.comments[0][0][0], "");
  EXPECT_TRUE(data.previous.empty());
}

TEST(BaseData, NoWorkbookLeavesEveryTableEmptyWithoutAWord) {
  testing::TempDir dir;
  const Result<BaseData> loaded = LoadBaseData(dir.path());
  EXPECT_FALSE(loaded.error) << loaded.error.Text();
  ExpectEmpty(loaded.value);
  const auto roster = LoadNameRoster(dir.path());
  EXPECT_FALSE(roster.error);
  EXPECT_TRUE(roster.value.empty());
}

// A workbook that is there but cannot be read is an error the operator is told, and every table
// stays empty: a workbook cut short (as by a copy that did not finish), and other damage.
TEST(BaseData, ADamagedWorkbookIsAnErrorAndLeavesEveryTableEmpty) {
  const std::string whole = testing::ReadFile(kData / "base_data.xlsx");
  const struct {
    const char* what;
    std::string bytes;
    ErrorCode code;
  } cases[] = {
      {"cut in half", whole.substr(0, whole.size() / 2), ErrorCode::kWrongFormat},
      {"cut before the end of its directory", whole.substr(0, whole.size() - 10), ErrorCode::kWrongFormat},
      {"not a workbook", "locked or damaged", ErrorCode::kWrongFormat},
      {"empty", "", ErrorCode::kWrongFormat},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    const auto file = dir / "기초자료.xlsx";
    testing::WriteFile(file, c.bytes);
    const Result<BaseData> loaded = LoadBaseData(dir.path());
    EXPECT_EQ(loaded.error.code, c.code) << c.what << ": " << loaded.error.Text();
    EXPECT_TRUE(loaded.error.message.starts_with(file.string() + " 파일을 읽을 수 없습니다")) << c.what;
    ExpectEmpty(loaded.value);
    const auto roster = LoadNameRoster(dir.path());
    EXPECT_EQ(roster.error.code, c.code) << c.what;
    EXPECT_TRUE(roster.value.empty()) << c.what;
  }
}

TEST(BaseData, DepartmentsSkipTheHeadingAndStopAtOneHundred) {
  const BaseData data = LoadBaseDataFile(kData / "base_data.xlsx").value;
  ASSERT_EQ(data.DepartmentCount(), 100);  // the sheet lists 120
  EXPECT_EQ(data.departments[0].label, "");
  EXPECT_EQ(data.departments[1].label, "01. 학과1");
  EXPECT_EQ(data.departments[7].label, "07. 물리학과");
  EXPECT_EQ(data.departments[100].label, "100. 학과100");
  EXPECT_EQ(data.departments[7].group, 1);
  EXPECT_EQ(data.departments[2].group, 0);  // a text group reads as 0
  const auto items = data.DepartmentListItems();
  EXPECT_EQ(items[0], "");
  EXPECT_EQ(items[7], "07.물리학과");
}

TEST(BaseData, ThresholdAndCommentGrid) {
  const BaseData data = LoadBaseDataFile(kData / "base_data.xlsx").value;
  EXPECT_EQ(data.threshold, 60.5);
  EXPECT_EQ(data.comments[0][0][0], "국어 영역1 A");  // C2
  EXPECT_EQ(data.comments[0][0][1], "국어 영역1 B");  // C5
  EXPECT_EQ(data.comments[0][1][0], "국어 영역2 A");  // C20
  EXPECT_EQ(data.comments[0][5][5], "국어 전체 F");   // C107
  EXPECT_EQ(data.comments[1][0][0], "");              // I2 holds a number
  const std::string& long_text = data.comments[2][5][5];  // O107, beyond 499 bytes
  EXPECT_EQ(cp949::ByteLength(long_text), 498u);          // cut before a two-byte character
  EXPECT_TRUE(long_text.starts_with("수학 전체 F 가가"));
}

TEST(BaseData, PreviousScoresKeyedByStudentNumberAsNumberOrText) {
  const BaseData data = LoadBaseDataFile(kData / "base_data.xlsx").value;
  ASSERT_EQ(data.previous.size(), 5u);  // heading row included
  EXPECT_EQ(data.previous[0].student_number, "학번");
  const PreviousScores* number = data.FindPrevious("2019001234");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number, &data.previous[1]);  // the earlier of two rows wins
  EXPECT_EQ(number->scores, (std::array<std::string, 3>{"80", "", "90"}));
  const PreviousScores* text = data.FindPrevious("2019001235");  // stored as "2019 001235"
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->scores, (std::array<std::string, 3>{"75", "65", "70"}));
  EXPECT_EQ(data.previous[4].student_number, "");  // a boolean cell gives an empty key
  EXPECT_EQ(data.FindPrevious("201900123"), nullptr);
}

TEST(BaseData, MissingSheetsStopTheLoad) {
  const Result<BaseData> loaded = LoadBaseDataFile(kData / "base_data_two_sheets.xlsx");
  EXPECT_FALSE(loaded.error) << "a missing sheet is not an error";
  const BaseData& data = loaded.value;
  ASSERT_EQ(data.DepartmentCount(), 1);
  EXPECT_EQ(data.departments[1].label, "03. 셋");
  EXPECT_EQ(data.threshold, 42);
  EXPECT_EQ(data.comments[0][0][0], "");
  EXPECT_TRUE(data.previous.empty());
}

TEST(NameRoster, RowsWithADepartmentAndTheirKeys) {
  const auto roster = LoadNameRosterFile(kData / "base_data.xlsx").value;
  ASSERT_EQ(roster.size(), 2u);  // the heading row's department reads as 0
  EXPECT_EQ(roster[0].Key(), "052019001234");
  EXPECT_EQ(roster[0].name, "홍길동");
  EXPECT_EQ(roster[1].Key(), "052019001235");
  EXPECT_TRUE(LoadNameRosterFile(kData / "base_data_two_sheets.xlsx").value.empty());
}

}  // namespace
}  // namespace dapan::basedata
