/*
 * Implements the scripted prompter, which records each dialog's kind, caption, text, icon and
 * printed line, and answers questions from a queue in order.
 */
#include "base/prompter.h"

namespace dapan {

std::string OfferToOpenQuestion(const std::filesystem::path& file, std::string_view extra) {
  return file.string() + " 저장 완료 " + std::string(extra) +
         "\n\n지금 연결 프로그램으로 열까요? (엑셀, 메모장, ...)";
}

void ScriptedPrompter::ShowNotice(std::string_view text) {
  shown_.push_back({"notice", "알림", std::string(text), {}, std::string(text)});
}

void ScriptedPrompter::ShowError(std::string_view text) {
  shown_.push_back({"error", "오류", std::string(text), {}, std::string(text)});
}

void ScriptedPrompter::ShowError(const Error& error) {
  // An error value keeps its message as text but its whole Text() as the printed line.
  shown_.push_back({"error", "오류", error.message, {}, error.Text()});
}

bool ScriptedPrompter::AskYesNo(std::string_view caption, std::string_view question, QuestionIcon icon) {
  shown_.push_back({"question", std::string(caption), std::string(question), icon, std::string(question)});
  return NextAnswer();
}

void ScriptedPrompter::OfferToOpen(const std::filesystem::path& file, std::string_view extra) {
  const std::string question = OfferToOpenQuestion(file, extra);
  shown_.push_back({"offer", "확인", question, {}, question});
  // The answer is still consumed so queued answers stay aligned with later questions, even though
  // a Yes opens nothing.
  NextAnswer();  // a script never opens other applications
}

bool ScriptedPrompter::NextAnswer() {
  if (answers_.empty()) return false;
  const bool yes = answers_.front();
  answers_.pop_front();
  return yes;
}

}  // namespace dapan
