/*
 * Answers the three dialogs from a queue: each showing records what the dialog received, then
 * takes the next answer, lets it edit the state and returns its choice.
 */
#include "reading/scripted_dialogs.h"

#include <stdexcept>

namespace dapan::reading {

template <typename T>
T ScriptedDialogs::Show(Kind kind, SheetState& state) {
  shown_.push_back({kind, state.sheet_counter, state.problems().text(), state.problems().items(), state.sheet(), state.stored});
  // T{} is each enum's first value, the close-box choice.
  if (answers_.empty()) return T{};  // the close box
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  const Choice choice = answer(state);
  if (const T* chosen = std::get_if<T>(&choice)) return *chosen;
  throw std::logic_error("scripted answer for another dialog");
}

CorrectionChoice ScriptedDialogs::ShowCorrection(SheetState& state) {
  return Show<CorrectionChoice>(Kind::kCorrection, state);
}

RejectionChoice ScriptedDialogs::ShowRejection(SheetState& state) {
  return Show<RejectionChoice>(Kind::kRejection, state);
}

DuplicateChoice ScriptedDialogs::ShowDuplicate(SheetState& state) {
  return Show<DuplicateChoice>(Kind::kDuplicate, state);
}

}  // namespace dapan::reading
