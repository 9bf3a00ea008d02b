#pragma once
// Data recovery: rebuilds the exam's answer-sheet table and its index from its own records.
// Every record is first written to the recovery text file "Temp.txt" in the program directory
// (one line per record in stored order, each field without trailing blanks followed by "^",
// CRLF line ends, code-page-949 bytes); then the table and index are created anew and one
// record is appended per line. Records marked deleted are left out.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/exam_workspace.h"

namespace dapan {
class Prompter;
}

namespace dapan::recovery {

inline constexpr std::string_view kRecoveryFileName = "Temp.txt";

struct RecoveryResult {
  bool dumped = false;       // the text file holds every record
  bool rebuilt = false;      // the table and index were made anew
  std::size_t written = 0;   // records written to the text file
  std::size_t appended = 0;  // lines appended to the new table
};

// Writes the table of the workspace to program_dir/Temp.txt and rebuilds the table from it,
// reporting through three notices ("%d건 Text 변환완료", "복구작업을 시작합니다.",
// "%d건 복구 완료"). When the table cannot be opened or the text file cannot be written
// completely, an error is shown and the table and index are left as they are.
RecoveryResult RecoverTable(const ExamWorkspace& workspace, Prompter& prompter);

}  // namespace dapan::recovery
