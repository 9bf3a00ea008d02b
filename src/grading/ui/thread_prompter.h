#pragma once
// The dialogs of a job running on a worker thread, shown by a window on its own thread: each call
// waits until the window has shown the box and the operator has answered.
#include <QObject>

#include "widgets/message_box.h"

namespace dapan::ui {

class ThreadPrompter : public Prompter {
 public:
  // window: lives on the window thread, longer than any job using this prompter.
  explicit ThreadPrompter(QWidget* window) : window_(window), shown_by_(window) {}
  void ShowNotice(std::string_view text) override;
  void ShowError(std::string_view text) override;
  using Prompter::ShowError;
  using Prompter::AskYesNo;
  bool AskYesNo(std::string_view caption, std::string_view question, QuestionIcon icon) override;
  void OfferToOpen(const std::filesystem::path& file, std::string_view extra) override;

 private:
  template <typename Show>
  void OnWindowThread(Show show);

  QWidget* window_;
  WidgetPrompter shown_by_;
};

}  // namespace dapan::ui
