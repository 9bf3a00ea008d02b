#pragma once
// The one look and keyboard behaviour of the editable answer grids (answer key editor, sheet
// correction dialog, stored record editor):
//   - yellow active cell (255, 255, 0), orange cell editor (255, 128, 64), black text; the rest
//     of the active row highlighted; silver grid lines; cells on the window colour, the area
//     beyond them in the button-shadow colour; a sunken frame; 22-pixel rows;
//   - the active cell is always being edited (an editor opens as soon as a cell becomes
//     current), one pixel inside the cell with a plain border;
//   - Tab, Enter and Right move right; in the last column they go to column 1 of the next row,
//     or of the same row in the last row;
//   - column 0 is the locked, centred row-number column; no range selection, no resizing.
//
// Usage: SetupEditGrid(grid) once, then SetEditGridColumns with the columns' headings, widths and
// editors. The grid's items hold the cell texts; a list column also keeps the chosen position in
// Qt::UserRole. EditGridDelegate signals when a cell's editing ends and when an editor changes.
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

class QTableWidget;
class QTableWidgetItem;

namespace dapan::ui {

struct EditGridColumn {
  enum class Kind { kLocked, kText, kList };
  QString heading;
  int width = 60;
  Kind kind = Kind::kText;
  int max_length = 0;          // kText: longest text (0 = any)
  QStringList items;           // kList: the texts to choose from
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

class EditGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit EditGridDelegate(QTableWidget* grid);

  void SetColumns(QList<EditGridColumn> columns);
  const QList<EditGridColumn>& columns() const { return columns_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 signals:
  // The editor of a cell was closed and its value written into the cell.
  void cellEdited(int row, int column) const;
  // The operator typed into or chose in an editor.
  void cellChanging(int row, int column) const;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  struct Colours {
    QColor cell;      // the window colour
    QColor button;    // row-number column
    QColor row;       // the rest of the active row
    QColor row_text;
  };
  QTableWidget* grid_;
  Colours colours_;
  QList<EditGridColumn> columns_;
};

// Applies the look and behaviour above and installs the grid's EditGridDelegate.
void SetupEditGrid(QTableWidget* grid);

// Sets the columns (count, headings, widths, editors) of a grid set up by SetupEditGrid.
void SetEditGridColumns(QTableWidget* grid, const QList<EditGridColumn>& columns);

// The grid's delegate (from SetupEditGrid).
EditGridDelegate* EditGridDelegateOf(QTableWidget* grid);

// The item of a cell, made empty when the cell has none yet.
QTableWidgetItem* EditGridItem(QTableWidget* grid, int row, int column);

// Ends the editing of the active cell, keeping the edited value (cellEdited follows).
void EndEditGridEditing(QTableWidget* grid);

// The move-right command: next column, or column 1 of the next row (same row in the last row).
void MoveEditGridRight(QTableWidget* grid);

}  // namespace dapan::ui
