/*
 * Shows two boxes in turn for a failed open: a warning carrying the failure's notice, then a plain
 * box captioned with the application name carrying its stop message.
 */
#include "widgets/open_failure_box.h"

#include <QCoreApplication>

#include "widgets/message_box.h"
#include "widgets/qt_text.h"

namespace dapan::ui {

void ShowOpenFailure(QWidget* parent, const Error& failure) {
  MessageBox::Show(parent, QStringLiteral("알림"), Q(answerkey::OpenFailureNotice(failure)), QMessageBox::Ok,
                   QMessageBox::Warning);
  MessageBox::Show(parent, QCoreApplication::applicationName(), Q(answerkey::OpenFailureStop(failure)), QMessageBox::Ok,
                   QMessageBox::NoIcon);
}

}  // namespace dapan::ui
