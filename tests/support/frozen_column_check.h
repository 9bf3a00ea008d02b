#pragma once
// The frozen 순번 column of the read-sheet grid and of the browser grid, checked the same way:
// scrolled to the last column, the numbers stay in sight at the left edge.
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

namespace dapan::testing {

// Pixels of the rectangle that show the number column's green text (0, 128, 0), smoothed or not.
inline int GreenPixels(const QImage& image, const QRect& rect) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.green() >= 60 && c.green() > c.red() + 40 && c.green() > c.blue() + 40) ++count;
    }
  }
  return count;
}

// Scrolls the grid sideways to its last column, as the operator does with the scroll bar, and
// checks what is drawn: the heading "순번" and the numbers 1..rows in green at the left edge,
// 40 pixels wide, beside the last column. Then a cell of the first data column made current
// comes out to the right of the number column, not under it.
inline void CheckNumberColumnStaysWhenScrolledRight(QTableView* grid, int rows) {
  QScrollBar* sideways = grid->horizontalScrollBar();
  sideways->setValue(sideways->maximum());
  QCoreApplication::processEvents();
  QVERIFY(sideways->value() > 0);
  QAbstractItemModel* model = grid->model();
  const int last = model->columnCount() - 1;
  QVERIFY(grid->viewport()->rect().contains(grid->visualRect(model->index(0, last))));
  QVERIFY(grid->columnViewportPosition(0) < 0);  // the grid's own column 0 went out of sight

  auto* frozen = grid->findChild<QTableView*>(QStringLiteral("FrozenColumn"));
  QVERIFY(frozen);
  QVERIFY(frozen->isVisible());
  QCOMPARE(frozen->model(), model);
  QCOMPARE(frozen->columnWidth(0), 40);
  QCOMPARE(frozen->geometry().left(), grid->viewport()->geometry().left());
  QCOMPARE(frozen->geometry().top(), grid->frameWidth());
  for (int row = 0; row < rows; ++row) {
    QCOMPARE(model->index(row, 0).data().toString(), QString::number(row + 1));
    // Each number sits on its own row, level with the grid's cells.
    QCOMPARE(frozen->visualRect(model->index(row, 0)).top() + frozen->horizontalHeader()->height(),
             grid->visualRect(model->index(row, last)).top() + grid->horizontalHeader()->height());
  }

  const QImage shot = grid->grab().toImage();
  const int left = grid->viewport()->geometry().left();
  const int top = grid->viewport()->geometry().top();
  QVERIFY2(GreenPixels(shot, QRect(left, grid->frameWidth(), 40, grid->horizontalHeader()->height())) > 0,
           "the heading 순번 is not drawn");
  for (int row = 0; row < rows; ++row) {
    const QRect cell(left, top + grid->rowViewportPosition(row), 40, grid->rowHeight(row));
    QVERIFY2(GreenPixels(shot, cell) > 0, qPrintable(QStringLiteral("number %1 is not drawn").arg(row + 1)));
  }

  grid->setCurrentIndex(model->index(rows - 1, 1));
  QCoreApplication::processEvents();
  QVERIFY(grid->visualRect(grid->currentIndex()).left() >= 40);
}

}  // namespace dapan::testing
