// The grading window: shown, it scores the exam, writes the results workbook, offers to open it
// and closes itself; the report cards written and printed on a worker thread, the window
// responsive meanwhile and a close only a request to stop.
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "answerkey/answer_key.h"
#include "grading/private_cups.h"
#include "grading/run_program.h"
#include "grading/ui/tform_print1.h"
#include "sheettable/sheet_table.h"
#include "base/settings_file.h"
#include "widgets/message_box.h"
#include "app/ui/tform_menu.h"
#include "spreadsheet/workbook.h"
#include "support/temp_dir.h"

using dapan::testing::PrivateCups;
using dapan::testing::TempDir;
using dapan::ui::MessageBox;
using dapan::ui::TFormPrint1;

// Drives TFormPrint1, and once TFormMenu, end to end with MessageBox in test mode: answers are
// queued ahead, shown boxes are recorded, and the opener is captured. Files written under a
// TempDir are then checked.
class TestPrint1 : public QObject {
  Q_OBJECT

 private:
  // Exam "1" with one key question per subject and `sheets` stored sheets of department 01,
  // named 학생000, 학생001, ... (two without names by default).
  static dapan::ExamWorkspace MakeExam(const TempDir& dir, int sheets = 0) {
    // Lays out exam "1" inside the temp dir; each failing setup step calls qFatal, which ends the
    // whole run.
    const auto workspace = dapan::FormExamWorkspace(dir.path(), "1", 0);
    dapan::answerkey::RecordFile file(dapan::answerkey::kKeyRecordSize);
    // These helpers return nonzero on failure, hence the bare if.
    if (dapan::answerkey::EnsureAnswerKeyFile(file, workspace.answer_key_file)) qFatal("cannot make the key file");
    dapan::answerkey::KeyRecord record{};
    // One key question per subject: option mask 1 for 5.00 points, And rule, area 1; the same
    // record goes to subjects 1 to 3.
    record[0] = {1, 500, dapan::answerkey::kRuleAnd, 1};
    for (int subject = 1; subject <= 3; ++subject) {
      if (dapan::answerkey::WriteKeyRecord(file, subject, record)) qFatal("cannot write the key file");
    }
    dapan::answerkey::CloseRecordFile(file);

    using namespace dapan::sheettable;
    if (CreateSheetTable(workspace.table_file, workspace.index_file)) qFatal("cannot make the table");
    auto opened = SheetTable::Open(workspace.table_file);
    if (!opened.value) qFatal("cannot open the table: %s", opened.error.Text().c_str());
    // At least two sheets even when sheets is 0. Student numbers are 2019 plus i + 1 padded to six
    // digits, so i = 0 gives "2019000001".
    for (int i = 0; i < std::max(sheets, 2); ++i) {
      const std::string student = (QStringLiteral("2019%1").arg(i + 1, 6, 10, QChar('0'))).toStdString();
      opened.value->BeginAppend();
      opened.value->AssignUtf8(kHakgwa, "01");
      opened.value->AssignUtf8(kSuhom, student);
      opened.value->AssignUtf8(kUngsi, "1");
      // Even-numbered sheets answer "01" and match the key for 5 points; odd ones answer "02" and
      // score 0.
      opened.value->AssignUtf8(kOx1, i % 2 == 0 ? "01" : "02");
      // The default exam leaves names empty; named exams get 학생000, 학생001 and so on.
      if (sheets > 0) opened.value->AssignUtf8(kName, StudentName(i).toStdString());
      // Each row is assigned between BeginAppend and CommitAppend.
      opened.value->CommitAppend();
    }
    opened.value->Close();
    return workspace;
  }

  // The three-digit padding keeps every name matching ^학생\d{3}$, which the PDF and spool checks
  // filter on.
  static QString StudentName(int i) { return QStringLiteral("학생%1").arg(i, 3, 10, QChar('0')); }

  static int CardsIn(const std::filesystem::path& folder) {
    int cards = 0;
    // Only .xlsx files count, so a PDF in the folder never adds a card; each match adds a bool as
    // 1.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) cards += entry.path().extension() == ".xlsx";
    return cards;
  }

  static QStringList ShownTexts() {
    QStringList texts;
    for (const auto& box : MessageBox::ShownBoxes()) texts << box.text;
    return texts;
  }

  static dapan::basedata::BaseData OneDepartment() {
    dapan::basedata::BaseData base;
    base.departments.push_back({"01. 국어국문", 1});
    return base;
  }

 private slots:
  void init() {
    // QtTest calls init before every test, so each starts in test mode with no recorded boxes.
    MessageBox::SetTestMode(true);
    MessageBox::ClearShown();
  }

  void writesTheWorkbookOffersItAndCloses() {
    TempDir dir;
    const auto workspace = MakeExam(dir);
    // The template must sit next to the exam files; the results go to dir / "1_채점결과.xlsx".
    std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/채점결과_blank.xlsx", dir / "채점결과_blank.xlsx");
    const dapan::basedata::BaseData base = OneDepartment();
    std::vector<std::filesystem::path> opened;
    MessageBox::SetOpener([&](const std::filesystem::path& file) { opened.push_back(file); });
    // Yes answers the offer to open the workbook, and the opener set above records the file.
    MessageBox::QueueAnswer(QMessageBox::Yes);

    TFormPrint1 form(workspace, base);
    form.output_mode = TFormPrint1::kResultsWorkbook;
    form.show();
    // The form closes itself when done; QTRY keeps the event loop running until then.
    QTRY_VERIFY(!form.isVisible());

    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
    QVERIFY(MessageBox::ShownBoxes().front().text.contains(QStringLiteral("1_채점결과.xlsx 저장 완료")));
    QCOMPARE(opened.size(), std::size_t{1});
    dapan::spreadsheet::Workbook book;
    // Load returns a falsy value on success.
    QVERIFY(!book.Load(dir / "1_채점결과.xlsx"));
    // On sheet 29, row 3 holds the first examinee: student number in column 0, department name
    // from BaseData in column 2, and the 5.00 points from the right answer in column 18.
    QCOMPARE(book.GetSheet(29)->ReadText(3, 0), std::string("2019000001"));
    QCOMPARE(book.GetSheet(29)->ReadNumber(3, 18), 5.0);
    QCOMPARE(book.GetSheet(29)->ReadText(3, 2), std::string("01. 국어국문"));
  }

  void writesReportCardsWithoutPrinting() {
    TempDir dir;
    const auto workspace = MakeExam(dir);
    dapan::CreateExamFolders(workspace);
    std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/성적표_blank.xlsx", dir / "성적표_blank.xlsx");
    const dapan::basedata::BaseData base = OneDepartment();
    MessageBox::QueueAnswer(QMessageBox::No);  // "프린터로 인쇄를 할까요?"

    TFormPrint1 form(workspace, base);
    form.output_mode = TFormPrint1::kReportCards;
    form.show();
    QTRY_VERIFY(!form.isVisible());

    // The print question, the completion notice and the PDF question are the three boxes, in
    // order.
    QCOMPARE(MessageBox::ShownBoxes().size(), 3);
    QCOMPARE(MessageBox::ShownBoxes()[0].text, QStringLiteral("프린터로 인쇄를 할까요?"));
    QCOMPARE(MessageBox::ShownBoxes()[0].icon, QMessageBox::Warning);
    QCOMPARE(MessageBox::ShownBoxes()[1].text, QStringLiteral("성적표 작성완료"));
    // Answered No (its default) by test mode: no PDF.
    QCOMPARE(MessageBox::ShownBoxes()[2].text, QStringLiteral("성적표를 PDF 파일 하나로도 저장할까요?"));
    QCOMPARE(MessageBox::ShownBoxes()[2].default_button, QMessageBox::No);
    QVERIFY(!std::filesystem::exists(workspace.report_card_folder / "1_성적표.pdf"));
    QVERIFY(std::filesystem::exists(workspace.report_card_folder / "01_2019000001__성적표.xlsx"));
    QVERIFY(std::filesystem::exists(workspace.report_card_folder / "01_2019000002__성적표.xlsx"));
  }

  void cancellingKeepsTheCardsWrittenAndSkipsTheNotice() {
    TempDir dir;
    // With 200 sheets the job is still running when the first card appears.
    const auto workspace = MakeExam(dir, 200);
    dapan::CreateExamFolders(workspace);
    std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/성적표_blank.xlsx", dir / "성적표_blank.xlsx");
    const dapan::basedata::BaseData base = OneDepartment();
    MessageBox::QueueAnswer(QMessageBox::No);

    TFormPrint1 form(workspace, base);
    form.output_mode = TFormPrint1::kReportCards;
    form.show();
    // Pressed as soon as the first card is on disk.
    int begun_at_cancel = 0;
    // A 0 ms timer fires on every pass of the event loop; it clicks CancelButton once, at the
    // first card on disk, then stops.
    QTimer poll;
    connect(&poll, &QTimer::timeout, &form, [&] {
      begun_at_cancel = CardsIn(workspace.report_card_folder);
      if (begun_at_cancel == 0) return;
      poll.stop();
      form.findChild<QPushButton*>("CancelButton")->click();
    });
    poll.start(0);
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 60000);

    // After the cancel, only the print question appears: no completion notice and no PDF question.
    QCOMPARE(ShownTexts(), QStringList{QStringLiteral("프린터로 인쇄를 할까요?")});
    const int cards = CardsIn(workspace.report_card_folder);
    // The card under way when Cancel was pressed may still be finished, so one extra is allowed.
    QVERIFY2(cards >= begun_at_cancel && cards <= begun_at_cancel + 1, qPrintable(QString::number(cards)));
  }

  void onePdfOfTheCardsIsOfferedAfterThem() {
    TempDir dir;
    // Five named sheets, so the PDF can be checked for every name in order.
    const auto workspace = MakeExam(dir, 5);
    dapan::CreateExamFolders(workspace);
    std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/성적표_blank.xlsx", dir / "성적표_blank.xlsx");
    const dapan::basedata::BaseData base = OneDepartment();
    std::vector<std::filesystem::path> opened;
    MessageBox::SetOpener([&](const std::filesystem::path& file) { opened.push_back(file); });
    MessageBox::QueueAnswer(QMessageBox::No);   // no printing
    MessageBox::QueueAnswer(QMessageBox::Ok);   // "성적표 작성완료"
    MessageBox::QueueAnswer(QMessageBox::Yes);  // one PDF too
    MessageBox::QueueAnswer(QMessageBox::Yes);  // open it

    TFormPrint1 form(workspace, base);
    form.output_mode = TFormPrint1::kReportCards;
    form.show();
    // Building the PDF is given up to 300 s.
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 300000);

    const auto pdf = workspace.report_card_folder / "1_성적표.pdf";
    QCOMPARE(ShownTexts().mid(0, 3), (QStringList{QStringLiteral("프린터로 인쇄를 할까요?"), QStringLiteral("성적표 작성완료"),
                                                  QStringLiteral("성적표를 PDF 파일 하나로도 저장할까요?")}));
    QCOMPARE(ShownTexts().size(), 4);
    QVERIFY(ShownTexts()[3].contains(QStringLiteral("1_성적표.pdf 저장 완료")));
    QCOMPARE(opened, std::vector<std::filesystem::path>{pdf});
    // Extracts the PDF's text as UTF-8 to stdout; the names found, in reading order, must be all
    // five in sheet order.
    const std::string text = dapan::grading::RunProgram({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}, true).output;
    const auto names = QString::fromStdString(text).split(QRegularExpression("\\s+")).filter(QRegularExpression("^학생\\d{3}$"));
    QCOMPARE(names, (QStringList{StudentName(0), StudentName(1), StudentName(2), StudentName(3), StudentName(4)}));
  }

  // A close of the window (Esc, the close box) while the cards are written: the job stops after
  // the card under way, the window stays until it has, the menu stays blocked, and no second run
  // can be started meanwhile.
  void closingDuringTheCardsStopsAfterTheCardUnderWayAndKeepsTheMenuBlocked() {
    TempDir dir;
    // There is no CreateExamFolders call here, so the card folder may not exist yet; the poll
    // checks that before counting.
    const auto workspace = MakeExam(dir, 300);
    std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/성적표_blank.xlsx", dir / "성적표_blank.xlsx");
    dapan::ui::TFormMenu menu(dir.path(), dapan::SettingsFile(dir / "dapan.ini"));
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Panel20 is the menu button that starts the report cards.
    auto* cards_button = menu.findChild<QPushButton*>(QStringLiteral("Panel20"));
    QVERIFY(cards_button);
    // Pressed through the window system, which is where a modal window blocks the menu.
    const auto press_cards = [&] {
      // The click is aimed at the button's centre in menu coordinates.
      QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, cards_button->mapTo(&menu, cards_button->rect().center()));
    };

    // The QPointer nulls itself when the form is deleted, which the check after the run relies on.
    QPointer<TFormPrint1> form;
    int begun_at_close = -1;
    bool stayed = false;
    bool blocked = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      // Acts once, at the first card written.
      if (begun_at_close >= 0) return;
      // The menu opens the form modally, so it is found as the active modal widget.
      form = qobject_cast<TFormPrint1*>(QApplication::activeModalWidget());
      if (!form || !std::filesystem::exists(workspace.report_card_folder) || CardsIn(workspace.report_card_folder) == 0) return;
      begun_at_close = CardsIn(workspace.report_card_folder);
      QTest::keyClick(form, Qt::Key_Escape);
      form->close();
      // Read right after Escape and close(): the window must still be showing and still modal
      // while the job winds down.
      stayed = form->isVisible();
      blocked = QApplication::activeModalWidget() == form;
      // A second "성적표 출력" while the job winds down goes nowhere.
      press_cards();
    });
    poll.start(1);
    // The click returns only once the modal form has closed, since the form runs inside it.
    press_cards();  // returns when the window has closed
    poll.stop();

    QVERIFY(begun_at_close > 0);
    QVERIFY(stayed);
    QVERIFY(blocked);
    // The form is gone once the job has stopped.
    QVERIFY(form.isNull());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The card under way was finished (one may have begun as the close came in), no further one.
    const int cards = CardsIn(workspace.report_card_folder);
    QVERIFY2(cards >= begun_at_close && cards <= begun_at_close + 1, qPrintable(QString::number(cards)));
    // Fewer than 300 cards proves the job stopped early.
    QVERIFY(cards < 300);
    // The print question shows once, so the second press started no run.
    QCOMPARE(ShownTexts().count(QStringLiteral("프린터로 인쇄를 할까요?")), 1);
    QVERIFY(!ShownTexts().contains(QStringLiteral("성적표 작성완료")));
    // Every card begun is complete: it loads and carries its examinee.
    dapan::spreadsheet::Workbook book;
    for (const auto& entry : std::filesystem::directory_iterator(workspace.report_card_folder)) {
      // Each card loads, and cell (0, 10) starts with a student name.
      QVERIFY(!book.Load(entry.path()));
      QVERIFY(book.GetSheet(0)->ReadText(0, 10).starts_with("학생"));
    }
  }

  // Printing: the window's event loop keeps running while LibreOffice converts; a close while
  // the first batch of 40 cards is converted ends the job after that batch.
  void printingKeepsTheWindowResponsiveAndACloseStopsAfterTheBatch() {
    PrivateCups cups;
    // A private print server is used; the test is skipped where CUPS or cups-pdf is missing.
    if (cups.unavailable()) QSKIP("CUPS or cups-pdf is not installed");
    QVERIFY(cups.started());
    TempDir dir;
    // 60 cards make a first print batch of 40 and a second of 20.
    const auto workspace = MakeExam(dir, 60);
    dapan::CreateExamFolders(workspace);
    std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/성적표_blank.xlsx", dir / "성적표_blank.xlsx");
    const dapan::basedata::BaseData base = OneDepartment();
    MessageBox::QueueAnswer(QMessageBox::Yes);  // print

    TFormPrint1 form(workspace, base);
    form.output_mode = TFormPrint1::kReportCards;
    // PrintStep shows the print progress, such as "(0/60)" while the first batch converts.
    auto* print_step = form.findChild<QLabel*>(QStringLiteral("PrintStep"));
    QElapsedTimer since_tick;
    qint64 longest_pause = 0;
    bool closed = false;
    bool stayed = false;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
      // The longest gap between 10 ms ticks while printing measures how long the event loop
      // stalled; it must stay under 500 ms.
      if (print_step->isVisible() && since_tick.isValid()) longest_pause = std::max(longest_pause, since_tick.elapsed());
      since_tick.start();
      // Every card written, the first batch is being converted: close.
      if (!closed && print_step->isVisible() && CardsIn(workspace.report_card_folder) == 60 &&
          print_step->text().contains(QStringLiteral("(0/60)"))) {
        closed = true;
        form.close();
        stayed = form.isVisible();
      }
    });
    tick.start(10);
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 600000);
    tick.stop();

    QVERIFY(closed);
    QVERIFY(stayed);
    QVERIFY2(longest_pause < 500, qPrintable(QStringLiteral("%1 ms").arg(longest_pause)));
    QCOMPARE(ShownTexts(), (QStringList{QStringLiteral("프린터로 인쇄를 할까요?"),
                                        QStringLiteral("성적표 40장을 인쇄하고 취소했습니다")}));
    const std::vector<std::string> jobs = cups.SpooledTexts();
    // One spooled job holding exactly 학생000 to 학생039, in order.
    QCOMPARE(jobs.size(), std::size_t{1});
    const auto names = QString::fromStdString(jobs[0]).split(QRegularExpression("\\s+")).filter(QRegularExpression("^학생\\d{3}$"));
    QStringList first_batch;
    for (int i = 0; i < 40; ++i) first_batch << StudentName(i);
    QCOMPARE(names, first_batch);
  }

  void missingTemplateIsNoticed() {
    TempDir dir;
    const auto workspace = MakeExam(dir);
    const dapan::basedata::BaseData base = OneDepartment();
    TFormPrint1 form(workspace, base);
    // output_mode is left unset here, and the message checked below names the results template.
    form.show();
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
    // endsWith, since the message begins with the template's path.
    QVERIFY(MessageBox::ShownBoxes().front().text.endsWith(QStringLiteral("채점결과_blank.xlsx 파일이 없습니다")));
    QVERIFY(!std::filesystem::exists(dir / "1_채점결과.xlsx"));
  }
};

// Creates the application and runs each private slot as a test.
QTEST_MAIN(TestPrint1)
#include "tst_print1.moc"
