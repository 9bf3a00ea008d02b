/*
 * Reads the exam name and round from the settings file, and applies a chosen pair by checking the
 * name, storing both values, forming the workspace paths and creating its folders, in that order,
 * so a refused name writes nothing.
 */
#include "base/exam_settings.h"

#include <iterator>

#include "base/text.h"

namespace dapan {

ExamChoice ReadExamChoice(const SettingsFile& settings) {
  ExamChoice choice;
  choice.name = settings.ReadSetting(settings::kExamName, settings::kExamNameDefault);
  choice.round = ParseInt(settings.ReadSetting(settings::kExamRound, settings::kExamRoundDefault));
  return choice;
}

ApplyOutcome ApplyExamSettings(const SettingsFile& settings, const std::filesystem::path& program_dir,
                               const ExamChoice& choice) {
  ApplyOutcome outcome;
  if (auto problem = ExamNameProblem(choice.name)) {
    outcome.refusal = std::move(*problem);
    return outcome;
  }
  const int round_count = static_cast<int>(std::size(kExamRoundNames));
  // A round outside the list, such as 5 with two round names, is stored and used as -1.
  const int round = choice.round >= 0 && choice.round < round_count ? choice.round : -1;
  settings.WriteSetting(settings::kExamName, choice.name);
  settings.WriteSetting(settings::kExamRound, std::to_string(round));
  outcome.workspace = FormExamWorkspace(program_dir, choice.name, round);
  CreateExamFolders(*outcome.workspace);
  return outcome;
}

}  // namespace dapan
