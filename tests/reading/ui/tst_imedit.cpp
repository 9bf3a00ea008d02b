// The three dialogs of the reading window through their real widgets on the offscreen platform,
// on rendered sheets: what they show, what they write back, the result of every button and of
// the close box, the cell outlines and the cell inspection. Each dialog is made once per test
// and shown again, as the reading window does.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "reading/ui/sheet_outlines.h"
#include "reading/ui/tform_imedit1.h"
#include "reading/ui/tform_imedit2.h"
#include "reading/ui/tform_imedit3.h"
#include "reading_window_support.h"
#include "recognition/sampling.h"
#include "widgets/qt_text.h"
#include "widgets/sheet_picture.h"

using namespace dapan;
using namespace dapan::reading;
using namespace dapan::reading::testing;
using dapan::ui::CellAt;
using dapan::ui::SheetPicture;
using dapan::ui::TFormImEdit1;
using dapan::ui::TFormImEdit2;
using dapan::ui::TFormImEdit3;
using dapan::ui::MessageBox;
using dapan::ui::Q;
using recognition::CellState;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kSilver = qRgb(192, 192, 192);
const QRgb kBlue = qRgb(0, 0, 255);

// Types into an answer cell of a grid set up by SetupEditGrid and leaves the cell with Tab.
void TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text) {
  grid->setFocus();
  grid->setCurrentCell(row, column);
  const QModelIndex index = grid->model()->index(row, column);
  if (!grid->indexWidget(index)) grid->edit(index);  // the cell was already current
  auto* cell = qobject_cast<QLineEdit*>(grid->indexWidget(index));
  QVERIFY(cell);
  cell->selectAll();
  QTest::keyClick(cell, Qt::Key_Backspace);
  QTest::keyClicks(cell, text);
  QTest::keyClick(cell, Qt::Key_Tab);
}

// Types at the end of an editor, as the operator would.
QString TypeAtEnd(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->end(false);
  for (const QChar c : text) {  // one key press per character, Korean ones included
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
  return edit->text();
}

// A sheet with a double mark on 국어 7 and its roster name, as the roster or answer check leaves it.
SheetState SheetWithProblem() {
  recognition::DecodedSheet content = Sheet("2019001234");
  content.answers[0][6] = "13";
  SheetState state = RecognisedState(content);
  state.sheet().name = "홍길동";
  state.sheet_counter = 4;
  state.problems().Reset();
  state.problems().Add("1_7번(13)");
  return state;
}

// Fills the dialog from the state and shows it (not modally), at a screen's size.
template <typename Dialog>
bool ShowLoaded(Dialog& dialog, SheetState& state) {
  dialog.Load(state);
  dialog.resize(1400, 900);
  dialog.show();
  return QTest::qWaitForWindowExposed(&dialog);
}

// Where the image pixel lands on the canvas of a picture (the middle of the pixel).
QPoint CanvasPoint(const SheetPicture* picture, QPoint image_point) {
  const QRect drawn = picture->PictureRect();
  const double sx = static_cast<double>(drawn.width()) / picture->image().width();
  const double sy = static_cast<double>(drawn.height()) / picture->image().height();
  return {static_cast<int>((image_point.x() + 0.5) * sx), static_cast<int>((image_point.y() + 0.5) * sy)};
}

// The middle of a cell of the recognised sheet.
QPoint CellMiddle(const SheetState& state, int m, int r) {
  const recognition::TimingMark& mark = state.recognition.marks.mark(m);
  const recognition::Cell& cell = state.recognition.grid.cell(m, r);
  return {(mark.left + mark.right) / 2, (cell.top + cell.bottom) / 2};
}

}  // namespace

class TestImEdit : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    MessageBox::SetTestMode(true);
    MessageBox::ClearShown();
  }

  void correctionDialogShowsTheSheet() {
    SheetState state = SheetWithProblem();
    TFormImEdit1 dialog;
    QVERIFY(ShowLoaded(dialog, state));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("답안지 오류 수정"));
    QVERIFY(dialog.windowState() & Qt::WindowMaximized);
    QCOMPARE(dialog.choice(), CorrectionChoice::kSkip);
    QCOMPARE(Child<QLabel>(&dialog, "Panel2")->text(), QStringLiteral("4번째 답안지 오류 내용"));
    QCOMPARE(Child<QLabel>(&dialog, "Panel5")->text(), QStringLiteral(" 1_7번(13)"));
    const struct {
      const char* editor;
      const char* text;
    } kEditors[] = {{"Edit10", "홍길동"}, {"Edit1", "05"}, {"Edit2", "1"}, {"Edit3", "2019001234"}, {"Edit5", "2"},
                    {"Edit6", "1"},       {"Edit7", " "},  {"Edit8", "1"}, {"Edit9", "2"}};
    for (const auto& e : kEditors) QCOMPARE(Child<QLineEdit>(&dialog, e.editor)->text(), QString::fromUtf8(e.text));
    for (const char* box : {"CheckBox2", "CheckBox3", "CheckBox4"}) QVERIFY(Child<QCheckBox>(&dialog, box)->isChecked());
    QVERIFY(Child<QCheckBox>(&dialog, "CheckBox1")->isChecked());  // fitted by default
    QVERIFY(dialog.picture()->fitted());
    QCOMPARE(dialog.focusWidget(), Child<QPushButton>(&dialog, "BitBtn1"));

    auto* table = Child<QTableWidget>(&dialog, "OvcTable1");
    QCOMPARE(table->rowCount(), 20);
    QCOMPARE(table->columnCount(), 4);
    const char* kHeadings[] = {"문항", "국어", "영어", "수학"};
    for (int c = 0; c < 4; ++c) QCOMPARE(table->horizontalHeaderItem(c)->text(), QString::fromUtf8(kHeadings[c]));
    QCOMPARE(table->item(19, 0)->text(), QStringLiteral("20"));
    QCOMPARE(table->item(6, 1)->text(), QStringLiteral("13"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("2"));
    QCOMPARE(table->item(19, 3)->text(), QString());

    // Buttons and captions.
    const struct {
      const char* name;
      const char* caption;
    } kButtons[] = {{"BitBtn1", "저장 후 계속 분석"}, {"BitBtn2", "저장 취소 + 계속 분석"},
                    {"AdvGlowButton1", "저장 취소 + 분석 종료"}};
    for (const auto& b : kButtons) QCOMPARE(Child(&dialog, b.name)->text(), QString::fromUtf8(b.caption));

    // Outlines on a copy: timing marks white, sampled cells red when marked, silver otherwise.
    const QImage& picture = dialog.picture()->image();
    QCOMPARE(picture.size(), QSize(state.analysis.width(), state.analysis.height()));
    const recognition::SheetRecognition& r = state.recognition;
    for (int m = 1; m <= 29; ++m) {
      const recognition::TimingMark& mark = r.marks.mark(m);
      QCOMPARE(picture.pixel(mark.left - r.params.add_width, r.grid.cell(m, 0).top), kWhite);
      QCOMPARE(picture.pixel(mark.right + r.params.add_width, r.grid.cell(m, 0).bottom), kWhite);
    }
    int red = 0;
    int silver = 0;
    for (int m = 1; m <= 29; ++m) {
      for (int row = 1; row <= 45; ++row) {
        const recognition::Cell& cell = r.grid.cell(m, row);
        if (cell.state == CellState::kNotSampled) continue;
        const QRgb expected = cell.state == CellState::kMarked ? kRed : kSilver;
        (expected == kRed ? red : silver) += 1;
        QCOMPARE(picture.pixel(cell.rect.x0, cell.rect.y0), expected);
        QCOMPARE(picture.pixel(cell.rect.x1, cell.rect.y1), expected);
      }
    }
    QVERIFY(red > 60);
    QVERIFY(silver > 200);
    // The analysis image itself (stored later) has no outline.
    const recognition::Cell& marked = r.grid.cell(1, 1);
    const std::uint8_t* pixel = state.analysis.Row(marked.rect.y0) + 3 * marked.rect.x0;
    QVERIFY(!(pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 255));

    // The box switches between fitted and natural size at once.
    Child<QCheckBox>(&dialog, "CheckBox1")->click();
    QVERIFY(!dialog.picture()->fitted());
    QCOMPARE(dialog.picture()->PictureRect().size(), picture.size());
    Child<QCheckBox>(&dialog, "CheckBox1")->click();
    QVERIFY(dialog.picture()->fitted());
    QVERIFY(dialog.picture()->PictureRect().height() <= dialog.picture()->viewport()->height());
  }

  // Small ticks and a half-erased mark: their cells are outlined blue, marked or not, and no
  // other cell is. The counts are taken again here from the analysis image.
  void correctionDialogOutlinesDoubtfulCellsInBlue() {
    recognition::DecodedSheet content = Sheet("2019001234");
    content.answers[1][4] = "";  // 영어 5: rubbed out
    recognition::RenderOptions faint;
    const struct {
      int subject, question, option;
      recognition::Faint style;
      double amount;
    } kFaint[] = {{1, 3, 4, recognition::Faint::kPartial, 0.1},
                  {3, 11, 3, recognition::Faint::kPartial, 0.06},
                  {2, 5, 2, recognition::Faint::kErased, 0.3}};
    for (const auto& f : kFaint) {
      faint.faint.push_back({recognition::AnswerMark(f.subject, f.option), recognition::AnswerRow(f.question), f.style,
                             f.amount});
    }
    SheetState state = RecognisedState(content, faint);
    TFormImEdit1 dialog;
    QVERIFY(ShowLoaded(dialog, state));
    QCOMPARE(Child<QLabel>(&dialog, "Label1")->text(), QStringLiteral("테두리: 빨강 표기, 회색 빈칸, 파랑 애매한 표기"));
    const QImage& picture = dialog.picture()->image();
    const recognition::SheetRecognition& r = state.recognition;
    int blue = 0;
    for (int m = 1; m <= 29; ++m) {
      for (int row = 1; row <= 45; ++row) {
        const recognition::Cell& cell = r.grid.cell(m, row);
        if (cell.state == CellState::kNotSampled) continue;
        int dark = 0;
        for (int y = cell.rect.y0; y <= cell.rect.y1; ++y) {
          for (int x = cell.rect.x0; x <= cell.rect.x1; ++x) {
            const std::uint8_t* p = state.analysis.Row(y) + 3 * x;
            dark += p[0] < 175 && p[1] < 175 && p[2] < 175;
          }
        }
        const QRgb expected = dark >= 3 && dark < 18 ? kBlue : dark >= 6 ? kRed : kSilver;
        blue += expected == kBlue;
        QCOMPARE(picture.pixel(cell.rect.x0, cell.rect.y0), expected);
        QCOMPARE(picture.pixel(cell.rect.x1, cell.rect.y1), expected);
      }
    }
    QCOMPARE(blue, 3);
    const recognition::Cell& tick = r.grid.cell(recognition::AnswerMark(1, 4), recognition::AnswerRow(3));
    QCOMPARE(picture.pixel(tick.rect.x0, tick.rect.y0), kBlue);
  }

  // Each editor takes as many bytes as the text it received; 학번 always ten characters.
  void correctionEditorsKeepTheirLengths() {
    SheetState state = SheetWithProblem();
    TFormImEdit1 dialog;
    QVERIFY(ShowLoaded(dialog, state));
    const struct {
      const char* editor;
      const char* typed;
      const char* expected;
    } kCases[] = {
        {"Edit10", "가", "홍길동"},             // three characters: full
        {"Edit1", "7", "05"},                    // two digits: full
        {"Edit2", "2", "1"},                     // one digit
        {"Edit3", "99", "2019001234"},           // 학번: ten at most
        {"Edit7", "x", " "},                     // one blank: full
    };
    for (const auto& c : kCases) {
      QCOMPARE(TypeAtEnd(Child<QLineEdit>(&dialog, c.editor), QString::fromUtf8(c.typed)), QString::fromUtf8(c.expected));
    }
    auto* number = Child<QLineEdit>(&dialog, "Edit3");
    number->setText(QStringLiteral("123"));
    QCOMPARE(TypeAtEnd(number, QStringLiteral("4567890123")), QStringLiteral("1234567890"));
    // Shown again with another sheet: the limits follow the new texts; no name allows any length.
    state.sheet().name.clear();
    state.sheet().ungsi = "5";
    dialog.Load(state);
    QCOMPARE(TypeAtEnd(Child<QLineEdit>(&dialog, "Edit10"), QStringLiteral("가나다라마바사아자차카")),
             QStringLiteral("가나다라마바사아자차카"));
    // UNGSI 5: 국어 and 수학.
    QVERIFY(Child<QCheckBox>(&dialog, "CheckBox2")->isChecked());
    QVERIFY(!Child<QCheckBox>(&dialog, "CheckBox3")->isChecked());
    QVERIFY(Child<QCheckBox>(&dialog, "CheckBox4")->isChecked());
  }

  void correctionSaveWritesEverythingBack() {
    SheetState state = SheetWithProblem();
    TFormImEdit1 dialog;
    DialogScript script;
    script.When(&dialog, [&] {
      auto* table = Child<QTableWidget>(&dialog, "OvcTable1");
      TypeIntoCell(table, 0, 1, QStringLiteral("31"));
      QCOMPARE(table->item(0, 1)->text(), QStringLiteral("13"));  // normalised when left
      TypeIntoCell(table, 1, 2, QStringLiteral("6"));
      QCOMPARE(table->item(1, 2)->text(), QString());
      TypeIntoCell(table, 19, 3, QStringLiteral("552"));  // last cell: Tab wraps in the same row
      QCOMPARE(table->currentRow(), 19);
      QCOMPARE(table->currentColumn(), 1);
      // Typed and not yet left: taken, normalised, by the save.
      table->setCurrentCell(5, 2);
      auto* open = qobject_cast<QLineEdit*>(table->indexWidget(table->model()->index(5, 2)));
      QVERIFY(open);
      open->setText(QStringLiteral("4411"));
      Child<QCheckBox>(&dialog, "CheckBox2")->setChecked(false);
      Child<QCheckBox>(&dialog, "CheckBox4")->setChecked(false);
      Child<QLineEdit>(&dialog, "Edit3")->setText(QStringLiteral("2019001235"));
      Child<QLineEdit>(&dialog, "Edit10")->setText(QStringLiteral("김철"));
      Child<QLineEdit>(&dialog, "Edit1")->setText(QStringLiteral("0A"));  // taken as typed
      QTest::mouseClick(Child(&dialog, "BitBtn1"), Qt::LeftButton);
    });
    QCOMPARE(dialog.Run(state), CorrectionChoice::kSaved);
    const recognition::DecodedSheet& sheet = state.sheet();
    QCOMPARE(sheet.answers[0][0], std::string("13"));
    QCOMPARE(sheet.answers[1][1], std::string());
    QCOMPARE(sheet.answers[2][19], std::string("25"));
    QCOMPARE(sheet.answers[1][5], std::string("14"));
    QCOMPARE(sheet.answers[0][6], std::string("13"));  // untouched answers stay
    QCOMPARE(sheet.ungsi, std::string("2"));
    QCOMPARE(sheet.suhom, std::string("2019001235"));
    QCOMPARE(sheet.name, std::string("김철"));
    QCOMPARE(sheet.hakgwa, std::string("0A"));
    QCOMPARE(sheet.hak, std::string("1"));
    QCOMPARE(sheet.city, std::string(" "));
  }

  // Every way out but "저장 후 계속 분석" leaves the sheet as it was; the close box skips the sheet.
  void correctionResultCodes() {
    SheetState state = SheetWithProblem();
    const recognition::DecodedSheet before = state.sheet();
    TFormImEdit1 dialog;  // made once, shown for every case
    const struct {
      const char* button;  // nullptr: the close box
      CorrectionChoice result;
    } kCases[] = {{"BitBtn2", CorrectionChoice::kSkip},
                  {"AdvGlowButton1", CorrectionChoice::kStop},
                  {nullptr, CorrectionChoice::kSkip},
                  {"AdvGlowButton1", CorrectionChoice::kStop}};
    for (const auto& c : kCases) {
      DialogScript script;
      script.When(&dialog, [&] {
        QCOMPARE(dialog.choice(), CorrectionChoice::kSkip);
        Child<QLineEdit>(&dialog, "Edit3")->setText(QStringLiteral("999"));
        TypeIntoCell(Child<QTableWidget>(&dialog, "OvcTable1"), 0, 1, QStringLiteral("5"));
        Press(&dialog, c.button);
      });
      QCOMPARE(dialog.Run(state), c.result);
      QCOMPARE(state.sheet().suhom, before.suhom);
      QCOMPARE(state.sheet().answers, before.answers);
    }
  }

  // A press on the picture samples the cell under it and tells its dark-pixel count, fitted or not.
  void cellInspection() {
    SheetState state = SheetWithProblem();
    TFormImEdit1 dialog;
    QVERIFY(ShowLoaded(dialog, state));
    SheetPicture* picture = dialog.picture();
    QVERIFY(picture->fitted());
    QVERIFY(picture->PictureRect().width() < state.analysis.width());  // really scaled down

    // An unsampled cell: the 국어 7 row's neighbour far down, with its count worked out apart.
    int m = 0;
    int r = 0;
    for (int row = 45; row >= 1 && !m; --row) {
      for (int mark = 1; mark <= 29; ++mark) {
        if (state.recognition.grid.cell(mark, row).state == CellState::kNotSampled) {
          m = mark;
          r = row;
          break;
        }
      }
    }
    QVERIFY(m > 0);
    recognition::SheetRecognition copy = state.recognition;
    const int expected = recognition::CellSampler(state.analysis, copy.marks, copy.grid, copy.params).SampleCell(m, r);

    const struct {
      bool fitted;
      QPoint image_point;
      QString message;  // empty: nothing shown
    } kCases[] = {
        {true, CellMiddle(state, m, r), QStringLiteral("%1개 인식").arg(expected)},
        {true, CellMiddle(state, 1, 0), QStringLiteral("0개 인식")},  // a timing mark
        {true, QPoint(2, 2), QString()},                                // beside every cell
        {false, CellMiddle(state, 3, 12), QStringLiteral("%1개 인식").arg(recognition::CellSampler(
                                              state.analysis, copy.marks, copy.grid, copy.params).SampleCell(3, 12))},
    };
    for (const auto& c : kCases) {
      Child<QCheckBox>(&dialog, "CheckBox1")->setChecked(c.fitted);
      MessageBox::ClearShown();
      const QPoint at = CanvasPoint(picture, c.image_point);
      // Back on the image within one canvas pixel's worth of image pixels.
      const std::optional<QPoint> back = picture->ImagePoint(at);
      QVERIFY(back);
      const double pixels = static_cast<double>(picture->image().width()) / picture->PictureRect().width();
      QVERIFY(std::abs(back->x() - c.image_point.x()) <= pixels);
      QVERIFY(std::abs(back->y() - c.image_point.y()) <= pixels);
      if (!c.fitted) picture->ensureVisible(at.x(), at.y());
      QTest::mouseClick(picture->canvas(), Qt::LeftButton, {}, at);
      QCOMPARE(ShownTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    // The pressed cell now counts as sampled and is outlined.
    QVERIFY(state.recognition.grid.cell(m, r).state != CellState::kNotSampled);
    const recognition::CellRect& rect = state.recognition.grid.cell(m, r).rect;
    const QRgb outline = picture->image().pixel(rect.x0, rect.y0);
    QVERIFY(outline == kRed || outline == kSilver);
    // Beside the fitted picture (below it in a tall area) nothing is mapped.
    Child<QCheckBox>(&dialog, "CheckBox1")->setChecked(true);
    const QRect drawn = picture->PictureRect();
    QCOMPARE(picture->ImagePoint(QPoint(drawn.width() + 5, 5)), std::optional<QPoint>());
    QCOMPARE(CellAt(state.recognition, QPoint(-1, -1)), std::optional<dapan::ui::CellPosition>());
  }

  // On a turned page each cell lies sideways of its mark; a press finds the cell where it was
  // sampled, not where a straight page would have it.
  void pressOnATurnedPageFindsTheSampledCell() {
    recognition::RenderOptions options;
    options.rotation = 2.0;
    SheetState state = RecognisedState(Sheet("2019001234"), options);
    QVERIFY(state.recognition.decoded);
    QVERIFY(!state.recognition.geometry.straight);
    int checked = 0;
    for (int r = 1; r <= recognition::kCellRows; ++r) {
      for (int m = 1; m <= state.recognition.marks.count(); ++m) {
        const recognition::Cell& cell = state.recognition.grid.cell(m, r);
        if (cell.state == CellState::kNotSampled) continue;
        const QPoint centre((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        QCOMPARE(CellAt(state.recognition, centre), std::optional<dapan::ui::CellPosition>({m, r}));
        ++checked;
      }
    }
    QVERIFY(checked > 60);
  }

  void rejectionNoticeOutlinesWhatWasFound() {
    recognition::RenderOptions options;
    options.missing_mark = 15;
    SheetState state = RecognisedState(Sheet("2019001234"), options);
    QCOMPARE(state.recognition.marks.count(), 28);
    state.sheet_counter = 2;
    TFormImEdit2 dialog;
    QVERIFY(ShowLoaded(dialog, state));
    QCOMPARE(dialog.windowTitle(), QStringLiteral(" 2번째 답안지"));
    QCOMPARE(Child<QLabel>(&dialog, "Panel4")->text(), QStringLiteral("2번째 답안지 오류 내용"));
    QCOMPARE(Child<QPlainTextEdit>(&dialog, "Memo1")->toPlainText(), Q(state.problems().text()));
    QVERIFY(Child<QPlainTextEdit>(&dialog, "Memo1")->toPlainText().contains(QStringLiteral("28개로 인식함")));
    QCOMPARE(Child<QLabel>(&dialog, "Label1")->text(), QStringLiteral("이 답안지는 저장되지 않습니다!"));
    QCOMPARE(Child<QLabel>(&dialog, "Label2")->text(),
             QStringLiteral("  검정색 타이밍 마크가 위쪽으로 보이게 스캔하세요! 24비트 컬러, 단면, 100 DPI 해상도로 스캔해야 함"));
    QVERIFY(!Child<QCheckBox>(&dialog, "CheckBox1")->isChecked());
    QVERIFY(!dialog.picture()->fitted());

    // All 28 columns, rows 0..45, outlined with the margins; the cells sampled anew: red when marked.
    const QImage& picture = dialog.picture()->image();
    const recognition::SheetRecognition& r = state.recognition;
    int red = 0;
    for (int m = 1; m <= 28; ++m) {
      const recognition::TimingMark& mark = r.marks.mark(m);
      for (int row = 0; row <= 45; ++row) {
        const recognition::Cell& cell = r.grid.cell(m, row);
        const int margin = row == 0 ? 0 : r.params.add_height;
        const QRgb corner = picture.pixel(mark.left - r.params.add_width, cell.top - margin);
        if (row == 0) {
          QCOMPARE(corner, kSilver);
          continue;
        }
        QVERIFY(cell.state != CellState::kNotSampled);
        QCOMPARE(corner, cell.state == CellState::kMarked ? kRed : kSilver);
        red += cell.state == CellState::kMarked;
      }
    }
    QVERIFY(red > 60);  // the fields are visible though misplaced

    // The inspection works here too.
    MessageBox::ClearShown();
    const QPoint at = CanvasPoint(dialog.picture(), CellMiddle(state, 1, 0));
    QTest::mouseClick(dialog.picture()->canvas(), Qt::LeftButton, {}, at);
    QCOMPARE(ShownTexts(), QStringList{QStringLiteral("0개 인식")});
  }

  void rejectionNoticeWithoutMarksAndItsResults() {
    SheetState state;
    state.analysis = recognition::Image(400, 300);  // blank paper
    state.recognition = recognition::RecognizeSheet(state.analysis, {});
    QCOMPARE(state.recognition.marks.count(), 0);
    TFormImEdit2 dialog;
    const struct {
      const char* button;
      RejectionChoice result;
    } kCases[] = {{"BitBtn2", RejectionChoice::kNext}, {"AdvGlowButton1", RejectionChoice::kStop}, {nullptr, RejectionChoice::kNext}};
    for (const auto& c : kCases) {
      DialogScript script;
      script.When(&dialog, [&] {
        QCOMPARE(Child<QPlainTextEdit>(&dialog, "Memo1")->toPlainText(),
                 QStringLiteral(" 타이밍 마크를 찾을 수 없음 (용지 방향 확인)"));
        QCOMPARE(dialog.picture()->image(), dapan::ui::ToQImage(state.analysis));  // nothing outlined
        QCOMPARE(Child(&dialog, "BitBtn2")->text(), QStringLiteral("다른 답안지 계속 분석"));
        QCOMPARE(Child(&dialog, "AdvGlowButton1")->text(), QStringLiteral("모든 분석 취소하고 스캔 종료"));
        Press(&dialog, c.button);
      });
      QCOMPARE(dialog.Run(state), c.result);
    }
  }

  void duplicateDialogShowsBothSheets() {
    dapan::testing::TempDir dir;
    const recognition::Image stored_image(120, 90, 200);
    QVERIFY(!recognition::WriteImageFile(dir / "05_2019001234_0308_1425123.jpg",
                                         recognition::EncodeJpeg(stored_image, 75)));
    SheetState state = RecognisedState(Sheet("2019001234"));
    state.sheet().name = "홍길동";
    state.sheet_counter = 5;
    state.problems().Reset();
    state.problems().Add("이미 리딩 한 답안지입니다.");
    state.stored = {"2019001234", "홍길동" + std::string(14, ' '), "05_2019001234_0308_1425123",
                            dir / "05_2019001234_0308_1425123.jpg"};

    TFormImEdit3 dialog;
    QVERIFY(ShowLoaded(dialog, state));
    auto* tabs = Child<QTabWidget>(&dialog, "PageControl1");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("현재 답안지"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("저장된 답안지 "));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(Child<QLabel>(&dialog, "Panel2")->text(), QStringLiteral("5번째 답안지 오류 내용"));
    QCOMPARE(Child<QLabel>(&dialog, "Panel5")->text(), QStringLiteral(" 이미 리딩 한 답안지입니다."));
    QCOMPARE(Child<QLineEdit>(&dialog, "Edit1")->text(), QStringLiteral("2019001234"));
    QCOMPARE(Child<QLineEdit>(&dialog, "Edit2")->text(), QStringLiteral("홍길동"));
    QCOMPARE(Child<QLineEdit>(&dialog, "Edit21")->text(), QStringLiteral("2019001234"));
    QCOMPARE(Child<QLineEdit>(&dialog, "Edit22")->text(), QStringLiteral("홍길동"));
    QCOMPARE(dialog.focusWidget(), Child<QPushButton>(&dialog, "BitBtn1"));
    // The current sheet as read, without outlines, at natural size; the stored one from its file.
    QCOMPARE(dialog.currentPicture()->image(), dapan::ui::ToQImage(state.analysis));
    QVERIFY(!dialog.currentPicture()->fitted());
    QCOMPARE(dialog.storedPicture()->image().size(), QSize(120, 90));
    QCOMPARE(Child(&dialog, "AdvGlowButton2")->text(), QStringLiteral("저장 후 계속 분석"));
    QCOMPARE(Child(&dialog, "BitBtn1")->text(), QStringLiteral("저장 후 계속 분석"));
    // Both 학번 editors stop at ten characters; a full ten-digit number fits.
    for (const char* editor : {"Edit1", "Edit21"}) {
      auto* edit = Child<QLineEdit>(&dialog, editor);
      edit->clear();
      QCOMPARE(TypeAtEnd(edit, QStringLiteral("12345678901")), QStringLiteral("1234567890"));
    }
    // 성명 stops at 20 bytes: ten Korean characters.
    auto* name = Child<QLineEdit>(&dialog, "Edit2");
    name->clear();
    QCOMPARE(TypeAtEnd(name, QStringLiteral("가나다라마바사아자차카")), QStringLiteral("가나다라마바사아자차"));

    // Shown again on the stored tab with the stored image gone: the first tab, no stored picture.
    tabs->setCurrentIndex(1);
    std::filesystem::remove(state.stored.image_path);
    dialog.Load(state);
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(!dialog.storedPicture()->hasImage());
    QCOMPARE(Child<QLineEdit>(&dialog, "Edit1")->text(), QStringLiteral("2019001234"));
  }

  void duplicateResultsWriteBackTheirTab() {
    SheetState state = RecognisedState(Sheet("2019001234"));
    TFormImEdit3 dialog;
    const struct {
      const char* button;  // nullptr: the close box
      bool stored_tab;
      DuplicateChoice result;
      const char* suhom;  // SUHOM and stored SUHOM afterwards
      const char* stored_suhom;
    } kCases[] = {
        {"BitBtn1", false, DuplicateChoice::kRenameCurrent, "2019001299", "2019001234"},
        {"AdvGlowButton2", true, DuplicateChoice::kRenameStored, "2019001234", "2019001288"},
        {"BitBtn2", false, DuplicateChoice::kSkip, "2019001234", "2019001234"},
        {"AdvGlowButton1", true, DuplicateChoice::kStop, "2019001234", "2019001234"},
        {nullptr, true, DuplicateChoice::kSkip, "2019001234", "2019001234"},
    };
    for (const auto& c : kCases) {
      state.sheet().suhom = "2019001234";
      state.sheet().name = "홍길동";
      state.stored.suhom = "2019001234";
      state.stored.name = "홍길동";
      DialogScript script;
      script.When(&dialog, [&] {
        Child<QTabWidget>(&dialog, "PageControl1")->setCurrentIndex(c.stored_tab ? 1 : 0);
        Child<QLineEdit>(&dialog, "Edit1")->setText(QStringLiteral("2019001299"));
        Child<QLineEdit>(&dialog, "Edit2")->setText(QStringLiteral("김현재"));
        Child<QLineEdit>(&dialog, "Edit21")->setText(QStringLiteral("2019001288"));
        Child<QLineEdit>(&dialog, "Edit22")->setText(QStringLiteral("박저장"));
        Press(&dialog, c.button);
      });
      QCOMPARE(dialog.Run(state), c.result);
      QCOMPARE(state.sheet().suhom, std::string(c.suhom));
      QCOMPARE(state.stored.suhom, std::string(c.stored_suhom));
      QCOMPARE(state.sheet().name, std::string(c.result == DuplicateChoice::kRenameCurrent ? "김현재" : "홍길동"));
      QCOMPARE(state.stored.name, std::string(c.result == DuplicateChoice::kRenameStored ? "박저장" : "홍길동"));
    }
  }
};

QTEST_MAIN(TestImEdit)
#include "tst_imedit.moc"
