/*
 * Dialog that edits the answer key one subject at a time. rows_ holds the texts of the subject
 * being shown; the grid displays them through ShowRow, and CellEdited copies each finished cell
 * edit back into rows_ in normalised form. modified_ marks edits not yet written. ConfirmAndSave
 * asks whether to keep them and then saves, and it runs before the subject changes, before an
 * import and when the dialog finishes. Loading, saving and importing each open the key file and
 * close it again at their end, and loading_ keeps the subject handler quiet while FormShow refills
 * the combo box.
 */
#include "answerkey/ui/tform_jungdap.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "answerkey/answer_key.h"
#include "answerkey/key_import.h"
#include "answerkey/key_text.h"
#include "base/files.h"
#include "spreadsheet/text_grid.h"
#include "widgets/dialog_keys.h"
#include "widgets/edit_grid.h"
#include "widgets/message_box.h"
#include "widgets/open_failure_box.h"
#include "widgets/qt_text.h"

namespace dapan::ui {
namespace {

// This is the grid's column order; SetEditGridColumns lists the columns in this order, and
// CellEdited and ShowRow address cells by these values.
enum Column { kLabel, kAnswer, kPoints, kRule, kArea };

// Cell length limits of the answer and points columns; the bulk points field uses the same limit
// of 4.
constexpr int kAnswerMaxLength = 5;
constexpr int kPointsMaxLength = 4;
// The import grid shows the sheet's whole used area (the import reads only its first 30 rows and
// 10 columns); these bounds, beyond any key sheet, only keep a stray far-away cell from filling
// the memory.
constexpr int kShownRows = 10000;
constexpr int kShownColumns = 256;

// Area 0 shows as a blank cell, which matches the blank first entry of the area list built in the
// constructor.
QString AreaText(int area) { return area == 0 ? QString() : QString::number(area); }

// Codes with no name, which can come unchecked from the file, show as their number instead of
// indexing past the end of kRuleNames.
QString RuleText(int rule) {
  return rule >= 0 && rule < static_cast<int>(answerkey::kRuleNames.size()) ? Q(answerkey::kRuleNames[static_cast<std::size_t>(rule)])
                                                                 : QString::number(rule);
}

}  // namespace

TFormJungdap::TFormJungdap(ExamWorkspace workspace, QWidget* parent)
    : QDialog(parent), workspace_(std::move(workspace)), key_file_(answerkey::kKeyRecordSize), rows_(answerkey::EmptyKeyRows()) {
  setObjectName(QStringLiteral("FormJungdap"));
  setWindowTitle(QStringLiteral("정답 입력/수정"));
  setWindowState(Qt::WindowMaximized);

  // Key grid.
  key_grid_ = new QTableWidget(this);
  key_grid_->setObjectName(QStringLiteral("OvcTable1"));
  SetupEditGrid(key_grid_);
  const auto text = EditGridColumn::Kind::kText;
  const auto list = EditGridColumn::Kind::kList;
  QStringList rules;
  for (std::string_view rule : answerkey::kRuleNames) rules << Q(rule);
  QStringList areas;
  // The area list holds codes 0 to 5 in order, with the first entry blank.
  for (int area = 0; area < answerkey::kAreaCount; ++area) areas << AreaText(area);
  SetEditGridColumns(key_grid_, {
                                    {QStringLiteral("문항"), 36, EditGridColumn::Kind::kLocked, 0, {}, Qt::AlignCenter},
                                    {QStringLiteral("정답"), 54, text, kAnswerMaxLength, {}, Qt::AlignLeft | Qt::AlignVCenter},
                                    {QStringLiteral("배점"), 51, text, kPointsMaxLength, {}, Qt::AlignLeft | Qt::AlignVCenter},
                                    {QStringLiteral("채점방법"), 80, list, 0, rules, Qt::AlignLeft | Qt::AlignVCenter},
                                    {QStringLiteral("영역"), 80, list, 0, areas, Qt::AlignLeft | Qt::AlignVCenter},
                                });
  key_grid_->setRowCount(kQuestionCount);
  // The fixed width is the sum of the five column widths above, plus both frame edges and 20 more
  // pixels.
  key_grid_->setFixedWidth(36 + 54 + 51 + 80 + 80 + 2 * key_grid_->frameWidth() + 20);
  EditGridDelegate* delegate = EditGridDelegateOf(key_grid_);
  connect(delegate, &EditGridDelegate::cellEdited, this, &TFormJungdap::CellEdited);
  // Any cell change marks the subject as modified; the text itself is normalised later, in
  // CellEdited.
  connect(delegate, &EditGridDelegate::cellChanging, this, [this] { modified_ = true; });

  // Subject, total and close.
  subject_box_ = new QComboBox(this);
  subject_box_->setObjectName(QStringLiteral("ComboBox1"));
  subject_box_->addItems({QStringLiteral("A형"), QStringLiteral("B형")});  // replaced when shown
  connect(subject_box_, &QComboBox::currentIndexChanged, this, &TFormJungdap::ComboBox1Change);
  total_ = new QLineEdit(this);
  total_->setObjectName(QStringLiteral("Edit4"));
  total_->setReadOnly(true);
  total_->setFocusPolicy(Qt::NoFocus);
  total_->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(255, 255, 204); }"));
  auto* close_button = new QPushButton(QStringLiteral("종료"), this);
  close_button->setObjectName(QStringLiteral("Button3"));
  connect(close_button, &QPushButton::clicked, this, &TFormJungdap::Button3Click);

  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("과목"), this), 0, 0);
  top->addWidget(subject_box_, 0, 1);
  top->addWidget(new QLabel(QStringLiteral("총점"), this), 1, 0);
  top->addWidget(total_, 1, 1);
  top->addWidget(close_button, 0, 2, 2, 1);

  // Bulk points.
  auto* bulk = new QGroupBox(QStringLiteral(" 배점 일괄 입력 "), this);
  bulk->setObjectName(QStringLiteral("GroupBox1"));
  // The question-number fields take 3 characters and the points field takes 4.
  bulk_first_ = AddBulkField(bulk, "Edit1", 3);
  bulk_last_ = AddBulkField(bulk, "Edit2", 3);
  bulk_points_ = AddBulkField(bulk, "Edit3", 4);
  auto* bulk_button = new QPushButton(QStringLiteral("배점 일괄 입력"), bulk);
  bulk_button->setObjectName(QStringLiteral("Button1"));
  connect(bulk_button, &QPushButton::clicked, this, &TFormJungdap::Button1Click);
  auto* bulk_layout = new QGridLayout(bulk);
  bulk_layout->addWidget(bulk_first_, 0, 0);
  bulk_layout->addWidget(new QLabel(QStringLiteral("번부터"), bulk), 0, 1);
  bulk_layout->addWidget(bulk_last_, 1, 0);
  bulk_layout->addWidget(new QLabel(QStringLiteral("번까지"), bulk), 1, 1);
  bulk_layout->addWidget(bulk_points_, 2, 0);
  bulk_layout->addWidget(new QLabel(QStringLiteral("점으로"), bulk), 2, 1);
  bulk_layout->addWidget(bulk_button, 3, 0, 1, 2);

  auto* import_button = new QPushButton(QStringLiteral("정답 파일 불러오기"), this);
  import_button->setObjectName(QStringLiteral("Button2"));
  connect(import_button, &QPushButton::clicked, this, &TFormJungdap::Button2Click);

  auto* middle = new QVBoxLayout;
  middle->addLayout(top);
  middle->addSpacing(16);
  middle->addWidget(bulk);
  middle->addSpacing(16);
  middle->addWidget(import_button);
  middle->addStretch();

  // Import grid: read-only, shows the last workbook loaded.
  workbook_grid_ = new QTableWidget(this);
  workbook_grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
  workbook_grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  workbook_grid_->verticalHeader()->setDefaultSectionSize(22);

  rules_ = new QPlainTextEdit(this);
  rules_->setObjectName(QStringLiteral("Memo1"));
  rules_->setReadOnly(true);
  QStringList memo;
  for (std::string_view line : answerkey::kRuleExplanation) memo << Q(line);
  rules_->setPlainText(memo.join(QLatin1Char('\n')));
  rules_->setFixedHeight(rules_->fontMetrics().lineSpacing() * 4 + 12);

  auto* columns = new QHBoxLayout;
  columns->addWidget(key_grid_);
  columns->addLayout(middle);
  columns->addWidget(workbook_grid_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addWidget(rules_);
  // Enter in the bulk fields moves on as Tab does; Esc does not close the editor.
  UseFieldKeys(this);
}

QLineEdit* TFormJungdap::AddBulkField(QGroupBox* group, const char* name, int max_length) {
  auto* field = new QLineEdit(group);
  field->setObjectName(QLatin1String(name));
  field->setMaxLength(max_length);
  field->setFixedWidth(48);
  return field;
}

void TFormJungdap::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow runs on the first show only, because running it again would reload the first subject
  // and drop rows that were not yet saved.
  if (shown_once_) return;
  shown_once_ = true;
  FormShow();
}

void TFormJungdap::FormShow() {
  // Clearing and refilling the combo box emit currentIndexChanged. With loading_ set,
  // ComboBox1Change returns at once instead of asking to save and loading subjects partway
  // through.
  loading_ = true;
  subject_box_->clear();
  for (std::string_view name : answerkey::kSubjectNames) subject_box_->addItem(Q(name));
  rows_ = answerkey::EmptyKeyRows();
  subject_box_->setCurrentIndex(0);
  // subject_ is set by hand here because the suppressed handler did not set it.
  subject_ = 0;
  loading_ = false;
  LoadSubject();
  bulk_first_->setFocus();
}

void TFormJungdap::ComboBox1Change() {
  if (loading_) return;
  // The save runs while subject_ still names the subject being left, so the edits go to that
  // subject's record; only afterwards does subject_ follow the combo box.
  ConfirmAndSave();
  subject_ = subject_box_->currentIndex();
  LoadSubject();
}

void TFormJungdap::ShowKeyFileError(const Error& error) {
  // Open failures get the two open-failure messages; any other error, such as a failed write, gets
  // a notice with its message.
  if (error.code == ErrorCode::kCannotOpen) {
    ShowOpenFailure(this, error);
  } else {
    ShowNotice(this, error.message);
  }
}

void TFormJungdap::LoadSubject() {
  // An open editor belongs to the subject being left: close it before the rows are refilled.
  EndEditGridEditing(key_grid_);
  total_->clear();
  for (answerkey::KeyRow& row : rows_) {
    row.answer.clear();
    row.points.clear();
    row.rule = 0;
    row.area = 0;
  }
  // After a failed open the read still runs on the closed file: ReadKeyRecord clears the buffer
  // and the read fails, so the subject shows without answers.
  if (const Error failure = EnsureAnswerKeyFile(key_file_, workspace_.answer_key_file)) ShowKeyFileError(failure);
  answerkey::ShowKeyRecord(answerkey::ReadKeyRecord(key_file_, subject_ + 1), rows_);
  answerkey::CloseRecordFile(key_file_);
  ShowAllRows();
  // The rows just loaded match the file, so they start unmodified.
  modified_ = false;
  UpdateTotal();
}

void TFormJungdap::SaveSubject() {
  EndEditGridEditing(key_grid_);
  // When nothing was modified, the file is not opened at all.
  if (!modified_) return;
  if (const Error failure = EnsureAnswerKeyFile(key_file_, workspace_.answer_key_file)) {
    ShowKeyFileError(failure);
  } else {
    // The stored record is read first so that StoreKeyRows can keep the stored points, rule and
    // area of rows whose answer is empty.
    answerkey::KeyRecord record = answerkey::ReadKeyRecord(key_file_, subject_ + 1);
    answerkey::StoreKeyRows(rows_, record);
    const Error written = WriteKeyRecord(key_file_, subject_ + 1, record);
    answerkey::CloseRecordFile(key_file_);
    if (written) ShowKeyFileError(written);
  }
  UpdateTotal();
  // The flag is cleared whether or not the write succeeded.
  modified_ = false;
}

void TFormJungdap::ConfirmAndSave() {
  EndEditGridEditing(key_grid_);
  // Answering no clears modified_, so SaveSubject returns without writing; the rejected texts stay
  // in rows_ until the next LoadSubject replaces them.
  if (modified_ && !AskYesNo(this, "정답 내용이 수정되었습니다", "수정된 정답 내용을 보관할까요?")) {
    modified_ = false;
  }
  SaveSubject();
}

void TFormJungdap::UpdateTotal() { total_->setText(Q(answerkey::FormatPoints(answerkey::KeyRowsTotal(rows_)))); }

void TFormJungdap::CellEdited(int row, int column) {
  // Only the 20 question rows carry key data.
  if (row < 0 || row >= kQuestionCount) return;
  answerkey::KeyRow& key_row = rows_[static_cast<std::size_t>(row)];
  QTableWidgetItem* item = EditGridItem(key_grid_, row, column);
  switch (column) {
    case kAnswer:
      // The answer is kept in its normal form, and this row's points are normalised against it the
      // next time they are edited.
      key_row.answer = NormalAnswer(U8(item->text()));
      break;
    case kPoints:
      // Points are normalised against the row's current answer: with an answer, "2.50" becomes
      // "2.5"; without one, the points text is emptied.
      key_row.points = answerkey::NormalisePoints(key_row.answer, U8(item->text()));
      break;
    case kRule:
      // Rule and area cells carry their code in the UserRole data, which ShowRow also fills.
      key_row.rule = item->data(Qt::UserRole).toInt();
      break;
    case kArea:
      key_row.area = item->data(Qt::UserRole).toInt();
      break;
    default:
      return;
  }
  // Writes the normalised texts back into the cells, replacing what was typed.
  ShowRow(row);
  UpdateTotal();
}

void TFormJungdap::ShowRow(int row) {
  const answerkey::KeyRow& key_row = rows_[static_cast<std::size_t>(row)];
  QTableWidgetItem* label = EditGridItem(key_grid_, row, kLabel);
  label->setText(Q(key_row.label));
  // The label cell is only enabled, so it can be neither selected nor edited.
  label->setFlags(Qt::ItemIsEnabled);
  EditGridItem(key_grid_, row, kAnswer)->setText(Q(key_row.answer));
  EditGridItem(key_grid_, row, kPoints)->setText(Q(key_row.points));
  QTableWidgetItem* rule = EditGridItem(key_grid_, row, kRule);
  rule->setData(Qt::UserRole, key_row.rule);
  rule->setText(RuleText(key_row.rule));
  QTableWidgetItem* area = EditGridItem(key_grid_, row, kArea);
  area->setData(Qt::UserRole, key_row.area);
  area->setText(AreaText(key_row.area));
}

void TFormJungdap::ShowAllRows() {
  for (int row = 0; row < kQuestionCount; ++row) ShowRow(row);
}

void TFormJungdap::Button1Click() {
  const std::string start = U8(bulk_first_->text());
  const std::string end = U8(bulk_last_->text());
  const std::string points = U8(bulk_points_->text());
  // Invalid input changes nothing, not even the cell being edited.
  answerkey::KeyRows trial = rows_;
  if (!answerkey::ApplyBulkPoints(trial, start, end, points)) return;
  // The open cell editor is closed only once the input is known to be valid, and before rows_
  // changes and all rows are redrawn.
  EndEditGridEditing(key_grid_);
  // The change is applied again, this time to rows_; the trial copy only served to check the
  // fields.
  answerkey::ApplyBulkPoints(rows_, start, end, points);
  modified_ = true;
  ShowAllRows();
  UpdateTotal();
}

void TFormJungdap::Button2Click() {
  // Pending edits are confirmed and saved before the import rewrites the key file; LoadSubject at
  // the end shows the result.
  ConfirmAndSave();
  const QString chosen =
      FileDialog::GetOpenFileName(this, QStringLiteral("파일 불러오기"), QPath(workspace_.program_dir),
                                  QStringLiteral("Excel Files (*.xls *.xlsx);;All Files (*.*)"));
  if (chosen.isEmpty()) return;
  const std::filesystem::path file = std::filesystem::path(U8(chosen));
  // A chosen file that cannot be read ends the import without a message.
  if (!FileExistsReadable(file)) return;

  spreadsheet::TextGrid sheet;
  spreadsheet::TextGridOptions options;
  options.max_rows = kShownRows;
  options.max_columns = kShownColumns;
  if (const spreadsheet::Error error = spreadsheet::ReadTextGrid(file, sheet, options)) {
    // The key file is not touched when the workbook cannot be read.
    ShowError(this, file.string() + "\n\n" + error.Text());
    return;
  }
  // clear() drops the previous workbook's items, so the grid shows only the new one.
  workbook_grid_->clear();
  workbook_grid_->setRowCount(sheet.rows);
  workbook_grid_->setColumnCount(sheet.columns);
  for (int r = 0; r < sheet.rows; ++r) {
    for (int c = 0; c < sheet.columns; ++c) {
      // Empty cells get no item at all.
      if (!sheet.At(r, c).empty()) workbook_grid_->setItem(r, c, new QTableWidgetItem(Q(sheet.At(r, c))));
    }
  }

  // The lambda captures sheet by reference; it is used only during the import call below, while
  // sheet is still alive.
  const auto cell = [&sheet](int row, int column) { return sheet.At(row, column); };
  // An import error is shown, yet the subject is still reloaded so that the grid matches what the
  // file now holds.
  if (const Error failure = answerkey::ImportAnswerKey(key_file_, workspace_.answer_key_file, cell)) ShowKeyFileError(failure);
  LoadSubject();
}

void TFormJungdap::Button3Click() { close(); }

// The close button's close() on the visible dialog ends in reject() and so in done(), as other
// ways of finishing do, so unsaved edits are offered for saving here.
void TFormJungdap::done(int result) {
  ConfirmAndSave();
  QDialog::done(result);
}

}  // namespace dapan::ui
