/*
 * The student-card reading window: a strip of recognition settings, the operator's choices and
 * read buttons above a grid with one row per stored sheet. Each non-spontaneous show refills the
 * department list, loads the name roster, the settings and the correct-option counts from the
 * answer key, and empties the grid. A read button goes through StartPageSource and hands the
 * opened source to a PagePump. Its pages reach ReceivePage, which passes each one to a ReadingRun
 * with the window as its RunReport, and Analysed adds the rows. busy_, starting_ and
 * close_requested_ defer a close until the current page or the source dialogs are done.
 */
#include "reading/ui/tform_imcard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "answerkey/answer_key.h"
#include "base/text.h"
#include "reading/analyse_sheet.h"
#include "reading/page_source.h"
#include "reading/ui/page_pump.h"
#include "reading/ui/reading_dialogs.h"
#include "reading/ui/source_dialogs.h"
#include "widgets/frozen_column.h"
#include "widgets/message_box.h"
#include "widgets/open_failure_box.h"
#include "widgets/qt_text.h"

namespace dapan::ui {

using dapan::ui::Q;
using dapan::ui::U8;

// One caption per sensitivity level, in level order: the combo box's index is what SaveSettings
// stores and Settings passes on, so the position of a caption is its level.
const char* const kSensitivityItems[recognition::kSensitivityLevels] = {
    "04 - 가장 안 좋은 감도", "05 - 청색, 보라색", "06 - 녹색", "07 - ", "08 - 원적색",
    "09 - ",                  "10 - 일반적인 권장값 ", "11 -", "12 -", "13 - 최고 감도 (중복 인식 가능)",
};

namespace {

const QColor kNumberColour(0, 128, 0);
// Background for an answer cell with more than one character, that is several options read for one
// question; an empty answer cell gets kEmptyAnswerColour instead.
const QColor kSeveralOptionsColour(255, 128, 128);
const QColor kEmptyAnswerColour(255, 255, 0);
constexpr int kRowHeight = 22;

// Headings and widths of the text columns 1 up to kFirstAnswerColumn - 1, indexed by column - 1;
// both arrays must hold one entry for each of those columns.
constexpr const char* kTextHeadings[] = {"학과", "학년", "학번", "과목", "고교", "성별", "거주지", "동의1", "동의2", "성명"};
constexpr int kTextWidths[] = {50, 50, 100, 50, 50, 50, 50, 50, 50, 80};

// A max_length of zero or less leaves the line edit's own length limit in place; the width is
// fixed so the layout never stretches the field.
QLineEdit* SettingEdit(QWidget* parent, const char* name, int max_length, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  if (max_length > 0) edit->setMaxLength(max_length);
  edit->setFixedWidth(width);
  return edit;
}

// Every box starts checked; of these, LoadSettings later restores only the doubt check from the
// settings file.
QCheckBox* Box(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QLatin1String(name));
  box->setChecked(true);
  return box;
}

// autoDefault is off so that Enter pressed in the dialog does not start a read; the colour is
// inserted into the style sheet as given, e.g. "rgb(0, 0, 255)".
QPushButton* ReadButton(QWidget* parent, const char* name, const char* caption, const char* colour) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  button->setMinimumSize(130, 56);
  button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 12pt; font-weight: bold; }")
                            .arg(QLatin1String(colour)));
  return button;
}

// A cell of the read-sheet grid: centred, and for answers coloured by what was read.
QTableWidgetItem* GridCell(const QString& text, int column) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (column == 0) item->setForeground(kNumberColour);
  if (column >= TFormImCard::kFirstAnswerColumn) {
    if (text.isEmpty()) {
      item->setBackground(kEmptyAnswerColour);
    } else if (text.size() > 1) {
      item->setBackground(kSeveralOptionsColour);
    }
    // The answer columns run subject after subject: with a question count of 20, answer 27 gives
    // subject index 1 and question 27 % 20 + 1 = 8.
    const int answer = column - TFormImCard::kFirstAnswerColumn;
    item->setToolTip(QStringLiteral("%1 %2번: %3")
                         .arg(QString::fromUtf8(kSubjectWords[answer / kQuestionCount]))
                         .arg(answer % kQuestionCount + 1)
                         .arg(text));
  }
  return item;
}

}  // namespace

// Builds every widget once; what depends on the exam (departments, roster, key, grid rows) is
// filled in FormShow on each show.
TFormImCard::TFormImCard(ExamWorkspace workspace, SettingsFile settings, std::vector<std::string> department_items,
                         QWidget* parent)
    : QDialog(parent),
      workspace_(std::move(workspace)),
      settings_(std::move(settings)),
      department_items_(std::move(department_items)),
      dialogs_(std::make_unique<ReadingDialogs>(this)),
      prompter_(std::make_unique<WidgetPrompter>(this)) {
  setObjectName(QStringLiteral("FormImCard"));
  setWindowTitle(QStringLiteral("학생 카드 입력"));
  setWindowState(Qt::WindowMaximized);
  // An empty department list gets one empty item, so the combo box always has a current text for
  // Choices.
  if (department_items_.empty()) department_items_.emplace_back();

  // Recognition settings.
  auto* scanner = new QGroupBox(QStringLiteral(" 스캐너 설정 "), this);
  scanner->setObjectName(QStringLiteral("GroupBox1"));
  sensitivity_ = new QComboBox(scanner);
  sensitivity_->setObjectName(QStringLiteral("SensorCombo"));
  sensitivity_->setEditable(false);
  for (const char* item : kSensitivityItems) sensitivity_->addItem(QString::fromUtf8(item));
  min_dark_ = SettingEdit(scanner, "sEdit1", 2, 36);
  add_width_ = SettingEdit(scanner, "sEdit2", 2, 36);
  add_height_ = SettingEdit(scanner, "sEdit3", 2, 36);
  row_pitch_ = SettingEdit(scanner, "Edit1", 0, 60);
  row_pitch_->setToolTip(QStringLiteral("행 간격"));
  row_start_ = SettingEdit(scanner, "Edit2", 0, 48);
  auto* sensitivity = new QHBoxLayout;
  sensitivity->addWidget(new QLabel(QStringLiteral("판독 감도"), scanner));
  sensitivity->addWidget(sensitivity_, 1);
  auto* dark = new QHBoxLayout;
  dark->addWidget(min_dark_);
  dark->addWidget(new QLabel(QStringLiteral("개 이상이면 표기한 것으로 처리"), scanner));
  dark->addStretch();
  auto* margins = new QHBoxLayout;
  margins->addWidget(new QLabel(QStringLiteral("add_width"), scanner));
  margins->addWidget(add_width_);
  margins->addSpacing(8);
  margins->addWidget(new QLabel(QStringLiteral("add_height"), scanner));
  margins->addWidget(add_height_);
  margins->addSpacing(8);
  margins->addWidget(row_pitch_);
  margins->addWidget(new QLabel(QStringLiteral("시작"), scanner));
  margins->addWidget(row_start_);
  margins->addStretch();
  auto* scanner_layout = new QVBoxLayout(scanner);
  scanner_layout->addLayout(sensitivity);
  scanner_layout->addLayout(dark);
  scanner_layout->addLayout(margins);

  // The operator's choices.
  takes_korean_ = Box(this, "CheckBox1", "국어");
  takes_english_ = Box(this, "CheckBox2", "영어");
  takes_maths_ = Box(this, "CheckBox3", "수학");
  for (QCheckBox* box : {takes_korean_, takes_english_, takes_maths_}) {
    box->setToolTip(QStringLiteral("응시하는 과목에 체크를 해주세요."));
  }
  roster_check_ = Box(this, "CheckBox4", "명단에서 학번 비교 검사");
  blank_check_ = Box(this, "CheckBox5", "공백검사");
  multi_check_ = Box(this, "CheckBox6", "중복검사");
  doubt_check_ = Box(this, "CheckBox7", "애매한 표기 검사");
  doubt_check_->setToolTip(QStringLiteral("흐리거나 작거나 덜 지운 표기를 오류로 보여 줍니다."));
  department_box_ = new QComboBox(this);
  department_box_->setObjectName(QStringLiteral("ComboBox1"));
  department_box_->setEditable(false);
  department_box_->setMaxVisibleItems(50);
  department_box_->setMinimumWidth(220);
  // Placeholders only: FormShow clears them and adds department_items_.
  department_box_->addItems({QStringLiteral("1 교시"), QStringLiteral("2 교시")});  // replaced when shown

  auto* subjects = new QHBoxLayout;
  subjects->addWidget(takes_korean_);
  subjects->addWidget(takes_english_);
  subjects->addWidget(takes_maths_);
  subjects->addStretch();
  auto* department = new QHBoxLayout;
  department->addWidget(new QLabel(QStringLiteral("학과"), this));
  department->addWidget(department_box_, 1);
  auto* choices = new QVBoxLayout;
  choices->addLayout(department);
  choices->addLayout(subjects);
  auto* checks = new QHBoxLayout;
  checks->addWidget(roster_check_);
  checks->addWidget(blank_check_);
  checks->addWidget(doubt_check_);
  checks->addWidget(multi_check_);
  checks->addStretch();
  choices->addLayout(checks);

  read_with_settings_ = ReadButton(this, "AdvGlowButton4", "설정 + 읽기", "rgb(0, 128, 0)");
  connect(read_with_settings_, &QPushButton::clicked, this, &TFormImCard::AdvGlowButton4Click);
  read_ = ReadButton(this, "AdvGlowButton3", "답안지 리딩", "rgb(0, 0, 255)");
  connect(read_, &QPushButton::clicked, this, &TFormImCard::AdvGlowButton3Click);
  quit_ = ReadButton(this, "BitBtn5", "종료", "black");
  connect(quit_, &QPushButton::clicked, this, &TFormImCard::BitBtn5Click);

  auto* top = new QHBoxLayout;
  top->addWidget(scanner);
  top->addSpacing(12);
  top->addLayout(choices);
  top->addSpacing(12);
  top->addWidget(read_with_settings_);
  top->addWidget(read_);
  top->addSpacing(12);
  top->addWidget(quit_);
  top->addStretch();

  // The read-sheet grid.
  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("AdvGrid1"));
  grid_->setColumnCount(kGridColumns);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setWordWrap(false);
  grid_->setTextElideMode(Qt::ElideNone);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->horizontalHeader()->setMinimumSectionSize(8);
  grid_->horizontalHeader()->setFixedHeight(kRowHeight);
  QFont grid_font(QStringLiteral("굴림"), 10);
  grid_->setFont(grid_font);
  grid_->horizontalHeader()->setFont(grid_font);
  // Column 0 is the row number, then the text columns, then the answers, whose headings restart at
  // 1 for each subject.
  for (int column = 0; column < kGridColumns; ++column) {
    QString heading;
    int width = 24;
    if (column == 0) {
      heading = QStringLiteral("순번");
      width = 40;
    } else if (column < kFirstAnswerColumn) {
      heading = QString::fromUtf8(kTextHeadings[column - 1]);
      width = kTextWidths[column - 1];
    } else {
      heading = QString::number((column - kFirstAnswerColumn) % kQuestionCount + 1);
    }
    auto* header = new QTableWidgetItem(heading);
    header->setTextAlignment(Qt::AlignCenter);
    if (column == 0) header->setForeground(kNumberColour);
    grid_->setHorizontalHeaderItem(column, header);
    grid_->setColumnWidth(column, width);
  }
  new FrozenColumn(grid_);  // 순번 stays in sight when the answers are scrolled to

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
}

// A pump still here is a child: deleting it cancels its source and waits for its worker.
TFormImCard::~TFormImCard() = default;

// Spontaneous show events come from the window system, for instance when the window is restored;
// only a show from the program reloads the data and empties the grid.
void TFormImCard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TFormImCard::FormShow() {
  department_box_->clear();
  for (const std::string& item : department_items_) department_box_->addItem(Q(item));

  // On a load error the error is shown and the run still goes on with whatever entries came back,
  // so the notice may report zero entries.
  const Result<std::vector<basedata::RosterEntry>> loaded = basedata::LoadNameRoster(workspace_.program_dir);
  if (loaded.error) dapan::ui::ShowError(this, loaded.error.Text());
  const std::vector<basedata::RosterEntry>& entries = loaded.value;
  roster_ = reading::NameRoster(entries);
  dapan::ui::ShowNotice(this, std::to_string(entries.size()) + "건 명단을 불러 왔습니다.");

  setWindowTitle(QStringLiteral("학생 카드 입력"));
  LoadSettings();
  LoadCorrectOptions();
  ClearGrid();
}

void TFormImCard::LoadSettings() {
  const recognition::RecognitionSettings s = recognition::ReadRecognitionSettings(settings_);
  sensitivity_->setCurrentIndex(s.sensitivity_index);
  min_dark_->setText(Q(s.min_dark));
  add_width_->setText(Q(s.add_width));
  add_height_->setText(Q(s.add_height));
  row_pitch_->setText(Q(s.row_pitch));
  row_start_->setText(Q(s.row_start));
  namespace k = dapan::settings;
  // The doubt check is kept as "1" or "0"; any other number read back that is not zero also turns
  // it on.
  doubt_check_->setChecked(ParseInt(settings_.ReadSetting(k::kDoubtCheck, k::kDoubtCheckDefault)) != 0);
}

void TFormImCard::SaveSettings() {
  namespace k = dapan::settings;
  settings_.WriteSetting(k::kSensitivity, std::to_string(sensitivity_->currentIndex()));
  settings_.WriteSetting(k::kMinDarkCount, U8(min_dark_->text()));
  settings_.WriteSetting(k::kAddWidth, U8(add_width_->text()));
  settings_.WriteSetting(k::kAddHeight, U8(add_height_->text()));
  settings_.WriteSetting(k::kRowPitch, U8(row_pitch_->text()));
  settings_.WriteSetting(k::kRowStart, U8(row_start_->text()));
  settings_.WriteSetting(k::kDoubtCheck, doubt_check_->isChecked() ? "1" : "0");
}

void TFormImCard::LoadCorrectOptions() {
  const Result<answerkey::AnswerKey> key = answerkey::ReadAnswerKey(workspace_.answer_key_file);
  // Reset first, so a failed read does not leave the counts of an earlier key in place.
  correct_options_ = {};
  if (key.error) {
    // Every answered question then has more marks than correct options: the operator sees it.
    dapan::ui::ShowOpenFailure(this, key.error);
    return;
  }
  correct_options_ = reading::CountCorrectOptions(key.value);
}

void TFormImCard::ClearGrid() {
  // One blank row is always kept; stored_ of zero tells AddSheetRow to fill this row rather than
  // append.
  grid_->setRowCount(1);
  for (int column = 0; column < kGridColumns; ++column) grid_->setItem(0, column, GridCell(QString(), column));
  stored_ = 0;
}

recognition::RecognitionSettings TFormImCard::Settings() const {
  recognition::RecognitionSettings s;
  const int index = sensitivity_->currentIndex();
  // currentIndex is -1 when nothing is selected; the default level is used then.
  s.sensitivity_index = index >= 0 ? index : recognition::kDefaultSensitivity;
  s.min_dark = U8(min_dark_->text());
  s.add_width = U8(add_width_->text());
  s.add_height = U8(add_height_->text());
  s.row_pitch = U8(row_pitch_->text());
  s.row_start = U8(row_start_->text());
  return s;
}

reading::ReadingChoices TFormImCard::Choices() const {
  reading::ReadingChoices c;
  // The department number comes from the leading digits of the chosen item's text, e.g. an item
  // beginning "12" gives 12.
  c.department = static_cast<int>(ParseIntPrefix(U8(department_box_->currentText()), 2));
  c.subject_mask = SubjectMask({takes_korean_->isChecked(), takes_english_->isChecked(), takes_maths_->isChecked()});
  c.roster_check = roster_check_->isChecked();
  c.blank_check = blank_check_->isChecked();
  c.multi_check = multi_check_->isChecked();
  c.doubt_check = doubt_check_->isChecked();
  c.correct_options = correct_options_;
  return c;
}

void TFormImCard::AdvGlowButton4Click() { StartScanning(true); }
void TFormImCard::AdvGlowButton3Click() { StartScanning(false); }
void TFormImCard::BitBtn5Click() { close(); }

// The order matters: closing open source dialogs is checked before cancelling a run, and only when
// neither applies is a new source started.
void TFormImCard::StartScanning(bool show_settings) {
  // A press while the source dialogs of an earlier press are open only closes them.
  if (CloseOpenSourceDialog()) return;
  // A press during a run ends it: no page after the one being read.
  if (pump_) {
    pump_->cancel();
    return;
  }
  // The source dialogs run their own event loop: a close meanwhile waits until they are done.
  starting_ = true;
  std::unique_ptr<reading::PageSource> source = StartPageSource(this, settings_, show_settings);
  starting_ = false;
  // A close asked for while the dialogs were open was only recorded by done; it is carried out
  // now, and the source, if any, is dropped unused.
  if (close_requested_) {
    close();
    return;
  }
  if (source) StartRun(std::move(source));
  // Whether or not a run started, the last row is brought into view at column 1.
  grid_->setCurrentCell(grid_->rowCount() - 1, 1);
  FrozenColumn::ShowCell(grid_, grid_->model()->index(grid_->rowCount() - 1, 1));
  LetWindowRepaint();
}

// Ignored while a run is going or without a source. The context points at members of this window,
// and the pump is its child, so both live as long as the window or less.
void TFormImCard::StartRun(std::unique_ptr<reading::PageSource> source) {
  if (pump_ || !source) return;
  CreateExamFolders(workspace_);
  reading::AnalyseContext context;
  context.roster = &roster_;
  context.table_file = workspace_.table_file;
  context.image_folder = workspace_.sheet_image_folder;
  context.dialogs = dialogs_.get();
  context.prompter = prompter_.get();
  run_ = std::make_unique<reading::ReadingRun>(std::move(context), static_cast<reading::RunReport&>(*this));
  pump_ = new PagePump(std::move(source), this);
  // Pages come one at a time: after the first, the next is only asked for at the end of
  // ReceivePage.
  connect(pump_, &PagePump::pageReady, this, &TFormImCard::ReceivePage);
  connect(pump_, &PagePump::finished, this, &TFormImCard::ScannerDisabled);
  pump_->start();
}

// busy_ and the disabled buttons cover the whole of Take, which can open dialogs with their own
// event loops; a close meanwhile is deferred by done.
void TFormImCard::ReceivePage(const reading::SourcePage& page) {
  if (!pump_) return;
  busy_ = true;
  SetReadButtonsEnabled(false);
  // Each page is analysed with the controls as they stand.
  run_->context().settings = Settings();
  run_->context().choices = Choices();
  // Take giving false ends the run: the pump is cancelled below instead of asked for another page.
  const bool stop = !run_->Take(page);
  busy_ = false;
  SetReadButtonsEnabled(true);
  if (!pump_) {
    // The run ended while the page was open (the window is closing).
  } else if (stop || close_requested_) {
    pump_->cancel();
  } else {
    // Asked for from the event loop, so that a page already read cannot arrive inside this one.
    QMetaObject::invokeMethod(pump_, &PagePump::next, Qt::QueuedConnection);
  }
  // Sent after every page, whether the run goes on or not.
  emit pageDone();
  if (close_requested_) close();
}

void TFormImCard::Unreadable(const reading::SourcePage& page) {
  // A file that cannot be read is told and skipped; the run goes on.
  std::string where = page.file.string();
  // A page number above zero is added, e.g. "a.tif (3쪽)"; zero leaves the file name alone.
  if (page.page > 0) where += " (" + std::to_string(page.page) + "쪽)";
  dapan::ui::ShowNotice(this, where + "\n" + page.error.message);
}

void TFormImCard::Analysed(const reading::SourcePage&, const reading::AnalyseResult& result,
                           const reading::SheetState& state) {
  // Only a stored sheet gets a grid row; other outcomes add nothing here.
  if (result.outcome == reading::SheetOutcome::kStored) AddSheetRow(state.sheet());
}

// Runs from the pump's finished signal. pump_ is cleared first so ReceivePage and StartScanning
// see no run, and the pump is deleted later from the event loop rather than inside its own signal.
// An empty error means a normal end and shows nothing.
void TFormImCard::ScannerDisabled(const QString& error) {
  PagePump* pump = pump_;
  pump_ = nullptr;
  if (pump) pump->deleteLater();
  SetReadButtonsEnabled(true);
  if (!error.isEmpty()) dapan::ui::ShowNotice(this, U8(error));
  emit scanningEnded();
}

void TFormImCard::AddSheetRow(const recognition::DecodedSheet& sheet) {
  // The first sheet fills the blank row left by ClearGrid; each later one appends a row, so row
  // stored_ is always the last row.
  if (stored_ > 0) grid_->insertRow(grid_->rowCount());
  const int row = stored_;
  grid_->setItem(row, 0, GridCell(QString::number(stored_ + 1), 0));
  // Text columns follow kRecordTextFields in order, one column each, starting at column 1.
  for (int i = 0; i < kRecordTextCount; ++i) {
    grid_->setItem(row, i + 1, GridCell(Q(*sheet.Text(kRecordTextFields[static_cast<std::size_t>(i)])), i + 1));
  }
  for (int s = 0; s < kSubjectCount; ++s) {
    for (int q = 0; q < kQuestionCount; ++q) {
      const int column = kFirstAnswerColumn + s * kQuestionCount + q;
      grid_->setItem(row, column,
                        GridCell(Q(sheet.answers[static_cast<std::size_t>(s)][static_cast<std::size_t>(q)]), column));
    }
  }
  FrozenColumn::ShowCell(grid_, grid_->model()->index(row, 0));
  LetWindowRepaint();
  // Counted only after the row is filled, so the row number shown is stored_ + 1 at that time,
  // starting at 1.
  ++stored_;
}

void TFormImCard::SetReadButtonsEnabled(bool enabled) {
  // The quit button is left enabled; a close during a page is deferred by done.
  read_with_settings_->setEnabled(enabled);
  read_->setEnabled(enabled);
}

void TFormImCard::LetWindowRepaint() {
  // Paint and timers only: a press now would land in the middle of a page.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Closing the dialog also ends up here, so every way of closing passes these checks.
void TFormImCard::done(int result) {
  if (busy_ || starting_) {
    // Closes once the page is done, or once the source dialogs are closed.
    close_requested_ = true;
    // Closing the source dialogs lets StartPageSource return; StartScanning then sees
    // close_requested_ and closes again, this time with starting_ false.
    if (starting_) CloseOpenSourceDialog();
    return;
  }
  // Only a window that was shown writes its settings back.
  if (isVisible()) SaveSettings();
  if (pump_) {
    // No further page; the pump goes with the window (its worker is joined then).
    pump_->disconnect(this);
    pump_->cancel();
    pump_ = nullptr;
    SetReadButtonsEnabled(true);
  }
  QDialog::done(result);
}

}  // namespace dapan::ui
