/*
 * Decides whether a menu action may start: key entry always may, reading needs the key file, and
 * the remaining actions also need the table file.
 */
#include "app/menu_guards.h"

#include "base/files.h"

namespace dapan::app {

std::optional<std::string_view> GuardMessage(MenuAction action, const ExamWorkspace& workspace) {
  if (action == MenuAction::kAnswerKey) return std::nullopt;
  if (!FileExistsReadable(workspace.answer_key_file)) return kNeedAnswerKeyMessage;
  if (action == MenuAction::kReading) return std::nullopt;
  if (!FileExistsReadable(workspace.table_file)) return kNoSheetsMessage;
  return std::nullopt;
}

}  // namespace dapan::app
