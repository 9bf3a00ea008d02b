/*
 * Forwards a worker thread's prompts to a WidgetPrompter on the window's thread, blocking the
 * caller until each dialog is answered.
 */
#include "grading/ui/thread_prompter.h"

#include <QThread>
#include <QWidget>

namespace dapan::ui {

template <typename Show>
void ThreadPrompter::OnWindowThread(Show show) {
  // On the window thread a blocking queued call would wait on its own event loop forever, so the
  // dialog is shown directly; elsewhere the reference captures stay valid because the caller
  // waits.
  if (QThread::currentThread() == window_->thread()) {
    show();
    return;
  }
  QMetaObject::invokeMethod(window_, show, Qt::BlockingQueuedConnection);
}

void ThreadPrompter::ShowNotice(std::string_view text) {
  OnWindowThread([&] { shown_by_.ShowNotice(text); });
}

void ThreadPrompter::ShowError(std::string_view text) {
  OnWindowThread([&] { shown_by_.ShowError(text); });
}

bool ThreadPrompter::AskYesNo(std::string_view caption, std::string_view question, QuestionIcon icon) {
  bool yes = false;
  OnWindowThread([&] { yes = shown_by_.AskYesNo(caption, question, icon); });
  return yes;
}

void ThreadPrompter::OfferToOpen(const std::filesystem::path& file, std::string_view extra) {
  OnWindowThread([&] { shown_by_.OfferToOpen(file, extra); });
}

}  // namespace dapan::ui
