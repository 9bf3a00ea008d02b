#pragma once
// The application object: Qt's own texts in Korean from the start; an error escaping an event
// handler is shown in an error box and the program goes on.
#include <QApplication>

namespace dapan::ui {

class DapanApplication : public QApplication {
 public:
  DapanApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace dapan::ui
