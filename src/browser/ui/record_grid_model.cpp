/*
 * Implements the records grid as a Qt table model over a vector of SheetRecords. The static
 * Heading, Width and CellText map a column number to its heading, width and text, and data and
 * headerData use them for each role. Column 0 is the running number, columns 1 to 10 the text
 * fields, 11 to 70 the answers and 71 the image name. With nothing listed the model still reports
 * one row, so Append fills that row in place for the first record and inserts rows only after it,
 * and Clear goes back to the one empty row.
 */
#include "browser/ui/record_grid_model.h"

#include <QBrush>
#include <QColor>

#include "widgets/qt_text.h"

namespace dapan::ui {
namespace {

const QColor kNumberColour(0, 128, 0);
const QColor kEmptyAnswerColour(255, 255, 0);
// Answers with more than one option, so that the operator notices them as in the reading window.
const QColor kSeveralOptionsColour(255, 128, 128);

constexpr const char* kTextHeadings[] = {"학과", "학년", "학번", "과목", "고교", "성별", "거주지", "동의1", "동의2", "성명"};
constexpr int kTextWidths[] = {50, 50, 100, 50, 50, 50, 50, 50, 50, 80};

}  // namespace

QString RecordGridModel::Heading(int column) {
  if (column == 0) return QStringLiteral("순번");
  if (column >= 1 && column < kFirstAnswerColumn) return QString::fromUtf8(kTextHeadings[column - 1]);
  if (column >= kFirstAnswerColumn && column < kImageColumn) {
    // The heading restarts at 1 every kQuestionCount columns, so each subject's questions are
    // numbered from 1; column 11 gives "1".
    return QString::number((column - kFirstAnswerColumn) % kQuestionCount + 1);
  }
  return {};
}

int RecordGridModel::Width(int column) {
  if (column == 0) return 40;
  if (column >= 1 && column < kFirstAnswerColumn) return kTextWidths[column - 1];
  // Every answer column is 24 wide; the image column gives 0, which the browser takes as "keep the
  // default width".
  if (column >= kFirstAnswerColumn && column < kImageColumn) return 24;
  return 0;
}

QString RecordGridModel::CellText(const SheetRecord& record, int column) {
  // Columns 1 to 10 read the record's text fields in kRecordTextFields order, column 1 being the
  // first of them.
  if (column >= 1 && column < kFirstAnswerColumn) return Q(*record.Text(kRecordTextFields[static_cast<std::size_t>(column - 1)]));
  if (column >= kFirstAnswerColumn && column < kImageColumn) {
    // The answer index is split into subject and question: answer / kQuestionCount picks the
    // subject row, answer % kQuestionCount the question, so column 11 reads answers[0][0].
    const int answer = column - kFirstAnswerColumn;
    return Q(record.answers[static_cast<std::size_t>(answer / kQuestionCount)]
                           [static_cast<std::size_t>(answer % kQuestionCount)]);
  }
  if (column == kImageColumn) return Q(record.image1);
  return {};
}

int RecordGridModel::rowCount(const QModelIndex& parent) const {
  // Never fewer than one row, so the empty list still shows a data row for the cursor to sit on.
  return parent.isValid() ? 0 : std::max(1, listed());
}

int RecordGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant RecordGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int column = index.column();
  const SheetRecord* record = RecordAt(index.row());
  switch (role) {
    case Qt::DisplayRole: {
      // The empty row shows no text at all, not even a running number.
      if (!record) return QString();
      if (column == 0) return QString::number(index.row() + 1);
      return CellText(*record, column);
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::ForegroundRole:
      return column == 0 ? QVariant(QBrush(kNumberColour)) : QVariant();
    case Qt::BackgroundRole: {
      // Only answer and image columns are coloured: an empty text is yellow, so the empty row is
      // yellow from column 11 on; an answer longer than one character is red; the image column is
      // marked only when empty.
      if (column < kFirstAnswerColumn) return {};
      const QString text = record ? CellText(*record, column) : QString();
      if (text.isEmpty()) return QBrush(kEmptyAnswerColour);
      if (column < kImageColumn && text.size() > 1) return QBrush(kSeveralOptionsColour);
      return {};
    }
    default:
      return {};
  }
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
  switch (role) {
    case Qt::DisplayRole:
      return Heading(section);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::ForegroundRole:
      return section == 0 ? QVariant(QBrush(kNumberColour)) : QVariant();
    default:
      return {};
  }
}

void RecordGridModel::Clear() {
  beginResetModel();
  records_.clear();
  endResetModel();
}

void RecordGridModel::Append(SheetRecord record) {
  // rowCount already reported one row here, so inserting would make two; the row is filled in
  // place and repainted instead.
  if (records_.empty()) {  // the first record takes the empty data row
    records_.push_back(std::move(record));
    emit dataChanged(index(0, 0), index(0, kColumnCount - 1));
    return;
  }
  // listed() before the push is the index the new record will take.
  const int row = listed();
  beginInsertRows({}, row, row);
  records_.push_back(std::move(record));
  endInsertRows();
}

void RecordGridModel::Replace(int row, SheetRecord record) {
  // Rows outside the list are ignored, so on an empty list even row 0 is not replaced.
  if (row < 0 || row >= listed()) return;
  records_[static_cast<std::size_t>(row)] = std::move(record);
  emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

const SheetRecord* RecordGridModel::RecordAt(int row) const {
  // nullptr for the empty row and for any row outside the list.
  return row >= 0 && row < listed() ? &records_[static_cast<std::size_t>(row)] : nullptr;
}

}  // namespace dapan::ui
