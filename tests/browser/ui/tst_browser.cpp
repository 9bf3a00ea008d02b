// The records browser, the image viewer and the stored record editor through their real
// widgets on the offscreen platform. Sheets are stored straight through the table.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <functional>

#include "answerkey/key_text.h"
#include "app/ui/tform_menu.h"
#include "browser/browser_test_support.h"
#include "browser/ui/record_grid_model.h"
#include "browser/ui/tform_imedit11.h"
#include "browser/ui/tform_imedit4.h"
#include "recognition/sheet_renderer.h"
#include "support/frozen_column_check.h"
#include "support/grid_cells.h"
#include "support/message_boxes.h"
#include "widgets/edit_grid.h"
#include "widgets/message_box.h"
#include "widgets/tform_imedit5.h"

using namespace dapan;
using dapan::browser::testing::Ox;
using dapan::browser::testing::Sheet;
using dapan::browser::testing::StoredKeys;
using dapan::browser::testing::StoredRecords;
using dapan::browser::testing::StoreSheets;
using dapan::testing::TempDir;
using dapan::ui::MessageBox;
using dapan::ui::RecordGridModel;
using dapan::ui::TFormImEdit11;
using dapan::ui::TFormImEdit4;
using dapan::ui::TFormImEdit5;

namespace {

// Combo box items in list order. Position 0 is the empty item: listing under it shows nothing, yet
// deleting under it removes the 05 and 07 records and keeps the AB one. Position 1 (05) holds two
// stored records and position 3 (09) holds none.
const std::vector<std::string> kDepartments = {"", "05.국문과", "07.물리학과", "09.화학과"};

// Runs fn once the modal window is shown (from inside its event loop).
void WhenShown(QWidget* window, std::function<void()> fn) {
  // The timer has no parent and polls every 5 ms. The caller is about to enter the modal window's
  // own event loop, and the timer keeps firing inside that loop.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, window, fn] {
    // While the window is still hidden, wait for the next tick, so fn never runs before the modal
    // window is up.
    if (!window->isVisible()) return;
    // Stopping the timer and scheduling its deletion before calling fn keeps fn to a single run,
    // even if fn spins the event loop by clicking a button that closes the window.
    timer->stop();
    timer->deleteLater();
    fn();
  });
  timer->start();
}

using dapan::testing::ShownTexts;

}  // namespace

// Qt Test runs each private slot below as a test case and calls init before each one.
class TestBrowser : public QObject {
  Q_OBJECT

 private:
  // One temporary folder serves the whole run; init empties its contents instead of making a new
  // folder.
  TempDir dir_;
  ExamWorkspace workspace_;

  // Two departments, one record without a department, answers of every kind.
  void StoreExam() {
    // These are stored in this order, which is the table order the deletion tests expect back. The
    // 05 records are stored 02 before 01, so listing must reorder them. For s2, Ox({5, 0, 1})
    // marks question 1 with mask 5 (options 1 and 3, shown as "13"), leaves question 2 blank and
    // marks question 3 with option 1. The second subject is blank, and the third marks mask 16,
    // shown as option 5.
    StoreSheets(workspace_, {
                                {"07", "2019000003", "s3"},
                                {"05", "2019000002", "s2", "김철수", "5", Ox({5, 0, 1}), Ox({}), Ox({16})},
                                {"AB", "2019000009", "s9"},
                                {"05", "2019000001", "s1"},
                            });
  }
  // The grid is looked up by object name on every call, so each helper reads the form's current
  // model.
  static QTableView* Grid(TFormImEdit4& form) { return form.findChild<QTableView*>("AdvStringGrid1"); }
  static QString Cell(TFormImEdit4& form, int row, int column) { return dapan::testing::Cell(Grid(form), row, column); }
  // Reads a role straight from the model, for the colour and alignment checks that the displayed
  // text cannot show.
  static QVariant Role(TFormImEdit4& form, int row, int column, int role) {
    return Grid(form)->model()->index(row, column).data(role);
  }
  static QPushButton* Button(QWidget& form, const char* name) { return form.findChild<QPushButton*>(name); }
  // Waits until the window is exposed, so clicks and visual rectangles refer to real geometry on
  // the offscreen screen.
  void Show(QWidget& form) {
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
  }
  // Shows the browser and lists the department at that list position.
  void ShowAndList(TFormImEdit4& form, int item) {
    Show(form);
    form.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(item);
    QTest::mouseClick(Button(form, "Button1"), Qt::LeftButton);
  }
  // Column 1 is the column the grid starts on. Deleting one record and opening the editor both act
  // on the current row.
  static void SetCurrentRow(TFormImEdit4& form, int row) {
    Grid(form)->setCurrentIndex(Grid(form)->model()->index(row, 1));
  }
  // Types into an answer cell of the editor's grid and leaves the cell with Tab.
  static void TypeIntoAnswer(TFormImEdit11& editor, int row, int column, const QString& text) {
    auto* grid = editor.findChild<QTableWidget*>("OvcTable1");
    grid->setFocus();
    grid->setCurrentCell(row, column);
    auto* cell = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, column)));
    QVERIFY(cell);
    cell->selectAll();
    QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClicks(cell, text);
    QTest::keyClick(cell, Qt::Key_Tab);
  }

 private slots:
  // In test mode, message boxes are recorded and answered from the QueueAnswer queue instead of
  // being shown, and ClearShown drops the previous test's records. The folder's entries are
  // removed one by one, and the workspace is formed again for exam 기말.
  void init() {
    MessageBox::SetTestMode(true);
    MessageBox::ClearShown();
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove_all(entry);
    workspace_ = FormExamWorkspace(dir_.path(), "기말", 0);
  }

  // Before any listing, the grid has one empty row and 72 columns: number, department, student
  // number at 3 and name at 10. Then come three subjects of 20 questions each at 11-30, 31-50 and
  // 51-70, and finally an untitled column 71 that holds the image name. Question headings restart
  // at "1" for each subject.
  void openingShowsTheEmptyItemAndAnEmptyGrid() {
    StoreExam();
    TFormImEdit4 form(workspace_, kDepartments);
    Show(form);
    QCOMPARE(form.windowTitle(), QStringLiteral("답안지 조회/수정"));
    auto* departments = form.findChild<QComboBox*>("ComboBox1");
    QCOMPARE(departments->count(), 4);
    QCOMPARE(departments->currentIndex(), 0);
    QCOMPARE(departments->itemText(0), QString());
    QCOMPARE(departments->itemText(2), QStringLiteral("07.물리학과"));
    QAbstractItemModel* model = Grid(form)->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->columnCount(), 72);
    const struct {
      int column;
      const char* heading;
      int width;
    } kColumns[] = {{0, "순번", 40}, {1, "학과", 50}, {3, "학번", 100}, {10, "성명", 80},
                    {11, "1", 24},   {30, "20", 24}, {31, "1", 24},    {70, "20", 24}};
    for (const auto& c : kColumns) {
      QCOMPARE(model->headerData(c.column, Qt::Horizontal).toString(), QString::fromUtf8(c.heading));
      QCOMPARE(Grid(form)->columnWidth(c.column), c.width);
    }
    QCOMPARE(model->headerData(71, Qt::Horizontal).toString(), QString());
    for (int column = 0; column < 72; ++column) QCOMPARE(Cell(form, 0, column), QString());
    QCOMPARE(Grid(form)->currentIndex().column(), 1);

    // The empty item lists nothing, and the empty row is no record to edit or delete.
    QTest::mouseClick(Button(form, "Button1"), Qt::LeftButton);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(form.listed(), 0);
    // Button4 deletes the current record and Button2 opens the editor. On the empty row neither
    // one records a message box.
    QTest::mouseClick(Button(form, "Button4"), Qt::LeftButton);
    QTest::mouseClick(Button(form, "Button2"), Qt::LeftButton);
    QVERIFY(ShownTexts().isEmpty());
  }

  // Lists the two 05 records and passes that row count to the shared check.
  void numberColumnStaysWhenScrolledToTheLastColumn() {
    StoreExam();
    TFormImEdit4 form(workspace_, kDepartments);
    ShowAndList(form, 1);
    QCOMPARE(form.listed(), 2);
    dapan::testing::CheckNumberColumnStaysWhenScrolledRight(Grid(form), 2);
  }

  // Listing puts 2019000001 in row 0 although it was stored after 2019000002.
  void listingShowsOneDepartmentInOrderWithColours() {
    StoreExam();
    TFormImEdit4 form(workspace_, kDepartments);
    ShowAndList(form, 1);
    QCOMPARE(form.listed(), 2);
    QCOMPARE(Grid(form)->model()->rowCount(), 2);
    QCOMPARE(Cell(form, 0, 0), QStringLiteral("1"));
    QCOMPARE(Cell(form, 0, 3), QStringLiteral("2019000001"));
    QCOMPARE(Cell(form, 1, 0), QStringLiteral("2"));
    // Columns 1-9 follow the stored fields in the order the editor test's stored line shows;
    // column 7 is the empty CITY, and column 10 is the name.
    const QStringList second = {"2", "05", "1", "2019000002", "5", "2", "1", "", "1", "0", "김철수"};
    for (int column = 0; column <= 10; ++column) QCOMPARE(Cell(form, 1, column), second[column]);
    QCOMPARE(Cell(form, 1, 11), QStringLiteral("13"));  // options 1 and 3
    QCOMPARE(Cell(form, 1, 12), QString());
    QCOMPARE(Cell(form, 1, 13), QStringLiteral("1"));
    QCOMPARE(Cell(form, 1, 51), QStringLiteral("5"));   // 수학, question 1
    QCOMPARE(Cell(form, 1, 71), QStringLiteral("s2"));

    // The number column's text and heading are green. A blank answer cell has a yellow background
    // and a cell with several marks ("13") a light red one, while a single mark, a non-answer
    // column and the image column have no background.
    const QColor green(0, 128, 0), yellow(255, 255, 0), light_red(255, 128, 128);
    QCOMPARE(Role(form, 1, 0, Qt::ForegroundRole).value<QBrush>().color(), green);
    QCOMPARE(Grid(form)->model()->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), green);
    QCOMPARE(Role(form, 1, 12, Qt::BackgroundRole).value<QBrush>().color(), yellow);
    QCOMPARE(Role(form, 1, 11, Qt::BackgroundRole).value<QBrush>().color(), light_red);
    QVERIFY(!Role(form, 1, 13, Qt::BackgroundRole).isValid());
    QVERIFY(!Role(form, 1, 7, Qt::BackgroundRole).isValid());  // empty CITY: not an answer column
    QVERIFY(!Role(form, 1, 71, Qt::BackgroundRole).isValid());
    QCOMPARE(Role(form, 1, 5, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignCenter));

    // Another department with no sheet: the heading and one empty row.
    form.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(3);
    // Position 3 has no sheet, so the grid returns to one empty row whose answer cells, such as
    // column 40, are still painted yellow as blanks.
    QTest::mouseClick(Button(form, "Button1"), Qt::LeftButton);
    QCOMPARE(Grid(form)->model()->rowCount(), 1);
    QCOMPARE(Cell(form, 0, 3), QString());
    QCOMPARE(Role(form, 0, 40, Qt::BackgroundRole).value<QBrush>().color(), yellow);
    QVERIFY(ShownTexts().isEmpty());
  }

  // Thirty sheets keep listing busy long enough for the zero-delay timer to fire inside it, since
  // the Button1 click does not return until listing ends.
  void buttonsAreBlockedWhileListingAndClosingStopsIt() {
    std::vector<Sheet> sheets;
    // Student numbers run from 2019000000 to 2019000029, all in department 05.
    for (int i = 0; i < 30; ++i) sheets.push_back({"05", std::to_string(2019000000 + i), "s" + std::to_string(i)});
    StoreSheets(workspace_, sheets, false);
    TFormImEdit4 form(workspace_, kDepartments);
    Show(form);
    form.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(1);
    bool was_listing = false, button_enabled = true, combo_enabled = true;
    // Runs inside listing's own event processing: it records whether listing is running and
    // whether Button4 and the combo box are disabled, then clicks Button5 to close the form
    // mid-listing.
    QTimer::singleShot(0, &form, [&] {
      was_listing = form.listing();
      button_enabled = Button(form, "Button4")->isEnabled();
      combo_enabled = form.findChild<QComboBox*>("ComboBox1")->isEnabled();
      Button(form, "Button5")->click();  // "종료" while listing
    });
    Button(form, "Button1")->click();
    QVERIFY(was_listing);
    QVERIFY(!button_enabled);
    QVERIFY(!combo_enabled);
    // Closing ends listing early, leaving fewer than 30 rows, and the buttons are enabled again
    // afterwards.
    QVERIFY(!form.isVisible());
    QVERIFY(form.listed() < 30);
    QVERIFY(Button(form, "Button4")->isEnabled());
  }

  // Row 1 is 2019000002 with image s2. The first answer, No, is recorded as a box too, which is
  // why two boxes exist after the Yes.
  void deletingOneStudentRemovesRecordAndImage() {
    StoreExam();
    TFormImEdit4 form(workspace_, kDepartments);
    ShowAndList(form, 1);
    SetCurrentRow(form, 1);
    MessageBox::QueueAnswer(QMessageBox::No);
    QTest::mouseClick(Button(form, "Button4"), Qt::LeftButton);
    // After No, nothing is deleted: four records are still stored and two are still listed.
    QCOMPARE(StoredKeys(workspace_).size(), std::size_t{4});
    QCOMPARE(form.listed(), 2);

    MessageBox::QueueAnswer(QMessageBox::Yes);
    QTest::mouseClick(Button(form, "Button4"), Qt::LeftButton);
    QCOMPARE(MessageBox::ShownBoxes().size(), 2);
    QCOMPARE(MessageBox::ShownBoxes().back().caption, QStringLiteral("파일 삭제 확인"));
    QCOMPARE(MessageBox::ShownBoxes().back().text,
             QStringLiteral("05 2019000002 현재학생 데이타를 삭제합니다\n\n정말 삭제할까요?"));
    // The remaining keys keep table order. Only s2's image is removed, and the grid is relisted
    // with one row.
    QCOMPARE(StoredKeys(workspace_), (std::vector<std::string>{"07/2019000003", "AB/2019000009", "05/2019000001"}));
    QVERIFY(!std::filesystem::exists(browser::SheetImageFile(workspace_, "s2")));
    QVERIFY(std::filesystem::exists(browser::SheetImageFile(workspace_, "s1")));
    QCOMPARE(form.listed(), 1);
    QCOMPARE(Cell(form, 0, 3), QStringLiteral("2019000001"));
  }

  // Each row gives the combo position, the answer to the confirmation, the keys left in table
  // order and the expected question. Under position 0 the question starts with a space where the
  // item text would stand.
  void deletingTheDepartment_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QString>("question");
    const QStringList all = {"07/2019000003", "05/2019000002", "AB/2019000009", "05/2019000001"};
    QTest::newRow("No keeps everything") << 1 << false << all
                                         << QStringLiteral("05.국문과 리딩된 현재학과 모든 자료를 삭제합니다\n\n정말 삭제할까요?");
    QTest::newRow("Yes removes that department") << 1 << true << QStringList{"07/2019000003", "AB/2019000009"}
                                                 << QStringLiteral("05.국문과 리딩된 현재학과 모든 자료를 삭제합니다\n\n정말 삭제할까요?");
    QTest::newRow("item 0 removes every department") << 0 << true << QStringList{"AB/2019000009"}
                                                     << QStringLiteral(" 리딩된 현재학과 모든 자료를 삭제합니다\n\n정말 삭제할까요?");
  }
  // Button3 deletes every record of the chosen department after one confirmation. The AB record
  // and its image s9 survive in every row, and s1 exists exactly when the answer was No.
  void deletingTheDepartment() {
    QFETCH(int, item);
    QFETCH(bool, yes);
    QFETCH(QStringList, kept);
    StoreExam();
    TFormImEdit4 form(workspace_, kDepartments);
    ShowAndList(form, item);
    const int listed_before = form.listed();
    MessageBox::QueueAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    QTest::mouseClick(Button(form, "Button3"), Qt::LeftButton);
    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
    QCOMPARE(MessageBox::ShownBoxes().front().caption, QStringLiteral("파일 삭제 확인"));
    QTEST(MessageBox::ShownBoxes().front().text, "question");
    QStringList keys;
    for (const auto& key : StoredKeys(workspace_)) keys << QString::fromStdString(key);
    QCOMPARE(keys, kept);
    QCOMPARE(std::filesystem::exists(browser::SheetImageFile(workspace_, "s1")), !yes);
    QVERIFY(std::filesystem::exists(browser::SheetImageFile(workspace_, "s9")));
    QCOMPARE(form.listed(), yes ? 0 : listed_before);
  }

  // Button2 opens the editor modally and its click returns only when the editor closes, so the
  // checks run from WhenShown inside the editor's loop. The editor's Button2 leaves without
  // saving, so the changed name reaches neither the table nor row 1.
  void editorQuitWritesNothing() {
    StoreExam();
    const auto before = StoredRecords(workspace_);
    TFormImEdit4 form(workspace_, kDepartments);
    ShowAndList(form, 1);
    SetCurrentRow(form, 1);
    TFormImEdit11* editor = form.editor();
    bool had_picture = false;
    WhenShown(editor, [&] {
      had_picture = editor->hasPicture();
      editor->findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("바뀐이름"));
      QTest::mouseClick(Button(*editor, "Button2"), Qt::LeftButton);
    });
    QTest::mouseClick(Button(form, "Button2"), Qt::LeftButton);
    QVERIFY(had_picture);
    QVERIFY(!editor->saved());
    QCOMPARE(StoredRecords(workspace_), before);
    QCOMPARE(Cell(form, 1, 10), QStringLiteral("김철수"));
  }

  // Edits record s2 and saves it with the editor's Button1, checking on the way that each field
  // keeps the length of the text it received.
  void editorShowsTheRecordAndSavesTypedAnswersCanonically() {
    StoreExam();
    TFormImEdit4 form(workspace_, kDepartments);
    ShowAndList(form, 1);
    SetCurrentRow(form, 1);
    TFormImEdit11* editor = form.editor();
    QString shown_after_edit;
    bool korean = false, english = true, math = false;
    QString sex_after_typing, student_after_typing, city_after_typing;
    WhenShown(editor, [&] {
      // s2 has marks in the first and third subjects and none in the second, and only those first
      // two boxes come out checked.
      korean = editor->findChild<QCheckBox*>("CheckBox1")->isChecked();
      english = editor->findChild<QCheckBox*>("CheckBox2")->isChecked();
      math = editor->findChild<QCheckBox*>("CheckBox3")->isChecked();
      // Field lengths follow the texts received; an empty field takes any length.
      auto* sex = editor->findChild<QLineEdit*>("Edit6");
      sex->setFocus();
      sex->end(false);
      // Sex holds "1", so a second character is refused. The student number likewise keeps its ten
      // digits, while the empty city field accepts all three characters.
      QTest::keyClicks(sex, "2");
      sex_after_typing = sex->text();
      auto* student = editor->findChild<QLineEdit*>("Edit4");
      student->end(false);
      QTest::keyClicks(student, "9");
      student_after_typing = student->text();
      auto* city = editor->findChild<QLineEdit*>("Edit7");
      QTest::keyClicks(city, "345");
      city_after_typing = city->text();
      // Row 19, column 2 is question 20 of the second subject; "31" is redisplayed as "13" once
      // the cell is left.
      TypeIntoAnswer(*editor, 19, 2, QStringLiteral("31"));  // 영어, question 20
      shown_after_edit = editor->findChild<QTableWidget*>("OvcTable1")->item(19, 2)->text();
      QTest::mouseClick(Button(*editor, "Button1"), Qt::LeftButton);
    });
    QTest::mouseClick(Button(form, "Button2"), Qt::LeftButton);
    QVERIFY(korean);
    QVERIFY(!english);
    QVERIFY(math);
    QCOMPARE(sex_after_typing, QStringLiteral("1"));
    QCOMPARE(student_after_typing, QStringLiteral("2019000002"));
    QCOMPARE(city_after_typing, QStringLiteral("345"));
    QCOMPARE(shown_after_edit, QStringLiteral("13"));
    QVERIFY(editor->saved());

    const auto after = StoredRecords(workspace_);
    // Record index 1 is s2 in table order (07, 05/02, AB, 05/01).
    const std::string line = after[1];
    // HAKGWA^HAK^SUHOM^UNGSI^CHUL^SEX^CITY^...: UNGSI written again as 5, CITY cut to one byte.
    QVERIFY2(line.rfind("05^1^2019000002^5^2^1^3^1^0^", 0) == 0, line.c_str());
    // The second subject stays blank for questions 1-19, and question 20 now holds 05. Options 1
    // and 3 give mask 1 + 4 = 5, the same mask that appears as "13" for question 1 in the listing.
    QVERIFY2(line.find(Ox({}).substr(0, 38) + "05^") != std::string::npos, line.c_str());
    QCOMPARE(Cell(form, 1, 30 + 20), QStringLiteral("13"));  // 영어 q20 is column 50
    QCOMPARE(Cell(form, 1, 7), QStringLiteral("3"));          // the row shows what was stored
    QCOMPARE(Cell(form, 1, 71), QStringLiteral("s2"));
    // Saving refreshes the row in place, and the list still holds two records.
    QCOMPARE(form.listed(), 2);
  }

  void doubleClickShowsTheImageAndDoubleClickClosesIt() {
    StoreExam();
    // Removing s1's image means row 0 (2019000001) has no picture while row 1 (s2) does.
    std::filesystem::remove(browser::SheetImageFile(workspace_, "s1"));
    TFormImEdit4 form(workspace_, kDepartments);
    ShowAndList(form, 1);
    TFormImEdit5* viewer = form.viewer();
    QTableView* grid = Grid(form);
    // The single click makes the row current before the double click opens the viewer on it;
    // column 3 is the student number.
    const auto double_click_row = [&](int row) {
      const QRect cell = grid->visualRect(grid->model()->index(row, 3));
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    bool picture = false;
    QString title;
    WhenShown(viewer, [&] {
      picture = viewer->hasPicture();
      title = viewer->windowTitle();
      // A double click on the image label closes the viewer, which is why it is hidden once the
      // row's double click returns.
      QTest::mouseDClick(viewer->findChild<QLabel*>("Image1"), Qt::LeftButton, {}, QPoint(2, 2));
    });
    double_click_row(1);
    QVERIFY(picture);
    QCOMPARE(title, QStringLiteral("답안지 조회"));
    QVERIFY(!viewer->isVisible());

    // Missing image: no picture, no message.
    WhenShown(viewer, [&] {
      picture = viewer->hasPicture();
      viewer->close();
    });
    // Row 0's image is missing: the viewer still opens, without a picture, and no box is shown.
    double_click_row(0);
    QVERIFY(!picture);
    QVERIFY(ShownTexts().isEmpty());
  }

  // The image folder exists and only the table file is unreadable. Listing then records one error
  // box and leaves the single empty row.
  void tableThatCannotBeOpenedShowsItsMessageAndAnEmptyList() {
    std::filesystem::create_directories(workspace_.sheet_image_folder);
    dapan::testing::WriteFile(workspace_.table_file, "not a table");
    TFormImEdit4 form(workspace_, kDepartments);
    ShowAndList(form, 1);
    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
    QCOMPARE(MessageBox::ShownBoxes().front().caption, QStringLiteral("오류"));
    QVERIFY(MessageBox::ShownBoxes().front().text.endsWith(QStringLiteral("파일을 열 수 없습니다")));
    QCOMPARE(form.listed(), 0);
    QCOMPARE(Grid(form)->model()->rowCount(), 1);
  }

  void menuOpensTheBrowserModallyAndDeletesItWhenClosed() {
    // Panel9 opens the browser for the menu's first exam, as an application-modal window found
    // among the menu's children.
    const ExamWorkspace exam = FormExamWorkspace(dir_.path(), "1", 0);  // the menu's first exam name
    StoreSheets(exam, {{"05", "2019000001", "s1"}});
    dapan::testing::WriteFile(exam.answer_key_file, std::string(2600, '\0'));
    ui::TFormMenu menu(dir_.path(), SettingsFile(dir_ / "dapan.ini"));
    menu.show();
    QTest::mouseClick(menu.findChild<QPushButton*>("Panel9"), Qt::LeftButton);
    // The QPointer turns null once the form is deleted, which lets the test observe the deletion
    // after the form closes.
    QPointer<TFormImEdit4> form = menu.findChild<TFormImEdit4*>();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowModality(), Qt::ApplicationModal);
    QCOMPARE(form->findChild<QComboBox*>("ComboBox1")->count(), 1);  // no base data: item 0 only
    QTest::mouseClick(Button(*form, "Button5"), Qt::LeftButton);
    // The deletion may come after the click returns, so QTRY_VERIFY keeps processing events until
    // the pointer is null.
    QTRY_VERIFY(form.isNull());
    QVERIFY(ShownTexts().isEmpty());
  }
};

QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"
