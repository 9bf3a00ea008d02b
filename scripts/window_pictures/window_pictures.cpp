// Takes the pictures of the program's windows, on a real display (scripts/screenshots runs it
// under Xvfb):  dapan-window-pictures OUT_DIR DEMO_DIR
//
// DEMO_DIR is a demo workspace (dapan-cli demo). The program works in it as the operator would:
// the main menu, the answer key editor, the reading window on the stacks of departments 1, 5 and
// 6 (where the correction, duplicate and rejection dialogs come up), the page-source dialogs, the
// records browser with its viewer and editor, and the grading window. Dialogs that the flow would
// leave waiting are answered here: corrections saved, duplicates and rejected sheets given up,
// as `dapan-cli read` does with them. SANE_CONFIG_DIR may name a configuration with SANE's test
// backend, for the scanner's settings dialog.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "answerkey/ui/tform_jungdap.h"
#include "app/demo_exam.h"
#include "app/demo_workspace.h"
#include "app/ui/dapan_application.h"
#include "app/ui/tform_menu.h"
#include "base/settings_file.h"
#include "browser/ui/tform_imedit11.h"
#include "browser/ui/tform_imedit4.h"
#include "grading/ui/tform_print1.h"
#include "reading/page_sources.h"
#include "reading/ui/reading_dialogs.h"
#include "reading/ui/source_dialogs.h"
#include "reading/ui/tform_imcard.h"
#include "reading/ui/tform_imedit1.h"
#include "reading/ui/tform_imedit2.h"
#include "reading/ui/tform_imedit3.h"
#include "support/when_dialog.h"
#include "widgets/message_box.h"
#include "widgets/tform_imedit5.h"

namespace fs = std::filesystem;
using namespace dapan;
using namespace dapan::ui;
using dapan::testing::WhenDialog;

namespace {

// Without a window manager "maximised" means nothing: windows get a screen's size.
constexpr QSize kScreen{1500, 850};

QString g_out;
int g_failures = 0;

void Fail(const QString& what) {
  std::fprintf(stderr, "%s\n", qPrintable(what));
  ++g_failures;
}

template <typename T = QPushButton>
T* Child(QObject* parent, const char* name) {
  T* child = parent->findChild<T*>(QLatin1String(name));
  if (!child) qFatal("no child %s", name);
  return child;
}

void Save(const QPixmap& picture, const char* file) {
  if (!picture.save(g_out + "/" + QLatin1String(file))) Fail(QStringLiteral("cannot write %1").arg(QLatin1String(file)));
}

// The widget as drawn, active (its focus shown), once the events of its last change have run.
void Shot(QWidget* widget, const char* file) {
  // Without a window manager nobody activates windows: as the tests' event loop does.
  QApplication::setActiveWindow(widget->window());
  QTest::qWait(300);
  Save(widget->grab(), file);
}

// The whole screen: a window with a dialog above it.
void ScreenShot(const char* file) {
  QTest::qWait(300);
  Save(QGuiApplication::primaryScreen()->grabWindow(0).copy(QRect(QPoint(0, 0), kScreen)), file);
}

void KeyEditor(const fs::path& dir) {
  TFormJungdap form(FormExamWorkspace(dir, std::string(demo::kExamName), demo::kExamRound));
  form.resize(1280, 800);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) Fail(QStringLiteral("key editor not shown"));
  // A cell being edited, in the yellow and orange of the edit grids.
  auto* grid = Child<QTableWidget>(&form, "OvcTable1");
  grid->setFocus();
  grid->setCurrentCell(6, 1);
  Shot(&form, "jungdap.png");
  form.close();
}

// Reads a department's stack through the reading window; every dialog is photographed the first
// time it comes up, then answered.
class DialogAnswers {
 public:
  explicit DialogAnswers(TFormImCard* form) : form_(form) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start();
  }
  // The first correction dialog is taken over the reading window, as the README shows it.
  bool reading_shot = false;

 private:
  void Answer() {
    ReadingDialogs& dialogs = form_->dialogs();
    if (dialogs.correction()->isVisible()) {
      QDialog* dialog = dialogs.correction();
      if (!correction_) {
        correction_ = true;
        dialog->resize(kScreen);
        Shot(dialog, "correction.png");
        if (reading_shot) {  // large enough to show the sheet, the window's grid beside it
          dialog->setGeometry(QRect(QPoint(345, 45), QSize(1140, 795)));
          QApplication::setActiveWindow(dialog);
          ScreenShot("reading.png");
        }
      }
      QTest::mouseClick(Child(dialog, "BitBtn1"), Qt::LeftButton);
    } else if (dialogs.rejection()->isVisible()) {
      QDialog* dialog = dialogs.rejection();
      if (!rejection_) {
        rejection_ = true;
        dialog->resize(kScreen);
        Shot(dialog, "rejection.png");
      }
      QTest::mouseClick(Child(dialog, "BitBtn2"), Qt::LeftButton);
    } else if (dialogs.duplicate()->isVisible()) {
      QDialog* dialog = dialogs.duplicate();
      if (!duplicate_) {
        duplicate_ = true;
        dialog->resize(kScreen);
        Shot(dialog, "duplicate.png");
        Child<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(1);
        Shot(dialog, "duplicate_stored.png");
      }
      QTest::mouseClick(Child(dialog, "BitBtn2"), Qt::LeftButton);
    }
  }

  TFormImCard* form_;
  QTimer timer_;
  bool correction_ = false;
  bool rejection_ = false;
  bool duplicate_ = false;
};

void ReadStack(TFormImCard* form, const fs::path& folder, int department) {
  Child<QComboBox>(form, "ComboBox1")->setCurrentIndex(department);
  reading::SourceOptions options;
  options.files = {folder};
  Result<std::unique_ptr<reading::PageSource>> opened =
      reading::OpenPageSource(reading::PageSourceInfo::ImageFiles(), options);
  if (!opened.value) return Fail(QString::fromStdString(opened.error.Text()));
  form->StartRun(std::move(opened.value));
  if (!QTest::qWaitFor([form] { return !form->scanning(); }, 300000)) Fail(QStringLiteral("reading did not end"));
}

void Reading(TFormMenu& menu, const fs::path& dir) {
  const demo::DemoExam exam = demo::MakeDemoExam();
  QTest::mouseClick(Child(&menu, "Panel7"), Qt::LeftButton);
  QPointer<TFormImCard> form = menu.findChild<TFormImCard*>();
  if (!form) return Fail(QStringLiteral("no reading window"));
  form->resize(kScreen);
  {
    // Department 1 from the remembered source, as the operator starts it: "답안지 리딩".
    DialogAnswers answers(form);
    answers.reading_shot = true;
    Child<QComboBox>(form.data(), "ComboBox1")->setCurrentIndex(1);
    QTest::mouseClick(Child(form.data(), "AdvGlowButton3"), Qt::LeftButton);
    // A short stack may be read before the wait sees it running: only its end counts.
    static_cast<void>(QTest::qWaitFor([&] { return form->scanning(); }, 10000));
    if (!QTest::qWaitFor([&] { return !form->scanning(); }, 300000)) Fail(QStringLiteral("reading did not end"));
    Shot(form, "reading_grid.png");
  }
  for (int department : {5, 6}) {  // the duplicate, the sheet with a torn timing mark
    DialogAnswers answers(form);
    ReadStack(form, dir / demo::kScanFolder / exam.FolderName(department), department);
  }
  QTest::mouseClick(Child(form.data(), "BitBtn5"), Qt::LeftButton);
  if (!QTest::qWaitFor([&] { return form.isNull(); }, 10000)) Fail(QStringLiteral("reading window not closed"));
}

void SourceDialogs() {
  WhenDialog(QStringLiteral("원본 선택"),
             [](QDialog* dialog) {
               const bool listed = QTest::qWaitFor(
                   [dialog] { return dialog->findChild<QListWidget*>("SourceList")->count() > 1; }, 20000);
               if (!listed) Fail(QStringLiteral("no scanner listed"));
               Shot(dialog, "source_chooser.png");
             });
  ChooseSource(nullptr, "");
  const std::vector<reading::PageSourceInfo> sources = reading::ListPageSources().value;
  if (sources.size() > 1) {  // a scanner besides the image files
    reading::SourceOptions options;
    WhenDialog(QStringLiteral("장치 설정 구성"),
               [](QDialog* dialog) { Shot(dialog, "source_settings_scanner.png"); });
    EditSourceOptions(nullptr, sources.front(), options);
  }
  reading::SourceOptions options;
  options.files = {"/home/시험실/스캔/1학년", "/home/시험실/스캔/추가분.pdf"};
  WhenDialog(QStringLiteral("장치 설정 구성"),
             [](QDialog* dialog) { Shot(dialog, "source_settings_files.png"); });
  EditSourceOptions(nullptr, reading::PageSourceInfo::ImageFiles(), options);
}

void Browser(TFormMenu& menu) {
  QTest::mouseClick(Child(&menu, "Panel9"), Qt::LeftButton);
  QPointer<TFormImEdit4> browser = menu.findChild<TFormImEdit4*>();
  if (!browser) return Fail(QStringLiteral("no records browser"));
  browser->resize(kScreen);
  Child<QComboBox>(browser.data(), "ComboBox1")->setCurrentIndex(1);
  QTest::mouseClick(Child(browser.data(), "Button1"), Qt::LeftButton);
  if (!QTest::qWaitFor([&] { return browser->listed() == 20 && !browser->listing(); }, 60000)) {
    Fail(QStringLiteral("records not listed"));
  }
  Shot(browser, "browser.png");

  auto* grid = browser->findChild<QTableView*>();
  TFormImEdit5* viewer = browser->viewer();
  WhenDialog([viewer](QDialog* d) { return d == viewer; },
             [](QDialog* dialog) {
               dialog->resize(kScreen);
               Shot(dialog, "viewer.png");
             });
  browser->GridDblClick(grid->model()->index(0, 3));
  grid->setCurrentIndex(grid->model()->index(0, 1));
  TFormImEdit11* editor = browser->editor();
  WhenDialog([editor](QDialog* d) { return d == editor; },
             [](QDialog* dialog) {
               dialog->resize(kScreen);
               Shot(dialog, "editor.png");
             });
  QTest::mouseClick(Child(browser.data(), "Button2"), Qt::LeftButton);
  QTest::mouseClick(Child(browser.data(), "Button5"), Qt::LeftButton);
  if (!QTest::qWaitFor([&] { return browser.isNull(); }, 10000)) Fail(QStringLiteral("records browser not closed"));
}

void Grading(TFormMenu& menu) {
  // The grading window shows its progress and closes itself; it is taken while it works. The
  // offer to open the written workbook is declined.
  bool taken = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* form = menu.findChild<TFormPrint1*>();
    if (taken || !form || !form->isVisible()) return;
    taken = true;
    Save(form->grab(), "print1.png");
  });
  watch.start();
  MessageBox::QueueAnswer(QMessageBox::No);
  QTest::mouseClick(Child(&menu, "Panel4"), Qt::LeftButton);
  watch.stop();
  if (!taken) Fail(QStringLiteral("the grading window was not seen"));
}

}  // namespace

int main(int argc, char** argv) {
  DapanApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR DEMO_DIR\n", argv[0]);
    return 2;
  }
  g_out = QString::fromLocal8Bit(argv[1]);
  const fs::path dir = argv[2];
  if (!demo::DemoWorkspaceComplete(dir)) {
    std::fprintf(stderr, "%s holds no complete demo workspace\n", argv[2]);
    return 2;
  }
  QDir().mkpath(g_out);
  // Message boxes are answered without waiting for an operator; the flow declines offers.
  MessageBox::SetTestMode(true);

  TFormMenu menu(dir, SettingsFile(dir / "dapan.ini"));
  menu.show();
  if (!QTest::qWaitForWindowExposed(&menu)) Fail(QStringLiteral("main menu not shown"));
  Shot(&menu, "menu.png");

  KeyEditor(dir);
  Reading(menu, dir);
  SourceDialogs();
  Browser(menu);
  Grading(menu);
  menu.close();
  return g_failures == 0 ? 0 : 1;
}
