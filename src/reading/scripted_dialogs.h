#pragma once
// Correction dialogs answered by a script: for tests and for the command line, which reads
// without an operator. Every showing is recorded with what the dialog would show.
#include <deque>
#include <functional>
#include <string>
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

  // An answer: edits the state (the operator's corrections) and returns the result code.
  using Answer = std::function<int(SheetState&)>;

  // Answers are taken in order, whichever dialog asks. With none left, every dialog answers
  // "저장 취소 + 계속 분석" / "다른 답안지 계속 분석" (1): the sheet is not stored, reading goes on.
  void Queue(Answer answer) { answers_.push_back(std::move(answer)); }
  void Queue(int result) {
    answers_.push_back([result](SheetState&) { return result; });
  }

  int ShowCorrection(SheetState& state) override { return Show(Kind::kCorrection, state); }
  int ShowRejection(SheetState& state) override { return Show(Kind::kRejection, state); }
  int ShowDuplicate(SheetState& state) override { return Show(Kind::kDuplicate, state); }

  const std::vector<Shown>& shown() const { return shown_; }
  std::size_t pending() const { return answers_.size(); }
  void ClearShown() { shown_.clear(); }

 private:
  int Show(Kind kind, SheetState& state);

  std::deque<Answer> answers_;
  std::vector<Shown> shown_;
};

}  // namespace dapan::reading
