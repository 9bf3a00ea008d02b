/*
 * Wraps another Prompter so that each call holds one mutex while it runs the same call on the
 * inner prompter.
 */
#pragma once
// A Prompter that several threads of one job may call: one dialog at a time, in turn.
#include <mutex>

#include "base/prompter.h"

namespace dapan::grading {

class LockedPrompter : public Prompter {
 public:
  // Holds a reference, so the inner prompter must outlive the wrapper.
  explicit LockedPrompter(Prompter& inner) : inner_(inner) {}
  void ShowNotice(std::string_view text) override {
    std::lock_guard lock(mutex_);
    inner_.ShowNotice(text);
  }
  void ShowError(std::string_view text) override {
    std::lock_guard lock(mutex_);
    inner_.ShowError(text);
  }
  void ShowError(const Error& error) override {
    std::lock_guard lock(mutex_);
    inner_.ShowError(error);
  }
  using Prompter::AskYesNo;
  bool AskYesNo(std::string_view caption, std::string_view question, QuestionIcon icon) override {
    std::lock_guard lock(mutex_);
    return inner_.AskYesNo(caption, question, icon);
  }
  void OfferToOpen(const std::filesystem::path& file, std::string_view extra) override {
    std::lock_guard lock(mutex_);
    inner_.OfferToOpen(file, extra);
  }

 private:
  Prompter& inner_;
  // Shared by all five methods, so no two calls through this wrapper overlap, whatever their kind.
  std::mutex mutex_;
};

}  // namespace dapan::grading
