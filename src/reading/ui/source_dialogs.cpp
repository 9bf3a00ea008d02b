/*
 * Chooses, configures and opens the page source for a reading run. StartPageSource is the path
 * through it. It reads the remembered source name from the settings and lists sources behind a
 * cancellable wait notice, unless the remembered one is the image-file source. If none is
 * remembered or found it falls back to ChooseSourceDialog. It shows SourceSettingsDialog when
 * asked to or when the file source has no files, and then opens the source in the background. Each
 * dialog runs non-modally in a local event loop and is recorded as the open one, so
 * CloseOpenSourceDialog can reject it from elsewhere. Background work runs on a QThread, and its
 * result is handed back on the window thread.
 */
#include "reading/ui/source_dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/settings_file.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

namespace dapan::ui {

namespace {

using dapan::ui::Q;
using dapan::ui::QPath;
using dapan::ui::U8;

using Listing = Result<std::vector<reading::PageSourceInfo>>;
using Lister = std::function<Listing()>;

Lister& SourceLister() {
  // The lister is empty unless SetSourceListerForTests has set it; ListAll then calls
  // reading::ListPageSources.
  static Lister lister;
  return lister;
}

Listing ListAll() { return SourceLister() ? SourceLister()() : reading::ListPageSources(); }

// The one source dialog (or scanner search) open at a time.
QPointer<QDialog>& OpenDialog() {
  // QPointer turns null by itself when the dialog is destroyed, so a stale dialog is never
  // rejected.
  static QPointer<QDialog> dialog;
  return dialog;
}

// Makes the dialog the open one for its life in a scope.
class OpenDialogScope {
 public:
  explicit OpenDialogScope(QDialog* dialog) : dialog_(dialog) { OpenDialog() = dialog; }
  ~OpenDialogScope() {
    // The slot is cleared only if it still holds this dialog, since CloseOpenSourceDialog may
    // already have cleared it.
    if (OpenDialog() == dialog_) OpenDialog() = nullptr;
  }
  OpenDialogScope(const OpenDialogScope&) = delete;
  OpenDialogScope& operator=(const OpenDialogScope&) = delete;

 private:
  QDialog* dialog_;
};

// Shows the dialog without blocking the window (a read button must be able to close it) and
// waits in a local event loop until it is closed. The dialog is the open source dialog meanwhile.
int RunDialog(QDialog& dialog) {
  QEventLoop loop;
  // The connection is made before exec, so accept, reject and the close box all end the loop.
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  OpenDialogScope open(&dialog);
  // Non-modal so that the window's controls, such as a read button, stay usable while the loop
  // waits.
  dialog.setWindowModality(Qt::NonModal);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  loop.exec();
  return dialog.result();
}

// Runs work on a worker thread; done gets its result on the window thread, unless context is
// gone by then (the result is then dropped on the worker side).
template <typename T>
void RunInBackground(QObject* context, std::function<T()> work, std::function<void(T&)> done) {
  // The worker lambda and the finished slot share the result, so it lives until both are gone,
  // even if context is destroyed first.
  auto result = std::make_shared<T>();
  QThread* thread = QThread::create([result, work = std::move(work)] { *result = work(); });
  // finished is emitted on the worker thread; with context as the receiver the call is queued to
  // context's thread, and it is dropped if context no longer exists.
  QObject::connect(thread, &QThread::finished, context, [result, done = std::move(done)] { done(*result); });
  // The QThread object deletes itself once its work has finished.
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

// Runs work on a worker thread while the window goes on; after a moment a notice with "취소"
// appears. nullopt when cancelled (there or by CloseOpenSourceDialog).
template <typename T>
std::optional<T> WaitFor(QWidget* parent, const QString& text, std::function<T()> work) {
  QDialog notice(parent);
  notice.setObjectName("SourceWaitNotice");
  notice.setWindowTitle(QStringLiteral("스캐너"));
  auto* layout = new QVBoxLayout(&notice);
  layout->addWidget(new QLabel(text));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("취소"));
  QObject::connect(buttons, &QDialogButtonBox::rejected, &notice, &QDialog::reject);
  layout->addWidget(buttons);

  std::optional<T> result;
  // finished tells a delivered result apart from a loop that ended because the notice was closed.
  bool finished = false;
  QEventLoop loop;
  // The reference captures stay valid because done only runs while the notice, its context,
  // exists, and the notice outlives these locals.
  RunInBackground<T>(&notice, std::move(work), [&](T& value) {
    result = std::move(value);
    finished = true;
    loop.quit();
  });
  QObject::connect(&notice, &QDialog::finished, &loop, &QEventLoop::quit);
  // Answers within 400 ms never show the notice at all.
  QTimer::singleShot(400, &notice, [&] {
    if (!finished) notice.show();
  });
  // The scope is opened before the loop runs, so CloseOpenSourceDialog can reject the notice,
  // which quits the loop with finished still false.
  OpenDialogScope open(&notice);
  loop.exec();
  // On cancel the work keeps running on its thread; its result is then dropped.
  if (!finished) return std::nullopt;
  return result;
}

QString ModeLabel(const std::string& mode) {
  // These are SANE mode names paired with Korean labels for the colour combo box.
  static const std::pair<const char*, const char*> names[] = {
      {"Color", "컬러"}, {"Gray", "회색조"}, {"Lineart", "흑백"}, {"Halftone", "하프톤"}};
  for (const auto& [sane, korean] : names) {
    // For example, "Gray" is shown as "회색조 (Gray)".
    if (mode == sane) return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(korean), QString::fromUtf8(sane));
  }
  // Modes not in the table are shown by their raw name.
  return Q(mode);
}

QPushButton* AddButton(QDialogButtonBox* box, const QString& text, QDialogButtonBox::ButtonRole role,
                       const char* name) {
  QPushButton* button = box->addButton(text, role);
  button->setObjectName(name);
  return button;
}

// "원본 선택": the image-file source at once, the scanners when SANE has listed them.
class ChooseSourceDialog : public QDialog {
 public:
  ChooseSourceDialog(QWidget* parent, std::string current) : QDialog(parent), current_(std::move(current)) {
    setObjectName("ChooseSourceDialog");
    setWindowTitle(QString::fromUtf8(kChooseSourceTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("원본:")));
    list_ = new QListWidget;
    list_->setObjectName("SourceList");
    list_->setMinimumWidth(360);
    layout->addWidget(list_);
    status_ = new QLabel(QStringLiteral("스캐너를 찾는 중…"));
    status_->setObjectName("SourceStatus");
    status_->setWordWrap(true);
    layout->addWidget(status_);
    auto* buttons = new QDialogButtonBox;
    select_ = AddButton(buttons, QStringLiteral("선택"), QDialogButtonBox::AcceptRole, "SelectButton");
    AddButton(buttons, QStringLiteral("취소"), QDialogButtonBox::RejectRole, "CancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // The select button is enabled only while a row is chosen; row changes made by Fill do not
    // count as the operator's pick.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
      select_->setEnabled(row >= 0);
      if (!filling_) picked_ = true;
    });
    layout->addWidget(buttons);

    // The image-file source is listed at once, so the dialog is usable before SANE has answered.
    Fill({reading::PageSourceInfo::ImageFiles()});
    RunInBackground<Listing>(
        this, ListAll,
        [this](Listing& listing) {
          // Keep what the operator has picked meanwhile.
          if (picked_ && list_->currentRow() >= 0 && list_->currentRow() < static_cast<int>(sources_.size())) {
            current_ = sources_[static_cast<std::size_t>(list_->currentRow())].product_name;
          }
          Fill(std::move(listing.value));
          const bool scanners = std::any_of(sources_.begin(), sources_.end(), [](const reading::PageSourceInfo& s) {
            return s.kind == reading::PageSourceInfo::Kind::kScanner;
          });
          // SANE could not start: scanners need it installed; the files can still be read.
          status_->setText(listing.error ? QStringLiteral("Twain 설치 필요\n") + Q(listing.error.message)
                           : scanners         ? QString()
                                              : QStringLiteral("연결된 스캐너가 없습니다."));
          // An empty status is hidden so that it takes no space in the layout.
          status_->setVisible(!status_->text().isEmpty());
        });
  }

  std::optional<reading::PageSourceInfo> chosen() const {
    const int row = list_->currentRow();
    // Nothing is chosen unless the dialog was accepted with a row inside sources_.
    if (result() != QDialog::Accepted || row < 0 || row >= static_cast<int>(sources_.size())) return std::nullopt;
    return sources_[static_cast<std::size_t>(row)];
  }

 private:
  void Fill(std::vector<reading::PageSourceInfo> sources) {
    filling_ = true;
    sources_ = std::move(sources);
    list_->clear();
    int selected = -1;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      list_->addItem(Q(sources_[i].product_name));
      // The first source whose product name equals current_ is selected; otherwise row 0 is.
      if (selected < 0 && sources_[i].product_name == current_) selected = static_cast<int>(i);
    }
    list_->setCurrentRow(selected >= 0 ? selected : 0);
    filling_ = false;
  }

  std::string current_;
  std::vector<reading::PageSourceInfo> sources_;
  QListWidget* list_;
  QLabel* status_;
  QPushButton* select_;
  bool filling_ = false;
  bool picked_ = false;  // the operator has moved the selection
};

// "장치 설정 구성": resolution, colour mode and feeder or flatbed of a scanner (as the device
// offers them, asked in the background), or the files and folders of the file source.
class SourceSettingsDialog : public QDialog {
 public:
  SourceSettingsDialog(QWidget* parent, const reading::PageSourceInfo& info, const reading::SourceOptions& options)
      : QDialog(parent), info_(info), options_(options) {
    setObjectName("SourceSettingsDialog");
    setWindowTitle(QString::fromUtf8(kSourceSettingsTitle));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(Q(info.product_name));
    title->setObjectName("SourceName");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    status_ = new QLabel;
    status_->setObjectName("StatusLabel");
    status_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox;
    ok_ = AddButton(buttons, QStringLiteral("확인"), QDialogButtonBox::AcceptRole, "OkButton");
    AddButton(buttons, QStringLiteral("취소"), QDialogButtonBox::RejectRole, "CancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The file source gets a list of files and folders; any other kind gets the scanner settings.
    if (info.kind == reading::PageSourceInfo::Kind::kImageFiles) {
      BuildFiles(layout);
    } else {
      BuildScanner(layout);
    }
    layout->addWidget(status_);
    layout->addWidget(buttons);
  }

  // Starts from the options given and overwrites only the fields this dialog shows; a combo box
  // with no selection keeps the old value.
  reading::SourceOptions options() const {
    reading::SourceOptions options = options_;
    if (info_.kind == reading::PageSourceInfo::Kind::kImageFiles) {
      options.files.clear();
      // Files are kept in list order, which is the order in which they were added.
      for (int i = 0; i < files_->count(); ++i) options.files.emplace_back(U8(files_->item(i)->text()));
    } else {
      if (resolution_->currentIndex() >= 0) options.resolution_dpi = resolution_->currentData().toInt();
      if (mode_->currentIndex() >= 0) options.mode = U8(mode_->currentData().toString());
      options.feeder = feeder_->isChecked();
    }
    return options;
  }

 private:
  void BuildFiles(QVBoxLayout* layout) {
    layout->addWidget(new QLabel(QStringLiteral(
        "읽을 파일과 폴더 (JPEG, PNG, BMP, TIFF, PDF). 폴더는 안의 파일을 이름 순서로 읽습니다.")));
    files_ = new QListWidget;
    files_->setObjectName("FileList");
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    files_->setMinimumWidth(480);
    for (const auto& file : options_.files) files_->addItem(QPath(file));
    layout->addWidget(files_);
    auto* row = new QHBoxLayout;
    auto* add_files = new QPushButton(QStringLiteral("파일 추가…"));
    add_files->setObjectName("AddFilesButton");
    auto* add_folder = new QPushButton(QStringLiteral("폴더 추가…"));
    add_folder->setObjectName("AddFolderButton");
    auto* remove = new QPushButton(QStringLiteral("빼기"));
    remove->setObjectName("RemoveButton");
    row->addWidget(add_files);
    row->addWidget(add_folder);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    connect(add_files, &QPushButton::clicked, this, [this] {
      const QStringList names = dapan::ui::FileDialog::GetOpenFileNames(
          this, QStringLiteral("답안지 이미지 파일"), StartFolder(),
          QStringLiteral("이미지와 PDF (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.pdf);;모든 파일 (*)"));
      for (const QString& name : names) Add(name);
    });
    connect(add_folder, &QPushButton::clicked, this, [this] {
      Add(dapan::ui::FileDialog::GetExistingDirectory(this, QStringLiteral("답안지 이미지 폴더"), StartFolder()));
    });
    connect(remove, &QPushButton::clicked, this, [this] {
      // Deleting a QListWidgetItem also removes it from the list.
      qDeleteAll(files_->selectedItems());
      UpdateFiles();
    });
    UpdateFiles();
  }

  QString StartFolder() const {
    if (files_->count() == 0) return {};
    // New file dialogs start where the last entry is: the folder itself, or else the file's parent
    // folder.
    const std::filesystem::path last(U8(files_->item(files_->count() - 1)->text()));
    std::error_code ec;
    return QPath(std::filesystem::is_directory(last, ec) ? last : last.parent_path());
  }

  void Add(const QString& name) {
    // An empty name, which is what a cancelled file dialog returns, and a name already in the list
    // are both ignored.
    if (name.isEmpty() || !files_->findItems(name, Qt::MatchExactly).isEmpty()) return;
    files_->addItem(name);
    UpdateFiles();
  }

  void UpdateFiles() {
    // OK is enabled only while at least one file or folder is listed.
    ok_->setEnabled(files_->count() > 0);
    status_->setText(files_->count() > 0 ? QString() : QStringLiteral("읽을 파일이나 폴더를 추가하세요."));
  }

  void BuildScanner(QVBoxLayout* layout) {
    QStringList identity;
    // Manufacturer, family and version are joined with " · ", and empty ones are skipped.
    for (const std::string* text : {&info_.manufacturer, &info_.product_family, &info_.version_info}) {
      if (!text->empty()) identity << Q(*text);
    }
    auto* details = new QLabel(identity.join(QStringLiteral(" · ")));
    details->setObjectName("SourceDetails");
    layout->addWidget(details);
    auto* group = new QGroupBox(QStringLiteral(" 스캔 설정 "));
    auto* grid = new QVBoxLayout(group);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("해상도")));
    resolution_ = new QComboBox;
    resolution_->setObjectName("ResolutionCombo");
    row1->addWidget(resolution_);
    row1->addSpacing(16);
    row1->addWidget(new QLabel(QStringLiteral("색상")));
    mode_ = new QComboBox;
    mode_->setObjectName("ModeCombo");
    // Wide enough for the texts that come when the device has answered.
    mode_->setMinimumContentsLength(14);
    resolution_->setMinimumContentsLength(8);
    row1->addWidget(mode_);
    row1->addStretch();
    grid->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    feeder_ = new QRadioButton(QStringLiteral("자동 급지대 (ADF)"));
    feeder_->setObjectName("FeederRadio");
    flatbed_ = new QRadioButton(QStringLiteral("평판 (한 장)"));
    flatbed_->setObjectName("FlatbedRadio");
    // A QButtonGroup is exclusive by default, so exactly one of feeder and flatbed stays checked.
    auto* paper = new QButtonGroup(this);
    paper->addButton(feeder_);
    paper->addButton(flatbed_);
    row2->addWidget(feeder_);
    row2->addWidget(flatbed_);
    row2->addStretch();
    grid->addLayout(row2);
    layout->addWidget(group);

    // Until the device has answered: the remembered values only.
    reading::ScannerCapabilities remembered;
    // Until the device answers, only the remembered resolution and mode are offered, with both
    // paper paths allowed.
    remembered.resolutions = {options_.resolution_dpi};
    if (!options_.mode.empty()) remembered.modes = {options_.mode};
    remembered.has_feeder = remembered.has_flatbed = true;
    ShowCapabilities(remembered);
    // The settings stay disabled until the capabilities query returns.
    group->setEnabled(false);
    status_->setText(QStringLiteral("장치 정보를 읽는 중…"));
    RunInBackground<reading::ScannerCapabilities>(
        this, [info = info_] { return reading::QueryScannerCapabilities(info); },
        [this, group](reading::ScannerCapabilities& caps) {
          // On error the group is enabled again with the remembered values left in place, and the
          // message is shown instead.
          group->setEnabled(true);
          if (caps.error) {
            status_->setText(Q(caps.error.message));
            return;
          }
          status_->clear();
          ShowCapabilities(caps);
        });
  }

  void ShowCapabilities(const reading::ScannerCapabilities& caps) {
    resolution_->clear();
    int nearest = -1;
    for (std::size_t i = 0; i < caps.resolutions.size(); ++i) {
      const int dpi = caps.resolutions[i];
      resolution_->addItem(QStringLiteral("%1 DPI").arg(dpi), dpi);
      // The nearest offered resolution to the remembered one wins, with ties going to the earlier
      // entry; for example, remembered 300 among 200, 400 and 600 selects 200.
      if (nearest < 0 || std::abs(dpi - options_.resolution_dpi) <
                             std::abs(caps.resolutions[static_cast<std::size_t>(nearest)] - options_.resolution_dpi)) {
        nearest = static_cast<int>(i);
      }
    }
    // With no resolutions, nearest stays -1, which leaves the combo box without a selection.
    resolution_->setCurrentIndex(nearest);
    resolution_->setEnabled(!caps.resolutions.empty());

    mode_->clear();
    for (const std::string& mode : caps.modes) mode_->addItem(ModeLabel(mode), Q(mode));
    // The remembered mode, else colour (sheets are best read in colour), else the first.
    int mode = mode_->findData(Q(options_.mode));
    if (mode < 0) mode = mode_->findData(QStringLiteral("Color"));
    mode_->setCurrentIndex(mode >= 0 ? mode : (mode_->count() > 0 ? 0 : -1));
    mode_->setEnabled(mode_->count() > 0);

    feeder_->setEnabled(caps.has_feeder);
    flatbed_->setEnabled(caps.has_flatbed);
    // Feeder is chosen when it is offered and was remembered, or when flatbed is not offered; in
    // every other case flatbed is checked.
    const bool feeder = caps.has_feeder && (options_.feeder || !caps.has_flatbed);
    (feeder ? feeder_ : flatbed_)->setChecked(true);
  }

  reading::PageSourceInfo info_;
  reading::SourceOptions options_;
  QLabel* status_ = nullptr;
  QPushButton* ok_ = nullptr;
  QListWidget* files_ = nullptr;
  QComboBox* resolution_ = nullptr;
  QComboBox* mode_ = nullptr;
  QRadioButton* feeder_ = nullptr;
  QRadioButton* flatbed_ = nullptr;
};

}  // namespace

std::optional<reading::PageSourceInfo> ChooseSource(QWidget* parent, const std::string& current) {
  ChooseSourceDialog dialog(parent, current);
  RunDialog(dialog);
  // chosen() is read after the loop, while the dialog still exists, and is nullopt on cancel.
  return dialog.chosen();
}

bool EditSourceOptions(QWidget* parent, const reading::PageSourceInfo& info, reading::SourceOptions& options) {
  SourceSettingsDialog dialog(parent, info, options);
  // The caller's options change only when the dialog is accepted.
  if (RunDialog(dialog) != QDialog::Accepted) return false;
  options = dialog.options();
  return true;
}

bool CloseOpenSourceDialog() {
  // The pointer is copied before the slot is cleared, so reject is still called on the dialog that
  // was open.
  QPointer<QDialog> dialog = OpenDialog();
  if (!dialog) return false;
  OpenDialog() = nullptr;
  // Rejecting emits finished, which ends that dialog's local loop in RunDialog or WaitFor.
  dialog->reject();
  return true;
}

bool SourceDialogOpen() { return OpenDialog() != nullptr; }

std::unique_ptr<reading::PageSource> StartPageSource(QWidget* parent, const SettingsFile& settings, bool show_settings) {
  const std::string remembered = reading::RememberedSourceName(settings);
  std::optional<reading::PageSourceInfo> info;
  // The image-file source needs no listing, so SANE is not consulted.
  if (!show_settings && remembered == reading::kImageFilesSourceName) {
    info = reading::PageSourceInfo::ImageFiles();  // no scanner needed: SANE is not even asked
  } else if (!show_settings) {
    std::optional<Listing> listing = WaitFor<Listing>(parent, QStringLiteral("스캐너를 찾는 중…"), ListAll);
    // nullopt here means the operator cancelled the wait.
    if (!listing) return nullptr;
    if (listing->error) {
      // The remembered scanner needs the scanner interface, which cannot be started.
      dapan::ui::ShowNotice(parent, "Twain 설치 필요");
      return nullptr;
    }
    // A remembered name not found among the listed sources leaves info empty, which opens the
    // chooser.
    info = reading::FindPageSource(listing->value, remembered);
  }
  if (!info) info = ChooseSource(parent, remembered);
  if (!info) return nullptr;

  reading::SourceOptions options = reading::ReadSourceOptions(settings);
  // A file source with no files has nothing to read, so its settings are shown even when not asked
  // for.
  const bool nothing_to_read = info->kind == reading::PageSourceInfo::Kind::kImageFiles && options.files.empty();
  if (show_settings || nothing_to_read) {
    if (!EditSourceOptions(parent, *info, options)) return nullptr;
    // The edited options are saved before opening, so they are kept even if opening fails.
    WriteSourceOptions(settings, options);
  }

  using Opened = Result<std::unique_ptr<reading::PageSource>>;
  // info and options are copied into the work, which can go on after a cancelled wait has
  // returned.
  std::optional<Opened> opened = WaitFor<Opened>(parent, QStringLiteral("스캐너를 여는 중…"), [info = *info, options] {
    return reading::OpenPageSource(info, options);
  });
  if (!opened) return nullptr;
  if (!opened->value) {
    dapan::ui::ShowNotice(parent, opened->error.message);
    return nullptr;
  }
  // The source is remembered only once it has opened.
  reading::RememberSource(settings, *info);
  return std::move(opened->value);
}

// Setting an empty lister restores the real listing through reading::ListPageSources.
void SetSourceListerForTests(Lister lister) { SourceLister() = std::move(lister); }

}  // namespace dapan::ui
