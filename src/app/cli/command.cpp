/*
 * Keeps the commands that static RegisterCommand objects add in one list sorted by name, which
 * Commands hands out, and loads the base data for a command while telling any load error.
 */
#include "app/cli/command.h"

#include <algorithm>
#include <ostream>

namespace dapan::cli {
namespace {

// A function-local static is constructed on first use, so RegisterCommand objects in other files
// can add to it during static initialisation whatever order those files are initialised in.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

}  // namespace

const std::vector<Command>& Commands() { return Registry(); }

RegisterCommand::RegisterCommand(Command command) {
  auto& commands = Registry();
  // Inserting at the lower bound keeps the list sorted by name; a second command with the same
  // name goes in front of the first.
  const auto at = std::lower_bound(commands.begin(), commands.end(), command.name,
                                   [](const Command& c, const std::string& name) { return c.name < name; });
  commands.insert(at, std::move(command));
}

basedata::BaseData LoadBaseDataTelling(Context& ctx) {
  Result<basedata::BaseData> loaded = basedata::LoadBaseData(ctx.program_dir);
  if (loaded.error) ctx.err << "dapan-cli: " << loaded.error.Text() << "\n";
  // The value is returned even after an error, so the command goes on with whatever LoadBaseData
  // left in it.
  return std::move(loaded.value);
}

}  // namespace dapan::cli
