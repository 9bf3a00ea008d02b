#pragma once
// Every message box and file dialog of the program goes through here, so that a test can set
// the next answer instead of leaving a modal box open, and can read what was shown.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>

#include "base/prompter.h"

class QWidget;

namespace dapan::ui {

class MessageBox {
 public:
  struct Shown {
    QString caption;
    QString text;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  };

  // Shows a modal box and returns the button pressed; caption "알림" with OK and no icon for
  // notices, "오류" with a critical icon for errors, Yes/No with a question icon for questions.
  // default_button: the one Enter presses (Qt's choice when NoButton).
  static QMessageBox::StandardButton Show(QWidget* parent, const QString& caption, const QString& text,
                                          QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                          QMessageBox::StandardButton default_button = QMessageBox::NoButton);

  // Test support: the answers queued here are given in turn instead of showing a box; with
  // answers queued or in test mode every box shown is recorded. In test mode a box with no queued
  // answer returns its first button (OK or No) at once, so a test never blocks.
  static void SetTestMode(bool on);
  static void QueueAnswer(QMessageBox::StandardButton button);
  static const QList<Shown>& ShownBoxes();
  static void ClearShown();
  // Replaces what opening a file with its associated application does (tests record it).
  static void SetOpener(std::function<void(const std::filesystem::path&)> opener);
  static void OpenWithAssociatedApplication(const std::filesystem::path& file);
};

// Open-file dialog; in test mode returns the queued file name (or none) without a dialog.
class FileDialog {
 public:
  static QString GetOpenFileName(QWidget* parent, const QString& title, const QString& dir,
                                 const QString& filter);
  // Several files; in test mode one queued entry, its names separated by line breaks.
  static QStringList GetOpenFileNames(QWidget* parent, const QString& title, const QString& dir,
                                      const QString& filter);
  // A folder; in test mode the queued name (or none).
  static QString GetExistingDirectory(QWidget* parent, const QString& title, const QString& dir);
  static void QueueFileName(const QString& file);
};

// The shared helpers of the windows.
void ShowNotice(QWidget* parent, std::string_view text);
void ShowError(QWidget* parent, std::string_view text);
bool AskYesNo(QWidget* parent, std::string_view caption, std::string_view question,
              QuestionIcon icon = QuestionIcon::kQuestion);
void OfferToOpen(QWidget* parent, const std::filesystem::path& file, std::string_view extra);

// The core's dialogs answered by message boxes over a window.
class WidgetPrompter : public Prompter {
 public:
  explicit WidgetPrompter(QWidget* parent) : parent_(parent) {}
  void ShowNotice(std::string_view text) override { ui::ShowNotice(parent_, text); }
  void ShowError(std::string_view text) override { ui::ShowError(parent_, text); }
  using Prompter::ShowError;
  using Prompter::AskYesNo;
  bool AskYesNo(std::string_view caption, std::string_view question, QuestionIcon icon) override {
    return ui::AskYesNo(parent_, caption, question, icon);
  }
  void OfferToOpen(const std::filesystem::path& file, std::string_view extra) override {
    ui::OfferToOpen(parent_, file, extra);
  }

 private:
  QWidget* parent_;
};

}  // namespace dapan::ui
