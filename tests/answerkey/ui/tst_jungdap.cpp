// The answer key editor through its real widgets on the offscreen platform.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "answerkey/answer_key.h"
#include "answerkey/ui/tform_jungdap.h"
#include "app/ui/tform_menu.h"
#include "support/grid_cells.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"
#include "widgets/edit_grid.h"
#include "widgets/message_box.h"

using namespace dapan;
using namespace dapan::answerkey;
using dapan::testing::ReadFile;
using dapan::testing::ShownTexts;
using dapan::testing::TempDir;
using dapan::ui::FileDialog;
using dapan::ui::MessageBox;
using dapan::ui::TFormJungdap;

namespace {

// The save question shown when a subject's edits are about to be left.
const QString kQuestion = QStringLiteral("수정된 정답 내용을 보관할까요?");

// A read error is not checked here: the value that comes back is whatever the result holds.
AnswerKey ReadKey(const ExamWorkspace& w) { return ReadAnswerKey(w.answer_key_file).value; }

void StoreSubject(const ExamWorkspace& w, int subject, const KeyRecord& record) {
  RecordFile file(kKeyRecordSize);
  // QVERIFY in this void helper returns from the helper only, not from the calling test.
  QVERIFY(!EnsureAnswerKeyFile(file, w.answer_key_file));
  QVERIFY(!WriteKeyRecord(file, subject, record));
  CloseRecordFile(file);
}

}  // namespace

class TestJungdap : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  ExamWorkspace workspace_;

  // Widgets are found by their object names, which the form has to keep for these tests.
  static QTableWidget* Grid(TFormJungdap& form) { return form.findChild<QTableWidget*>("OvcTable1"); }
  static QString Cell(TFormJungdap& form, int row, int column) { return dapan::testing::Cell(Grid(form), row, column); }
  // Makes (row, column) the active cell and returns its open editor.
  static QWidget* EditCell(TFormJungdap& form, int row, int column) {
    QTableWidget* grid = Grid(form);
    // Focus is moved into the grid first, because the form opens the editor of the current cell;
    // indexWidget then returns that editor, or null for a locked cell.
    if (!grid->isAncestorOf(QApplication::focusWidget())) grid->setFocus();
    grid->setCurrentCell(row, column);
    return grid->indexWidget(grid->model()->index(row, column));
  }
  // Types text into a cell and leaves it with Tab.
  static void TypeIntoCell(TFormJungdap& form, int row, int column, const QString& text) {
    auto* editor = qobject_cast<QLineEdit*>(EditCell(form, row, column));
    QVERIFY(editor);
    // Select-all then Backspace empties the editor, so the typed text replaces what the cell held.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    // Tab leaves the cell, which is when the form normalises it and updates the total.
    QTest::keyClick(editor, Qt::Key_Tab);
  }
  void Show(TFormJungdap& form) {
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
  }
  // A workbook written by openpyxl: fill is Python that fills the active sheet ws.
  QString MakeWorkbook(const char* name, const char* fill) {
    const QString workbook = QString::fromStdString((dir_ / name).string());
    QProcess python;
    // openpyxl is run through /usr/bin/python3; the workbook path is passed as argv[1] and the
    // fill code runs between creating and saving the workbook.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl\nwb = openpyxl.Workbook(); ws = wb.active\n") +
                                            QString::fromUtf8(fill) + QStringLiteral("\nwb.save(sys.argv[1])\n"),
                  workbook});
    // A failed or slow run only logs a warning; the test then fails on the missing or incomplete
    // workbook.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) qWarning("openpyxl failed");
    return workbook;
  }
  // "정답 파일 불러오기" with the workbook chosen in the file dialog; nothing to report.
  static void Import(TFormJungdap& form, const QString& workbook) {
    // The queued name is what the next file dialog returns, so the Button2 click imports without a
    // real dialog.
    FileDialog::QueueFileName(workbook);
    form.findChild<QPushButton*>("Button2")->click();
    QVERIFY(ShownTexts().isEmpty());
  }
  void Bulk(TFormJungdap& form, const QString& start, const QString& end, const QString& points) {
    form.findChild<QLineEdit*>("Edit1")->setText(start);
    form.findChild<QLineEdit*>("Edit2")->setText(end);
    form.findChild<QLineEdit*>("Edit3")->setText(points);
    form.findChild<QPushButton*>("Button1")->click();
  }

 private slots:
  void init() {
    // In test mode message boxes are recorded instead of shown, and queued answers stand in for
    // the user.
    MessageBox::SetTestMode(true);
    MessageBox::ClearShown();
    // init runs before each test function, so every test starts with an empty folder and no key
    // file.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove_all(entry);
    workspace_ = FormExamWorkspace(dir_.path(), "기말", 0);
  }

  void newExamCreatesAZeroFileAndShowsSubjectOneEmpty() {
    TFormJungdap form(workspace_);
    Show(form);
    // Opening the form for a new exam creates the key file with 13 zero records.
    QCOMPARE(ReadFile(workspace_.answer_key_file), std::string(2600, '\0'));
    auto* subjects = form.findChild<QComboBox*>("ComboBox1");
    QCOMPARE(subjects->count(), 3);
    QCOMPARE(subjects->itemText(0), QStringLiteral("1. 국어"));
    QCOMPARE(subjects->itemText(2), QStringLiteral("3. 수학"));
    QCOMPARE(subjects->currentIndex(), 0);
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("1"));
    QCOMPARE(Cell(form, 19, 0), QStringLiteral("20"));
    QCOMPARE(Cell(form, 0, 1), QString());
    QCOMPARE(Cell(form, 0, 3), QStringLiteral("AND 연산"));
    QCOMPARE(form.findChild<QLineEdit*>("Edit4")->text(), QString());
    QCOMPARE(form.windowTitle(), QStringLiteral("정답 입력/수정"));
    const QString memo = form.findChild<QPlainTextEdit*>("Memo1")->toPlainText();
    QCOMPARE(memo.split('\n').size(), 3);
    QVERIFY(memo.endsWith(QStringLiteral("(문제 출제가 잘못된 경우) ")));
    QVERIFY(ShownTexts().isEmpty());
  }

  void storedSubjectIsShownInCanonicalForm() {
    KeyRecord korean;
    korean[0] = {3, 250, kRuleOr, 5};
    // Mask 0 means question 2 has no answer.
    korean[1] = {0, 400, kRuleAll, 2};  // no answer: points stay hidden
    StoreSubject(workspace_, 1, korean);
    TFormJungdap form(workspace_);
    Show(form);
    QCOMPARE(Cell(form, 0, 1), QStringLiteral("12"));
    QCOMPARE(Cell(form, 0, 2), QStringLiteral("2.5"));
    QCOMPARE(Cell(form, 0, 3), QStringLiteral("OR 연산"));
    QCOMPARE(Cell(form, 0, 4), QStringLiteral("5"));
    QCOMPARE(Cell(form, 1, 1), QString());
    // The points cell still shows 4 for the unanswered question 2; only the total in Edit4 leaves
    // them out, which gives 2.5.
    QCOMPARE(Cell(form, 1, 2), QStringLiteral("4"));
    QCOMPARE(form.findChild<QLineEdit*>("Edit4")->text(), QStringLiteral("2.5"));
  }

  void leavingACellNormalisesIt_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("shown_answer");
    QTest::addColumn<QString>("shown_points");
    QTest::addColumn<QString>("total");
    QTest::newRow("21 shows 12") << "21" << "3" << "12" << "3" << "3";
    QTest::newRow("2.50 shows 2.5") << "1" << "2.50" << "1" << "2.5" << "2.5";
    // A total of zero is shown as an empty field, not as "0".
    QTest::newRow("abc points vanish") << "5" << "abc" << "5" << "" << "";
    // "6" sets no option bit, so the answer becomes empty, and the 4 points are erased when their
    // cell is left.
    QTest::newRow("6 leaves no answer, points erased") << "6" << "4" << "" << "" << "";
  }
  void leavingACellNormalisesIt() {
    QFETCH(QString, answer);
    QFETCH(QString, points);
    TFormJungdap form(workspace_);
    Show(form);
    TypeIntoCell(form, 0, 1, answer);
    QTEST(Cell(form, 0, 1), "shown_answer");
    // One edited cell is enough to mark the subject as changed.
    QVERIFY(form.modified());
    TypeIntoCell(form, 0, 2, points);
    QTEST(Cell(form, 0, 2), "shown_points");
    QTEST(form.findChild<QLineEdit*>("Edit4")->text(), "total");
  }

  void answerClearedLaterErasesPointsWhenThePointsCellIsLeft() {
    KeyRecord korean;
    korean[2] = {1, 300, kRuleAnd, 0};
    StoreSubject(workspace_, 1, korean);
    TFormJungdap form(workspace_);
    Show(form);
    TypeIntoCell(form, 2, 1, "6");
    QCOMPARE(Cell(form, 2, 1), QString());
    // The points cell stays at 3 because only leaving a points cell checks whether its answer is
    // empty.
    QCOMPARE(Cell(form, 2, 2), QStringLiteral("3"));  // still there until its cell is left
    QCOMPARE(Grid(form)->currentColumn(), 2);
    // The key is sent to the editor of the current cell; Return leaves it just as Tab does.
    QTest::keyClick(Grid(form)->indexWidget(Grid(form)->currentIndex()), Qt::Key_Return);
    QCOMPARE(Cell(form, 2, 2), QString());
    QCOMPARE(form.findChild<QLineEdit*>("Edit4")->text(), QString());
  }

  void cellEditorsHaveTheirLengthLimits() {
    TFormJungdap form(workspace_);
    Show(form);
    // Five characters hold the longest answer, "12345"; the points editor allows four.
    QCOMPARE(qobject_cast<QLineEdit*>(EditCell(form, 0, 1))->maxLength(), 5);
    QCOMPARE(qobject_cast<QLineEdit*>(EditCell(form, 0, 2))->maxLength(), 4);
    QCOMPARE(qobject_cast<QComboBox*>(EditCell(form, 0, 3))->count(), 3);
    QCOMPARE(qobject_cast<QComboBox*>(EditCell(form, 0, 4))->count(), 6);
    // Column 0 holds the question numbers and opens no editor.
    QVERIFY(!EditCell(form, 0, 0));  // question numbers are locked
  }

  void moveRightWrapsToTheFirstAnswerColumn_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("tab") << int(Qt::Key_Tab);
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("right") << int(Qt::Key_Right);
  }
  void moveRightWrapsToTheFirstAnswerColumn() {
    QFETCH(int, key);
    TFormJungdap form(workspace_);
    Show(form);
    QTableWidget* grid = Grid(form);
    QTest::keyClick(EditCell(form, 0, 1), Qt::Key(key));
    QCOMPARE(grid->currentColumn(), 2);
    // From the last column of row 4 the move wraps to the answer column of row 5.
    QTest::keyClick(EditCell(form, 4, 4), Qt::Key(key));
    QCOMPARE(std::pair(grid->currentRow(), grid->currentColumn()), std::pair(5, 1));
    QVERIFY(grid->indexWidget(grid->currentIndex()));  // the new cell is being edited at once
    // On the last row the move wraps to column 1 of the same row, since there is no row 20.
    QTest::keyClick(EditCell(form, 19, 4), Qt::Key(key));
    QCOMPARE(std::pair(grid->currentRow(), grid->currentColumn()), std::pair(19, 1));
  }

  void downArrowLeavesTheCellForTheNextRow() {
    TFormJungdap form(workspace_);
    Show(form);
    auto* editor = qobject_cast<QLineEdit*>(EditCell(form, 2, 1));
    // Down leaves the cell, so "31" is normalised to "13" before the move to row 3.
    QTest::keyClicks(editor, "31");
    QTest::keyClick(editor, Qt::Key_Down);
    QTableWidget* grid = Grid(form);
    QCOMPARE(std::pair(grid->currentRow(), grid->currentColumn()), std::pair(3, 1));
    QCOMPARE(Cell(form, 2, 1), QStringLiteral("13"));
    QVERIFY(grid->indexWidget(grid->currentIndex()));
  }

  void choosingARuleAndAreaMarksTheSubjectChanged() {
    TFormJungdap form(workspace_);
    Show(form);
    TypeIntoCell(form, 0, 1, "2");
    auto* rule = qobject_cast<QComboBox*>(EditCell(form, 0, 3));
    QVERIFY(rule);
    rule->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand, as a user's
    // choice would send it.
    emit rule->activated(2);
    QCOMPARE(form.rows()[0].rule, int(kRuleAll));
    QCOMPARE(Cell(form, 0, 3), QStringLiteral("모두 맞음"));
    // The queued Yes answers the save question shown by close().
    MessageBox::QueueAnswer(QMessageBox::Yes);
    form.close();
    // Answer "2" gives mask 2; no points were typed, so 0 is saved along with the chosen rule.
    QCOMPARE(ReadKey(workspace_)[0][0], (KeyQuestion{2, 0, kRuleAll, 0}));
  }

  void bulkPoints() {
    TFormJungdap form(workspace_);
    Show(form);
    for (int row : {0, 4, 19}) TypeIntoCell(form, row, 1, "3");
    // Start after end, end 21 and zero points are each refused, leaving question 5's points empty.
    Bulk(form, "5", "3", "5");
    QCOMPARE(Cell(form, 4, 2), QString());
    Bulk(form, "1", "21", "5");
    QCOMPARE(Cell(form, 4, 2), QString());
    Bulk(form, "1", "20", "0");
    QCOMPARE(Cell(form, 4, 2), QString());
    QVERIFY(ShownTexts().isEmpty());  // refused silently

    Bulk(form, "1", "20", "5");
    QCOMPARE(Cell(form, 0, 2), QStringLiteral("5"));
    QCOMPARE(Cell(form, 1, 2), QString());  // no answer: skipped
    QCOMPARE(Cell(form, 19, 2), QStringLiteral("5"));
    // Three answered questions at 5 points each give 15.
    QCOMPARE(form.findChild<QLineEdit*>("Edit4")->text(), QStringLiteral("15"));
    // The bulk step changes only the grid; the file still holds mask 0 until a save.
    QVERIFY(form.modified());
    // Nothing is written before the subject is saved.
    QCOMPARE(ReadKey(workspace_)[0][0].mask, 0);
  }

  void enterInABulkFieldMovesOn() {
    TFormJungdap form(workspace_);
    Show(form);
    // Focus is set only in an active window, so the check waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* start = form.findChild<QLineEdit*>("Edit1");
    QCOMPARE(QApplication::focusWidget(), start);
    // Return in a bulk field moves focus to the next field rather than closing the dialog.
    QTest::keyClick(start, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.findChild<QLineEdit*>("Edit2"));
  }

  void changingSubjectAsksAndNoDropsTheChange() {
    KeyRecord korean;
    korean[0] = {1, 200, kRuleAnd, 0};
    StoreSubject(workspace_, 1, korean);
    TFormJungdap form(workspace_);
    Show(form);
    auto* subjects = form.findChild<QComboBox*>("ComboBox1");
    TypeIntoCell(form, 0, 1, "45");
    // No to the save question lets the switch go ahead and drops the typed "45".
    MessageBox::QueueAnswer(QMessageBox::No);
    subjects->setCurrentIndex(1);
    QCOMPARE(ShownTexts(), QStringList{kQuestion});
    QCOMPARE(MessageBox::ShownBoxes()[0].caption, QStringLiteral("정답 내용이 수정되었습니다"));
    QCOMPARE(form.subject(), 1);
    QCOMPARE(Cell(form, 0, 1), QString());
    subjects->setCurrentIndex(0);
    // Coming back from an unchanged 영어 asks nothing, so the list still holds the one earlier
    // question.
    QCOMPARE(ShownTexts().size(), 1);  // nothing changed in 영어: no question
    QCOMPARE(Cell(form, 0, 1), QStringLiteral("1"));
    // The key file still holds the stored 국어 record.
    QCOMPARE(ReadKey(workspace_)[0], korean);
  }

  void changingSubjectAfterYesSavesAndKeepsUnansweredQuestionsStoredValues() {
    KeyRecord english;
    english[0] = {1, 200, kRuleOr, 3};
    english[1] = {2, 300, kRuleOr, 4};
    StoreSubject(workspace_, 2, english);
    TFormJungdap form(workspace_);
    Show(form);
    auto* subjects = form.findChild<QComboBox*>("ComboBox1");
    subjects->setCurrentIndex(1);
    QVERIFY(ShownTexts().isEmpty());
    // Clearing question 1 saves mask 0 with the stored 200, OR and area 3, as ShowKeyRecord and
    // StoreKeyRows do.
    TypeIntoCell(form, 0, 1, "");  // clear question 1
    TypeIntoCell(form, 1, 1, "35");
    MessageBox::QueueAnswer(QMessageBox::Yes);
    subjects->setCurrentIndex(2);
    const AnswerKey key = ReadKey(workspace_);
    QCOMPARE(key[1][0], (KeyQuestion{0, 200, kRuleOr, 3}));
    // "35" gives mask 4 + 16 = 20.
    QCOMPARE(key[1][1], (KeyQuestion{20, 300, kRuleOr, 4}));
  }

  void closingWithChangesAsks() {
    TFormJungdap form(workspace_);
    Show(form);
    TypeIntoCell(form, 3, 1, "2");
    TypeIntoCell(form, 3, 2, "4");
    MessageBox::QueueAnswer(QMessageBox::Yes);
    // Button3 closes the form after the save question; Yes stores the subject first.
    form.findChild<QPushButton*>("Button3")->click();
    QCOMPARE(ShownTexts(), QStringList{kQuestion});
    QVERIFY(!form.isVisible());
    // Answer "2" gives mask 2 and points "4" give 400, with the rule the new grid showed as "AND
    // 연산".
    QCOMPARE(ReadKey(workspace_)[0][3], (KeyQuestion{2, 400, kRuleAnd, 0}));
  }

  void closingWithoutChangesAsksNothing() {
    TFormJungdap form(workspace_);
    Show(form);
    // reject() with no edits closes the form without asking.
    form.reject();
    QVERIFY(ShownTexts().isEmpty());
  }

  void importLeavesUnlistedQuestionsAndEmptyCellsGiveNoAnswer() {
    KeyRecord stored;
    for (auto& q : stored) q = {31, 100, kRuleOr, 1};
    for (int s = 1; s <= 3; ++s) StoreSubject(workspace_, s, stored);
    // The header row is followed by questions 1–10. Question 3 has only 국어 filled ("21", 2.5, area
    // 7). The other rows give 국어 q % 5 + 1 with 4 points and area 2, 영어 "3" with 1.5 and area 1,
    // and 수학 5 with 3 and area 3.
    const QString workbook = MakeWorkbook("정답.xlsx", R"(
ws.append(["문항", "국어", "배점", "영역", "영어", "배점", "영역", "수학", "배점", "영역"])
for q in range(1, 11):
    if q == 3:
        ws.append([q, "21", 2.5, 7, None, None, None, None, None, None])
    else:
        ws.append([q, q % 5 + 1, 4, 2, "3", "1.5", 1, 5, 3, 3])
)");
    TFormJungdap form(workspace_);
    Show(form);
    Import(form, workbook);

    const AnswerKey key = ReadKey(workspace_);
    // Question 1: 1 % 5 + 1 = 2 gives mask 2, 4 points give 400, and area 2.
    QCOMPARE(key[0][0], (KeyQuestion{2, 400, kRuleOr, 2}));  // answer 2
    QCOMPARE(key[0][2], (KeyQuestion{3, 250, kRuleOr, 7}));  // area 7 stays 7
    QCOMPARE(key[1][2], (KeyQuestion{0, 100, kRuleOr, 1}));  // empty 영어: mask 0, rest stored
    QCOMPARE(key[2][2], (KeyQuestion{0, 100, kRuleOr, 1}));
    // 영어 "3" gives mask 4 and "1.5" gives 150; 수학 5 gives mask 16 and 3 gives 300.
    QCOMPARE(key[1][0], (KeyQuestion{4, 150, kRuleOr, 1}));
    QCOMPARE(key[2][0], (KeyQuestion{16, 300, kRuleOr, 3}));
    // Questions 11–20 are not in the sheet, so every subject keeps its stored values for them.
    for (int s = 0; s < 3; ++s) {
      for (int q = 10; q < 20; ++q) QCOMPARE(key[s][q], stored[q]);
    }
    // The grid shows the imported subject; the import grid the sheet.
    QCOMPARE(Cell(form, 2, 1), QStringLiteral("12"));
    // The grid shows the imported 국어, where "21" appears as "12" and area 7 as it was.
    QCOMPARE(Cell(form, 2, 4), QStringLiteral("7"));
    auto* sheet = form.findChild<QTableWidget*>("AdvStringGrid1");
    // The header plus ten question rows.
    QCOMPARE(sheet->rowCount(), 11);
    QCOMPARE(sheet->item(0, 1)->text(), QStringLiteral("국어"));
    // The import writes the file directly, so the grid holds nothing left to save.
    QVERIFY(!form.modified());

    // Saving after another edit keeps area 7 of question 3.
    TypeIntoCell(form, 0, 1, "5");
    // Only question 1 is edited; the save writes back question 3's imported area 7 unchanged.
    MessageBox::QueueAnswer(QMessageBox::Yes);
    form.close();
    QCOMPARE(ReadKey(workspace_)[0][2].area, 7);
  }

  // The import grid shows the sheet's whole used area; the import still reads only its first 30
  // rows and 10 columns (a later row for question 1 beyond them changes nothing).
  void importGridShowsTheWholeSheet() {
    // The sheet's used area starts at the openpyxl cell (2, 2), which becomes grid cell (0, 0).
    // Questions 1–20 fill grid rows 1–20, a second question 1 sits at grid row 35, and one cell at
    // grid row 44, column 13 widens the used area to 45 × 14.
    const QString workbook = MakeWorkbook("큰시트.xlsx", R"(
ws.cell(row=2, column=2, value="문항")
for q in range(1, 21):
    ws.cell(row=2 + q, column=2, value=q)
    ws.cell(row=2 + q, column=3, value="1")
    ws.cell(row=2 + q, column=4, value=5)
ws.cell(row=2 + 35, column=2, value=1)  # grid row 35: beyond the rows the import reads
ws.cell(row=2 + 35, column=3, value="5")
ws.cell(row=2 + 44, column=2 + 13, value="끝")  # grid row 44, column 13
)");
    TFormJungdap form(workspace_);
    Show(form);
    Import(form, workbook);

    auto* sheet = form.findChild<QTableWidget*>("AdvStringGrid1");
    QCOMPARE(sheet->rowCount(), 45);
    QCOMPARE(sheet->columnCount(), 14);
    QCOMPARE(dapan::testing::Cell(sheet, 0, 0), QStringLiteral("문항"));
    QCOMPARE(dapan::testing::Cell(sheet, 35, 1), QStringLiteral("5"));
    QCOMPARE(dapan::testing::Cell(sheet, 44, 13), QStringLiteral("끝"));
    const AnswerKey key = ReadKey(workspace_);
    // Mask 1 comes from row 1; the answer "5" at row 35 lies beyond the rows the import reads.
    QCOMPARE(key[0][0].mask, 1);  // row 1, not row 35
    // The value 5 in the points column of question 20 gives 500 hundredths.
    QCOMPARE(key[0][19].points, 500);
  }

  void importOfAMissingOrBrokenFileLeavesTheKeyAlone() {
    TFormJungdap form(workspace_);
    Show(form);
    const std::string before = ReadFile(workspace_.answer_key_file);
    // A file that does not exist is passed over without any message.
    FileDialog::QueueFileName(QString::fromStdString((dir_ / "none.xlsx").string()));
    form.findChild<QPushButton*>("Button2")->click();
    QVERIFY(ShownTexts().isEmpty());

    dapan::testing::WriteFile(dir_ / "broken.xlsx", "not a workbook");
    FileDialog::QueueFileName(QString::fromStdString((dir_ / "broken.xlsx").string()));
    form.findChild<QPushButton*>("Button2")->click();
    // A file that is not a workbook shows one box captioned "오류", and the key file keeps its
    // earlier bytes.
    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
    QCOMPARE(MessageBox::ShownBoxes()[0].caption, QStringLiteral("오류"));
    QCOMPARE(ReadFile(workspace_.answer_key_file), before);
  }

  void keyFileThatCannotBeOpenedIsReported() {
    // A folder in place of the key file makes opening fail, so the form reports and goes on with
    // an empty grid.
    std::filesystem::create_directory(workspace_.answer_key_file);
    TFormJungdap form(workspace_);
    Show(form);
    const QStringList texts = ShownTexts();
    QCOMPARE(texts.size(), 2);
    // First comes the notice captioned "알림" with the two things to check, then the stop message;
    // both end with the file name.
    QVERIFY(texts[0].endsWith(QStringLiteral("기말.dap 파일 열기 실패\n\n1. 해당 파일이 있는지 확인\n\n"
                                             "2. 해당 파일의 등록정보(속성)에 '읽기전용' 항목이 체크되어 있다면 해제\n\n")));
    QCOMPARE(MessageBox::ShownBoxes()[0].caption, QStringLiteral("알림"));
    QVERIFY(texts[1].endsWith(QStringLiteral("기말.dap 파일을 열 수 없습니다. 프로그램을 종료하시고 연락바랍니다")));
    QCOMPARE(Cell(form, 0, 1), QString());
  }

  void menuOpensTheEditorModallyAndDeletesItWhenClosed() {
    ui::TFormMenu menu(dir_.path(), SettingsFile(dir_ / "dapan.ini"));
    menu.show();
    // Panel3 opens the editor for the menu's own workspace, whose key file is 1.dap in the folder.
    menu.findChild<QPushButton*>("Panel3")->click();
    QPointer<TFormJungdap> form = menu.findChild<TFormJungdap*>();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowModality(), Qt::ApplicationModal);
    QVERIFY(form->windowState() & Qt::WindowMaximized);
    QVERIFY(std::filesystem::exists(dir_ / "1.dap"));
    form->close();
    // QTRY_VERIFY keeps the event loop running until the deferred delete has cleared the QPointer.
    QTRY_VERIFY(form.isNull());
  }

  void activeCellIsYellowAndItsEditorOrange() {
    TFormJungdap form(workspace_);
    Show(form);
    QTableWidget* grid = Grid(form);
    // The current cell in the locked column has no editor, so the grid's own yellow highlight is
    // what is painted there.
    grid->setCurrentCell(6, 0);  // the locked column has no editor
    const QRect locked = grid->visualRect(grid->model()->index(6, 0));
    QImage image = grid->viewport()->grab().toImage();
    QCOMPARE(QColor(image.pixel(locked.left() + 3, locked.center().y())), QColor(255, 255, 0));
    // Row 6 is checked for a height of 22 pixels.
    QCOMPARE(grid->rowHeight(6), 22);

    QWidget* editor = EditCell(form, 6, 1);
    QVERIFY(editor);
    const QRect cell = grid->visualRect(grid->model()->index(6, 1));
    image = grid->viewport()->grab().toImage();
    // With the editor open, the pixel a few points inside the cell's right edge is the editor's
    // orange background.
    QCOMPARE(QColor(image.pixel(cell.right() - 4, cell.center().y())), QColor(255, 128, 64));
  }
};

QTEST_MAIN(TestJungdap)
#include "tst_jungdap.moc"
