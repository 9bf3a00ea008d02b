#include "app/ui/dapan_application.h"

#include <exception>

#include "app/ui/qt_translation.h"
#include "widgets/message_box.h"

namespace dapan::ui {

DapanApplication::DapanApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("dapan"));
  // Before any window or message box: Qt's own buttons and menus in Korean too.
  UseKoreanQtTexts(*this);
}

bool DapanApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowError(activeWindow(), e.what());
  } catch (...) {
    ShowError(activeWindow(), "알 수 없는 오류가 발생했습니다.");
  }
  return false;
}

}  // namespace dapan::ui
