#pragma once
// Answering a modal dialog from inside the event loop that shows it: the window tests and the
// window pictures open dialogs with exec(), so the answer has to be queued before the call.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <utility>

namespace dapan::testing {

// Runs action once on the first visible top-level dialog that is_it accepts. An action that
// failed half-way leaves the dialog open: it is closed then, so the caller goes on.
inline void WhenDialog(std::function<bool(QDialog*)> is_it, std::function<void(QDialog*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, is_it = std::move(is_it), action = std::move(action)] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(widget);
      if (!dialog || !dialog->isVisible() || !is_it(dialog)) continue;
      timer->stop();
      timer->deleteLater();
      QPointer<QDialog> alive(dialog);
      action(dialog);
      if (alive && alive->isVisible()) alive->reject();
      return;
    }
  });
  timer->start();
}

// The same, for the dialog with this title.
inline void WhenDialog(const QString& title, std::function<void(QDialog*)> action) {
  WhenDialog([title](QDialog* dialog) { return dialog->windowTitle() == title; }, std::move(action));
}

}  // namespace dapan::testing
