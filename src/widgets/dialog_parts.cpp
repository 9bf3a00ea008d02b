/*
 * Builders for the pieces the editing dialogs share: a bold header label, a red wrapping problem
 * label, buttons coloured by ButtonLook, and byte limits on line edits. Each builder creates its
 * widget under the given parent, which then owns it, and sets its object name from name.
 */
#include "widgets/dialog_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/cp949.h"
#include "widgets/cp949_validator.h"
#include "widgets/qt_text.h"

namespace dapan::ui {

// The counter fills %1 in the heading.
QString SheetHeading(int sheet_counter) { return QStringLiteral("%1번째 답안지 오류 내용").arg(sheet_counter); }

QLabel* HeaderPanel(QWidget* parent, const char* name) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setAlignment(Qt::AlignCenter);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setMinimumHeight(36);
  panel->setStyleSheet(QStringLiteral("QLabel { font-size: 13pt; font-weight: bold; background: #e8eef7; }"));
  return panel;
}

QLabel* ProblemPanel(QWidget* parent, const char* name) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setWordWrap(true);
  panel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setMinimumHeight(60);
  panel->setMaximumWidth(420);
  // Lets the operator select and copy the problem text but not edit it.
  panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  panel->setStyleSheet(QStringLiteral("QLabel { color: rgb(255, 0, 0); font-weight: bold; background: white; }"));
  return panel;
}

QPushButton* DialogButton(QWidget* parent, const char* name, const char* caption, ButtonLook look) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QLatin1String(name));
  button->setMinimumHeight(40);
  switch (look) {
    case ButtonLook::kPlain:
      break;
    case ButtonLook::kSave:
      button->setStyleSheet(QStringLiteral("QPushButton { color: rgb(0, 0, 255); font-weight: bold; }"));
      break;
    case ButtonLook::kStop:
      button->setStyleSheet(QStringLiteral("QPushButton { color: rgb(255, 0, 0); font-weight: bold; }"));
      break;
  }
  return button;
}

void LimitBytes(QLineEdit* edit, std::size_t max_bytes) {
  // The old validator is deleted before the new one is set; max_bytes 0 removes the limit.
  delete edit->validator();
  edit->setValidator(max_bytes == 0 ? nullptr : new dapan::ui::Cp949LengthValidator(max_bytes, edit));
}

void SetTextLimitedToIt(QLineEdit* edit, const std::string& text) {
  // The limit becomes the text's own code page 949 length, so the text can be shortened or changed
  // but never grow past its starting size.
  LimitBytes(edit, cp949::ByteLength(text));
  edit->setText(dapan::ui::Q(text));
}

}  // namespace dapan::ui
