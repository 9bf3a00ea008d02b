// The page pump and the two page-source dialogs through real widgets on the offscreen platform:
// scripted sources for the pump's order, read-ahead, ends and cancelling; SANE's test scanner
// (in a private configuration) and files for the dialogs and a whole run.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "../sane_test_scanner.h"
#include "base/settings_file.h"
#include "reading/page_sources.h"
#include "reading/ui/page_pump.h"
#include "reading/ui/source_dialogs.h"
#include "recognition/image_files.h"
#include "support/when_dialog.h"
#include "widgets/message_box.h"

using namespace dapan;
using namespace dapan::reading;
using dapan::ui::PagePump;
using dapan::testing::SaneTestScanner;
using dapan::testing::TempDir;
using dapan::testing::WhenDialog;
using dapan::ui::FileDialog;
using dapan::ui::MessageBox;

namespace {

// A source that makes pages of width 10, 20, … on demand; Next can be held at a gate, and the
// source records on which threads and how often it was asked.
class ScriptedSource : public PageSource {
 public:
  struct Log {
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    bool gate_open = true;
    bool cancelled = false;
    bool destroyed = false;
    std::vector<Qt::HANDLE> threads;
  };

  ScriptedSource(std::shared_ptr<Log> log, int pages, bool moves_paper = false, std::string error = {})
      : log_(std::move(log)), pages_(pages), moves_paper_(moves_paper), error_(std::move(error)) {}
  ~ScriptedSource() override {
    std::lock_guard lock(log_->mutex);
    log_->destroyed = true;
  }

  std::optional<SourcePage> Next() override {
    std::unique_lock lock(log_->mutex);
    ++log_->calls;
    log_->threads.push_back(QThread::currentThreadId());
    log_->changed.notify_all();
    log_->changed.wait(lock, [this] { return log_->gate_open || log_->cancelled; });
    if (log_->cancelled || made_ == pages_) return std::nullopt;
    ++made_;
    SourcePage page;
    page.page = made_;
    page.image = recognition::Page::Allocate(10 * made_, 5, recognition::PixelFormat::kGray8);
    return page;
  }
  void Cancel() override {
    std::lock_guard lock(log_->mutex);
    log_->cancelled = true;
    log_->changed.notify_all();
  }
  Error error() const override {
    return made_ == pages_ && !error_.empty() ? MakeError(ErrorCode::kDevice, "test:0", error_, {}) : Error();
  }
  bool MovesPaper() const override { return moves_paper_; }

 private:
  std::shared_ptr<Log> log_;
  const int pages_;
  const bool moves_paper_;
  const std::string error_;
  int made_ = 0;
};

void SetGate(ScriptedSource::Log& log, bool open) {
  std::lock_guard lock(log.mutex);
  log.gate_open = open;
  log.changed.notify_all();
}

int Calls(ScriptedSource::Log& log) {
  std::lock_guard lock(log.mutex);
  return log.calls;
}

// What a pump handed over, with the window thread checked on every signal.
struct Received {
  std::vector<int> pages;
  std::vector<int> widths;
  bool off_thread = false;
  bool finished = false;
  int finished_count = 0;
  QString error;

  void Watch(PagePump& pump, bool auto_next) {
    QObject::connect(&pump, &PagePump::pageReady, &pump, [this, &pump, auto_next](const SourcePage& page) {
      off_thread |= QThread::currentThread() != qApp->thread();
      pages.push_back(page.page);
      widths.push_back(page.image.width);
      if (auto_next) pump.next();
    });
    QObject::connect(&pump, &PagePump::finished, &pump, [this](const QString& e) {
      off_thread |= QThread::currentThread() != qApp->thread();
      finished = true;
      ++finished_count;
      error = e;
    });
  }
};

QStringList Items(QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

PageSourceInfo Scanner(const std::string& name) {
  PageSourceInfo info;
  info.product_name = name;
  info.manufacturer = "Maker";
  info.device_name = "fake:" + name;
  return info;
}

// A listing as ListPageSources gives it; with a message, SANE could not start.
Result<std::vector<PageSourceInfo>> Listed(std::vector<PageSourceInfo> sources, std::string sane_error = {}) {
  Result<std::vector<PageSourceInfo>> listed{std::move(sources), {}};
  if (!sane_error.empty()) listed.error = MakeError(ErrorCode::kDevice, "SANE", std::move(sane_error), {});
  return listed;
}

void WritePng(const std::filesystem::path& file, int width) {
  if (dapan::Error error = recognition::WriteImageFile(file, recognition::EncodePng(recognition::Image(width, 10)))) {
    qFatal("%s", error.Text().c_str());
  }
}

}  // namespace

class TestPageSources : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    MessageBox::SetTestMode(true);
    SaneTestScanner::ConfigDir();  // before anything asks SANE
  }
  void init() {
    MessageBox::ClearShown();
    ui::SetSourceListerForTests(nullptr);
  }

  // Pages arrive on the window thread in order, read on another; a file source is read one page
  // ahead of the window, a feeder only when asked; the end comes once the last page is done.
  void pumpDeliversInOrderAndReadsAheadOnlyWithoutPaper() {
    for (const bool moves_paper : {false, true}) {
      auto log = std::make_shared<ScriptedSource::Log>();
      PagePump pump(std::make_unique<ScriptedSource>(log, 3, moves_paper));
      Received received;
      received.Watch(pump, false);
      pump.start();
      QTRY_COMPARE(received.pages.size(), std::size_t{1});
      // The window holds page 1: a file source reads page 2 meanwhile, a feeder waits.
      QTRY_COMPARE(Calls(*log), moves_paper ? 1 : 2);
      QTest::qWait(30);
      QCOMPARE(Calls(*log), moves_paper ? 1 : 2);
      QCOMPARE(received.pages.size(), std::size_t{1});
      for (int page = 2; page <= 3; ++page) {
        pump.next();
        QCOMPARE(received.pages.size(), std::size_t(page - 1));  // never inside next()
        QTRY_COMPARE(received.pages.size(), std::size_t(page));
      }
      QVERIFY(!received.finished);
      pump.next();
      QTRY_VERIFY(received.finished);
      QCOMPARE(received.pages, (std::vector<int>{1, 2, 3}));
      QCOMPARE(received.widths, (std::vector<int>{10, 20, 30}));
      QCOMPARE(received.error, QString());
      QVERIFY(!received.off_thread);
      QCOMPARE(Calls(*log), 4);
      for (Qt::HANDLE thread : log->threads) QVERIFY(thread != QThread::currentThreadId());
      QVERIFY(!pump.running());
      QCOMPARE(pump.delivered(), 3);
    }
  }

  // A source that fails ends the run with its reason after the pages it gave.
  void pumpReportsTheSourcesFailure() {
    auto log = std::make_shared<ScriptedSource::Log>();
    PagePump pump(std::make_unique<ScriptedSource>(log, 2, true, "스캐너 덮개가 열려 있습니다"));
    Received received;
    received.Watch(pump, true);
    pump.start();
    QTRY_VERIFY(received.finished);
    QCOMPARE(received.pages, (std::vector<int>{1, 2}));
    QCOMPARE(received.error, QStringLiteral("스캐너 덮개가 열려 있습니다"));

    PagePump empty(nullptr);
    Received none;
    none.Watch(empty, true);
    empty.start();
    QTRY_VERIFY(none.finished);
    QVERIFY(!none.error.isEmpty());
  }

  // The window thread never waits for a page: start, next and cancel return while the source is
  // stuck in Next, the event loop goes on, and cancel ends the run without another page.
  void pumpNeverBlocksTheWindowAndCancelsWhileReading() {
    auto log = std::make_shared<ScriptedSource::Log>();
    PagePump pump(std::make_unique<ScriptedSource>(log, 5, true));
    Received received;
    received.Watch(pump, false);
    pump.start();
    QTRY_COMPARE(received.pages.size(), std::size_t{1});
    SetGate(*log, false);
    pump.next();
    QTRY_COMPARE(Calls(*log), 2);  // the worker is inside Next, held at the gate
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    QTRY_VERIFY(ticked);
    pump.cancel();
    QTRY_VERIFY(received.finished);
    QCOMPARE(received.finished_count, 1);
    QCOMPARE(received.error, QString());
    QCOMPARE(received.pages.size(), std::size_t{1});
    pump.next();
    pump.cancel();
    QTest::qWait(20);
    QCOMPARE(received.finished_count, 1);
    QCOMPARE(received.pages.size(), std::size_t{1});
  }

  // A page read ahead and not yet taken is dropped by cancel; deleting a pump whose worker is
  // inside Next cancels the source and waits for it.
  void pumpCancelDropsPagesAheadAndDeleteStopsTheWorker() {
    auto log = std::make_shared<ScriptedSource::Log>();
    auto pump = std::make_unique<PagePump>(std::make_unique<ScriptedSource>(log, 5, false));
    Received received;
    received.Watch(*pump, false);
    pump->start();
    QTRY_COMPARE(Calls(*log), 2);
    QTRY_COMPARE(received.pages.size(), std::size_t{1});
    pump->cancel();
    QTRY_VERIFY(received.finished);
    QCOMPARE(received.pages.size(), std::size_t{1});

    auto log2 = std::make_shared<ScriptedSource::Log>();
    log2->gate_open = false;
    pump = std::make_unique<PagePump>(std::make_unique<ScriptedSource>(log2, 5, true));
    pump->start();
    QTRY_COMPARE(Calls(*log2), 1);
    pump.reset();
    QVERIFY(log2->destroyed);
  }

  // SANE's test scanner through the pump: ten sheets from the feeder, then the end; figures for
  // the notes: pages a second and the longest pause of the window thread's event loop.
  void pumpReadsTheSaneTestFeeder() {
    SaneTestScanner scanner;
    const std::vector<PageSourceInfo> sources = ListPageSources().value;
    QCOMPARE(sources.size(), std::size_t{3});
    SourceOptions options;
    options.resolution_dpi = 100;
    options.mode = "Color";
    Result<std::unique_ptr<PageSource>> opened = OpenPageSource(sources[0], options);
    QVERIFY2(opened.value, opened.error.Text().c_str());
    PagePump pump(std::move(opened.value));
    Received received;
    received.Watch(pump, true);
    QElapsedTimer clock;
    qint64 last_tick = 0;
    qint64 longest_pause = 0;
    QTimer ticker;
    ticker.setInterval(1);
    connect(&ticker, &QTimer::timeout, [&] {
      longest_pause = std::max(longest_pause, clock.elapsed() - last_tick);
      last_tick = clock.elapsed();
    });
    clock.start();
    ticker.start();
    pump.start();
    QTRY_VERIFY_WITH_TIMEOUT(received.finished, 20000);
    const double seconds = clock.elapsed() / 1000.0;
    QCOMPARE(received.pages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    QCOMPARE(received.widths.front(), 314);  // 80 mm at 100 DPI
    QCOMPARE(received.error, QString());
    qInfo("SANE test feeder, 10 colour pages of 314 x 393 at 100 DPI: %.1f pages/s, longest event-loop pause %lld ms",
          10 / seconds, longest_pause);
  }

  // The selection dialog: the file source at once, the scanners when listed, the remembered
  // one selected; select, cancel, and a read button closing it.
  void chooserListsChoosesAndCloses() {
    std::atomic<bool> release = false;
    ui::SetSourceListerForTests([&release] {
      while (!release) QThread::msleep(2);
      return Listed({Scanner("A"), Scanner("B"), PageSourceInfo::ImageFiles()});
    });
    QStringList before;
    QStringList after;
    WhenDialog("원본 선택", [&](QDialog* dialog) {
      auto* list = dialog->findChild<QListWidget*>("SourceList");
      before = Items(list);
      release = true;
      QTRY_COMPARE(list->count(), 3);
      after = Items(list);
      QCOMPARE(list->currentItem()->text(), QStringLiteral("B"));  // remembered
      list->setCurrentRow(0);
      dialog->findChild<QPushButton*>("SelectButton")->click();
    });
    QVERIFY(!ui::SourceDialogOpen());
    std::optional<PageSourceInfo> chosen = ui::ChooseSource(nullptr, "B");
    QCOMPARE(before, QStringList{"이미지 파일"});
    QCOMPARE(after, (QStringList{"A", "B", "이미지 파일"}));
    QVERIFY(chosen);
    QCOMPARE(chosen->product_name, std::string("A"));
    QVERIFY(!ui::SourceDialogOpen());

    WhenDialog("원본 선택", [](QDialog* dialog) { dialog->findChild<QPushButton*>("CancelButton")->click(); });
    QVERIFY(!ui::ChooseSource(nullptr, ""));

    bool closed = false;
    WhenDialog("원본 선택", [&](QDialog*) {
      QVERIFY(ui::SourceDialogOpen());
      closed = ui::CloseOpenSourceDialog();
    });
    QVERIFY(!ui::ChooseSource(nullptr, "A"));
    QVERIFY(closed);
    QVERIFY(!ui::CloseOpenSourceDialog());
  }

  // SANE that cannot start: the dialog still offers the files and says what is missing.
  void chooserWithoutSaneOffersTheFiles() {
    ui::SetSourceListerForTests([] {
      return Listed({PageSourceInfo::ImageFiles()}, "스캐너 인터페이스(SANE)를 시작할 수 없습니다: 잘못된 값입니다");
    });
    QString status;
    WhenDialog("원본 선택", [&](QDialog* dialog) {
      auto* label = dialog->findChild<QLabel*>("SourceStatus");
      QTRY_VERIFY(label->text().startsWith("Twain"));
      status = label->text();
      dialog->findChild<QPushButton*>("SelectButton")->click();
    });
    std::optional<PageSourceInfo> chosen = ui::ChooseSource(nullptr, "");
    QCOMPARE(status, QStringLiteral("Twain 설치 필요\n스캐너 인터페이스(SANE)를 시작할 수 없습니다: 잘못된 값입니다"));
    QVERIFY(chosen);
    QCOMPARE(chosen->kind, PageSourceInfo::Kind::kImageFiles);
  }

  // The settings dialog of the file source: files and a folder through the file dialogs,
  // removing, and nothing to confirm while the list is empty.
  void fileSettingsRoundTrip() {
    TempDir dir;
    SourceOptions options;
    options.files = {dir / "old.pdf"};
    FileDialog::QueueFileName(QString::fromStdString((dir / "a.tif").string() + "\n" + (dir / "b.pdf").string()));
    FileDialog::QueueFileName(QString::fromStdString((dir / "scans").string()));
    bool ok_enabled_when_empty = true;
    WhenDialog("장치 설정 구성", [&](QDialog* dialog) {
      auto* list = dialog->findChild<QListWidget*>("FileList");
      auto* ok = dialog->findChild<QPushButton*>("OkButton");
      list->selectAll();
      dialog->findChild<QPushButton*>("RemoveButton")->click();
      ok_enabled_when_empty = ok->isEnabled();
      dialog->findChild<QPushButton*>("AddFilesButton")->click();
      dialog->findChild<QPushButton*>("AddFolderButton")->click();
      ok->click();
    });
    QVERIFY(ui::EditSourceOptions(nullptr, PageSourceInfo::ImageFiles(), options));
    QVERIFY(!ok_enabled_when_empty);
    QCOMPARE(options.files, (std::vector<std::filesystem::path>{dir / "a.tif", dir / "b.pdf", dir / "scans"}));

    WhenDialog("장치 설정 구성", [](QDialog* dialog) { dialog->findChild<QPushButton*>("CancelButton")->click(); });
    const SourceOptions kept = options;
    QVERIFY(!ui::EditSourceOptions(nullptr, PageSourceInfo::ImageFiles(), options));
    QCOMPARE(options, kept);
  }

  // The settings dialog of a scanner shows what the device offers and the remembered choice.
  void scannerSettingsShowTheDevicesOptions() {
    SaneTestScanner scanner;
    const PageSourceInfo test = ListPageSources().value[0];
    SourceOptions options;
    options.resolution_dpi = 210;  // not offered: the nearest, 200
    options.mode = "";
    options.feeder = true;
    QStringList resolutions;
    QStringList modes;
    QString initial_mode;
    WhenDialog("장치 설정 구성", [&](QDialog* dialog) {
      auto* resolution = dialog->findChild<QComboBox*>("ResolutionCombo");
      auto* mode = dialog->findChild<QComboBox*>("ModeCombo");
      QTRY_COMPARE(resolution->count(), 8);
      for (int i = 0; i < resolution->count(); ++i) resolutions << resolution->itemText(i);
      for (int i = 0; i < mode->count(); ++i) modes << mode->itemText(i);
      QCOMPARE(resolution->currentText(), QStringLiteral("200 DPI"));
      initial_mode = mode->currentText();
      QVERIFY(dialog->findChild<QRadioButton*>("FeederRadio")->isChecked());
      resolution->setCurrentIndex(resolution->findData(300));
      mode->setCurrentIndex(mode->findData("Gray"));
      dialog->findChild<QRadioButton*>("FlatbedRadio")->click();
      dialog->findChild<QPushButton*>("OkButton")->click();
    });
    QVERIFY(ui::EditSourceOptions(nullptr, test, options));
    QCOMPARE(resolutions.first(), QStringLiteral("75 DPI"));
    QCOMPARE(modes, (QStringList{"회색조 (Gray)", "컬러 (Color)"}));
    QCOMPARE(initial_mode, QStringLiteral("컬러 (Color)"));  // no remembered mode: colour
    QCOMPARE(options.resolution_dpi, 300);
    QCOMPARE(options.mode, std::string("Gray"));
    QVERIFY(!options.feeder);

    // A scanner that is gone: the dialog says so and keeps the remembered values.
    PageSourceInfo gone = test;
    gone.device_name = "test:9";
    QString status;
    WhenDialog("장치 설정 구성", [&](QDialog* dialog) {
      auto* label = dialog->findChild<QLabel*>("StatusLabel");
      QTRY_VERIFY(label->text().startsWith("스캐너를 열 수 없습니다"));
      status = label->text();
      QCOMPARE(dialog->findChild<QComboBox*>("ResolutionCombo")->currentText(), QStringLiteral("300 DPI"));
      dialog->findChild<QPushButton*>("CancelButton")->click();
    });
    QVERIFY(!ui::EditSourceOptions(nullptr, gone, options));
    QVERIFY(!status.isEmpty());
  }

  // Starting a run from the remembered source: the file source and a found scanner without any
  // dialog; an unknown one through the selection dialog; "설정 + 읽기" through both dialogs; the
  // source and its options remembered once open.
  void startFromTheRememberedSource() {
    SaneTestScanner scanner;
    TempDir dir;
    const SettingsFile settings(dir / "dapan.ini");
    WritePng(dir / "a.png", 40);
    WritePng(dir / "b.png", 50);
    SourceOptions files;
    files.files = {dir / "a.png", dir / "b.png"};
    WriteSourceOptions(settings, files);
    settings.WriteSetting(settings::kScanner, "이미지 파일");
    std::unique_ptr<PageSource> source = ui::StartPageSource(nullptr, settings, false);
    QVERIFY(source);
    QCOMPARE(source->Next()->image.width, 40);

    // A remembered scanner that is there: opened without dialogs and remembered with its identity.
    settings.WriteSetting(settings::kScanner, "Noname frontend-tester (test:1)");
    settings.WriteSetting(settings::kSourceResolution, "25");
    source = ui::StartPageSource(nullptr, settings, false);
    QVERIFY(source);
    QVERIFY(source->MovesPaper());
    QCOMPARE(source->Next()->image.width, 78);
    QCOMPARE(settings.ReadSetting(settings::kManufacturer, ""), std::string("Noname"));
    QCOMPARE(settings.ReadSetting(settings::kProductFamily, ""), std::string("virtual device"));
    QVERIFY(settings.ReadSetting(settings::kVersionInfo, "").starts_with("test, SANE"));

    // A remembered scanner that is gone: the selection dialog; the scanner's settings stay.
    settings.WriteSetting(settings::kScanner, "Old Scanner 3000");
    int choosers = 0;
    WhenDialog("원본 선택", [&](QDialog* dialog) {
      ++choosers;
      auto* list = dialog->findChild<QListWidget*>("SourceList");
      QTRY_COMPARE(list->count(), 3);
      list->setCurrentRow(0);
      dialog->findChild<QPushButton*>("SelectButton")->click();
    });
    source = ui::StartPageSource(nullptr, settings, false);
    QVERIFY(source);
    QCOMPARE(choosers, 1);
    QCOMPARE(reading::RememberedSourceName(settings), std::string("Noname frontend-tester (test:0)"));

    // "설정 + 읽기": both dialogs even for a remembered source; the settings are remembered.
    WhenDialog("원본 선택", [&](QDialog* dialog) {
      auto* list = dialog->findChild<QListWidget*>("SourceList");
      QTRY_COMPARE(list->count(), 3);
      QCOMPARE(list->currentItem()->text(), QStringLiteral("Noname frontend-tester (test:0)"));
      list->setCurrentRow(2);
      WhenDialog("장치 설정 구성", [](QDialog* settings_dialog) {
        settings_dialog->findChild<QPushButton*>("OkButton")->click();
      });
      dialog->findChild<QPushButton*>("SelectButton")->click();
    });
    source = ui::StartPageSource(nullptr, settings, true);
    QVERIFY(source);
    QCOMPARE(reading::RememberedSourceName(settings), std::string("이미지 파일"));
    QCOMPARE(reading::ReadSourceOptions(settings).files, files.files);
    QCOMPARE(settings.ReadSetting(settings::kManufacturer, "x"), std::string(""));
    QCOMPARE(MessageBox::ShownBoxes().size(), 0);
  }

  // Nothing to read: the file source without files asks for them (cancel: no run); a remembered
  // scanner when SANE cannot start: "Twain 설치 필요"; a read button closing the selection
  // dialog of an earlier press; a scanner that cannot be opened.
  void startWithoutAnythingToRead() {
    TempDir dir;
    const SettingsFile settings(dir / "dapan.ini");
    settings.WriteSetting(settings::kScanner, "이미지 파일");
    int settings_dialogs = 0;
    WhenDialog("장치 설정 구성", [&](QDialog* dialog) {
      ++settings_dialogs;
      dialog->findChild<QPushButton*>("CancelButton")->click();
    });
    QVERIFY(!ui::StartPageSource(nullptr, settings, false));
    QCOMPARE(settings_dialogs, 1);

    settings.WriteSetting(settings::kScanner, "Noname frontend-tester");
    ui::SetSourceListerForTests(
        [] { return Listed({PageSourceInfo::ImageFiles()}, "스캐너 인터페이스(SANE)를 시작할 수 없습니다"); });
    QVERIFY(!ui::StartPageSource(nullptr, settings, false));
    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
    QCOMPARE(MessageBox::ShownBoxes()[0].text, QStringLiteral("Twain 설치 필요"));
    QCOMPARE(MessageBox::ShownBoxes()[0].caption, QStringLiteral("알림"));

    MessageBox::ClearShown();
    ui::SetSourceListerForTests([] { return Listed({Scanner("Gone"), PageSourceInfo::ImageFiles()}); });
    bool second_press = false;
    WhenDialog("원본 선택", [&](QDialog*) { second_press = ui::CloseOpenSourceDialog(); });
    QVERIFY(!ui::StartPageSource(nullptr, settings, true));
    QVERIFY(second_press);
    QCOMPARE(MessageBox::ShownBoxes().size(), 0);

    settings.WriteSetting(settings::kScanner, "Gone");
    QVERIFY(!ui::StartPageSource(nullptr, settings, false));
    QCOMPARE(MessageBox::ShownBoxes().size(), 1);
    QVERIFY(MessageBox::ShownBoxes()[0].text.startsWith("스캐너를 열 수 없습니다 (Gone)"));
    QCOMPARE(reading::RememberedSourceName(settings), std::string("Gone"));
    QCOMPARE(settings.ReadSetting(settings::kManufacturer, "unwritten"), std::string("unwritten"));
  }
};

QTEST_MAIN(TestPageSources)
#include "tst_page_sources.moc"
