#pragma once
// The answer key of an exam: per subject and question the correct options (key mask), the points
// in hundredths, the judging rule and the content area. Stored in the exam's ".dap" file, one
// 200-byte record per subject (record n = subject n), 13 records in a new file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "answerkey/record_file.h"
#include "base/sheet_record.h"  // kSubjectCount, kQuestionCount, kOptionCount

namespace dapan::answerkey {

// The editor's subject list; item i is subject i + 1, stored in record i + 1.
inline constexpr std::array<std::string_view, kSubjectCount> kSubjectNames = {"1. 국어", "2. 영어", "3. 수학"};

// Rule codes: the position of the rule's text in the editor's list.
inline constexpr std::int8_t kRuleAnd = 0;  // exactly the key's options marked
inline constexpr std::int8_t kRuleOr = 1;   // something marked, all of it within the key
inline constexpr std::int8_t kRuleAll = 2;  // correct for everybody (a faulty question)
inline constexpr std::array<std::string_view, 3> kRuleNames = {"AND 연산", "OR 연산", "모두 맞음"};

// The three lines that explain the rules to the operator (the third ends with one blank).
inline constexpr std::array<std::string_view, 3> kRuleExplanation = {
    "AND 연산 => 정답과 똑같이 표기해야 맞음 (정답이 12 이면 12 표기한 학생만 맞음)",
    "OR 연산 => 정답에 포함되면 맞음 (정답이 12 이면 1 또는 2 또는 12 표기한 학생만 맞음)",
    "모두 맞음 => 무조건 해당 문항을 맞음으로 처리 (문제 출제가 잘못된 경우) ",
};

// Area codes 0-5: 0 = no area. Values read from the file are passed on unchecked.
inline constexpr int kAreaCount = 6;

inline constexpr std::size_t kKeyRecordSize = 200;
inline constexpr int kKeyFileRecordCount = 13;

struct KeyQuestion {
  std::int32_t mask = 0;    // bit i = option i + 1 is correct; 0 = no answer, not part of the exam
  std::int32_t points = 0;  // hundredths of a point; meaningful only when mask is not 0
  std::int8_t rule = kRuleAnd;
  std::int8_t area = 0;

  bool operator==(const KeyQuestion&) const = default;
};

// One subject; question q is element q - 1.
using KeyRecord = std::array<KeyQuestion, kQuestionCount>;

// One key per subject; subject s (from 1) is element s - 1.
using AnswerKey = std::array<KeyRecord, kSubjectCount>;

// The 200-byte little-endian layout: masks at 0, points at 80 (20 x int32 each), rule bytes at
// 160, area bytes at 180 (20 x int8 each). Both take at least kKeyRecordSize bytes.
KeyRecord DecodeKeyRecord(std::span<const std::uint8_t> bytes);
void EncodeKeyRecord(const KeyRecord& record, std::span<std::uint8_t> bytes);

// Number of options of a key mask (set bits 0-4).
int OptionCount(std::int32_t mask);

// The points of the questions that have an answer (mask above 0).
std::int64_t SubjectTotal(const KeyRecord& record);

// Makes sure the answer-key file exists (a new one holds 13 zero records) and leaves it open in
// file for reading and writing. The caller reads or writes its records and closes the file.
// The error is the open failure (kCannotOpen) or, for a new file, the write failure.
[[nodiscard]] Error EnsureAnswerKeyFile(RecordFile& file, const std::filesystem::path& key_file);

// Record subject (1-3) of the open file, decoded. The buffer is cleared first, so a record
// missing from a damaged (short) file reads as a subject without answers instead of keeping
// whatever the buffer held before.
KeyRecord ReadKeyRecord(RecordFile& file, int subject);

// Encodes the record into the buffer and writes it as record subject ("<file> 파일 저장 실패").
[[nodiscard]] Error WriteKeyRecord(RecordFile& file, int subject, const KeyRecord& record);

// What the readers (reading window, grading) need: the three subjects of an existing file.
// A missing file is a failure here and is not created.
// The error is an open failure (kCannotOpen; windows show it with OpenFailureNotice/Stop).
Result<AnswerKey> ReadAnswerKey(const std::filesystem::path& key_file);

}  // namespace dapan::answerkey
