#pragma once
// Where the program finds what it ships (the blank templates) and where it keeps its exams (the
// program directory). A portable copy keeps everything beside the executable; an installed program
// keeps its exams in a folder of the user's.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace dapan::app {

// The blank workbooks the program ships; the program directory needs the two output templates,
// the base-data blank is there for the office to fill in.
inline constexpr const char* kBlankTemplateNames[] = {"기초자료_blank.xlsx", "성적표_blank.xlsx", "채점결과_blank.xlsx"};

// Written by the build beside its programs: one line naming the source tree's templates folder,
// so a program run from the build tree finds them without any path compiled in.
inline constexpr const char* kTemplatePathFile = "dapan-templates.path";

// The user's own program directory of an installed program (below the home folder).
inline constexpr const char* kUserProgramFolder = "답안";

// The blank templates folder for the executable, first of: `templates/` beside it (a portable copy),
// `<prefix>/share/dapan/templates` for `<prefix>/bin/<program>` (installed), the folder named in
// `dapan-templates.path` beside it (the build tree). Empty when no such folder exists.
std::filesystem::path FindTemplateDir(const std::filesystem::path& executable);

// True for `<prefix>/bin/<program>` with `<prefix>/share/dapan` present: an installed program,
// whose folder is never the program directory, even for a user who may write there.
bool IsInstalledExecutable(const std::filesystem::path& executable);

struct ProgramDirectoryChoice {
  std::filesystem::path executable;
  std::optional<std::filesystem::path> dir_option;  // --dir DIR
  std::filesystem::path home;                        // the user's home folder
  // Whether a folder may be written; the real check by default, replaced in tests.
  std::function<bool(const std::filesystem::path&)> writable;
};

// --dir when given; otherwise the executable's folder when it is writable and not an installed
// program's; otherwise `<home>/답안`.
std::filesystem::path ChooseProgramDirectory(const ProgramDirectoryChoice& choice);

// True when the current user may create files in the folder.
bool FolderWritable(const std::filesystem::path& folder);

// The user's home folder: $HOME, else the password database's entry.
std::filesystem::path HomeFolder();

// Creates the program directory when missing and copies into it every blank template it lacks from
// the templates folder (existing files are never overwritten; an empty templates folder copies
// nothing). An error names what could not be created or copied.
std::optional<std::string> PrepareProgramDirectory(const std::filesystem::path& program_dir,
                                                   const std::filesystem::path& template_dir);

}  // namespace dapan::app
