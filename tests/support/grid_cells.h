#pragma once
// Cell texts of the windows' grids, read through their models (empty for a cell never written).
#include <QAbstractItemView>
#include <QString>

namespace dapan::testing {

inline QString Cell(const QAbstractItemView* grid, int row, int column) {
  return grid->model()->index(row, column).data().toString();
}

}  // namespace dapan::testing
