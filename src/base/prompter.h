#pragma once
// The dialogs the core flows need, as an interface: the windows answer with message boxes,
// tests and the command line script the answers.
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace dapan {

// The icon of a Yes/No question: a question, or a warning before something that cannot be taken back.
enum class QuestionIcon { kQuestion, kWarning };

class Prompter {
 public:
  virtual ~Prompter() = default;
  // Message box with caption "알림", an OK button and no icon.
  virtual void ShowNotice(std::string_view text) = 0;
  // Message box with caption "오류" (table errors).
  virtual void ShowError(std::string_view text) = 0;
  // An error value: a window shows its message; the command line prints where and why too
  // (ScriptedPrompter keeps the whole Text()).
  virtual void ShowError(const Error& error) { ShowError(std::string_view(error.message)); }
  // Yes/No question with the icon; true for Yes.
  virtual bool AskYesNo(std::string_view caption, std::string_view question, QuestionIcon icon) = 0;
  bool AskYesNo(std::string_view caption, std::string_view question) {
    return AskYesNo(caption, question, QuestionIcon::kQuestion);
  }
  // "%s 저장 완료 %s\n\n지금 연결 프로그램으로 열까요? ..." and, on Yes, opens the file with the
  // application the desktop associates with it.
  virtual void OfferToOpen(const std::filesystem::path& file, std::string_view extra) = 0;
};

// The question OfferToOpen asks.
std::string OfferToOpenQuestion(const std::filesystem::path& file, std::string_view extra);

// Records every dialog and answers questions from a queue (No when the queue is empty).
// For tests and for the command line.
class ScriptedPrompter : public Prompter {
 public:
  struct Shown {
    std::string kind;  // "notice", "error", "question", "offer"
    std::string caption;
    std::string text;
    QuestionIcon icon = QuestionIcon::kQuestion;  // of a question
    std::string printed;  // what the command line prints: the text, an error value's Text()
  };

  void ShowNotice(std::string_view text) override;
  void ShowError(std::string_view text) override;
  void ShowError(const Error& error) override;
  using Prompter::AskYesNo;
  bool AskYesNo(std::string_view caption, std::string_view question, QuestionIcon icon) override;
  void OfferToOpen(const std::filesystem::path& file, std::string_view extra) override;

  void QueueAnswer(bool yes) { answers_.push_back(yes); }
  const std::vector<Shown>& shown() const { return shown_; }

 private:
  bool NextAnswer();
  std::deque<bool> answers_;
  std::vector<Shown> shown_;
};

}  // namespace dapan
