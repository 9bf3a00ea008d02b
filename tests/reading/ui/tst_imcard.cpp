// The reading window through its real widgets on the offscreen platform: what it loads when it
// opens, the settings it saves when it closes, and whole scanning runs over a multi-page TIFF and
// a PDF of rendered sheets with the dialogs answered as an operator would, checked against the
// grid, the table and the stored JPEG images.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "../sane_test_scanner.h"
#include "app/ui/tform_menu.h"
#include "base/settings_file.h"
#include "basedata/base_data.h"
#include "reading/page_sources.h"
#include "reading/ui/reading_dialogs.h"
#include "reading/ui/sheet_outlines.h"
#include "reading/ui/source_dialogs.h"
#include "reading/ui/tform_imcard.h"
#include "reading/ui/tform_imedit1.h"
#include "reading/ui/tform_imedit2.h"
#include "reading/ui/tform_imedit3.h"
#include "reading_window_support.h"
#include "support/frozen_column_check.h"
#include "support/grid_cells.h"
#include "widgets/qt_text.h"
#include "widgets/sheet_picture.h"

using namespace dapan;
using namespace dapan::reading;
using namespace dapan::reading::testing;
using dapan::ui::TFormImCard;
using dapan::ui::MessageBox;
using dapan::ui::Q;
using dapan::ui::QPath;

namespace {

// Background the grid gives an answer cell holding more than one option, such as "13"; a
// single-option answer has no fill.
const QColor kSeveralOptions(255, 128, 128);
// Background of a blank answer cell, such as 수학 20, which the exam leaves out of the key.
const QColor kEmptyAnswer(255, 255, 0);
// Foreground of the 순번 heading and of each row's number cell.
const QColor kNumberText(0, 128, 0);

using dapan::testing::Cell;

// Turns a cell's fill into a colour to compare: a cell with no brush gives an invalid QColor, so
// it equals the QColor() expected for a single-option answer. The cell must already hold an item.
QColor Background(QTableWidget* grid, int row, int column) {
  const QBrush brush = grid->item(row, column)->background();
  return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

}  // namespace

// Each test runs with its own temporary program folder and exam, made in init and dropped in
// cleanup. Windows are built through Open, so each one reads that folder's dapan.ini and base
// data.
class TestImCard : public QObject {
  Q_OBJECT

 private:
  // Held by pointer so that cleanup can delete the folder and init can make a new one for each
  // test.
  std::unique_ptr<dapan::testing::TempDir> dir_;
  // Made by MakeExam in init, with the answer key written and the base data workbook copied in.
  ExamWorkspace workspace_;

  std::filesystem::path dir() const { return dir_->path(); }
  // A new SettingsFile over the test's dapan.ini on each call. Tests call it again after a window
  // closes to read what the window saved, and before Open to seed values.
  SettingsFile Settings() const { return SettingsFile(dir() / "dapan.ini"); }

  // The department list comes from the workbook MakeExam copied into dir(); once that file is
  // removed the combo holds only its empty entry. A window that is not exposed only logs a
  // warning, and the test goes on.
  std::unique_ptr<TFormImCard> Open() {
    auto form = std::make_unique<TFormImCard>(workspace_, Settings(), basedata::LoadBaseData(dir()).value.DepartmentListItems());
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
    return form;
  }
  // The data grid is AdvGrid1 on the window itself, not on a dialog of the same control names.
  static QTableWidget* Grid(TFormImCard& form) { return Child<QTableWidget>(&form, "AdvGrid1"); }
  // Item 5 is "05.학과5", so Choices().department becomes 5 and stored rows get 학과 "05".
  static void ChooseDepartment5(TFormImCard& form) {
    Child<QComboBox>(&form, "ComboBox1")->setCurrentIndex(kDepartment5Item);
  }
  // Reads the files through the image-file source, as a press of a read button does once the
  // source is chosen, and waits for the run to end.
  static void ReadFiles(TFormImCard& form, const std::vector<std::filesystem::path>& files) {
    // Builds the image-file source directly, so no selection dialog is shown.
    SourceOptions options;
    options.files = files;
    Result<std::unique_ptr<PageSource>> opened = OpenPageSource(PageSourceInfo::ImageFiles(), options);
    QVERIFY2(opened.value, opened.error.Text().c_str());
    form.StartRun(std::move(opened.value));
    // StartRun must raise scanning() before it returns. QTRY then spins the event loop for up to
    // 60 s, and during that time each DialogScript's timer can poll and answer the dialogs.
    QVERIFY(form.scanning());
    QTRY_VERIFY_WITH_TIMEOUT(!form.scanning(), 60000);
  }
  // The window's own dialog objects. Tests hand these same pointers to DialogScript::When before a
  // run starts, so the objects must exist before they are first shown.
  static dapan::ui::TFormImEdit1* Correction(TFormImCard& form) { return form.dialogs().correction(); }
  static dapan::ui::TFormImEdit2* Rejection(TFormImCard& form) { return form.dialogs().rejection(); }
  static dapan::ui::TFormImEdit3* Duplicate(TFormImCard& form) { return form.dialogs().duplicate(); }

 private slots:
  // SANE reads its configuration once: the private one, with no scanner until a test names one.
  void initTestCase() { dapan::testing::SaneTestScanner::ConfigDir(); }

  // The message record is emptied here, so ShownTexts holds only what the current test causes.
  void init() {
    MessageBox::SetTestMode(true);
    MessageBox::ClearShown();
    dir_ = std::make_unique<dapan::testing::TempDir>();
    workspace_ = MakeExam(dir());
  }
  // Deletes the temporary folder. Windows made in a test are already gone by now, because their
  // unique_ptr went out of scope.
  void cleanup() { dir_.reset(); }

  // Checks the window as it first appears: title, roster, controls with their captions and
  // defaults, the department list, the counted key, and the empty grid.
  void openingShowsEveryControl() {
    auto form = Open();
    QCOMPARE(form->windowTitle(), QStringLiteral("학생 카드 입력"));
    QVERIFY(form->windowState() & Qt::WindowMaximized);
    // The one message at opening reports the two roster names read from the base data.
    QCOMPARE(ShownTexts(), QStringList{QStringLiteral("2건 명단을 불러 왔습니다.")});
    QCOMPARE(form->roster().size(), 2u);
    // Roster keys are the two-digit department followed by the student number: "05" +
    // "2019001234".
    QVERIFY(form->roster().Find("052019001234"));
    QCOMPARE(*form->roster().Find("052019001235"), std::string("김철수"));

    auto* sensor = Child<QComboBox>(form.get(), "SensorCombo");
    // Item i reads from 04 + i: item 0 is "04", item 6 is "10" (with a trailing space in its
    // text), and item 9 is "13".
    QCOMPARE(sensor->count(), 10);
    QCOMPARE(sensor->itemText(0), QStringLiteral("04 - 가장 안 좋은 감도"));
    QCOMPARE(sensor->itemText(6), QStringLiteral("10 - 일반적인 권장값 "));
    QCOMPARE(sensor->itemText(9), QStringLiteral("13 - 최고 감도 (중복 인식 가능)"));
    // Each of the three count edits takes at most two characters.
    for (const char* edit : {"sEdit1", "sEdit2", "sEdit3"}) QCOMPARE(Child<QLineEdit>(form.get(), edit)->maxLength(), 2);
    QCOMPARE(Child<QGroupBox>(form.get(), "GroupBox1")->title(), QStringLiteral(" 스캐너 설정 "));
    QStringList labels;
    // Collected from every QLabel under the form, so the dialogs' labels are included too.
    for (const QLabel* label : form->findChildren<QLabel*>()) labels << label->text();
    for (const char* label : {"판독 감도", "개 이상이면 표기한 것으로 처리", "add_width", "add_height", "시작", "학과"}) {
      QVERIFY2(labels.contains(QString::fromUtf8(label)), label);
    }
    const struct {
      const char* name;
      const char* caption;
    } kBoxes[] = {{"CheckBox1", "국어"},
                  {"CheckBox2", "영어"},
                  {"CheckBox3", "수학"},
                  {"CheckBox4", "명단에서 학번 비교 검사"},
                  {"CheckBox5", "공백검사"},
                  {"CheckBox7", "애매한 표기 검사"},
                  {"CheckBox6", "중복검사"}};
    // Every one of the seven boxes starts ticked, all three subjects included.
    for (const auto& b : kBoxes) {
      auto* box = Child<QCheckBox>(form.get(), b.name);
      QCOMPARE(box->text(), QString::fromUtf8(b.caption));
      QVERIFY(box->isChecked());
    }
    QCOMPARE(Child<QCheckBox>(form.get(), "CheckBox2")->toolTip(), QStringLiteral("응시하는 과목에 체크를 해주세요."));
    // doubt_check follows CheckBox7, which is ticked at opening.
    QVERIFY(form->Choices().doubt_check);
    // The doubt check sits right after 공백검사.
    const QWidget* blank = Child(form.get(), "CheckBox5");
    const QWidget* doubt = Child(form.get(), "CheckBox7");
    // Same row as 공백검사, and between it and 중복검사 across the row.
    QCOMPARE(doubt->y(), blank->y());
    QVERIFY(doubt->x() > blank->x() && doubt->x() < Child(form.get(), "CheckBox6")->x());
    QCOMPARE(Child(form.get(), "AdvGlowButton4")->text(), QStringLiteral("설정 + 읽기"));
    QCOMPARE(Child(form.get(), "AdvGlowButton3")->text(), QStringLiteral("답안지 리딩"));
    QCOMPARE(Child(form.get(), "BitBtn5")->text(), QStringLiteral("종료"));

    // The departments of the base data, blanks removed, the empty entry first.
    auto* departments = Child<QComboBox>(form.get(), "ComboBox1");
    QCOMPARE(departments->count(), 101);  // entry 0 and the first 100 departments
    QCOMPARE(departments->itemText(0), QString());
    QCOMPARE(departments->itemText(kDepartment5Item), QStringLiteral("05.학과5"));
    QCOMPARE(departments->maxVisibleItems(), 50);
    // The empty entry 0 gives department 0. Choosing item 5 gives 5. The subject mask 7 is 1 | 2 |
    // 4, one bit for each ticked subject.
    QCOMPARE(form->Choices().department, std::optional<int>(0));
    ChooseDepartment5(*form);
    QCOMPARE(form->Choices().department, std::optional<int>(5));
    QCOMPARE(form->Choices().subject_mask, std::optional<int>(7));

    // Correct options counted from the key: one per question, none for 수학 20.
    QCOMPARE(form->correctOptions()[0][0], 1);
    QCOMPARE(form->correctOptions()[2][18], 1);
    QCOMPARE(form->correctOptions()[2][19], 0);

    // The grid: 71 columns with their headings and widths, one empty data row.
    QTableWidget* grid = Grid(*form);
    // 71 columns = 11 fixed + 3 subjects × 20 questions. Subject s, question q (1-based) sits at
    // 11 + 20(s − 1) + q − 1; for example 수학 20 is 11 + 40 + 19 = 70.
    QCOMPARE(grid->columnCount(), 71);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(form->storedCount(), 0);
    const struct {
      int column;
      const char* heading;
      int width;
    } kColumns[] = {{0, "순번", 40},  {1, "학과", 50},  {2, "학년", 50},  {3, "학번", 100}, {4, "과목", 50},
                    {5, "고교", 50},  {6, "성별", 50},  {7, "거주지", 50}, {8, "동의1", 50}, {9, "동의2", 50},
                    {10, "성명", 80}, {11, "1", 24},    {30, "20", 24},   {31, "1", 24},   {50, "20", 24},
                    {51, "1", 24},    {70, "20", 24}};
    for (const auto& c : kColumns) {
      QCOMPARE(grid->horizontalHeaderItem(c.column)->text(), QString::fromUtf8(c.heading));
      QCOMPARE(grid->columnWidth(c.column), c.width);
    }
    // The number heading uses the same green as the number cells.
    QCOMPARE(grid->horizontalHeaderItem(0)->foreground().color(), kNumberText);
    QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 22);
    QCOMPARE(grid->font().pointSize(), 10);
    QVERIFY(!grid->wordWrap());
    // The starting row holds items that are empty but centred, so later reads of its cells find an
    // item.
    QCOMPARE(Cell(grid, 0, 3), QString());
    QCOMPARE(grid->item(0, 5)->textAlignment(), int(Qt::AlignCenter));
  }

  // Saved values come back as the rules say: the sensitivity index only within 0..9, the three
  // counts as integers, the geometry texts as stored.
  void openingLoadsTheSettings_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<int>("sensor");
    QTest::addColumn<QStringList>("texts");  // sEdit1, sEdit2, sEdit3, Edit1, Edit2
    // With no file, the defaults are index 6 and the texts 6, 3, 1, 18.01 and 26.
    QTest::newRow("no file") << QString() << 6 << QStringList{"6", "3", "1", "18.01", "26"};
    // "06" is read as the integer 6, "-2" stays -2, and "x" becomes 0. The geometry texts "18.50"
    // and "027" are shown exactly as written.
    QTest::newRow("saved") << "[CONFIG]\nimcard_SendsorCombo=9\nimcard_sEdit1=06\nimcard_sEdit2=-2\n"
                              "imcard_sEdit3=x\nimcard_Edit1=18.50\nim_Edit2=027\n"
                           << 9 << QStringList{"6", "-2", "0", "18.50", "027"};
    // Index 12 lies outside 0..9, so the default 6 is used.
    QTest::newRow("index 12") << "[CONFIG]\nimcard_SendsorCombo=12\n" << 6 << QStringList{"6", "3", "1", "18.01", "26"};
    // Index -1 also falls back to 6, while the other keys in the same section are still read
    // (sEdit1 07 → 7).
    QTest::newRow("index -1") << "[CONFIG]\nimcard_SendsorCombo=-1\nimcard_sEdit1=07\n" << 6
                              << QStringList{"7", "3", "1", "18.01", "26"};
  }
  void openingLoadsTheSettings() {
    QFETCH(QString, ini);
    QFETCH(int, sensor);
    QFETCH(QStringList, texts);
    // The "no file" row writes nothing, so the window reads from no file at all.
    if (!ini.isEmpty()) dapan::testing::WriteFile(dir() / "dapan.ini", ini.toStdString());
    auto form = Open();
    QCOMPARE(Child<QComboBox>(form.get(), "SensorCombo")->currentIndex(), sensor);
    const char* kEdits[] = {"sEdit1", "sEdit2", "sEdit3", "Edit1", "Edit2"};
    for (int i = 0; i < 5; ++i) QCOMPARE(Child<QLineEdit>(form.get(), kEdits[i])->text(), texts[i]);
    // The settings the window reports carry the same index that the combo shows.
    QCOMPARE(form->Settings().sensitivity_index, sensor);
  }

  void closingSavesTheSettingsAsTyped() {
    // An unrelated section and a key from another window must survive the window's save.
    dapan::testing::WriteFile(dir() / "dapan.ini", "[OTHER]\nkeep=1\n[CONFIG]\nmenu_Edit1=기말\n");
    {
      auto form = Open();
      Child<QComboBox>(form.get(), "SensorCombo")->setCurrentIndex(3);
      const struct {
        const char* edit;
        const char* text;
      } kTyped[] = {{"sEdit1", "06"}, {"sEdit2", "4"}, {"sEdit3", "-1"}, {"Edit1", "17.9x"}, {"Edit2", "030"}};
      for (const auto& t : kTyped) {
        auto* edit = Child<QLineEdit>(form.get(), t.edit);
        // Cleared and then typed key by key, as an operator would, so the edits see real input.
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(t.text));
      }
      Child<QCheckBox>(form.get(), "CheckBox7")->click();
      QVERIFY(!form->Choices().doubt_check);
      // 종료 hides the window, and its settings are written on that close.
      QTest::mouseClick(Child(form.get(), "BitBtn5"), Qt::LeftButton);
      QVERIFY(!form->isVisible());
    }
    const SettingsFile settings = Settings();
    const struct {
      const char* key;
      const char* value;
    } kSaved[] = {{"imcard_SendsorCombo", "3"}, {"imcard_sEdit1", "06"}, {"imcard_sEdit2", "4"},
                  {"imcard_sEdit3", "-1"},      {"imcard_Edit1", "17.9x"}, {"im_Edit2", "030"},
                  {"imcard_CheckBox7", "0"},    {"menu_Edit1", "기말"}};
    // "?" as the default shows a missing key as "?" rather than as an empty value.
    for (const auto& s : kSaved) QCOMPARE(Q(settings.ReadSetting(s.key, "?")), QString::fromUtf8(s.value));
    // Read from the raw file: the [OTHER] section is still in place after the save.
    QVERIFY(dapan::testing::ReadFile(dir() / "dapan.ini").find("[OTHER]\nkeep=1") != std::string::npos);
    // Shown again: "06" is shown as 6; the geometry texts as they were saved.
    auto form = Open();
    QCOMPARE(Child<QLineEdit>(form.get(), "sEdit1")->text(), QStringLiteral("6"));
    QCOMPARE(Child<QLineEdit>(form.get(), "Edit1")->text(), QStringLiteral("17.9x"));
    QCOMPARE(Child<QComboBox>(form.get(), "SensorCombo")->currentIndex(), 3);
    QVERIFY(!Child<QCheckBox>(form.get(), "CheckBox7")->isChecked());
    QVERIFY(!form->Choices().doubt_check);
    // Ticked again, it is remembered ticked.
    Child<QCheckBox>(form.get(), "CheckBox7")->click();
    form->close();
    QCOMPARE(Q(Settings().ReadSetting("imcard_CheckBox7", "?")), QStringLiteral("1"));
    // The temporary window lives until the end of this statement, long enough to read the box.
    QVERIFY(Child<QCheckBox>(Open().get(), "CheckBox7")->isChecked());
  }

  // A sheet with small ticks on two answers: "%d_%d번(?)" in the correction dialog, whose picture
  // outlines the two cells in the third colour; with the box unticked the sheet is stored as read.
  void doubtfulMarksGoToTheCorrectionDialog() {
    recognition::DecodedSheet content = Sheet("2019001234");
    recognition::RenderOptions ticks;
    // (subject, question) pairs, both 1-based.
    for (auto [s, q] : {std::pair{1, 5}, {3, 9}}) {
      // The option is the first digit of the clean answer, so the faint tick falls on the cell
      // that answer would fill.
      const int option = content.answers[s - 1][q - 1][0] - '0';
      ticks.faint.push_back({recognition::AnswerMark(s, option), recognition::AnswerRow(q), recognition::Faint::kPartial,
                             0.1});
    }
    WriteTiff(dir() / "ticks.tif", {&ScannedPage(content, ticks)});
    // Where the two cells are, found here on the same page.
    const SheetState expected = RecognisedState(content, ticks);
    auto form = Open();
    ChooseDepartment5(*form);
    DialogScript script;
    script.When(Correction(*form), [&] {
      dapan::ui::TFormImEdit1* dialog = Correction(*form);
      // One "subject_question번(?)" entry for each doubtful mark, separated by commas, after a
      // leading space.
      QCOMPARE(Child<QLabel>(dialog, "Panel5")->text(), QStringLiteral(" 1_5번(?), 3_9번(?)"));
      const QImage& picture = dialog->picture()->image();
      for (const recognition::FaintMark& tick : ticks.faint) {
        const recognition::CellRect& rect = expected.recognition.grid.cell(tick.mark, tick.row).rect;
        // Both corners of each doubtful cell carry the doubtful outline colour.
        QCOMPARE(picture.pixel(rect.x0, rect.y0), dapan::ui::kDoubtfulOutline);
        QCOMPARE(picture.pixel(rect.x1, rect.y1), dapan::ui::kDoubtfulOutline);
      }
      const recognition::CellRect& clear =
          expected.recognition.grid.cell(recognition::AnswerMark(1, 1), recognition::AnswerRow(1)).rect;  // 국어 1: 1
      // A clear mark is outlined in red, which sets it apart from the doubtful ones.
      QCOMPARE(picture.pixel(clear.x0, clear.y0), qRgb(255, 0, 0));
      QTest::mouseClick(Child(dialog, "BitBtn2"), Qt::LeftButton);  // given up
    });
    ReadFiles(*form, {dir() / "ticks.tif"});
    // Zero pending steps shows that the correction dialog was actually shown and answered.
    QCOMPARE(script.pending(), 0u);
    QCOMPARE(form->storedCount(), 0);

    // With no doubt check the faint tick is counted as a mark; column 11 + 4 is 국어 5.
    Child<QCheckBox>(form.get(), "CheckBox7")->setChecked(false);
    ReadFiles(*form, {dir() / "ticks.tif"});
    QCOMPARE(form->storedCount(), 1);
    QCOMPARE(Cell(Grid(*form), 0, 11 + 4), QStringLiteral("5"));  // 국어 5: the tick is a mark
  }

  // The workbook is removed before Open, so both the roster and the department list are empty.
  void withoutBaseDataTheRosterIsEmpty() {
    std::filesystem::remove(dir() / "기초자료.xlsx");
    auto form = Open();
    QCOMPARE(ShownTexts(), QStringList{QStringLiteral("0건 명단을 불러 왔습니다.")});
    QCOMPARE(form->roster().size(), 0u);
    // Only the empty entry 0 is left.
    QCOMPARE(Child<QComboBox>(form.get(), "ComboBox1")->count(), 1);
  }

  // A whole run over a three-page TIFF and a two-page PDF, each dialog answered in turn.
  void readsTiffAndPdfWithTheDialogs() {
    recognition::DecodedSheet clean = Sheet("2019001234");
    recognition::DecodedSheet doubled = Sheet("2019001235");
    // Two marks on 국어 7 where the key has one option, which sends page 2 to correction.
    doubled.answers[0][6] = "13";
    // A number that is not in the roster.
    recognition::DecodedSheet stranger = Sheet("2019009999");
    recognition::RenderOptions torn;
    // The torn copy lacks timing mark 20, so its page is rejected.
    torn.missing_mark = 20;
    WriteTiff(dir() / "scan.tif", {&ScannedPage(clean), &ScannedPage(doubled), &ScannedPage(stranger)});
    // The second PDF page repeats page 1, which sends it to the duplicate dialog. Pages are
    // numbered across both files, TIFF 1–3 then PDF 4–5, and the dialog titles use that numbering.
    WriteSheetPdf(dir() / "scan.pdf", {&ScannedPage(clean, torn), &ScannedPage(clean)});

    auto form = Open();
    ChooseDepartment5(*form);
    // Drops the roster message from opening, so that later the run can be shown to add none.
    MessageBox::ClearShown();
    DialogScript script;
    // Page 2: 국어 7 has two marks where the key has one. Kept as read.
    script.When(Correction(*form), [&] {
      dapan::ui::TFormImEdit1* dialog = Correction(*form);
      // While a dialog is open the window is analysing and both read buttons are disabled.
      QVERIFY(form->analysing());
      QVERIFY(!Child(form.get(), "AdvGlowButton3")->isEnabled());
      QVERIFY(!Child(form.get(), "AdvGlowButton4")->isEnabled());
      QCOMPARE(Child<QLabel>(dialog, "Panel2")->text(), QStringLiteral("2번째 답안지 오류 내용"));
      QCOMPARE(Child<QLabel>(dialog, "Panel5")->text(), QStringLiteral(" 1_7번(13)"));
      // The name is filled in from the roster for 052019001235.
      QCOMPARE(Child<QLineEdit>(dialog, "Edit10")->text(), QStringLiteral("김철수"));  // from the roster
      QTest::mouseClick(Child(dialog, "BitBtn1"), Qt::LeftButton);
    });
    // Page 3: not in the roster. Given up.
    script.When(Correction(*form), [&] {
      dapan::ui::TFormImEdit1* dialog = Correction(*form);
      QCOMPARE(Child<QLabel>(dialog, "Panel2")->text(), QStringLiteral("3번째 답안지 오류 내용"));
      QCOMPARE(Child<QLabel>(dialog, "Panel5")->text(), QStringLiteral(" 등록된 학과 학번이 아닙니다."));
      QTest::mouseClick(Child(dialog, "BitBtn2"), Qt::LeftButton);
    });
    // PDF page 1: a timing mark missing. Next sheet.
    script.When(Rejection(*form), [&] {
      dapan::ui::TFormImEdit2* dialog = Rejection(*form);
      QCOMPARE(dialog->windowTitle(), QStringLiteral(" 4번째 답안지"));
      QCOMPARE(Child(dialog, "BitBtn2")->text(), QStringLiteral("다른 답안지 계속 분석"));
      QTest::mouseClick(Child(dialog, "BitBtn2"), Qt::LeftButton);
    });
    // PDF page 2: the first sheet again. Both tabs shown; the current sheet gets a new number.
    script.When(Duplicate(*form), [&] {
      dapan::ui::TFormImEdit3* dialog = Duplicate(*form);
      QCOMPARE(Child<QLabel>(dialog, "Panel2")->text(), QStringLiteral("5번째 답안지 오류 내용"));
      auto* tabs = Child<QTabWidget>(dialog, "PageControl1");
      QCOMPARE(tabs->currentIndex(), 0);
      QCOMPARE(Child<QLineEdit>(dialog, "Edit1")->text(), QStringLiteral("2019001234"));
      QCOMPARE(Child<QLineEdit>(dialog, "Edit21")->text(), QStringLiteral("2019001234"));
      QCOMPARE(Child<QLineEdit>(dialog, "Edit22")->text(), QStringLiteral("홍길동"));
      // Both pictures are 800 × 900, the size of a rendered sheet.
      QCOMPARE(dialog->currentPicture()->image().size(), QSize(800, 900));
      tabs->setCurrentIndex(1);
      QCOMPARE(dialog->storedPicture()->image().size(), QSize(800, 900));  // the JPEG of page 1
      tabs->setCurrentIndex(0);
      // The current sheet is renumbered to 2019001236 and kept; the grid then shows it with the
      // name 홍길동.
      Child<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("2019001236"));
      QTest::mouseClick(Child(dialog, "BitBtn1"), Qt::LeftButton);
    });
    ReadFiles(*form, {dir() / "scan.tif", dir() / "scan.pdf"});
    QCOMPARE(script.pending(), 0u);
    QVERIFY(ShownTexts().isEmpty());
    QVERIFY(Child(form.get(), "AdvGlowButton3")->isEnabled());
    // The counter stands at the next sheet: five pages read, so 6.
    QCOMPARE(form->sheetCounter(), 6);

    // The grid: the three stored sheets.
    QTableWidget* grid = Grid(*form);
    QCOMPARE(form->storedCount(), 3);
    QCOMPARE(grid->rowCount(), 3);
    // The fixed columns per stored sheet. 학과 "05" comes from the chosen department and 과목 "7" from
    // the subject mask; the rest come from the rendered content.
    const QStringList kTexts[] = {
        {"1", "05", "1", "2019001234", "7", "2", "1", " ", "1", "2", "홍길동"},
        {"2", "05", "1", "2019001235", "7", "2", "1", " ", "1", "2", "김철수"},
        {"3", "05", "1", "2019001236", "7", "2", "1", " ", "1", "2", "홍길동"},
    };
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column <= 10; ++column) QCOMPARE(Cell(grid, row, column), kTexts[row][column]);
      QCOMPARE(grid->item(row, 0)->foreground().color(), kNumberText);
      for (int s = 0; s < 3; ++s) {
        for (int q = 0; q < 20; ++q) {
          const int column = 11 + 20 * s + q;
          // Row 1 is the doubled sheet. Rows 0 and 2 both carry the clean sheet's answers, because
          // row 2 is its renumbered duplicate.
          const std::string& answer = (row == 1 ? doubled : clean).answers[s][q];
          QCOMPARE(Cell(grid, row, column), Q(answer));
          // No fill for one option, yellow for a blank, pink for several options.
          const QColor expected = answer.empty() ? kEmptyAnswer : answer.size() > 1 ? kSeveralOptions : QColor();
          QCOMPARE(Background(grid, row, column), expected);
        }
      }
    }
    QCOMPARE(Background(grid, 1, 17), kSeveralOptions);  // 국어 7: "13"
    QCOMPARE(Background(grid, 0, 70), kEmptyAnswer);     // 수학 20: blank

    // The table and the images.
    const std::vector<StoredRow> rows = StoredRows(workspace_);
    QCOMPARE(rows.size(), 3u);
    const char* kNumbers[] = {"2019001234", "2019001235", "2019001236"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
      QCOMPARE(rows[i].hakgwa, std::string("05"));
      QCOMPARE(rows[i].suhom, std::string(kNumbers[i]));
      QCOMPARE(rows[i].ungsi, std::string("7"));
      // Image names begin with department_number_, and the rest is left unchecked.
      QVERIFY(rows[i].image1.starts_with(std::string("05_") + kNumbers[i] + "_"));
      const recognition::DecodedImage jpeg =
          recognition::ReadImageFile(workspace_.sheet_image_folder / (rows[i].image1 + ".jpg"));
      QVERIFY2(jpeg.ok(), jpeg.error.Text().c_str());
      QCOMPARE(jpeg.pages.size(), 1u);
      QCOMPARE(jpeg.pages[0].width, 800);
      QCOMPARE(jpeg.pages[0].height, 900);
    }
    QCOMPARE(rows[1].name, std::string("김철수"));
    // Two characters per question, so 국어 7 starts at 2 × 6 = 12. Options 1 and 3 give 1 + 4 = 5,
    // stored as "05".
    QCOMPARE(rows[1].ox1.substr(12, 2), std::string("05"));  // 국어 7: options 1 and 3
    std::size_t images = 0;
    // Exactly three files: pages that were given up or rejected leave no image.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(workspace_.sheet_image_folder)) ++images;
    QCOMPARE(images, 3u);
  }

  // The grid counts on across runs; the sheet counter starts again at 1; a new window starts empty.
  void secondRunContinuesTheNumbering() {
    WriteTiff(dir() / "first.tif", {&ScannedPage(Sheet("2019001234")), &ScannedPage(Sheet("2019001235"))});
    WriteTiff(dir() / "second.tif", {&ScannedPage(Sheet("2019007777"))});
    {
      auto form = Open();
      ChooseDepartment5(*form);
      // With no roster check the stranger 2019007777 is stored, with no name.
      Child<QCheckBox>(form.get(), "CheckBox4")->setChecked(false);  // no roster check
      ReadFiles(*form, {dir() / "first.tif"});
      // Two pages, so 3. After the second run it is 2: the counter begins again with each run.
      QCOMPARE(form->sheetCounter(), 3);
      ReadFiles(*form, {dir() / "second.tif"});
      QCOMPARE(form->sheetCounter(), 2);
      QTableWidget* grid = Grid(*form);
      QCOMPARE(grid->rowCount(), 3);
      // Grid numbers carry on from the first run: 1, 2, 3.
      for (int row = 0; row < 3; ++row) QCOMPARE(Cell(grid, row, 0), QString::number(row + 1));
      QCOMPARE(Cell(grid, 2, 3), QStringLiteral("2019007777"));
      QCOMPARE(Cell(grid, 2, 10), QString());  // no roster check: no name
      form->close();
    }
    // A new window shows only the empty row, though the table still holds all three sheets.
    auto form = Open();
    QCOMPARE(Grid(*form)->rowCount(), 1);
    QCOMPARE(Cell(Grid(*form), 0, 0), QString());
    QCOMPARE(StoredRows(workspace_).size(), 3u);
  }

  void numberColumnStaysWhenScrolledToTheLastColumn() {
    WriteTiff(dir() / "two.tif", {&ScannedPage(Sheet("2019001234")), &ScannedPage(Sheet("2019001235"))});
    auto form = Open();
    ChooseDepartment5(*form);
    ReadFiles(*form, {dir() / "two.tif"});
    QCOMPARE(form->storedCount(), 2);
    // Two stored rows: the number column must stay in view when the grid is scrolled to column 70.
    dapan::testing::CheckNumberColumnStaysWhenScrolledRight(Grid(*form), 2);
  }

  // "모든 분석 취소하고 스캔 종료" ends the run: the pages after it are not read.
  void stopInADialogEndsTheRun() {
    recognition::RenderOptions torn;
    // Missing timing mark 3 rejects page 1, and AdvGlowButton1 ends the run there.
    torn.missing_mark = 3;
    WriteTiff(dir() / "scan.tif", {&ScannedPage(Sheet("2019001234"), torn), &ScannedPage(Sheet("2019001234")),
                                   &ScannedPage(Sheet("2019001235"))});
    auto form = Open();
    ChooseDepartment5(*form);
    DialogScript script;
    script.When(Rejection(*form), [&] { QTest::mouseClick(Child(Rejection(*form), "AdvGlowButton1"), Qt::LeftButton); });
    ReadFiles(*form, {dir() / "scan.tif"});
    QCOMPARE(script.pending(), 0u);
    // Counter 2: only page 1 was taken. The table file is never created.
    QCOMPARE(form->sheetCounter(), 2);
    QCOMPARE(form->storedCount(), 0);
    QVERIFY(!std::filesystem::exists(workspace_.table_file));
    QVERIFY(Child(form.get(), "AdvGlowButton3")->isEnabled());
  }

  // A file that cannot be read is told and skipped; the run goes on.
  void unreadableFileIsToldAndSkipped() {
    // The broken file is named so that it comes first, ahead of the TIFF.
    dapan::testing::WriteFile(dir() / "a_broken.jpg", "not a picture");
    WriteTiff(dir() / "b_scan.tif", {&ScannedPage(Sheet("2019001234"))});
    auto form = Open();
    ChooseDepartment5(*form);
    MessageBox::ClearShown();
    ReadFiles(*form, {dir() / "a_broken.jpg", dir() / "b_scan.tif"});
    const QStringList shown = ShownTexts();
    QCOMPARE(shown.size(), 1);
    // The single message begins with the path of the broken file.
    QVERIFY(shown[0].startsWith(QPath(dir() / "a_broken.jpg")));
    QCOMPARE(form->storedCount(), 1);
    // Counter 3: the broken file counts as a sheet, and so does the one page read.
    QCOMPARE(form->sheetCounter(), 3);
  }

  // Closing the window while a sheet's dialog is open closes it once that sheet is done; the run
  // ends there and the settings are saved.
  void closingDuringARunWaitsForThePage() {
    WriteTiff(dir() / "scan.tif", {&ScannedPage(Sheet("2019009999")), &ScannedPage(Sheet("2019001234"))});
    auto form = Open();
    ChooseDepartment5(*form);
    // Changed before the run, to show the deferred close still saves the settings.
    Child<QLineEdit>(form.get(), "Edit2")->setText(QStringLiteral("25"));
    DialogScript script;
    script.When(Correction(*form), [&] {
      // The close waits while the page's dialog is open; giving the page up then lets the window
      // close.
      form->close();
      QVERIFY(form->isVisible());  // not while the page is open
      QTest::mouseClick(Child(Correction(*form), "BitBtn2"), Qt::LeftButton);
    });
    SourceOptions options;
    options.files = {dir() / "scan.tif"};
    // Not through ReadFiles, which waits on scanning; this test waits for the window to close
    // instead.
    form->StartRun(OpenPageSource(PageSourceInfo::ImageFiles(), options).value);
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 30000);
    QVERIFY(!form->scanning());
    // Counter 2: the second page is never read once the window has closed.
    QCOMPARE(form->sheetCounter(), 2);
    QVERIFY(!std::filesystem::exists(workspace_.table_file));
    QCOMPARE(Settings().ReadSetting("im_Edit2", "?"), std::string("25"));
  }

  // "답안지 리딩" with the file source remembered reads its files at once, without a dialog.
  void readButtonTakesTheRememberedSource() {
    WriteTiff(dir() / "scan.tif", {&ScannedPage(Sheet("2019001234")), &ScannedPage(Sheet("2019001235"))});
    SourceOptions options;
    options.files = {dir() / "scan.tif"};
    // The remembered files and the file source's name are written before Open, so the window finds
    // them.
    WriteSourceOptions(Settings(), options);
    Settings().WriteSetting(settings::kScanner, kImageFilesSourceName);
    auto form = Open();
    ChooseDepartment5(*form);
    MessageBox::ClearShown();
    QTest::mouseClick(Child(form.get(), "AdvGlowButton3"), Qt::LeftButton);
    QVERIFY(form->scanning());
    QTRY_VERIFY_WITH_TIMEOUT(!form->scanning(), 60000);
    QCOMPARE(form->storedCount(), 2);
    QVERIFY(ShownTexts().isEmpty());
    QCOMPARE(StoredRows(workspace_).size(), 2u);
  }

  // A press while the selection dialog of an earlier press is open only closes that dialog;
  // "종료" meanwhile closes the dialog, then the window.
  void secondPressClosesTheSelectionDialog() {
    auto form = Open();
    MessageBox::ClearShown();
    const struct {
      const char* button;
      bool window_closes;
    } kCases[] = {{"AdvGlowButton3", false}, {"AdvGlowButton4", false}, {"BitBtn5", true}};
    // BitBtn5 comes last because it closes the window. Each press of AdvGlowButton4 opens the
    // selection dialog, "원본 선택", and the timer presses the case's button while that dialog is up.
    for (const auto& c : kCases) {
      bool closed_by_press = false;
      QTimer second_press;
      second_press.setInterval(5);
      // Runs inside the selection dialog's own event loop. It records whether the dialog was
      // hidden right after the second press.
      connect(&second_press, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (widget->isVisible() && widget->windowTitle() == QStringLiteral("원본 선택")) {
            second_press.stop();
            QTest::mouseClick(Child(form.get(), c.button), Qt::LeftButton);
            closed_by_press = !widget->isVisible();
            return;
          }
        }
      });
      second_press.start();
      // Returns only once the selection dialog has gone.
      QTest::mouseClick(Child(form.get(), "AdvGlowButton4"), Qt::LeftButton);
      QVERIFY(closed_by_press);
      QVERIFY(!form->scanning());
      QCOMPARE(form->isVisible(), !c.window_closes);
    }
    QVERIFY(ShownTexts().isEmpty());
    // The default sEdit1 was written when the window closed in the last case.
    QCOMPARE(Settings().ReadSetting("imcard_sEdit1", "?"), std::string("6"));  // saved on the close
  }

  // SANE's test scanner through the window: its pages carry no timing marks, so each is
  // rejected; "다른 답안지 계속 분석" takes the next page from the feeder, "모든 분석 취소하고 스캔
  // 종료" ends the run there.
  void saneTestScannerPagesAreRejected() {
    dapan::testing::SaneTestScanner scanner;
    Settings().WriteSetting(settings::kScanner, "Noname frontend-tester (test:1)");
    // Read by the window as the source resolution for the test scanner.
    Settings().WriteSetting(settings::kSourceResolution, "50");
    auto form = Open();
    ChooseDepartment5(*form);
    MessageBox::ClearShown();
    DialogScript script;
    script.When(Rejection(*form), [&] {
      QCOMPARE(Rejection(*form)->windowTitle(), QStringLiteral(" 1번째 답안지"));
      QVERIFY(!Child(form.get(), "AdvGlowButton3")->isEnabled());
      Press(Rejection(*form), "BitBtn2");
    });
    script.When(Rejection(*form), [&] {
      QCOMPARE(Rejection(*form)->windowTitle(), QStringLiteral(" 2번째 답안지"));
      Press(Rejection(*form), "AdvGlowButton1");
    });
    // With the scanner named in the settings, the read button scans at once.
    QTest::mouseClick(Child(form.get(), "AdvGlowButton3"), Qt::LeftButton);
    QVERIFY(form->scanning());
    QTRY_VERIFY_WITH_TIMEOUT(!form->scanning(), 60000);
    QCOMPARE(script.pending(), 0u);
    QCOMPARE(form->sheetCounter(), 3);
    QCOMPARE(form->storedCount(), 0);
    QVERIFY(!std::filesystem::exists(workspace_.table_file));
    QVERIFY(ShownTexts().isEmpty());
    QVERIFY(Child(form.get(), "AdvGlowButton3")->isEnabled());
    // The manufacturer saved is the first word of the scanner name.
    QCOMPARE(Settings().ReadSetting(settings::kManufacturer, ""), std::string("Noname"));
  }

  // The menu's Panel7 opens the reading window as a child of the menu. Closing it deletes the
  // window and saves its settings. Without the key file, no window opens and one message is shown
  // instead.
  void menuOpensTheReadingWindow() {
    dapan::testing::WriteFile(dir() / "dapan.ini", "[CONFIG]\nmenu_Edit1=기말\n");
    dapan::ui::TFormMenu menu(dir(), Settings());
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    MessageBox::ClearShown();
    QTest::mouseClick(Child(&menu, "Panel7"), Qt::LeftButton);
    // Held by QPointer so the test can see the window deleted once it closes.
    QPointer<TFormImCard> form = menu.findChild<TFormImCard*>();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    // mouseClick returns while the window is still shown, so opening it does not block the test.
    QCOMPARE(form->windowModality(), Qt::ApplicationModal);
    QCOMPARE(ShownTexts(), QStringList{QStringLiteral("2건 명단을 불러 왔습니다.")});
    QCOMPARE(Child<QComboBox>(form.data(), "ComboBox1")->itemText(kDepartment5Item), QStringLiteral("05.학과5"));
    QTest::mouseClick(Child(form.data(), "BitBtn5"), Qt::LeftButton);
    QTRY_VERIFY(form.isNull());
    QCOMPARE(Settings().ReadSetting("imcard_SendsorCombo", "?"), std::string("6"));

    // Without the answer key the menu refuses.
    std::filesystem::remove(workspace_.answer_key_file);
    MessageBox::ClearShown();
    QTest::mouseClick(Child(&menu, "Panel7"), Qt::LeftButton);
    QVERIFY(!menu.findChild<TFormImCard*>());
    // One message and no window while the key file is missing.
    QCOMPARE(ShownTexts().size(), 1);
  }
};

// Supplies main with the application object the widgets need, and runs each private slot as a test
// with init and cleanup around it.
QTEST_MAIN(TestImCard)
#include "tst_imcard.moc"
