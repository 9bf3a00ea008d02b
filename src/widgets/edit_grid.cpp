/*
 * Gives the editable answer grids one look and keyboard flow through a single delegate that paints
 * every cell, creates the cell editors and filters the grid's key and focus events. SetupEditGrid
 * installs that delegate as both the item delegate and an event filter of the grid.
 * SetEditGridColumns must follow, because a column missing from the delegate's list gets no editor
 * and keeps Qt's alignment. Text cells keep their value in the display role. List cells keep the
 * chosen position in Qt::UserRole beside its text. Setting a new current cell reopens an editor,
 * because the grid is given every edit trigger.
 */
#include "widgets/edit_grid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <qdrawutil.h>
#include <QTableWidget>

namespace dapan::ui {
namespace {

const QColor kActiveCell(255, 255, 0);
const QColor kEditingCell(255, 128, 64);
const QColor kGridLines(192, 192, 192);
constexpr int kRowHeight = 22;

// The keypad flag is masked off so keypad Enter counts like Return, while Shift, Ctrl or Alt make
// the key an ordinary one that the grid or editor handles.
bool IsMoveRightKey(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::NoModifier) return false;
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
      return true;
    default:
      return false;
  }
}

// The widget class name is the selector, so the rule reaches only that editor; its fill matches
// kEditingCell.
QString EditorStyle(const char* widget) {
  return QStringLiteral("%1 { background: rgb(255, 128, 64); color: black; border: 1px solid black; }")
      .arg(QLatin1String(widget));
}

}  // namespace

// Colours come from the grid's palette once, at construction.
EditGridDelegate::EditGridDelegate(QTableWidget* grid) : QStyledItemDelegate(grid), grid_(grid) {
  // Taken before the grid's style sheet paints its background in the shadow colour.
  const QPalette& palette = grid->palette();
  colours_ = {palette.color(QPalette::Base), palette.color(QPalette::Button), palette.color(QPalette::Highlight),
              palette.color(QPalette::HighlightedText)};
}

void EditGridDelegate::SetColumns(QList<EditGridColumn> columns) { columns_ = std::move(columns); }

// Precedence: the current cell is orange while its editor is open and yellow otherwise, then the
// rest of the current row gets the highlight colours, then column 0 the button colour and any
// other cell the base colour.
void EditGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QModelIndex current = grid_->currentIndex();
  QColor background = index.column() == 0 ? colours_.button : colours_.cell;
  QColor text = Qt::black;
  if (index == current) {
    background = grid_->indexWidget(index) ? kEditingCell : kActiveCell;
  } else if (current.isValid() && index.row() == current.row()) {
    background = colours_.row;
    text = colours_.row_text;
  }
  painter->fillRect(option.rect, background);
  opt.backgroundBrush = background;
  opt.palette.setColor(QPalette::Text, text);
  // Without the selected and focus states the style cannot paint its own highlight over these
  // colours.
  opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  if (index.column() < columns_.size()) opt.displayAlignment = columns_[index.column()].alignment;
  QStyledItemDelegate::paint(painter, opt, index);
  // The active cell's frame: raised, in the button-shadow and button-highlight colours.
  if (index == current) qDrawShadeRect(painter, option.rect.adjusted(0, 0, -1, -1), grid_->palette(), false, 1);
}

// Row and column are captured by value, so each editor reports the cell it was opened for;
// const_cast gives connect the non-const context object it needs.
QWidget* EditGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  if (index.column() >= columns_.size()) return nullptr;
  const EditGridColumn& column = columns_[index.column()];
  auto* self = const_cast<EditGridDelegate*>(this);
  const int row = index.row();
  const int col = index.column();
  switch (column.kind) {
    case EditGridColumn::Kind::kLocked:
      return nullptr;
    case EditGridColumn::Kind::kText: {
      auto* edit = new QLineEdit(parent);
      // A max_length of 0 leaves QLineEdit's own limit in place.
      if (column.max_length > 0) edit->setMaxLength(column.max_length);
      edit->setAlignment(column.alignment);
      edit->setStyleSheet(EditorStyle("QLineEdit"));
      connect(edit, &QLineEdit::textEdited, self, [self, row, col] { emit self->cellChanging(row, col); });
      return edit;
    }
    case EditGridColumn::Kind::kList: {
      auto* list = new QComboBox(parent);
      list->addItems(column.items);
      list->setStyleSheet(EditorStyle("QComboBox"));
      // The choice is committed as soon as it is made, running setModelData without waiting for
      // the editor to close.
      connect(list, &QComboBox::activated, self, [self, list, row, col] {
        emit self->cellChanging(row, col);
        emit self->commitData(list);
      });
      return list;
    }
  }
  return nullptr;
}

void EditGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->setText(index.data(Qt::DisplayRole).toString());
  } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
    const int position = index.data(Qt::UserRole).toInt();
    // A stored code beyond the list (area 7) shows no choice and stays as it is.
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
  }
}

// A list position is written only when one is chosen and it differs from the stored code, so an
// out-of-range code shown as no choice stays untouched. cellEdited is emitted on every call,
// including each list activation.
void EditGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    model->setData(index, edit->text(), Qt::DisplayRole);
  } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
    if (list->currentIndex() >= 0 && list->currentIndex() != index.data(Qt::UserRole).toInt()) {
      model->setData(index, list->currentIndex(), Qt::UserRole);
      model->setData(index, list->currentText(), Qt::DisplayRole);
    }
  }
  emit cellEdited(index.row(), index.column());
}

// The one-pixel inset keeps the grid lines and the active cell's frame visible around the editor.
void EditGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
  editor->setGeometry(option.rect.adjusted(1, 1, -1, -1));
}

// The delegate sees the grid's events through SetupEditGrid and its editors' events as their
// filter. A move-right key pressed in an editor commits and closes it before moving. Returning
// true swallows the key so neither the editor nor the grid acts on it as well.
bool EditGridDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress && IsMoveRightKey(static_cast<QKeyEvent*>(event))) {
    if (object != grid_) EndEditGridEditing(grid_);
    MoveEditGridRight(grid_);
    return true;
  }
  if (object == grid_) {
    // Always editing: the active cell gets its editor back whenever the grid gets the focus.
    if (event->type() == QEvent::FocusIn && !grid_->indexWidget(grid_->currentIndex())) {
      grid_->edit(grid_->currentIndex());
    }
    return false;
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// The delegate is parented to the grid, so it lives as long as the grid does.
void SetupEditGrid(QTableWidget* grid) {
  auto* delegate = new EditGridDelegate(grid);
  grid->setItemDelegate(delegate);
  grid->installEventFilter(delegate);

  // Cells are painted on the window colour by the delegate; the area beyond them shows the
  // button-shadow colour.
  const QColor shadow = grid->palette().color(QPalette::Dark);
  grid->setFrameShape(QFrame::Panel);
  grid->setFrameShadow(QFrame::Sunken);
  grid->setLineWidth(2);
  grid->setShowGrid(true);
  grid->setGridStyle(Qt::SolidLine);
  grid->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; background-color: %2; }")
                          .arg(kGridLines.name(), shadow.name()));

  grid->setSelectionMode(QAbstractItemView::NoSelection);
  // AllEditTriggers includes a change of current cell, which is what reopens an editor after each
  // move.
  grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grid->setTabKeyNavigation(true);
  grid->verticalHeader()->hide();
  // The fixed resize mode and a minimum section size of 1 keep rows at exactly kRowHeight.
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setMinimumSectionSize(1);
  grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->horizontalHeader()->setSectionsClickable(false);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->horizontalHeader()->setFixedHeight(kRowHeight);
  grid->setWordWrap(false);

  // The row highlight follows the active cell.
  QObject::connect(grid, &QTableWidget::currentCellChanged, grid, [grid] { grid->viewport()->update(); });
}

// Does nothing on a grid without the delegate. The delegate gets the columns before the column
// count changes, so painting the new columns already finds their entries.
void SetEditGridColumns(QTableWidget* grid, const QList<EditGridColumn>& columns) {
  EditGridDelegate* delegate = EditGridDelegateOf(grid);
  if (!delegate) return;
  delegate->SetColumns(columns);
  grid->setColumnCount(static_cast<int>(columns.size()));
  QStringList headings;
  for (const EditGridColumn& column : columns) headings << column.heading;
  grid->setHorizontalHeaderLabels(headings);
  for (int c = 0; c < columns.size(); ++c) grid->setColumnWidth(c, columns[c].width);
}

// Null for a grid that SetupEditGrid has not set up.
EditGridDelegate* EditGridDelegateOf(QTableWidget* grid) {
  return qobject_cast<EditGridDelegate*>(grid->itemDelegate());
}

// A new item is handed to the grid, which owns it from then on.
QTableWidgetItem* EditGridItem(QTableWidget* grid, int row, int column) {
  QTableWidgetItem* item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row, column, item);
  }
  return item;
}

// commitData runs setModelData, so cellEdited fires; closeEditor then removes the editor without a
// hint, leaving the current cell where it is. With no open editor nothing happens.
void EndEditGridEditing(QTableWidget* grid) {
  EditGridDelegate* delegate = EditGridDelegateOf(grid);
  QWidget* editor = grid->indexWidget(grid->currentIndex());
  if (!delegate || !editor) return;
  emit delegate->commitData(editor);
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Column 0 is never entered. For example, with 3 rows and 4 columns, (0,3) goes to (1,1) and (2,3)
// to (2,1); with no current cell the move lands on (0,1). A grid needs a row and at least two
// columns.
void MoveEditGridRight(QTableWidget* grid) {
  if (grid->rowCount() == 0 || grid->columnCount() < 2) return;
  int row = std::max(grid->currentRow(), 0);
  int column = grid->currentColumn() < 0 ? 1 : grid->currentColumn() + 1;
  if (column >= grid->columnCount()) {
    column = 1;
    if (row + 1 < grid->rowCount()) ++row;
  }
  grid->setCurrentCell(row, column);
}

}  // namespace dapan::ui
