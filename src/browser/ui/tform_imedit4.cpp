/*
 * Builds the records browser window and runs its actions through the browser/record_list
 * functions. The department list is filled at the first showing only. "답안지 조회" clears the grid and
 * lists the chosen department, appending each record to the model and letting events run while it
 * lists. Because events run during a listing, listing_ turns every action away, and done() holds
 * back a close until the listing loop has returned, the same request stopping the listing. Editing
 * replaces only the edited row, while both deletions clear the grid and list the department anew.
 */
#include "browser/ui/tform_imedit4.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/files.h"
#include "browser/record_list.h"
#include "browser/ui/record_grid_model.h"
#include "browser/ui/tform_imedit11.h"
#include "widgets/frozen_column.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"
#include "widgets/tform_imedit5.h"

namespace dapan::ui {

namespace {
// Repaints while listing: about 25 a second.
constexpr qint64 kRepaintIntervalMs = 40;
}  // namespace

TFormImEdit4::TFormImEdit4(ExamWorkspace workspace, std::vector<std::string> department_items, QWidget* parent)
    : QDialog(parent), workspace_(std::move(workspace)), department_items_(std::move(department_items)) {
  setObjectName(QStringLiteral("FormImEdit4"));
  setWindowTitle(QStringLiteral("답안지 조회/수정"));
  setWindowState(Qt::WindowMaximized);
  // There is always an item 0, so the combo box is never empty; an empty item gives code 0, which
  // lists nothing.
  if (department_items_.empty()) department_items_.emplace_back();

  department_box_ = new QComboBox(this);
  department_box_->setObjectName(QStringLiteral("ComboBox1"));
  department_box_->setEditable(false);
  department_box_->setMinimumWidth(200);
  department_box_->addItems({QStringLiteral("1 교시"), QStringLiteral("2 교시"), QStringLiteral("3 교시")});  // replaced when shown

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("학과"), this));
  top->addWidget(department_box_);
  const struct {
    const char* name;
    const char* caption;
    void (TFormImEdit4::*handler)();
  } kButtons[] = {
      {"Button1", "답안지 조회", &TFormImEdit4::Button1Click},
      {"Button2", "현재학생 수정", &TFormImEdit4::Button2Click},
      {"Button3", "현재교시 삭제", &TFormImEdit4::Button3Click},
      {"Button4", "현재학생 삭제", &TFormImEdit4::Button4Click},
      {"Button5", "종료", &TFormImEdit4::Button5Click},
  };
  for (const auto& b : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
    button->setObjectName(QLatin1String(b.name));
    // Without this a push button in a QDialog is pressed by Enter anywhere in the window.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, b.handler);
    top->addSpacing(8);
    top->addWidget(button);
    // Kept so SetActionsEnabled can switch all buttons but "종료".
    buttons_ << button;
  }
  top->addStretch();

  model_ = new RecordGridModel(this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
  grid_->setModel(model_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setTabKeyNavigation(true);
  grid_->setWordWrap(false);
  grid_->setTextElideMode(Qt::ElideNone);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->horizontalHeader()->setMinimumSectionSize(8);
  QFont grid_font = grid_->font();
  grid_font.setPointSize(10);
  grid_->setFont(grid_font);
  grid_->horizontalHeader()->setFont(grid_font);
  for (int column = 0; column < RecordGridModel::kColumnCount; ++column) {
    // Width 0, the image column, keeps the view's default width.
    if (const int width = RecordGridModel::Width(column)) grid_->setColumnWidth(column, width);
  }
  new FrozenColumn(grid_);  // 순번 stays in sight when the answers are scrolled to
  connect(grid_, &QTableView::doubleClicked, this, &TFormImEdit4::GridDblClick);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
}

int TFormImEdit4::listed() const { return model_->listed(); }

TFormImEdit5* TFormImEdit4::viewer() {
  // Made on first use and parented to the browser, so the same window is reused and deleted with
  // it.
  if (!viewer_) viewer_ = new TFormImEdit5(this);
  return viewer_;
}

TFormImEdit11* TFormImEdit4::editor() {
  if (!editor_) editor_ = new TFormImEdit11(this);
  return editor_;
}

void TFormImEdit4::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent comes at every showing; the list and grid are set up only the first time.
  if (shown_once_) return;
  shown_once_ = true;
  FormShow();
}

void TFormImEdit4::FormShow() {
  department_box_->clear();
  for (const std::string& item : department_items_) department_box_->addItem(Q(item));
  department_box_->setCurrentIndex(0);
  SetupRecordGrid();
}

void TFormImEdit4::SetupRecordGrid() {
  // Updates stay off so the cleared grid is not painted before the cursor is placed.
  grid_->setUpdatesEnabled(false);
  model_->Clear();
  // The cursor starts on the empty row at column 1, the first text column.
  grid_->setCurrentIndex(model_->index(0, 1));
  FrozenColumn::ShowCell(grid_, model_->index(0, 1));
  grid_->setUpdatesEnabled(true);
}

void TFormImEdit4::SetActionsEnabled(bool enabled) {
  department_box_->setEnabled(enabled);
  // "종료" stays usable: it stops a long listing and closes the window.
  for (QPushButton* button : buttons_) {
    if (button->objectName() != QLatin1String("Button5")) button->setEnabled(enabled);
  }
}

void TFormImEdit4::ListDepartment() {
  const int code = browser::DepartmentCodeOfItem(U8(department_box_->currentText()));
  // An empty or unreadable department item gives code 0: nothing is listed and listing_ is never
  // set.
  if (code == 0) return;
  // The window repaints while it lists, so the operator could start another action: every
  // action waits until the list is complete, and closing stops the listing first.
  listing_ = true;
  SetActionsEnabled(false);
  WidgetPrompter prompter(this);
  // The list grows on the screen while it is read: the newest row is scrolled into view and the
  // window repainted as often as the eye can follow, not after every row (a repaint of a full
  // grid costs more than reading a hundred records).
  QElapsedTimer since_repaint;  // not started: the first row shows at once
  // The callback returns false once a close is requested, so the listing stops at the next record.
  browser::ListDepartment(workspace_.table_file, prompter, code, [&](const SheetRecord& record) {
    model_->Append(record);
    // The timer is invalid before the first row, so that row shows at once; after that the grid
    // scrolls and events run only when 40 ms have passed.
    if (!since_repaint.isValid() || since_repaint.elapsed() >= kRepaintIntervalMs) {
      FrozenColumn::ShowCell(grid_, model_->index(model_->listed() - 1, 0));
      QApplication::processEvents();
      since_repaint.start();
    }
    return !close_requested_;
  });
  // With nothing listed rowCount is still 1, so last is 0, the empty row.
  const int last = model_->rowCount() - 1;
  // Keeps the row the operator moved the cursor to during the listing, else row 0, always at
  // column 1.
  grid_->setCurrentIndex(model_->index(grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0, 1));
  FrozenColumn::ShowCell(grid_, model_->index(last, 1));
  QApplication::processEvents();
  SetActionsEnabled(true);
  listing_ = false;
  // Completes the close held back by done() with the result that was asked for.
  if (close_requested_) QDialog::done(close_result_);
}

void TFormImEdit4::done(int result) {
  // accept, reject and closing the window all end here; during a listing the close is only
  // recorded, and ListDepartment carries it out.
  if (listing_) {
    close_requested_ = true;
    close_result_ = result;
    return;
  }
  QDialog::done(result);
}

int TFormImEdit4::CurrentRecordRow() const {
  const QModelIndex current = grid_->currentIndex();
  // The empty row of an empty list counts as no record.
  if (!current.isValid() || !model_->RecordAt(current.row())) return -1;
  return current.row();
}

bool TFormImEdit4::Ask(const std::string& question) {
  // Only Yes goes ahead; No or closing the box counts as no.
  return MessageBox::Show(this, Q(browser::kDeleteCaption), Q(question), QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::Warning) == QMessageBox::Yes;
}

void TFormImEdit4::Button1Click() {
  if (listing_) return;
  SetupRecordGrid();
  ListDepartment();
}

void TFormImEdit4::GridDblClick(const QModelIndex& index) {
  if (listing_ || !index.isValid()) return;
  grid_->setCurrentIndex(index);
  const int row = CurrentRecordRow();
  if (row < 0) return;
  TFormImEdit5* form = viewer();
  form->LoadImage(browser::SheetImageFile(workspace_, model_->RecordAt(row)->image1));
  form->exec();
}

void TFormImEdit4::Button2Click() {
  if (listing_) return;
  const int row = CurrentRecordRow();
  if (row < 0) return;
  WidgetPrompter prompter(this);
  SheetRecord stored;
  const browser::UpdateResult result = browser::UpdateStoredRecord(
      workspace_.table_file, prompter, model_->RecordAt(row)->image1,
      [this](const SheetRecord& record) {
        // The editor is shown while UpdateStoredRecord keeps the table open, with the image of the
        // record as read from the table.
        return editor()->Edit(record, browser::SheetImageFile(workspace_, record.image1));
      },
      &stored);
  // Only the edited row changes, and it shows what the table now holds.
  if (result == browser::UpdateResult::kSaved) model_->Replace(row, stored);
}

void TFormImEdit4::Button4Click() {
  if (listing_) return;
  const int row = CurrentRecordRow();
  if (row < 0) return;
  // A copy, because SetupRecordGrid clears the model the pointer points into.
  const SheetRecord record = *model_->RecordAt(row);
  if (!Ask(browser::DeleteStudentQuestion(record.hakgwa, record.suhom))) {
    return;
  }
  WidgetPrompter prompter(this);
  // The result is not checked: the department is listed again either way, so the grid shows what
  // the table holds.
  browser::DeleteStudent(workspace_, prompter, record);
  SetupRecordGrid();
  ListDepartment();
}

void TFormImEdit4::Button3Click() {
  if (listing_) return;
  const std::string item = U8(department_box_->currentText());
  // With no readable table nothing is asked or deleted, but the grid is still cleared and listed
  // again.
  if (FileExistsReadable(workspace_.table_file)) {
    if (!Ask(browser::DeleteDepartmentQuestion(item))) return;
    WidgetPrompter prompter(this);
    // An empty or unreadable item gives code 0, which DeleteDepartment takes as every department.
    browser::DeleteDepartment(workspace_, prompter, browser::DepartmentCodeOfItem(item));
  }
  SetupRecordGrid();
  ListDepartment();
}

// close() goes through done(), so during a listing it stops the listing first.
void TFormImEdit4::Button5Click() { close(); }

}  // namespace dapan::ui
