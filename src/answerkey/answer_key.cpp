/*
 * Converts one subject's answer key between the 200-byte file record and a KeyRecord, and moves
 * such records through a RecordFile. DecodeKeyRecord and EncodeKeyRecord mirror each other field
 * for field, so a decoded record encodes back to the same bytes. ReadKeyRecord and WriteKeyRecord
 * both go through the file's one buffer, so each read replaces whatever an encode left there.
 * EnsureAnswerKeyFile has to come before them and the caller closes the file afterwards, whereas
 * ReadAnswerKey opens the file, reads every subject and closes it by itself.
 */
#include "answerkey/answer_key.h"

#include <algorithm>
#include <bit>

#include "base/files.h"

namespace dapan::answerkey {

namespace {

// Each block starts where the one before ends: 20 masks of 4 bytes fill 0-79, 20 points fill
// 80-159, 20 rule bytes fill 160-179 and 20 area bytes fill 180-199, which is exactly
// kKeyRecordSize.
constexpr std::size_t kMaskOffset = 0;
constexpr std::size_t kPointsOffset = 80;
constexpr std::size_t kRuleOffset = 160;
constexpr std::size_t kAreaOffset = 180;

std::int32_t GetInt32(std::span<const std::uint8_t> bytes, std::size_t at) {
  // The value is assembled byte by byte, so the order is little-endian on every host: bytes 0x10
  // 0x27 0x00 0x00 give 10000.
  const std::uint32_t u = std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
                          std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
  return static_cast<std::int32_t>(u);
}

void PutInt32(std::span<std::uint8_t> bytes, std::size_t at, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

}  // namespace

KeyRecord DecodeKeyRecord(std::span<const std::uint8_t> bytes) {
  KeyRecord record;
  // A short span gives default questions, all with mask 0, rather than reading past its end.
  if (bytes.size() < kKeyRecordSize) return record;
  for (std::size_t q = 0; q < kQuestionCount; ++q) {
    record[q].mask = GetInt32(bytes, kMaskOffset + 4 * q);
    record[q].points = GetInt32(bytes, kPointsOffset + 4 * q);
    record[q].rule = static_cast<std::int8_t>(bytes[kRuleOffset + q]);
    record[q].area = static_cast<std::int8_t>(bytes[kAreaOffset + q]);
  }
  return record;
}

void EncodeKeyRecord(const KeyRecord& record, std::span<std::uint8_t> bytes) {
  if (bytes.size() < kKeyRecordSize) return;
  for (std::size_t q = 0; q < kQuestionCount; ++q) {
    PutInt32(bytes, kMaskOffset + 4 * q, record[q].mask);
    PutInt32(bytes, kPointsOffset + 4 * q, record[q].points);
    bytes[kRuleOffset + q] = static_cast<std::uint8_t>(record[q].rule);
    bytes[kAreaOffset + q] = static_cast<std::uint8_t>(record[q].area);
  }
}

// Bits above 4 are ignored: mask 0x23 keeps 0x03 and gives 2.
int OptionCount(std::int32_t mask) { return std::popcount(static_cast<std::uint32_t>(mask) & 0x1Fu); }

std::int64_t SubjectTotal(const KeyRecord& record) {
  std::int64_t total = 0;
  for (const KeyQuestion& q : record) {
    // Questions with a negative mask count as unanswered too; masks 1 and 0 with points 250 and
    // 500 give 250.
    if (q.mask > 0) total += q.points;
  }
  return total;
}

Error EnsureAnswerKeyFile(RecordFile& file, const std::filesystem::path& key_file) {
  if (!FileExistsReadable(key_file)) {
    if (Error failure = OpenRecordFile(file, key_file)) return failure;
    // The buffer is zeroed so that every appended record decodes as a question without an answer.
    std::fill(file.buffer.begin(), file.buffer.end(), std::uint8_t{0});
    for (int i = 0; i < kKeyFileRecordCount; ++i) {
      if (Error failure = AppendRecord(file)) {
        CloseRecordFile(file);
        return failure;
      }
    }
    CloseRecordFile(file);
  }
  return OpenRecordFile(file, key_file);
}

KeyRecord ReadKeyRecord(RecordFile& file, int subject) {
  std::fill(file.buffer.begin(), file.buffer.end(), std::uint8_t{0});
  ReadRecord(file, subject);
  return DecodeKeyRecord(file.buffer);
}

Error WriteKeyRecord(RecordFile& file, int subject, const KeyRecord& record) {
  EncodeKeyRecord(record, file.buffer);
  return WriteRecord(file, subject);
}

Result<AnswerKey> ReadAnswerKey(const std::filesystem::path& key_file) {
  Result<AnswerKey> result;
  if (!FileExistsReadable(key_file)) {
    result.error = MakeError(ErrorCode::kCannotOpen, key_file.string(), key_file.string() + " 파일을 열 수 없습니다",
                             "No such file or directory");
    return result;
  }
  RecordFile file(kKeyRecordSize);
  if ((result.error = OpenRecordFile(file, key_file))) return result;
  // Record number s is read into element s - 1, so the record number and the subject number stay
  // the same.
  for (int s = 1; s <= kSubjectCount; ++s) result.value[static_cast<std::size_t>(s - 1)] = ReadKeyRecord(file, s);
  CloseRecordFile(file);
  return result;
}

}  // namespace dapan::answerkey
