// The demo workspace through the program's windows, as `make run` opens it: the main menu on the
// demo exam, the first department's stack (20 sheets) read through the reading window from the
// remembered image-file source with the correction dialog answered here, the records browser
// and the grading window.
//
// DAPAN_DEMO_DIR names a demo workspace to work in; without it the first stack of the demo is
// built into a temporary folder.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/demo_workspace.h"
#include "app/ui/tform_menu.h"
#include "browser/ui/tform_imedit4.h"
#include "reading/ui/reading_dialogs.h"
#include "reading/ui/tform_imcard.h"
#include "reading/ui/tform_imedit1.h"
#include "sheettable/sheet_schema.h"
#include "sheettable/sheet_table.h"
#include "spreadsheet/workbook.h"
#include "support/temp_dir.h"
#include "widgets/message_box.h"

using dapan::SettingsFile;
using dapan::ui::TFormImCard;
using dapan::ui::MessageBox;
using dapan::ui::TFormImEdit4;
using dapan::ui::TFormMenu;

namespace {

template <typename T = QPushButton>
T* Child(QObject* parent, const char* name) {
  T* child = parent->findChild<T*>(QLatin1String(name));
  if (!child) qFatal("no child %s", name);
  return child;
}

QStringList ShownTexts() {
  QStringList texts;
  for (const auto& box : MessageBox::ShownBoxes()) texts << box.text;
  return texts;
}

}  // namespace

class TestDemo : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<dapan::testing::TempDir> temp_;
  std::filesystem::path dir_;

  // Without a window manager "maximised" means nothing: windows get a screen's size.
  static constexpr QSize kScreen{1500, 850};

 private slots:
  void initTestCase() {
    MessageBox::SetTestMode(true);
    const QString given = qEnvironmentVariable("DAPAN_DEMO_DIR");
    if (!given.isEmpty()) {
      dir_ = given.toStdString();
      QVERIFY2(dapan::demo::DemoWorkspaceComplete(dir_), "DAPAN_DEMO_DIR holds no complete demo");
      return;
    }
    temp_ = std::make_unique<dapan::testing::TempDir>();
    dir_ = temp_->path() / "demo";
    dapan::demo::DemoBuildRequest request;
    request.dir = dir_;
    request.templates = std::filesystem::path(DAPAN_SOURCE_DIR) / "templates";
    request.departments = {1};
    const dapan::demo::DemoBuildResult built = dapan::demo::BuildDemoWorkspace(request);
    QVERIFY2(built.ok(), built.error.c_str());
    QCOMPARE(built.sheets, 20);
  }

  // One flow: each window works on what the one before left.
  void demoExamThroughTheWindows() {
    TFormMenu menu(dir_, SettingsFile(dir_ / "dapan.ini"));
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QCOMPARE(Child<QLineEdit>(&menu, "Edit1")->text(), QStringLiteral("모의고사"));
    QCOMPARE(Child<QComboBox>(&menu, "ComboBox2")->currentText(), QStringLiteral("2차시험"));
    QCOMPARE(menu.baseData().DepartmentCount(), 12);

    // 답안지 입력: the first department, then "답안지 리딩" reads the remembered folder.
    MessageBox::ClearShown();
    QTest::mouseClick(Child(&menu, "Panel7"), Qt::LeftButton);
    QPointer<TFormImCard> form = menu.findChild<TFormImCard*>();
    QVERIFY(form);
    QCOMPARE(ShownTexts(), QStringList{QStringLiteral("120건 명단을 불러 왔습니다.")});
    form->resize(kScreen);
    auto* departments = Child<QComboBox>(form.data(), "ComboBox1");
    QCOMPARE(departments->itemText(1), QStringLiteral("01.국어국문학과"));
    departments->setCurrentIndex(1);

    // The seventh sheet has two marks on 국어 7, where the key has one: saved as read.
    int corrections = 0;
    QString problems;
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
      auto* dialog = form->dialogs().correction();
      if (!dialog->isVisible()) return;
      answer.stop();
      ++corrections;
      problems = Child<QLabel>(dialog, "Panel5")->text();
      QTest::mouseClick(Child(dialog, "BitBtn1"), Qt::LeftButton);
      answer.start();
    });
    answer.start();
    MessageBox::ClearShown();
    QTest::mouseClick(Child(form.data(), "AdvGlowButton3"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(form->scanning(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!form->scanning(), 120000);
    answer.stop();
    QVERIFY2(ShownTexts().isEmpty(), qPrintable(ShownTexts().join("\n")));
    QCOMPARE(corrections, 1);
    QCOMPARE(problems.trimmed(), QStringLiteral("1_7번(24)"));
    QCOMPARE(form->storedCount(), 20);
    auto* grid = Child<QTableWidget>(form.data(), "AdvGrid1");
    QCOMPARE(grid->rowCount(), 20);
    QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("2024010001"));
    QCOMPARE(grid->item(6, 11 + 6)->text(), QStringLiteral("24"));
    QTest::mouseClick(Child(form.data(), "BitBtn5"), Qt::LeftButton);
    QTRY_VERIFY(form.isNull());

    // The table holds the 20 sheets, named from the roster.
    {
      auto opened = dapan::sheettable::SheetTable::Open(dir_ / "모의고사.dbf");
      QVERIFY(opened.value);
      int records = 0, named = 0;
      for (bool ok = opened.value->First(); ok; ok = opened.value->Next()) {
        if (opened.value->deleted()) continue;
        ++records;
        if (!opened.value->FieldUtf8(dapan::sheettable::kName).empty()) ++named;
      }
      QCOMPARE(records, 20);
      QCOMPARE(named, 20);
    }

    // 조회/삭제: the department's sheets.
    QTest::mouseClick(Child(&menu, "Panel9"), Qt::LeftButton);
    QPointer<TFormImEdit4> browser = menu.findChild<TFormImEdit4*>();
    QVERIFY(browser);
    browser->resize(kScreen);
    Child<QComboBox>(browser.data(), "ComboBox1")->setCurrentIndex(1);
    QTest::mouseClick(Child(browser.data(), "Button1"), Qt::LeftButton);
    QTRY_COMPARE(browser->listed(), 20);
    QTest::mouseClick(Child(browser.data(), "Button5"), Qt::LeftButton);
    QTRY_VERIFY(browser.isNull());

    // 채점 + 파일 작성: the results workbook; the offer to open it is declined.
    MessageBox::ClearShown();
    QTest::mouseClick(Child(&menu, "Panel4"), Qt::LeftButton);
    QVERIFY(ShownTexts().join("\n").contains(QStringLiteral("저장 완료")));
    dapan::spreadsheet::Workbook results;
    QVERIFY(!results.Load(dir_ / "모의고사_채점결과.xlsx"));
    const dapan::spreadsheet::Sheet* ranking = results.GetSheet(29);  // 전체 석차
    QVERIFY(ranking);
    QCOMPARE(ranking->ReadText(3, 0), std::string("2024010001"));
    QCOMPARE(ranking->ReadNumber(3, 18), 100.0);
  }
};

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
