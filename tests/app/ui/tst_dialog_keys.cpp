// Enter and Esc in the five editing dialogs, typed into their real widgets: Enter in a field
// moves on as Tab does and presses no button; Enter presses a button only when it has the focus;
// Esc ends no dialog, wherever it is typed.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "answerkey/ui/tform_jungdap.h"
#include "browser/ui/tform_imedit11.h"
#include "dialog_inputs.h"
#include "reading/ui/tform_imedit1.h"
#include "reading/ui/tform_imedit2.h"
#include "reading/ui/tform_imedit3.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"
#include "widgets/message_box.h"

using namespace dapan;
using dapan::testing::SheetOnScreen;
using dapan::testing::StoredRecord;

namespace {

// The places a key is typed at.
enum class Place { kField, kGrid, kButton };

QWidget* Named(QDialog* dialog, const QString& name) {
  auto* widget = dialog->findChild<QWidget*>(name);
  if (!widget) qWarning("no widget %s", qPrintable(name));
  return widget;
}

}  // namespace

class TestDialogKeys : public QObject {
  Q_OBJECT

 private:
  // One of the five dialogs as its window shows it, and its result: the choice of the
  // reading dialogs, 1 when the record editor saved, the key editor's QDialog result.
  struct Shown {
    std::unique_ptr<QDialog> dialog;
    std::function<int()> result;
  };

  testing::TempDir dir_;
  reading::SheetState state_ = SheetOnScreen();

  Shown Show(const QString& name) {
    Shown shown;
    if (name == "correction") {
      auto* dialog = new ui::TFormImEdit1;
      dialog->Load(state_);
      shown = {std::unique_ptr<QDialog>(dialog), [dialog] { return int(dialog->choice()); }};
    } else if (name == "rejection") {
      auto* dialog = new ui::TFormImEdit2;
      dialog->Load(state_);
      shown = {std::unique_ptr<QDialog>(dialog), [dialog] { return int(dialog->choice()); }};
    } else if (name == "duplicate") {
      auto* dialog = new ui::TFormImEdit3;
      dialog->Load(state_);
      shown = {std::unique_ptr<QDialog>(dialog), [dialog] { return int(dialog->choice()); }};
    } else if (name == "record editor") {
      auto* dialog = new ui::TFormImEdit11;
      dialog->Load(StoredRecord(), dir_ / "none.jpg");
      shown = {std::unique_ptr<QDialog>(dialog), [dialog] { return dialog->saved() ? 1 : 0; }};
    } else {
      auto* dialog = new ui::TFormJungdap(FormExamWorkspace(dir_.path(), "기말", 0));
      shown = {std::unique_ptr<QDialog>(dialog), [dialog] { return dialog->result(); }};
    }
    shown.dialog->show();
    shown.dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(shown.dialog.get())) qWarning("dialog not active");
    return shown;
  }

 private slots:
  void init() {
    ui::MessageBox::SetTestMode(true);
    ui::MessageBox::ClearShown();
    state_ = SheetOnScreen();
  }

  void keys_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("at");    // the field, grid or button the key is typed at
    QTest::addColumn<QString>("next");  // the field Enter moves to; empty when the dialog ends
    QTest::addColumn<int>("result");    // the result afterwards
    const int enter = Qt::Key_Return;
    const int esc = Qt::Key_Escape;
    const int field = int(Place::kField);
    const int grid = int(Place::kGrid);
    const int button = int(Place::kButton);
    // Shown, each dialog's result is the one its close box would keep.
    const struct {
      const char* dialog;
      const char* field;
      const char* next;
      const char* grid;  // nullptr: none
      const char* button;
      int shown_result;
    } kDialogs[] = {
        {"correction", "Edit10", "Edit1", "OvcTable1", "BitBtn1", int(reading::CorrectionChoice::kSkip)},
        {"rejection", "CheckBox1", nullptr, nullptr, "BitBtn2", int(reading::RejectionChoice::kNext)},
        {"duplicate", "Edit1", "Edit2", nullptr, "AdvGlowButton1", int(reading::DuplicateChoice::kSkip)},
        {"record editor", "Edit1", "Edit2", "OvcTable1", "Button1", 0},
        {"key editor", "Edit1", "Edit2", "OvcTable1", "Button1", QDialog::Rejected},
    };
    for (const auto& d : kDialogs) {
      const QString name = QString::fromUtf8(d.dialog);
      const QString next = d.next ? QString::fromUtf8(d.next) : QStringLiteral("(as Tab)");
      QTest::addRow("%s: Enter in a field", d.dialog) << name << enter << field << d.field << next << d.shown_result;
      QTest::addRow("%s: Esc in a field", d.dialog) << name << esc << field << d.field << QString() << d.shown_result;
      if (d.grid) {
        QTest::addRow("%s: Esc in the grid", d.dialog) << name << esc << grid << d.grid << QString() << d.shown_result;
      }
      QTest::addRow("%s: Esc on a button", d.dialog) << name << esc << button << d.button << QString() << d.shown_result;
    }
    // Enter on a button that has the focus presses it.
    QTest::newRow("correction: Enter on 저장 후 계속 분석")
        << "correction" << enter << button << "BitBtn1" << QString() << int(reading::CorrectionChoice::kSaved);
    QTest::newRow("correction: Enter on 저장 취소 + 분석 종료")
        << "correction" << enter << button << "AdvGlowButton1" << QString() << int(reading::CorrectionChoice::kStop);
    QTest::newRow("rejection: Enter on 모든 분석 취소하고 스캔 종료")
        << "rejection" << enter << button << "AdvGlowButton1" << QString() << int(reading::RejectionChoice::kStop);
    QTest::newRow("duplicate: Enter on 저장 후 계속 분석")
        << "duplicate" << enter << button << "BitBtn1" << QString() << int(reading::DuplicateChoice::kRenameCurrent);
    QTest::newRow("record editor: Enter on 수정내용 저장")
        << "record editor" << enter << button << "Button1" << QString() << 1;
    QTest::newRow("key editor: Enter on 종료") << "key editor" << enter << button << "Button3" << QString()
                                               << int(QDialog::Rejected);
  }

  void keys() {
    QFETCH(QString, dialog);
    QFETCH(int, key);
    QFETCH(int, place);
    QFETCH(QString, at);
    QFETCH(QString, next);
    QFETCH(int, result);
    Shown shown = Show(dialog);
    QDialog* window = shown.dialog.get();
    QWidget* target = Named(window, at);
    QVERIFY(target);

    // Where Tab goes from the target, for "as Tab".
    target->setFocus();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(target, &tab);
    QWidget* after_tab = window->focusWidget();

    target->setFocus();
    QWidget* typed_at = QApplication::focusWidget();  // the grid's cell editor when a grid has the focus
    QVERIFY(typed_at);
    auto* box = qobject_cast<QCheckBox*>(target);
    const bool ticked = box && box->isChecked();
    const bool ends = place == int(Place::kButton) && key == Qt::Key_Return;
    QTest::keyClick(typed_at, Qt::Key(key));

    QCOMPARE(window->isVisible(), !ends);
    QCOMPARE(shown.result(), result);
    QVERIFY(dapan::testing::ShownTexts().isEmpty());
    if (box) QCOMPARE(box->isChecked(), ticked);  // Enter does not tick a check box
    if (key == Qt::Key_Return && place == int(Place::kField)) {
      QVERIFY(window->focusWidget() != target);
      QCOMPARE(window->focusWidget(), after_tab);
      if (next != "(as Tab)") QCOMPARE(window->focusWidget()->objectName(), next);
    }
    if (key == Qt::Key_Escape && place == int(Place::kField)) QCOMPARE(window->focusWidget(), target);
    // Nothing was written back while the dialog stayed open.
    if (!ends && dialog == "correction") QCOMPARE(state_.sheet().name, std::string("홍길동"));
  }

  // A text typed, then Enter in every field down to the buttons: the sheet is not saved before
  // the operator presses a button.
  void enterThroughEveryFieldOfTheCorrectionDialog() {
    Shown shown = Show(QStringLiteral("correction"));
    QDialog* window = shown.dialog.get();
    Named(window, QStringLiteral("Edit10"))->setFocus();
    for (int field = 0; field < 12; ++field) {
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus);
      if (qobject_cast<QPushButton*>(focus)) break;
      QTest::keyClick(focus, Qt::Key_Return);
      QVERIFY(window->isVisible());
    }
    QCOMPARE(shown.result(), int(reading::CorrectionChoice::kSkip));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("BitBtn1"));
    window->close();  // the close box still ends it, with the result it had
    QVERIFY(!window->isVisible());
    QCOMPARE(shown.result(), int(reading::CorrectionChoice::kSkip));
  }
};

QTEST_MAIN(TestDialogKeys)
#include "tst_dialog_keys.moc"
