// Program entry. The program directory is the executable's own folder for a portable copy; an
// installed program keeps its exams in `dapan --dir DIR` or `~/답안`.
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

#include "app/program_location.h"
#include "app/ui/dapan_application.h"
#include "app/ui/tform_menu.h"
#include "base/exam_workspace.h"
#include "base/settings_file.h"
#include "dapan_version.h"
#include "widgets/message_box.h"

namespace {

constexpr const char* kUsage =
    "usage: dapan [--dir DIR]\n\n"
    "  --dir DIR    program directory holding the settings, base data, templates and exams\n"
    "               (default: the program's own folder when it may be written there and it is\n"
    "               not installed, else ~/답안)\n"
    "  --version    print the version\n";

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::filesystem::path> dir_option;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "dapan " << dapan::kVersion << "\n";
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kUsage;
      return 0;
    }
    if (std::strcmp(argv[i], "--dir") == 0) {
      if (i + 1 >= argc) {
        std::cerr << "dapan: --dir needs a folder\n" << kUsage;
        return 2;
      }
      dir_option = argv[++i];
    }
  }

  const std::filesystem::path executable = dapan::RunningExecutable();
  dapan::ui::DapanApplication app(argc, argv);
  const std::filesystem::path program_dir = dapan::app::ChooseProgramDirectory(
      {.executable = executable, .dir_option = dir_option, .home = dapan::app::HomeFolder(), .writable = {}});
  // A folder of the user's is made ready on first start; a portable copy's own folder is left as it is.
  if (program_dir != executable.parent_path()) {
    if (const auto problem = dapan::app::PrepareProgramDirectory(program_dir, dapan::app::FindTemplateDir(executable))) {
      dapan::ui::ShowError(nullptr, *problem);
      return 1;
    }
  }
  try {
    dapan::ui::TFormMenu menu(program_dir, dapan::SettingsFile::ForExecutable(program_dir, executable));
    menu.show();
    return app.exec();
  } catch (const std::exception& e) {
    dapan::ui::ShowError(nullptr, e.what());
    return 1;
  }
}
