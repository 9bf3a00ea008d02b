#pragma once
// dapan-cli commands. Each room adds its commands from its own file with a static
// RegisterCommand object; main() finds them by name.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "base/exam_workspace.h"
#include "base/settings_file.h"
#include "basedata/base_data.h"

namespace dapan::cli {

struct Context {
  std::filesystem::path program_dir;
  SettingsFile settings;
  ExamWorkspace workspace;  // formed from --exam or the settings file; folders not created
  std::ostream& out;
  std::ostream& err;
};

struct Command {
  std::string name;     // first word on the command line
  std::string usage;    // e.g. "table dump | table check"
  std::string summary;  // one line for --help
  // Receives the words after the command name; returns the exit code.
  std::function<int(Context&, const std::vector<std::string>&)> run;
};

const std::vector<Command>& Commands();

struct RegisterCommand {
  explicit RegisterCommand(Command command);
};

// The base data of the program directory; a workbook that is there but cannot be read is told
// once on the error stream and the command goes on without it, as the program does.
basedata::BaseData LoadBaseDataTelling(Context& ctx);

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

}  // namespace dapan::cli
