/*
 * Checks exam names, derives each exam file and folder path by adding a suffix to the name inside
 * the program directory, creates the two folders and builds the window title; callers check the
 * name before forming paths from it.
 */
#include "base/exam_workspace.h"

#include <system_error>

#include "base/cp949.h"

namespace dapan {

std::optional<std::string> ExamNameProblem(std::string_view name) {
  if (name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return "시험 파일명으로 쓸 수 없는 이름입니다.\n"
           "'/' 문자가 들어 있거나 '.', '..' 인 이름은 프로그램 폴더 밖을 가리킵니다.";
  }
  if (!cp949::CanEncode(name)) {
    return "시험 파일명에 쓸 수 없는 문자가 들어 있습니다. 한글과 영숫자로 입력하세요.";
  }
  // The length counts code-page-949 bytes, the form the name is stored in, not its UTF-8 bytes.
  if (cp949::ByteLength(name) > kExamNameMaxBytes) {
    return "시험 파일명은 최대 60바이트(한글 30자)까지 입력할 수 있습니다.";
  }
  return std::nullopt;
}

ExamWorkspace FormExamWorkspace(const std::filesystem::path& program_dir, std::string_view name,
                                int round) {
  ExamWorkspace w;
  w.program_dir = program_dir;
  w.exam_name = std::string(name);
  w.exam_round = round;
  const std::string base(name);
  w.answer_key_file = program_dir / (base + ".dap");
  w.table_file = program_dir / (base + ".dbf");
  w.index_file = program_dir / (base + ".cdx");
  w.sheet_image_folder = program_dir / (base + "_답안지");
  w.report_card_folder = program_dir / (base + "_성적표");
  return w;
}

void CreateExamFolders(const ExamWorkspace& workspace) {
  std::error_code ec;
  for (const auto& folder : {workspace.sheet_image_folder, workspace.report_card_folder}) {
    // Errors go to ec and are dropped; only one folder level is made.
    if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directory(folder, ec);
  }
}

std::string WindowTitle(std::string_view exam_name) {
  return std::string(exam_name) + " - dedaravi[학번10자리] - 2019.03.08a";
}

std::filesystem::path RunningExecutable() {
  std::error_code ec;
  // On failure ec is set and the path comes back empty.
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

}  // namespace dapan
