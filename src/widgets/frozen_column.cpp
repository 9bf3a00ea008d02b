/*
 * Keeps a table's column 0 fixed while the table scrolls sideways, using a second view that is a
 * child of the table and shares its model and selection model. The constructor wires the two views
 * together: vertical scroll bars are mirrored both ways, and column 0's width and the row heights
 * follow the table's headers. Columns other than 0 are hidden again after the model changes, and
 * clicks are re-emitted by the table. Place recomputes the overlay's geometry whenever the table,
 * its viewport or its header changes size. ShowCell replaces the table's own scrolling to the
 * current cell, so that cell ends up beside the overlay.
 */
#include "widgets/frozen_column.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace dapan::ui {

FrozenColumn::FrozenColumn(QTableView* table) : QTableView(table), table_(table) {
  setObjectName(QStringLiteral("FrozenColumn"));
  setModel(table->model());
  setSelectionModel(table->selectionModel());
  // Without focus, keystrokes stay with the table.
  setFocusPolicy(Qt::NoFocus);
  setEditTriggers(NoEditTriggers);
  setFrameShape(NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  CopyLook();
  HideOtherColumns();

  // Both scroll by pixels, so that the two vertical scroll bars mean the same; sideways by
  // pixels, so that a cell can be brought out from under the frozen column exactly.
  setVerticalScrollMode(ScrollPerPixel);
  table->setVerticalScrollMode(ScrollPerPixel);
  table->setHorizontalScrollMode(ScrollPerPixel);
  table->setAutoScroll(false);
  // Scrolling to the new current cell is done only while the table is visible.
  connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (table_->isVisible()) ShowCell(current);
  });

  // Setting a scroll bar to the value it already has emits nothing, so this two-way link stops
  // after one round.
  connect(table->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, table->verticalScrollBar(), &QScrollBar::setValue);
  connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (column != 0) return;
    setColumnWidth(0, width);
    Place();
  });
  connect(table->horizontalHeader(), &QHeaderView::geometriesChanged, this, &FrozenColumn::Place);
  connect(table->verticalHeader(), &QHeaderView::sectionResized, this,
          [this](int row, int, int height) { setRowHeight(row, height); });
  connect(model(), &QAbstractItemModel::columnsInserted, this, &FrozenColumn::HideOtherColumns);
  connect(model(), &QAbstractItemModel::modelReset, this, &FrozenColumn::HideOtherColumns);
  // Signal-to-signal connections, so a click on the overlay arrives as the table's own signal.
  for (auto signal : {&QAbstractItemView::clicked, &QAbstractItemView::doubleClicked, &QAbstractItemView::activated}) {
    connect(this, signal, table, signal);
  }

  table->installEventFilter(this);
  table->viewport()->installEventFilter(this);
  // Stacks the table's viewport under the overlay so the overlay is drawn on top.
  table->viewport()->stackUnder(this);
  Place();
  show();
}

void FrozenColumn::CopyLook() {
  setFont(table_->font());
  horizontalHeader()->setFont(table_->horizontalHeader()->font());
  horizontalHeader()->setHighlightSections(table_->horizontalHeader()->highlightSections());
  horizontalHeader()->setMinimumSectionSize(table_->horizontalHeader()->minimumSectionSize());
  verticalHeader()->setMinimumSectionSize(table_->verticalHeader()->minimumSectionSize());
  verticalHeader()->setDefaultSectionSize(table_->verticalHeader()->defaultSectionSize());
  setSelectionMode(table_->selectionMode());
  setSelectionBehavior(table_->selectionBehavior());
  setWordWrap(table_->wordWrap());
  setTextElideMode(table_->textElideMode());
  setShowGrid(table_->showGrid());
  setGridStyle(table_->gridStyle());
  setColumnWidth(0, table_->columnWidth(0));
}

// Also called when the model is reset, which a QTableWidget does while it is being destroyed:
// nothing of the table may be used here.
void FrozenColumn::HideOtherColumns() {
  for (int column = 0; column < model()->columnCount(); ++column) setColumnHidden(column, column != 0);
}

// For example, with a 2-pixel frame, a hidden vertical header, column 0 at 40, a 22-pixel heading
// and a 300-pixel viewport, the overlay gets (2, 2, 40, 322).
void FrozenColumn::Place() {
  QHeaderView* heading = table_->horizontalHeader();
  const int heading_height = heading->isHidden() ? 0 : heading->height();
  horizontalHeader()->setVisible(!heading->isHidden());
  horizontalHeader()->setFixedHeight(heading_height);
  const int left = table_->frameWidth() + (table_->verticalHeader()->isHidden() ? 0 : table_->verticalHeader()->width());
  setGeometry(left, table_->frameWidth(), table_->columnWidth(0), heading_height + table_->viewport()->height());
}

// Returning false lets the table and viewport still handle every event themselves.
bool FrozenColumn::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::Resize) Place();
  if (object == table_ && event->type() == QEvent::FontChange) {
    CopyLook();
    Place();
  }
  return false;
}

// scrollTo can leave a cell partly under the overlay. The covered pixels are scrolled back: with
// an overlay 40 wide and the cell's left edge at 10, the value drops by 30. For column 0 the
// sideways position is restored and only the vertical scroll stays.
void FrozenColumn::ShowCell(const QModelIndex& index) {
  if (!index.isValid()) return;
  QScrollBar* sideways = table_->horizontalScrollBar();
  const int kept = sideways->value();
  table_->scrollTo(index);
  if (index.column() == 0) {
    sideways->setValue(kept);
    return;
  }
  const int covered = width() - table_->visualRect(index).left();
  if (covered > 0) sideways->setValue(sideways->value() - covered);
}

// Looks only among the table's direct children for an overlay.
void FrozenColumn::ShowCell(QTableView* table, const QModelIndex& index) {
  if (auto* frozen = table->findChild<FrozenColumn*>(QString(), Qt::FindDirectChildrenOnly)) {
    frozen->ShowCell(index);
  } else {
    table->scrollTo(index);
  }
}

}  // namespace dapan::ui
