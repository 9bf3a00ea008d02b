#pragma once
// The base data workbook "기초자료.xlsx" beside the executable: departments, the score threshold,
// the report-card comment texts, the earlier scores (loaded once, when the main menu is first
// shown) and the name roster (loaded by the reading window each time it opens). The program
// never writes the workbook. Sheets are taken by position: 1 departments, 2 threshold, 3 name
// roster, 4 comment grid, 5 previous scores.
//
// Texts are UTF-8; their limits count bytes in code page 949 (the table's encoding) and are cut
// on character boundaries.
#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/sheet_record.h"

namespace dapan::basedata {

inline constexpr std::string_view kBaseDataFileName = "기초자료.xlsx";

struct Department {
  std::string label;  // "%02d. %s" of code and name, e.g. "07. 물리학과"; empty for entry 0
  int group = 0;      // departments with the same non-zero group are gathered in scoring
};

struct PreviousScores {
  std::string student_number;           // blanks removed; at most 19 bytes
  std::array<std::string, kSubjectCount> scores;  // subjects 1–3, blanks removed; at most 9 bytes each
};

struct BaseData {
  // Departments taken from the first sheet: one more than the highest code a sheet can carry
  // (kMaxDepartments, two digits). The 100th entry has always been read and listed, but no sheet
  // can name it, and scoring stops at kMaxDepartments.
  static constexpr int kDepartmentRows = kMaxDepartments + 1;
  static constexpr std::size_t kDepartmentBytes = 99;
  static constexpr std::size_t kCommentBytes = 499;
  static constexpr std::size_t kStudentNumberBytes = 19;
  static constexpr std::size_t kScoreBytes = 9;
  static constexpr int kMaxPreviousRows = 10000;
  static constexpr int kCommentBlocks = 6;  // areas 1–5, then the subject as a whole
  static constexpr int kLevels = 6;         // grade letters A–F

  // Entry 0 is the empty label; departments are entries 1 … DepartmentCount() in sheet order.
  std::vector<Department> departments{Department{}};
  double threshold = 0;  // points, decimals allowed; 0 when not loaded
  // [subject 0–2][block 0–5][level 0–5]; empty where the sheet has no text.
  std::array<std::array<std::array<std::string, kLevels>, kCommentBlocks>, kSubjectCount> comments;
  std::vector<PreviousScores> previous;  // in row order, headings and blank rows included

  int DepartmentCount() const { return static_cast<int>(departments.size()) - 1; }
  // Entries 0 … count with every blank removed, the items of the department lists
  // ("" first, then "07.물리학과", ...).
  std::vector<std::string> DepartmentListItems() const;
  // The first previous-score row whose student number equals the text exactly; nullptr if none.
  const PreviousScores* FindPrevious(std::string_view student_number) const;
};

// Loads program_dir / "기초자료.xlsx". The tables not reached stay empty. A missing workbook or
// a missing sheet is no error (an institution may leave them out); a workbook that is there but
// cannot be read (locked, damaged, not a workbook) is: the error (BaseDataError) says so, for
// the caller to tell the operator once, and every table stays empty.
Result<BaseData> LoadBaseData(const std::filesystem::path& program_dir);
// Same from a given workbook file.
Result<BaseData> LoadBaseDataFile(const std::filesystem::path& workbook);

// One row of the name roster (third sheet).
struct RosterEntry {
  int department = 0;          // column A as a number (a text cell reads as 0)
  std::string student_number;  // column B: text without blanks, or the digits of a number
  std::string name;            // column C: the first 20 bytes, trailing blanks removed

  // The record key: the department as two digits, then the student number ("052019001234").
  std::string Key() const;
};

// The name roster of program_dir / "기초자료.xlsx"; rows whose department is 0 are skipped.
// Empty when the workbook or the sheet is missing; the error as for LoadBaseData.
Result<std::vector<RosterEntry>> LoadNameRoster(const std::filesystem::path& program_dir);
Result<std::vector<RosterEntry>> LoadNameRosterFile(const std::filesystem::path& workbook);

}  // namespace dapan::basedata
