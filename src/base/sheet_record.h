#pragma once
// One answer sheet as the whole program knows it: the sheet record's 17 fields by number and
// name, the texts recognition decodes, the operator corrects, the browser shows and scoring
// reads, and the encodings they all share (answer strings, the OX response texts, the subject
// mask, the record key). Texts here are UTF-8; the table's code-page-949 bytes are converted by
// sheettable/table_record.h.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace dapan {

// An exam: three subjects (국어, 영어, 수학) of 20 questions with five options.
inline constexpr int kSubjectCount = 3;
inline constexpr int kQuestionCount = 20;
inline constexpr int kOptionCount = 5;
// The subjects' names as the windows, the cards and the command line say them.
inline constexpr const char* kSubjectWords[kSubjectCount] = {"국어", "영어", "수학"};

// Department codes are written with two digits (HAKGWA is two characters wide), so no sheet can
// name a department above 99: scoring, statistics and the lists of departments stop there.
inline constexpr int kMaxDepartments = 99;

// ---- Answers: option masks and their texts ----

// Option mask of an answer text: bit i is set when the text contains the digit '1' + i
// anywhere (i = 0..4). Other characters, the order and repetitions are ignored: "21" → 3,
// "1a6" → 1, "0" → 0.
int MaskFromAnswer(std::string_view answer);

// The answer string of a mask: digits of the set bits 0..4 in ascending order; mask 0 gives
// the empty text; bits above 4 are ignored. At most 5 characters.
std::string AnswerFromMask(int mask);

// The normal form of a typed answer: only the options 1-5, ascending, once each ("31" → "13").
std::string NormalAnswer(std::string_view typed);

// The answers of one subject: answers[q] are the marked options of question q + 1 as ascending
// digits ("" for none).
using SubjectAnswers = std::array<std::string, kQuestionCount>;

// The OX response text of one subject, as OX1..OX3 hold it: question 1 first, each question's
// option mask as two decimal digits ("05" for "13"), 40 characters.
inline constexpr std::size_t kResponseLength = 2 * kQuestionCount;
std::string ResponseText(const SubjectAnswers& answers);
// The option masks of a response text: the decimal value of each question's two characters (a
// missing or non-numeric pair reads 0). Values are taken as written, bits above option 5 too.
std::array<int, kQuestionCount> ResponseMasks(std::string_view response);
// The answer strings of a response text (AnswerFromMask of ResponseMasks).
SubjectAnswers ResponseAnswers(std::string_view response);

// ---- Subjects taken: the mask in UNGSI ----

// Subject s (0 국어, 1 영어, 2 수학) is bit 1 << s of the mask: 1 + 2 + 4 = 7 is all three.
inline constexpr int kAllSubjectsMask = (1 << kSubjectCount) - 1;
constexpr int SubjectBit(int subject) { return 1 << subject; }
constexpr bool TakesSubject(int mask, int subject) { return (mask & SubjectBit(subject)) != 0; }
// The mask of three ticks, 국어 first.
constexpr int SubjectMask(const std::array<bool, kSubjectCount>& taken) {
  int mask = 0;
  for (int s = 0; s < kSubjectCount; ++s) {
    if (taken[static_cast<std::size_t>(s)]) mask |= SubjectBit(s);
  }
  return mask;
}

// ---- The record ----

// Fields by number (1-based), in the table's order.
enum SheetField : int {
  kHakgwa = 1,  // department code, two digits
  kHak,         // grade
  kSuhom,       // student number, up to 10 characters
  kUngsi,       // subjects taken: the subject mask as one digit
  kChul,        // school origin
  kSex,
  kCity,    // residence: not on the sheet, one blank
  kDong1,   // consent 1
  kDong2,   // consent 2
  kOx1,     // responses, subject 1: 20 two-digit option masks
  kOx2,
  kOx3,
  kImage1,  // sheet image base name
  kName,    // examinee name
  kJum1,    // reserved, kept blank (recovery carries them over)
  kJum2,
  kJum3,
};
inline constexpr int kSheetFieldCount = 17;

struct SheetFieldDefinition {
  std::string_view name;
  std::size_t width;  // code-page-949 bytes
};

inline constexpr std::array<SheetFieldDefinition, kSheetFieldCount> kSheetFields = {{
    {"HAKGWA", 2}, {"HAK", 2},   {"SUHOM", 10}, {"UNGSI", 1},  {"CHUL", 1},   {"SEX", 1},
    {"CITY", 1},   {"DONG1", 1}, {"DONG2", 1},  {"OX1", 40},   {"OX2", 40},   {"OX3", 40},
    {"IMAGE1", 50}, {"NAME", 20}, {"JUM1", 6},   {"JUM2", 6},   {"JUM3", 6},
}};

// Width of field n (1-17); 0 for any other number.
constexpr std::size_t FieldWidth(int field) {
  return field >= 1 && field <= kSheetFieldCount ? kSheetFields[static_cast<std::size_t>(field - 1)].width : 0;
}

// The ten texts of a record in the order the grids show them: HAKGWA … DONG2, then NAME.
inline constexpr int kRecordTextCount = 10;
inline constexpr std::array<SheetField, kRecordTextCount> kRecordTextFields = {
    kHakgwa, kHak, kSuhom, kUngsi, kChul, kSex, kCity, kDong1, kDong2, kName};

// One sheet: its texts without trailing blanks, the 60 answer strings and the image name. A new
// record is a sheet with nothing marked. JUM1-JUM3 are not carried: nothing reads them, and a
// new record leaves them blank.
struct SheetRecord {
  std::string hakgwa = "  ";  // department, two digits ("05"); " " unmarked, "*" doubly marked
  std::string hak = " ";      // grade, one digit
  std::string suhom;          // student number, up to 10 characters
  std::string ungsi = "0";    // subjects taken: the subject mask as one digit "0".."7"
  std::string chul = " ";     // school origin "1".."3"
  std::string sex = " ";      // "1", "2"
  std::string city = " ";     // not on the sheet: one blank
  std::string dong1 = " ";    // consents "1", "2"
  std::string dong2 = " ";
  std::string name;           // from the roster or the operator; may be empty
  std::array<SubjectAnswers, kSubjectCount> answers;  // [subject][question]
  std::string image1;  // the image file's name without ".jpg"; empty until stored

  // The text of one of the ten text fields or IMAGE1 (field numbers as above); nullptr for
  // the OX and JUM fields.
  std::string* Text(int field);
  const std::string* Text(int field) const;

  // UNGSI read as a number (the subject mask when it is one digit 0-7).
  int SubjectsTaken() const;

  bool operator==(const SheetRecord&) const = default;
};

// The program's record key: the department as two digits, then the student number without
// trailing blanks ("05" + "1234567"). The table's TAG_HAKBUN key pads a shorter number with
// blanks; the roster's keys are made the same way.
std::string RecordKey(int department, std::string_view student_number);

}  // namespace dapan
