// dapan-cli [--dir DIR] [--exam NAME] COMMAND ...
// The same core as the program, without windows: for batch work, tests and benchmarks.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/command.h"
#include "base/exam_settings.h"
#include "dapan_version.h"

namespace {

void PrintHelp(std::ostream& out) {
  out << "usage: dapan-cli [--dir DIR] [--exam NAME] COMMAND ...\n\n"
         "  --dir DIR    program directory holding the exam files (default: the current directory)\n"
         "  --exam NAME  exam name (default: menu_Edit1 of DIR/dapan.ini, else \"1\")\n"
         "  --version    print the version\n\n"
         "commands:\n";
  for (const auto& command : dapan::cli::Commands()) {
    out << "  " << command.usage << "\n      " << command.summary << "\n";
  }
}

// --help (or -h) among a command's words, before a "--" that ends its options.
bool AsksForHelp(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (word == "--") return false;
    if (word == "--help" || word == "-h") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace dapan;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::filesystem::path dir = std::filesystem::current_path();
  std::optional<std::string> exam;

  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      PrintHelp(std::cout);
      return cli::kExitOk;
    }
    if (args[i] == "--version") {
      std::cout << "dapan-cli " << kVersion << "\n";
      return cli::kExitOk;
    }
    if ((args[i] == "--dir" || args[i] == "--exam") && i + 1 < args.size()) {
      if (args[i] == "--dir") dir = args[i + 1];
      else exam = args[i + 1];
      ++i;
      continue;
    }
    break;
  }
  if (i >= args.size() || args[i].starts_with("-")) {
    PrintHelp(std::cerr);
    return cli::kExitUsage;
  }

  const auto& commands = cli::Commands();
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const cli::Command& c) { return c.name == args[i]; });
  if (command == commands.end()) {
    std::cerr << "dapan-cli: unknown command '" << args[i] << "' (see --help)\n";
    return cli::kExitUsage;
  }
  const std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
  // Answered here for every command, before any of them reads its options or touches a file.
  if (AsksForHelp(rest)) {
    std::cout << "usage: dapan-cli " << command->usage << "\n      " << command->summary << "\n";
    return cli::kExitOk;
  }

  // The settings file is the program's own (dapan.ini), so both read the same exam.
  SettingsFile settings(dir / "dapan.ini");
  ExamChoice choice = ReadExamChoice(settings);
  if (exam) choice.name = *exam;
  if (const auto problem = ExamNameProblem(choice.name)) {
    std::cerr << "dapan-cli: " << *problem << "\n";
    return cli::kExitUsage;
  }
  cli::Context context{dir, settings, FormExamWorkspace(dir, choice.name, choice.round), std::cout, std::cerr};
  return command->run(context, rest);
}
