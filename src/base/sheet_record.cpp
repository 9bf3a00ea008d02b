/*
 * Converts a question's answer between option digits, a bit mask and the two-digit decimal
 * response text, and maps field codes of a sheet record to its string members.
 */
#include "base/sheet_record.h"

#include <cstdio>

#include "base/text.h"

namespace dapan {

int MaskFromAnswer(std::string_view answer) {
  int mask = 0;
  for (const char c : answer) {
    // Each digit from 1 up to kOptionCount sets one bit, and other characters are dropped; with at
    // least three options, "31" and "133" both give mask 5.
    if (c >= '1' && c < '1' + kOptionCount) mask |= 1 << (c - '1');
  }
  return mask;
}

std::string AnswerFromMask(int mask) {
  std::string answer;
  for (int i = 0; i < kOptionCount; ++i) {
    if (mask & (1 << i)) answer += static_cast<char>('1' + i);
  }
  return answer;
}

// The round trip through the mask sorts the digits and removes repeats: "31" becomes "13".
std::string NormalAnswer(std::string_view typed) { return AnswerFromMask(MaskFromAnswer(typed)); }

std::string ResponseText(const SubjectAnswers& answers) {
  std::string text;
  text.reserve(kResponseLength);
  for (const std::string& answer : answers) {
    char pair[16];
    // Each mask becomes two zero-padded decimal digits, so mask 5 gives "05" and question q sits
    // at offset 2q.
    std::snprintf(pair, sizeof pair, "%02d", MaskFromAnswer(answer));
    text += pair;
  }
  return text;
}

std::array<int, kQuestionCount> ResponseMasks(std::string_view response) {
  std::array<int, kQuestionCount> masks{};
  for (int q = 0; q < kQuestionCount; ++q) {
    const std::size_t at = static_cast<std::size_t>(2 * q);
    // A response shorter than two characters per question leaves the missing masks at zero.
    if (at < response.size()) masks[static_cast<std::size_t>(q)] = static_cast<int>(ParseIntPrefix(response.substr(at), 2));
  }
  return masks;
}

SubjectAnswers ResponseAnswers(std::string_view response) {
  const std::array<int, kQuestionCount> masks = ResponseMasks(response);
  SubjectAnswers answers;
  for (std::size_t q = 0; q < masks.size(); ++q) answers[q] = AnswerFromMask(masks[q]);
  return answers;
}

std::string* SheetRecord::Text(int field) {
  return const_cast<std::string*>(static_cast<const SheetRecord&>(*this).Text(field));
}

const std::string* SheetRecord::Text(int field) const {
  switch (field) {
    case kHakgwa: return &hakgwa;
    case kHak: return &hak;
    case kSuhom: return &suhom;
    case kUngsi: return &ungsi;
    case kChul: return &chul;
    case kSex: return &sex;
    case kCity: return &city;
    case kDong1: return &dong1;
    case kDong2: return &dong2;
    case kImage1: return &image1;
    case kName: return &name;
    default: return nullptr;
  }
}

int SheetRecord::SubjectsTaken() const { return ParseInt(ungsi); }

std::string RecordKey(int department, std::string_view student_number) {
  char code[16];
  // The department is zero-padded to two digits ahead of the student number: 7 and "123" give
  // "07123".
  std::snprintf(code, sizeof code, "%02d", department);
  return code + std::string(TrimTrailingBlanks(student_number));
}

}  // namespace dapan
