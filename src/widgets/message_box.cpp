/*
 * Routes every message box, file dialog and open-with-application request through one process-wide
 * TestState. While test mode is on, or answers or names are queued, no dialog appears. Queued
 * answers and file names are consumed first in, first out, and each box is recorded in shown.
 */
#include "widgets/message_box.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QQueue>
#include <QUrl>
#include <optional>

#include "widgets/qt_text.h"

namespace dapan::ui {
namespace {

struct TestState {
  bool test_mode = false;
  QQueue<QMessageBox::StandardButton> answers;
  QQueue<QString> file_names;
  QList<MessageBox::Shown> shown;
  std::function<void(const std::filesystem::path&)> opener;
};

// Created on first use and shared by every call.
TestState& State() {
  static TestState state;
  return state;
}

// In test mode (or with names queued) the next queued name, empty when none is left; nullopt
// when a real dialog is to be shown.
std::optional<QString> QueuedFileName() {
  TestState& state = State();
  if (!state.test_mode && state.file_names.isEmpty()) return std::nullopt;
  return state.file_names.isEmpty() ? QString() : state.file_names.dequeue();
}

// Search order Ok, No, Cancel, Yes, so Yes|No gives No.
QMessageBox::StandardButton FirstButton(QMessageBox::StandardButtons buttons) {
  for (auto b : {QMessageBox::Ok, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Yes}) {
    if (buttons.testFlag(b)) return b;
  }
  return QMessageBox::NoButton;
}

}  // namespace

QMessageBox::StandardButton MessageBox::Show(QWidget* parent, const QString& caption, const QString& text,
                                             QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                             QMessageBox::StandardButton default_button) {
  TestState& state = State();
  // A queued answer is returned whether or not the box offers that button.
  if (state.test_mode || !state.answers.isEmpty()) {
    state.shown.append({caption, text, default_button, icon});
    return state.answers.isEmpty() ? FirstButton(buttons) : state.answers.dequeue();
  }
  QMessageBox box(icon, caption, text, buttons, parent);
  if (default_button != QMessageBox::NoButton) box.setDefaultButton(default_button);
  // exec returns the pressed StandardButton's value.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::SetTestMode(bool on) { State().test_mode = on; }
void MessageBox::QueueAnswer(QMessageBox::StandardButton button) { State().answers.enqueue(button); }
const QList<MessageBox::Shown>& MessageBox::ShownBoxes() { return State().shown; }
void MessageBox::ClearShown() { State().shown.clear(); }

void MessageBox::SetOpener(std::function<void(const std::filesystem::path&)> opener) {
  State().opener = std::move(opener);
}

void MessageBox::OpenWithAssociatedApplication(const std::filesystem::path& file) {
  if (State().opener) {
    State().opener(file);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(QPath(file)));
}

QString FileDialog::GetOpenFileName(QWidget* parent, const QString& title, const QString& dir,
                                    const QString& filter) {
  if (auto queued = QueuedFileName()) return *queued;
  return QFileDialog::getOpenFileName(parent, title, dir, filter);
}

QStringList FileDialog::GetOpenFileNames(QWidget* parent, const QString& title, const QString& dir,
                                         const QString& filter) {
  // An empty queued entry yields an empty list.
  if (auto queued = QueuedFileName()) return queued->split('\n', Qt::SkipEmptyParts);
  return QFileDialog::getOpenFileNames(parent, title, dir, filter);
}

QString FileDialog::GetExistingDirectory(QWidget* parent, const QString& title, const QString& dir) {
  if (auto queued = QueuedFileName()) return *queued;
  return QFileDialog::getExistingDirectory(parent, title, dir);
}

void FileDialog::QueueFileName(const QString& file) { State().file_names.enqueue(file); }

void ShowNotice(QWidget* parent, std::string_view text) {
  MessageBox::Show(parent, QStringLiteral("알림"), Q(text), QMessageBox::Ok, QMessageBox::NoIcon);
}

void ShowError(QWidget* parent, std::string_view text) {
  MessageBox::Show(parent, QStringLiteral("오류"), Q(text), QMessageBox::Ok, QMessageBox::Critical);
}

// True only for Yes; in test mode with nothing queued the answer is No, so false.
bool AskYesNo(QWidget* parent, std::string_view caption, std::string_view question, QuestionIcon icon) {
  return MessageBox::Show(parent, Q(caption), Q(question), QMessageBox::Yes | QMessageBox::No,
                          icon == QuestionIcon::kWarning ? QMessageBox::Warning : QMessageBox::Question) ==
         QMessageBox::Yes;
}

// The question text comes from OfferToOpenQuestion; the file is opened only on Yes.
void OfferToOpen(QWidget* parent, const std::filesystem::path& file, std::string_view extra) {
  if (AskYesNo(parent, "확인", OfferToOpenQuestion(file, extra))) {
    MessageBox::OpenWithAssociatedApplication(file);
  }
}

}  // namespace dapan::ui
