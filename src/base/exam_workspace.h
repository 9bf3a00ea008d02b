#pragma once
// The exam being worked on and every file and folder derived from its name. All of them lie in
// the program directory: the exam base path is the program directory followed by the exam name.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dapan {

// Exam rounds as the main menu lists them.
inline constexpr std::string_view kExamRoundNames[] = {"1차시험", "2차시험"};

// Longest exam name, in code-page-949 bytes.
inline constexpr std::size_t kExamNameMaxBytes = 60;

struct ExamWorkspace {
  std::filesystem::path program_dir;
  std::string exam_name;  // UTF-8
  int exam_round = 0;     // 0 = "1차시험", 1 = "2차시험", -1 = none selected

  std::filesystem::path answer_key_file;     // <name>.dap
  std::filesystem::path table_file;          // <name>.dbf
  std::filesystem::path index_file;          // <name>.cdx
  std::filesystem::path sheet_image_folder;  // <name>_답안지/
  std::filesystem::path report_card_folder;  // <name>_성적표/
};

// Why an exam name cannot be used, or nullopt when it can. Names that would put the exam's
// files outside the program directory ("/" or NUL inside, "." or "..") are refused, and so are
// names longer than 60 bytes or with characters code page 949 lacks (the table and the
// report cards store the name in that code page).
std::optional<std::string> ExamNameProblem(std::string_view name);

// The workspace for a name (not checked here) and round.
ExamWorkspace FormExamWorkspace(const std::filesystem::path& program_dir, std::string_view name,
                                int round);

// Creates the sheet image and report-card folders where missing (one level each; failures are
// left to the first file operation that needs them).
void CreateExamFolders(const ExamWorkspace& workspace);

// "%s - dedaravi[학번10자리] - 2019.03.08a"
std::string WindowTitle(std::string_view exam_name);

// The directory of the running executable and its path.
std::filesystem::path RunningExecutable();

}  // namespace dapan
