#include "reading/scripted_dialogs.h"

namespace dapan::reading {

int ScriptedDialogs::Show(Kind kind, SheetState& state) {
  shown_.push_back({kind, state.sheet_counter, state.problems().text(), state.problems().items(), state.sheet(), state.stored});
  if (answers_.empty()) return 1;
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer(state);
}

}  // namespace dapan::reading
