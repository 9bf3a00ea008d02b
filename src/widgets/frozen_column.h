#pragma once
// Column 0 of a grid kept in place while the grid scrolls sideways: a second view of the same
// model that shows only column 0, laid over the grid's own column 0 and scrolled up and down with
// it (the way Qt's frozen-column example does it). It shares the grid's selection, so a click on
// it picks that row's cell; clicks and double clicks reach the grid's signals. The look of the
// cells (texts, colours, alignment) comes from the model, the fonts and sizes from the grid.
//
// The grid no longer scrolls to its current cell by itself: the frozen column does it, so that a
// cell never ends up under column 0. Windows scroll with FrozenColumn::ShowCell.
#include <QTableView>

namespace dapan::ui {

class FrozenColumn : public QTableView {
  Q_OBJECT

 public:
  // Freezes column 0 of the table, which has its model, fonts and column widths already.
  explicit FrozenColumn(QTableView* table);

  // Scrolls the table so that the cell is in sight to the right of the frozen column; for a
  // cell of column 0 only up or down.
  void ShowCell(const QModelIndex& index);
  // The same for a table with or without a frozen column.
  static void ShowCell(QTableView* table, const QModelIndex& index);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void CopyLook();
  void HideOtherColumns();
  void Place();

  QTableView* table_;
};

}  // namespace dapan::ui
