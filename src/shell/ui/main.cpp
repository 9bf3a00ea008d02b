// Program entry: the program directory is the executable's own; no arguments are read.
#include <exception>

#include "shell/exam_workspace.h"
#include "shell/settings_file.h"
#include "shell/ui/dapan_application.h"
#include "shell/ui/message_box.h"
#include "shell/ui/tform_menu.h"

int main(int argc, char** argv) {
  const std::filesystem::path executable = dapan::RunningExecutable();
  const std::filesystem::path program_dir = executable.parent_path();
  // Created outside the try, so the application object still exists when the handler calls
  // ShowError.
  dapan::ui::DapanApplication app(argc, argv);
  try {
    dapan::ui::TFormMenu menu(program_dir, dapan::SettingsFile::ForExecutable(program_dir, executable));
    menu.show();
    // The event loop's result is the exit code; an exception from building the menu or from the
    // loop gives 1 after its message is shown.
    return app.exec();
  } catch (const std::exception& e) {
    dapan::ui::ShowError(nullptr, e.what());
    return 1;
  }
}
