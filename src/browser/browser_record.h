#pragma once
// One stored sheet as the records browser shows it and the stored record editor changes it:
// the ten texts of the record (UTF-8, trailing blanks removed), the 60 answer strings and the
// image name. The table holds code-page-949 bytes and two-digit option masks; this is the only
// place that converts between the two forms for the browser.
#include <array>
#include <string>
#include <string_view>

namespace dapan::sheettable {
class SheetTable;
}

namespace dapan::browser {

inline constexpr int kSubjects = 3;
inline constexpr int kQuestions = 20;
// The ten texts in grid order: HAKGWA, HAK, SUHOM, UNGSI, CHUL, SEX, CITY, DONG1, DONG2, NAME.
inline constexpr int kTextCount = 10;
enum TextIndex : int { kDepartmentText = 0, kStudentNumberText = 2, kSubjectsText = 3, kNameText = 9 };

struct BrowserRecord {
  std::array<std::string, kTextCount> texts;
  std::array<std::array<std::string, kQuestions>, kSubjects> answers;  // [subject][question]
  std::string image_name;
  // HAKGWA exactly as stored (full width, blanks kept): with SUHOM it makes the record's key.
  std::string stored_department;

  bool operator==(const BrowserRecord&) const = default;
};

// The table field a text index stands for (texts 0-8 are fields 1-9, text 9 is NAME).
int FieldOfText(int text_index);

// The department code of a department list item ("07.물리학과" → 7, the empty item → 0).
int DepartmentCodeOfItem(std::string_view item);

// Records whose HAKGWA does not read as a non-zero number belong to no department: they are
// never listed and never deleted by department.
bool HasDepartment(std::string_view hakgwa);
// Does the record belong to department code (code 0: to any department)?
bool InDepartment(std::string_view hakgwa, int code);

// The current record of the table.
BrowserRecord ReadBrowserRecord(const sheettable::SheetTable& table);

// Assigns fields 1-9, NAME and OX1-OX3 of the current record (not IMAGE1); each text is cut to
// its field's width by the table. The caller flushes.
void AssignBrowserRecord(sheettable::SheetTable& table, const BrowserRecord& record);

// The OX field of one subject: 20 two-digit option masks, question 1 first ("05" for "13").
std::string ResponseField(const std::array<std::string, kQuestions>& answers);
// The answer strings of an OX field (two characters per question, a mask each).
std::array<std::string, kQuestions> AnswersOfResponseField(std::string_view field);

// The normal form of a typed answer: only the options 1-5, ascending, once each ("31" → "13").
std::string NormalAnswer(std::string_view typed);

}  // namespace dapan::browser
