#pragma once
// Correction dialogs answered by a script: for tests and for the command line, which reads
// without an operator. Every showing is recorded with what the dialog would show.
#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "reading/reading_state.h"

namespace dapan::reading {

class ScriptedDialogs : public CorrectionDialogs {
 public:
  enum class Kind { kCorrection, kRejection, kDuplicate };

  struct Shown {
    Kind kind;
    int sheet_counter = 0;
    std::string problems;  // the problem list as one text
    std::vector<std::string> items;
    recognition::DecodedSheet sheet;  // the decoded sheet as the dialog received it
    StoredSheet stored;               // the stored sheet's values as the dialog received them
  };

  // An answer: edits the state (the operator's corrections) and returns the choice, of the kind
  // of the dialog that takes it.
  using Choice = std::variant<CorrectionChoice, RejectionChoice, DuplicateChoice>;
  using Answer = std::function<Choice(SheetState&)>;

  // Answers are taken in order, whichever dialog asks; an answer of another dialog's kind is a
  // fault of the script (std::logic_error). With none left, every dialog answers as its close
  // box: the sheet is not stored, reading goes on.
  void Queue(Answer answer) { answers_.push_back(std::move(answer)); }
  void Queue(Choice choice) {
    answers_.push_back([choice](SheetState&) { return choice; });
  }

  CorrectionChoice ShowCorrection(SheetState& state) override;
  RejectionChoice ShowRejection(SheetState& state) override;
  DuplicateChoice ShowDuplicate(SheetState& state) override;

  const std::vector<Shown>& shown() const { return shown_; }
  std::size_t pending() const { return answers_.size(); }
  void ClearShown() { shown_.clear(); }

 private:
  template <typename T>
  T Show(Kind kind, SheetState& state);

  std::deque<Answer> answers_;
  std::vector<Shown> shown_;
};

}  // namespace dapan::reading
