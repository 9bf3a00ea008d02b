#pragma once
// The exam name and round kept in the settings file, and applying them to form the workspace.
#include <filesystem>
#include <optional>
#include <string>

#include "base/exam_workspace.h"
#include "base/settings_file.h"

namespace dapan {

struct ExamChoice {
  std::string name;  // UTF-8
  int round = 0;     // item index; may lie outside 0-1 when the file says so
};

// menu_Edit1 (default "1") and menu_combo2 (default "0", converted by its leading digits).
ExamChoice ReadExamChoice(const SettingsFile& settings);

struct ApplyOutcome {
  std::optional<ExamWorkspace> workspace;  // set when applied
  std::string refusal;                     // the notice when the name was refused
};

// Checks the name; when it may be used, stores name and round in the settings file ("-1" for a
// round outside the list), forms the workspace and creates its two folders. A refused name
// changes nothing.
ApplyOutcome ApplyExamSettings(const SettingsFile& settings, const std::filesystem::path& program_dir,
                               const ExamChoice& choice);

}  // namespace dapan
