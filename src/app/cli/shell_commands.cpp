// Commands about the exam workspace itself.
#include <ostream>

#include "app/cli/command.h"
#include "base/files.h"

namespace dapan::cli {
namespace {

// Takes no arguments; prints the paths from ctx.workspace one per line and returns kExitOk once
// the arguments are accepted.
int ShowWorkspace(Context& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) {
    ctx.err << "usage: dapan-cli workspace\n";
    return kExitUsage;
  }
  const ExamWorkspace& w = ctx.workspace;
  // Adds " (none)" to a file's line when FileExistsReadable is false for it; the two folders are
  // printed without such a check.
  auto file_line = [&](const char* label, const std::filesystem::path& path) {
    ctx.out << label << path.string() << (FileExistsReadable(path) ? "" : " (none)") << "\n";
  };
  ctx.out << "program directory: " << w.program_dir.string() << "\n"
          << "exam name: " << w.exam_name << "\n"
          << "exam round: " << w.exam_round << "\n";
  file_line("answer key: ", w.answer_key_file);
  file_line("sheet table: ", w.table_file);
  file_line("sheet index: ", w.index_file);
  ctx.out << "sheet images: " << w.sheet_image_folder.string() << "\n"
          << "report cards: " << w.report_card_folder.string() << "\n";
  return kExitOk;
}

const RegisterCommand kWorkspace({"workspace", "workspace",
                                  "show the exam's files and folders and which of them exist", ShowWorkspace});

}  // namespace
}  // namespace dapan::cli
