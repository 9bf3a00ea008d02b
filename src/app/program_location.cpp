/*
 * Works out, from the executable's path, where the shipped blank templates are read from and which
 * folder holds the program's working files. FindTemplateDir tries candidate folders in a fixed
 * order and keeps the first that holds the results blank. ChooseProgramDirectory picks the --dir
 * folder, else the executable's own folder, else one under home. PrepareProgramDirectory then
 * creates the chosen folder and fills in missing blanks from the templates folder.
 * InstalledDataDir's `<prefix>/bin` to `<prefix>/share/dapan` mapping is shared by the installed
 * check and the template search.
 */
#include "app/program_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace dapan::app {
namespace fs = std::filesystem;

namespace {

bool HoldsTemplates(const fs::path& folder) {
  std::error_code ec;
  // Only this one blank is probed, so a folder holding the other blanks but not this one is passed
  // over. The error code keeps an unreadable path from throwing; such a path counts as absent.
  return !folder.empty() && fs::is_regular_file(folder / "채점결과_blank.xlsx", ec);
}

fs::path TemplatePathBeside(const fs::path& executable) {
  std::ifstream in(executable.parent_path() / kTemplatePathFile);
  std::string line;
  // A missing file or an empty file yields an empty path, which HoldsTemplates rejects.
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  // Trailing CR and spaces are already stripped, so a line ending in CRLF still names the folder.
  return fs::path(line);
}

fs::path InstalledDataDir(const fs::path& executable) {
  const fs::path bin = executable.parent_path();
  // Example: /usr/local/bin/dapan gives /usr/local/share/dapan; /opt/dapan/dapan gives empty,
  // because its folder is not named bin.
  if (bin.filename() != "bin") return {};
  return bin.parent_path() / "share" / "dapan";
}

}  // namespace

bool IsInstalledExecutable(const fs::path& executable) {
  const fs::path data = InstalledDataDir(executable);
  std::error_code ec;
  return !data.empty() && fs::is_directory(data, ec);
}

fs::path FindTemplateDir(const fs::path& executable) {
  std::vector<fs::path> candidates{executable.parent_path() / "templates"};
  if (const fs::path data = InstalledDataDir(executable); !data.empty()) candidates.push_back(data / "templates");
  // This candidate is pushed even when empty; HoldsTemplates skips it.
  candidates.push_back(TemplatePathBeside(executable));
  for (const fs::path& candidate : candidates) {
    if (HoldsTemplates(candidate)) return candidate;
  }
  return {};
}

// X_OK is required too, because creating a file in a directory also needs search permission.
bool FolderWritable(const fs::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

fs::path HomeFolder() {
  // An empty HOME is treated like an unset one.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return fs::path(home);
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return fs::path(entry->pw_dir);
  }
  return fs::current_path();
}

fs::path ChooseProgramDirectory(const ProgramDirectoryChoice& choice) {
  if (choice.dir_option) return *choice.dir_option;
  const fs::path beside = choice.executable.parent_path();
  // A default-constructed std::function tests false, so FolderWritable is used in that case.
  const auto& writable = choice.writable ? choice.writable : FolderWritable;
  if (writable(beside) && !IsInstalledExecutable(choice.executable)) return beside;
  return choice.home / kUserProgramFolder;
}

std::optional<std::string> PrepareProgramDirectory(const fs::path& program_dir, const fs::path& template_dir) {
  std::error_code ec;
  // The error is ignored; the check below decides, and a folder that already exists passes it.
  fs::create_directories(program_dir, ec);
  if (!fs::is_directory(program_dir)) return program_dir.string() + " 폴더를 만들 수 없습니다";
  if (template_dir.empty()) return std::nullopt;
  for (const char* name : kBlankTemplateNames) {
    const fs::path target = program_dir / name;
    // Existing files are left alone so the user's edits survive. A blank absent from the templates
    // folder is skipped without an error.
    if (fs::exists(target, ec) || !fs::exists(template_dir / name, ec)) continue;
    if (!fs::copy_file(template_dir / name, target, fs::copy_options::skip_existing, ec) || ec) {
      return target.string() + " 파일을 복사할 수 없습니다";
    }
  }
  return std::nullopt;
}

}  // namespace dapan::app
