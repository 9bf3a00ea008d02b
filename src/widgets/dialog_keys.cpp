#include "widgets/dialog_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace dapan::ui {
namespace {

bool IsEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

bool IsField(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
         qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QAbstractSpinBox*>(widget);
}

// Sees the keys that the dialog's widgets left to the dialog (QDialog would press its default
// button on Enter and reject on Esc).
class FieldKeys : public QObject {
 public:
  explicit FieldKeys(QDialog* dialog) : QObject(dialog), dialog_(dialog) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object != dialog_) return false;
    if (event->type() == QEvent::Show) {
      // QDialog makes the first auto-default button the default one when it is shown.
      TurnOffAutoDefault();
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) return true;
    if (!IsEnter(key)) return false;
    QWidget* focus = dialog_->focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
      if (button->isEnabled()) button->click();
    } else if (IsField(focus)) {
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QApplication::sendEvent(focus, &tab);
    }
    return true;
  }

 private:
  void TurnOffAutoDefault() {
    for (QPushButton* button : dialog_->findChildren<QPushButton*>()) {
      button->setAutoDefault(false);
      button->setDefault(false);
    }
  }

  QDialog* dialog_;
};

}  // namespace

void UseFieldKeys(QDialog* dialog) {
  auto* keys = new FieldKeys(dialog);
  dialog->installEventFilter(keys);
}

}  // namespace dapan::ui
