#pragma once
// The records browser's grid: one heading row and 72 columns (running number, the ten texts,
// the 60 answers, the image name) over the listed records. With nothing listed it still shows
// one empty data row.
#include <QAbstractTableModel>
#include <vector>

#include "base/sheet_record.h"

namespace dapan::ui {

class RecordGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 72;
  static constexpr int kFirstAnswerColumn = 11;
  static constexpr int kImageColumn = 71;

  using QAbstractTableModel::QAbstractTableModel;

  // The heading and width of a column (the image column has the grid's default width: 0).
  static QString Heading(int column);
  static int Width(int column);
  // The text of a column of a record (column 0, the running number, is not the record's).
  static QString CellText(const SheetRecord& record, int column);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Nothing listed: the one empty data row.
  void Clear();
  void Append(SheetRecord record);
  void Replace(int row, SheetRecord record);
  int listed() const { return static_cast<int>(records_.size()); }
  // The record of a data row; nullptr for the empty row.
  const SheetRecord* RecordAt(int row) const;

 private:
  std::vector<SheetRecord> records_;
};

}  // namespace dapan::ui
