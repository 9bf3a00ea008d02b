#pragma once
// The demo exam: an institution's base data, an answer key and a stack of answer sheets, made
// up from fixed seeds so that every build gives the same workspace. Nothing here touches the
// disk; demo_workspace.h writes it.
//
// The sheets come per department, as an operator reads them: the reading window checks each
// sheet against the department selected there, so every department's stack is a folder of its
// own. Most sheets are clean; a few carry the faults the reading dialogs are there for.
#include <array>
#include <string>
#include <vector>

#include "answerkey/answer_key.h"
#include "basedata/base_data.h"
#include "recognition/decoded_sheet.h"
#include "recognition/sheet_renderer.h"

namespace dapan::demo {

inline constexpr std::string_view kExamName = "모의고사";
inline constexpr int kExamRound = 1;  // "2차시험": the report cards show the earlier scores
inline constexpr std::string_view kScanFolder = "스캔";

// What reading a sheet with the department of its folder selected, every subject ticked and
// every check on, at the default recognition settings, should come to.
enum class SheetFault {
  kNone,                  // stored
  kDoubleMark,            // two options where the key has one: "1_7번(24)"
  kDepartmentMismatch,    // the examinee marked another department: "학과코드틀림"
  kNotOnRoster,           // a student number the roster lacks: "등록된 학과 학번이 아닙니다."
  kDuplicate,             // a second scan of a sheet already stored: "이미 리딩 한 답안지입니다."
  kMissingTimingMark,     // 28 timing marks: rejected
  kBlueInk,               // too light at the default sensitivity: every answer reads blank
};

struct DemoDepartment {
  int code = 0;
  std::string name;
  int group = 0;
};

struct DemoSheet {
  int department = 0;         // the department whose stack holds it (its folder)
  std::string file;           // "001.jpg", in the department's folder
  SheetFault fault = SheetFault::kNone;
  recognition::DecodedSheet content;  // what is marked on the paper
  recognition::RenderOptions options;
};

struct DemoExam {
  std::vector<DemoDepartment> departments;  // codes 1, 2, 3, ... in order
  double threshold = 0;                     // points
  // [subject][block: areas 1-5, then the whole subject][level A-F]
  std::array<std::array<std::array<std::string, 6>, 6>, 3> comments;
  std::vector<basedata::RosterEntry> roster;
  std::vector<basedata::PreviousScores> previous;
  answerkey::AnswerKey key{};
  std::vector<DemoSheet> sheets;  // in folder order, each folder's files in name order
  int pdf_department = 0;         // the department whose stack is also given as one PDF file

  // "01_국어국문학과": the folder of a department's stack under the scan folder.
  std::string FolderName(int department) const;
  // "01_국어국문학과.pdf", beside the folders.
  std::string PdfName() const;
};

// The demo exam, the same on every call.
DemoExam MakeDemoExam();

}  // namespace dapan::demo
