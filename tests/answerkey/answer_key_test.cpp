/*
 * Tests the answer key file: 13 records of 200 bytes, one per subject slot, each holding
 * per-question masks, points, rules and areas at fixed offsets. The tests check file creation and
 * preservation, the byte layout and decoding, round trips through subject records, reading a
 * truncated file, error results and messages for closed or failed files, and OptionCount.
 */
#include "answerkey/answer_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "answerkey/record_file.h"
#include "support/temp_dir.h"

namespace dapan::answerkey {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Creates the key file when missing and writes one subject.
void StoreSubject(const std::filesystem::path& key_file, int subject, const KeyRecord& record) {
  // Opening, writing and closing go through a RecordFile whose records are kKeyRecordSize bytes;
  // the ASSERTs stop the calling test at the first failure.
  RecordFile file(kKeyRecordSize);
  ASSERT_FALSE(EnsureAnswerKeyFile(file, key_file));
  ASSERT_FALSE(WriteKeyRecord(file, subject, record)) << "written";
  CloseRecordFile(file);
}

TEST(AnswerKeyFile, NewFileHoldsThirteenZeroRecordsAndStaysOpen) {
  TempDir dir;
  RecordFile file(kKeyRecordSize);
  ASSERT_FALSE(EnsureAnswerKeyFile(file, dir / "기말.dap"));
  EXPECT_TRUE(file.is_open());
  CloseRecordFile(file);
  const std::string bytes = ReadFile(dir / "기말.dap");
  // 13 records × 200 bytes = 2600 bytes, all zero.
  EXPECT_EQ(bytes, std::string(2600, '\0'));
}

TEST(AnswerKeyFile, ExistingFileIsNeitherTruncatedNorExtended) {
  TempDir dir;
  const std::string old(450, '\x07');
  WriteFile(dir / "a.dap", old);
  RecordFile file(kKeyRecordSize);
  ASSERT_FALSE(EnsureAnswerKeyFile(file, dir / "a.dap"));
  CloseRecordFile(file);
  EXPECT_EQ(ReadFile(dir / "a.dap"), old);
}

// The layout checked here has 20 four-byte masks from offset 0 (question 19 at 76), 20 four-byte
// points from offset 80 (question 19 at 156), 20 one-byte rules from offset 160 and 20 one-byte
// areas from offset 180 (question 19 at 199).
TEST(KeyRecordLayout, LittleEndianAtFixedOffsetsWithSignedBytes) {
  KeyRecord record;
  record[0] = {3, 250, kRuleOr, 5};
  record[19] = {31, -50, kRuleAll, -1};
  std::array<std::uint8_t, kKeyRecordSize> bytes{};
  EncodeKeyRecord(record, bytes);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[76], 31);
  EXPECT_EQ(bytes[80], 250);
  EXPECT_EQ(bytes[81], 0);
  // -50 as a 32-bit little-endian integer
  EXPECT_EQ(bytes[156], 0xCE);
  EXPECT_EQ(bytes[159], 0xFF);
  EXPECT_EQ(bytes[160], kRuleOr);
  EXPECT_EQ(bytes[179], kRuleAll);
  EXPECT_EQ(bytes[180], 5);
  EXPECT_EQ(bytes[199], 0xFF);
  EXPECT_EQ(DecodeKeyRecord(bytes), record);
}

TEST(KeyRecordLayout, ValuesOutsideTheirRangesArePassedOnUnchecked) {
  std::array<std::uint8_t, kKeyRecordSize> bytes{};
  bytes[0] = 200;          // mask above 31
  bytes[160] = 9;          // rule code 9
  // A rule byte of 9 and a mask of 200 come back exactly as stored, with no range check in
  // between.
  bytes[180] = 0x80;       // area -128 after sign extension
  const KeyRecord record = DecodeKeyRecord(bytes);
  EXPECT_EQ(record[0].mask, 200);
  EXPECT_EQ(record[0].rule, 9);
  EXPECT_EQ(record[0].area, -128);
}

TEST(AnswerKeyFile, SubjectsRoundTripThroughTheirRecords) {
  TempDir dir;
  KeyRecord english;
  english[4] = {6, 400, kRuleAnd, 2};
  StoreSubject(dir / "a.dap", 2, english);

  const std::string bytes = ReadFile(dir / "a.dap");
  ASSERT_EQ(bytes.size(), 2600u);
  // Subject 2 is written to the second record, at offset 200; the mask of question index 4 sits 4
  // × 4 = 16 bytes further on.
  EXPECT_EQ(bytes[200 + 4 * 4], 6);  // record 2 starts at byte 200
  const Result<AnswerKey> read = ReadAnswerKey(dir / "a.dap");
  ASSERT_FALSE(read.error);
  EXPECT_EQ(read.value[1], english);
  EXPECT_EQ(read.value[0], KeyRecord{});
  // SubjectTotal sums the points in hundredths, so the single 400 counts for 4 points.
  EXPECT_EQ(SubjectTotal(read.value[1]), 400);
}

TEST(AnswerKeyFile, RecordMissingFromADamagedFileReadsAsEmptyAndNeverCrashes) {
  TempDir dir;
  KeyRecord korean;
  korean[0] = {1, 500, kRuleAnd, 1};
  StoreSubject(dir / "a.dap", 1, korean);
  // Cut the file inside record 2.
  std::filesystem::resize_file(dir / "a.dap", 250);

  // After the file is cut to 250 bytes, record 1 (bytes 0–199) is whole and record 2 holds only 50
  // bytes.
  RecordFile file(kKeyRecordSize);
  ASSERT_FALSE(OpenRecordFile(file, dir / "a.dap"));
  EXPECT_EQ(ReadKeyRecord(file, 1), korean);
  // The buffer now holds record 1; the record-level read of the short record 2 leaves it so.
  const std::vector<std::uint8_t> before = file.buffer;
  EXPECT_FALSE(ReadRecord(file, 2));
  EXPECT_EQ(file.buffer, before);
  // Record 13 is the last slot and lies wholly beyond the cut, so it also reads as false.
  EXPECT_FALSE(ReadRecord(file, 13));
  // The key-level read shows the missing subject as empty, not as subject 1.
  EXPECT_EQ(ReadKeyRecord(file, 2), KeyRecord{});
  CloseRecordFile(file);
}

TEST(RecordFile, ClosedOrFailedFileReadsAndWritesNothing) {
  TempDir dir;
  RecordFile file(kKeyRecordSize);
  EXPECT_FALSE(ReadRecord(file, 1));
  EXPECT_EQ(WriteRecord(file, 1).code, ErrorCode::kCannotWrite);
  EXPECT_EQ(AppendRecord(file).code, ErrorCode::kCannotWrite);

  // Opening fails because the folder is missing, and the failed open does not create that folder.
  const Error failure = OpenRecordFile(file, dir / "missing-folder" / "a.dap");
  EXPECT_EQ(failure.code, ErrorCode::kCannotOpen);
  EXPECT_EQ(failure.where, (dir / "missing-folder" / "a.dap").string());
  EXPECT_FALSE(failure.detail.empty()) << "the system's reason";
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(WriteRecord(file, 1).code, ErrorCode::kCannotWrite);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing-folder"));

  // A folder where the file should be: EnsureAnswerKeyFile reports and writes nothing.
  std::filesystem::create_directory(dir / "b.dap");
  // A true result here is the returned error, which carries the failure code.
  EXPECT_TRUE(EnsureAnswerKeyFile(file, dir / "b.dap"));
  EXPECT_FALSE(file.is_open());
}

TEST(RecordFile, OpenFailureMessagesNameTheFile) {
  const Error failure = MakeError(ErrorCode::kCannotOpen, "/x/기말.dap", "Permission denied");
  EXPECT_EQ(OpenFailureNotice(failure),
            "/x/기말.dap 파일 열기 실패\n\n1. 해당 파일이 있는지 확인\n\n"
            "2. 해당 파일의 등록정보(속성)에 '읽기전용' 항목이 체크되어 있다면 해제\n\n");
  EXPECT_EQ(OpenFailureStop(failure), "/x/기말.dap 파일을 열 수 없습니다. 프로그램을 종료하시고 연락바랍니다");
}

TEST(AnswerKeyFile, ReadersDoNotCreateAMissingFile) {
  TempDir dir;
  const Result<AnswerKey> read = ReadAnswerKey(dir / "none.dap");
  EXPECT_EQ(read.error.code, ErrorCode::kCannotOpen);
  EXPECT_FALSE(std::filesystem::exists(dir / "none.dap"));
}

TEST(KeyRecord, OptionCountLooksAtTheFiveOptionsOnly) {
  EXPECT_EQ(OptionCount(0), 0);
  EXPECT_EQ(OptionCount(3), 2);
  EXPECT_EQ(OptionCount(31), 5);
  // 32 | 1 sets a bit above the five options, so only option 1 is counted.
  EXPECT_EQ(OptionCount(32 | 1), 1);
}

}  // namespace
}  // namespace dapan::answerkey
