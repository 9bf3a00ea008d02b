// The grading window: shown, it scores the exam, writes the results workbook, offers to open it
// and closes itself.
#include <QPushButton>
#include <QtTest>

#include "answerkey/answer_key.h"
#include "grading/ui/tform_print1.h"
#include "sheettable/sheet_table.h"
#include "shell/ui/message_box.h"
#include "spreadsheet/workbook.h"
#include "support/temp_dir.h"

using dapan::testing::TempDir;
using dapan::ui::MessageBox;
using dapan::ui::TFormPrint1;

class TestPrint1 : public QObject {
  Q_OBJECT

 private:
  // Exam "1" with one key question per subject and two stored sheets.
  static dapan::ExamWorkspace MakeExam(const TempDir& dir) {
    const auto workspace = dapan::FormExamWorkspace(dir.path(), "1", 0);
    dapan::RecordFile file(dapan::kKeyRecordSize);
    if (dapan::EnsureAnswerKeyFile(file, workspace.answer_key_file)) qFatal("cannot make the key file");
    dapan::KeyRecord record{};
    record[0] = {1, 500, dapan::kRuleAnd, 1};
    for (int subject = 1; subject <= 3; ++subject) dapan::WriteKeyRecord(file, subject, record);
    dapan::CloseRecordFile(file);

    using namespace dapan::sheettable;
    if (!CreateSheetTable(workspace.table_file, workspace.index_file)) qFatal("cannot make the table");
    auto opened = SheetTable::Open(workspace.table_file);
    if (!opened.table) qFatal("cannot open the table: %s", opened.problem.c_str());
    for (const char* student : {"2019000001", "2019000002"}) {
      opened.table->BeginAppend();
      opened.table->AssignUtf8(kHakgwa, "01");
      opened.table->AssignUtf8(kSuhom, student);
      opened.table->AssignUtf8(kUngsi, "1");
      opened.table->AssignUtf8(kOx1, std::string(student).back() == '1' ? "01" : "02");
      opened.table->CommitAppend();
    }
    opened.table->Close();
    return workspace;
  }

  static dapan::BaseData OneDepartment() {
    dapan::BaseData base;
    base.departments.push_back({"01. 국어국문", 1});
    return base;
  }

 private slots:
  void init() {
    MessageBox::SetTestMode(true);
    MessageBox::ClearShown();
  }

  void writesTheWorkbookOffersItAndCloses() {
    TempDir dir;
    const auto workspace = MakeExam(dir);
    std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/채점결과_blank.xlsx", dir / "채점결과_blank.xlsx");
    const dapan::BaseData base = OneDepartment();
    std::vector<std::filesystem::path> opened;
    MessageBox::SetOpener([&](const std::filesystem::path& file) { opened.push_back(file); });
    MessageBox::QueueAnswer(QMessageBox::Yes);

    TFormPrint1 form(workspace, base);
    form.output_mode = TFormPrint1::kResultsWorkbook;
    form.show();
    QTRY_VERIFY(!form.isVisible());

    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
    QVERIFY(MessageBox::ShownBoxes().front().text.contains(QStringLiteral("1_채점결과.xlsx 저장 완료")));
    QCOMPARE(opened.size(), std::size_t{1});
    dapan::spreadsheet::Workbook book;
    QVERIFY(!book.Load(dir / "1_채점결과.xlsx"));
    QCOMPARE(book.GetSheet(29)->ReadText(3, 0), std::string("2019000001"));
    QCOMPARE(book.GetSheet(29)->ReadNumber(3, 18), 5.0);
    QCOMPARE(book.GetSheet(29)->ReadText(3, 2), std::string("01. 국어국문"));
  }

  void writesReportCardsWithoutPrinting() {
    TempDir dir;
    const auto workspace = MakeExam(dir);
    dapan::CreateExamFolders(workspace);
    std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/성적표_blank.xlsx", dir / "성적표_blank.xlsx");
    const dapan::BaseData base = OneDepartment();
    MessageBox::QueueAnswer(QMessageBox::No);  // "프린터로 인쇄를 할까요?"

    TFormPrint1 form(workspace, base);
    form.output_mode = TFormPrint1::kReportCards;
    form.show();
    QTRY_VERIFY(!form.isVisible());

    QCOMPARE(MessageBox::ShownBoxes().size(), 3);
    QCOMPARE(MessageBox::ShownBoxes()[0].text, QStringLiteral("프린터로 인쇄를 할까요?"));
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
    const auto workspace = MakeExam(dir);
    dapan::CreateExamFolders(workspace);
    std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/성적표_blank.xlsx", dir / "성적표_blank.xlsx");
    const dapan::BaseData base = OneDepartment();
    MessageBox::QueueAnswer(QMessageBox::No);

    TFormPrint1 form(workspace, base);
    form.output_mode = TFormPrint1::kReportCards;
    form.show();
    // Pressed as soon as the first card is on disk.
    QTimer poll;
    connect(&poll, &QTimer::timeout, &form, [&] {
      if (!std::filesystem::exists(workspace.report_card_folder / "01_2019000001__성적표.xlsx")) return;
      poll.stop();
      form.findChild<QPushButton*>("CancelButton")->click();
    });
    poll.start(0);
    QTRY_VERIFY(!form.isVisible());

    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
    QVERIFY(std::filesystem::exists(workspace.report_card_folder / "01_2019000001__성적표.xlsx"));
    QVERIFY(!std::filesystem::exists(workspace.report_card_folder / "01_2019000002__성적표.xlsx"));
  }

  void missingTemplateIsNoticed() {
    TempDir dir;
    const auto workspace = MakeExam(dir);
    const dapan::BaseData base = OneDepartment();
    TFormPrint1 form(workspace, base);
    form.show();
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
    QVERIFY(MessageBox::ShownBoxes().front().text.endsWith(QStringLiteral("채점결과_blank.xlsx 파일이 없습니다")));
    QVERIFY(!std::filesystem::exists(dir / "1_채점결과.xlsx"));
  }
};

QTEST_MAIN(TestPrint1)
#include "tst_print1.moc"
