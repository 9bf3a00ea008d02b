// The main menu through its real widgets on the offscreen platform.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/ui/tform_menu.h"
#include "sheettable/sheet_table.h"
#include "sheettable/table_check.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"
#include "widgets/message_box.h"

using dapan::SettingsFile;
using dapan::testing::TempDir;
using dapan::testing::WriteFile;
using dapan::ui::MessageBox;
using dapan::ui::TFormMenu;

// Each test builds its own TFormMenu on a fresh temporary directory with its own dapan.ini.
// Notices are read back through ShownBoxes and ShownTexts; init switches MessageBox to test mode
// and ClearShown empties that record before every test.
class TestMenu : public QObject {
  Q_OBJECT

 private:
  // Finds a menu button by object name. In a debug build Q_ASSERT stops at once on a wrong name
  // rather than clicking a null pointer.
  static QPushButton* Panel(TFormMenu& menu, const char* name) {
    auto* panel = menu.findChild<QPushButton*>(QString::fromLatin1(name));
    Q_ASSERT(panel);
    return panel;
  }
  // Types text key by key (keyClicks takes Latin-1 only).
  static void Type(QWidget* widget, const QString& text) {
    // Each character is sent as one press and one release, with Key_unknown and the character as
    // the event text, so a line edit inserts Hangul that keyClicks cannot send.
    for (const QChar ch : text) {
      QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }
  static QStringList ShownTexts() { return dapan::testing::ShownTexts(); }

 private slots:
  void init() {
    MessageBox::SetTestMode(true);
    MessageBox::ClearShown();
  }

  // With no settings file the menu falls back to exam name "1" and round index 0 ("1차시험"). It
  // creates that exam's two folders, stores the round as "0" and shows no notice.
  void firstRunAppliesExamOne() {
    TempDir dir;
    TFormMenu menu(dir.path(), SettingsFile(dir / "dapan.ini"));
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QCOMPARE(menu.findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("1"));
    QCOMPARE(menu.findChild<QComboBox*>("ComboBox2")->currentText(), QStringLiteral("1차시험"));
    QCOMPARE(menu.windowTitle(), QStringLiteral("1 - dedaravi[학번10자리] - 2019.03.08a"));
    QVERIFY(menu.workspace().has_value());
    QVERIFY(std::filesystem::is_directory(dir / "1_답안지"));
    QVERIFY(std::filesystem::is_directory(dir / "1_성적표"));
    QCOMPARE(SettingsFile(dir / "dapan.ini").ReadSetting("menu_combo2", "?"), std::string("0"));
    QVERIFY(ShownTexts().isEmpty());
  }

  // A base data workbook that is there but cannot be read (here a copy cut short) is told once,
  // when the menu is first shown; the menu goes on with empty tables.
  void damagedBaseDataIsToldOnce() {
    TempDir dir;
    const std::string whole =
        dapan::testing::ReadFile(std::filesystem::path(DAPAN_TEST_DATA_DIR) / "../spreadsheet/data/base_data.xlsx");
    // Checks the workbook was really read, so that half of it is a shortened copy and not an empty
    // file.
    QVERIFY(whole.size() > 100);
    WriteFile(dir / "기초자료.xlsx", whole.substr(0, whole.size() / 2));
    TFormMenu menu(dir.path(), SettingsFile(dir / "dapan.ini"));
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
    QCOMPARE(MessageBox::ShownBoxes().front().caption, QStringLiteral("오류"));
    QVERIFY(ShownTexts().front().startsWith(QString::fromStdString((dir / "기초자료.xlsx").string()) +
                                            QStringLiteral(" 파일을 읽을 수 없습니다")));
    QCOMPARE(menu.baseData().DepartmentCount(), 0);
    // Hiding and showing the menu again must not raise a second error box; the count stays at 1.
    menu.hide();
    menu.show();
    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
  }

  void roundOutsideTheListLeavesNoSelection() {
    TempDir dir;
    // Stored round 7 lies outside the combo's items, so nothing is selected (index -1) and the
    // setting reads back as -1.
    WriteFile(dir / "dapan.ini", "[CONFIG]\nmenu_Edit1=기말\nmenu_combo2=7\n");
    TFormMenu menu(dir.path(), SettingsFile(dir / "dapan.ini"));
    menu.show();
    QCOMPARE(menu.findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("기말"));
    QCOMPARE(menu.findChild<QComboBox*>("ComboBox2")->currentIndex(), -1);
    QCOMPARE(SettingsFile(dir / "dapan.ini").ReadSetting("menu_combo2", "?"), std::string("-1"));
  }

  // The rows match the MenuGuards case table in exam_workspace_test. Each row says whether the key
  // file 1.dap and the table file 1.dbf exist and which panel is clicked. notice is the one text
  // expected, or empty when the action may go on.
  void guardsShowTheirNotices_data() {
    QTest::addColumn<bool>("key");
    QTest::addColumn<bool>("table");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("notice");
    const QString need_key = QStringLiteral("정답을 먼저 입력하세요");
    const QString no_sheets = QStringLiteral("입력한 학생 카드 없음");
    QTest::newRow("key editor needs nothing") << false << false << "Panel3" << QString();
    QTest::newRow("reading without key") << false << true << "Panel7" << need_key;
    QTest::newRow("browse without key, with table") << false << true << "Panel9" << need_key;
    QTest::newRow("reading with key only") << true << false << "Panel7" << QString();
    QTest::newRow("browse with key only") << true << false << "Panel9" << no_sheets;
    QTest::newRow("grade with key only") << true << false << "Panel4" << no_sheets;
    QTest::newRow("cards with key only") << true << false << "Panel20" << no_sheets;
    QTest::newRow("cards with both") << true << true << "Panel20" << QString();
  }

  void guardsShowTheirNotices() {
    QFETCH(bool, key);
    QFETCH(bool, table);
    QFETCH(QString, panel);
    QFETCH(QString, notice);
    TempDir dir;
    // Only whether the files exist matters to the guards. They are written under exam "1", the
    // name the menu applies on a first run.
    if (key) WriteFile(dir / "1.dap", "k");
    if (table) WriteFile(dir / "1.dbf", "t");
    TFormMenu menu(dir.path(), SettingsFile(dir / "dapan.ini"));
    menu.show();
    QTest::mouseClick(Panel(menu, panel.toLatin1().constData()), Qt::LeftButton);
    if (notice.isEmpty()) {
      // The action went on (its window may show messages of its own about these stand-in files).
      QVERIFY(!ShownTexts().contains(QStringLiteral("정답을 먼저 입력하세요")));
      QVERIFY(!ShownTexts().contains(QStringLiteral("입력한 학생 카드 없음")));
      return;
    }
    // A refused action shows exactly one text, and its box has the caption "알림".
    QCOMPARE(ShownTexts(), QStringList{notice});
    QCOMPARE(MessageBox::ShownBoxes().front().caption, QStringLiteral("알림"));
  }

  void actionsApplyTheTypedNameAtOnce() {
    TempDir dir;
    TFormMenu menu(dir.path(), SettingsFile(dir / "dapan.ini"));
    menu.show();
    auto* edit = menu.findChild<QLineEdit*>("Edit1");
    edit->clear();
    // The name is typed and the round changed, then Panel3 is clicked with no separate apply step.
    // The click itself must form the workspace from the typed name and round 1, create its folder,
    // retitle the window and save both settings.
    Type(edit, QStringLiteral("중간고사"));
    menu.findChild<QComboBox*>("ComboBox2")->setCurrentIndex(1);
    QTest::mouseClick(Panel(menu, "Panel3"), Qt::LeftButton);
    QCOMPARE(menu.workspace()->exam_name, std::string("중간고사"));
    QCOMPARE(menu.workspace()->exam_round, 1);
    QVERIFY(std::filesystem::is_directory(dir / "중간고사_답안지"));
    QCOMPARE(menu.windowTitle(), QStringLiteral("중간고사 - dedaravi[학번10자리] - 2019.03.08a"));
    const SettingsFile settings(dir / "dapan.ini");
    QCOMPARE(settings.ReadSetting("menu_Edit1", "?"), std::string("중간고사"));
    QCOMPARE(settings.ReadSetting("menu_combo2", "?"), std::string("1"));
  }

  // At 2 bytes a syllable in code page 949, the 35 typed syllables would be 70 bytes. The edit
  // keeps the first 30 (60 bytes), the bound ExamNameProblem also checks.
  void examNameIsLimitedTo60Bytes() {
    TempDir dir;
    TFormMenu menu(dir.path(), SettingsFile(dir / "dapan.ini"));
    menu.show();
    auto* edit = menu.findChild<QLineEdit*>("Edit1");
    edit->clear();
    Type(edit, QString(35, QChar(0xAC00)));  // 35 syllables, 70 bytes typed
    QCOMPARE(edit->text(), QString(30, QChar(0xAC00)));
  }

  // Names that stand for the parent folder, the current folder, or a path with slashes.
  void unsafeExamNamesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "..";
    QTest::newRow("current") << ".";
    QTest::newRow("slash") << "../../etc/x";
  }

  void unsafeExamNamesAreRefused() {
    QFETCH(QString, name);
    TempDir dir;
    TFormMenu menu(dir.path(), SettingsFile(dir / "dapan.ini"));
    menu.show();
    menu.findChild<QLineEdit*>("Edit1")->setText(name);
    QTest::mouseClick(Panel(menu, "Panel3"), Qt::LeftButton);
    // The refused name brings up one box carrying the refusal text, and no other box is shown.
    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
    QVERIFY(MessageBox::ShownBoxes().front().text.contains(QStringLiteral("쓸 수 없는 이름")));
    QCOMPARE(menu.workspace()->exam_name, std::string("1"));  // the applied exam stays
    QCOMPARE(SettingsFile(dir / "dapan.ini").ReadSetting("menu_Edit1", "?"), std::string("1"));
  }

  // "데이타복구" rebuilds the applied exam's table, not the one of the name being typed.
  void recoveryRebuildsTheAppliedExamsTable() {
    TempDir dir;
    const auto table_file = dir / "1.dbf";
    // The negation expects no error from creating 1.dbf and its index 1.cdx.
    QVERIFY(!dapan::sheettable::CreateSheetTable(table_file, dir / "1.cdx"));
    {
      // The inner block ends the table's lifetime before the index is overwritten and the menu
      // opens the files.
      auto table = dapan::sheettable::SheetTable::Open(table_file).value;
      // Two records with kHakgwa "05", appended with their kSuhom numbers in descending order.
      for (const char* student : {"2019000002", "2019000001"}) {
        table->BeginAppend();
        table->Assign(dapan::sheettable::kHakgwa, "05");
        table->Assign(dapan::sheettable::kSuhom, student);
        table->CommitAppend();
      }
    }
    // The index is replaced with garbage, yet after recovery CheckSheetTable must find no problem
    // in the table.
    WriteFile(dir / "1.cdx", "garbage");
    TFormMenu menu(dir.path(), SettingsFile(dir / "dapan.ini"));
    menu.show();
    // The typed name is never applied, so Button1 must work on 1.dbf, and no 다른시험.dbf may appear.
    menu.findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("다른시험"));
    QTest::mouseClick(menu.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    // The three notices must come in this order and both counts must be 2. Temp.txt is left in the
    // directory afterwards.
    QCOMPARE(ShownTexts(), (QStringList{QStringLiteral("2건 Text 변환완료"), QStringLiteral("복구작업을 시작합니다."),
                                        QStringLiteral("2건 복구 완료")}));
    QVERIFY(std::filesystem::exists(dir / "Temp.txt"));
    QVERIFY(!std::filesystem::exists(dir / "다른시험.dbf"));
    QVERIFY(dapan::sheettable::CheckSheetTable(table_file).problems.empty());
  }

  void quitClosesTheMenu() {
    TempDir dir;
    TFormMenu menu(dir.path(), SettingsFile(dir / "dapan.ini"));
    menu.show();
    // Clicking Panel5 leaves the menu hidden.
    QTest::mouseClick(Panel(menu, "Panel5"), Qt::LeftButton);
    QVERIFY(!menu.isVisible());
  }
};

QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
