#include "app/MeasurementGridModel.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>

#include "platform/AnsiCodePage.h"
#include "platform/dataset/Table.h"

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Field indexes as the table holds them.
enum FieldIndex {
  kNo,
  kDateTime,
  kCustomerNo,
  kIdleSpeed,
  kIdleCO,
  kIdleNO,
  kIdleNOx,
  kIdleNO2,
  kHighSpeed,
  kHighCO,
  kHighNO,
  kHighNOx,
  kHighNO2,
  kLoadSpeed,
  kLoadCO,
  kLoadNO,
  kLoadNOx,
  kLoadNO2,
  kBarometer
};

constexpr std::array<GridColumn, 19> kGridColumns = {{
    {kNo, 41, kLeft},         {kDateTime, 100, kLeft},  {kCustomerNo, 68, kLeft},
    {kIdleSpeed, 76, kRight}, {kIdleCO, 80, kRight},    {kIdleNO, 80, kRight},
    {kIdleNOx, 80, kRight},   {kIdleNO2, 80, kRight},   {kHighSpeed, 80, kRight},
    {kHighCO, 80, kRight},    {kHighNO, 80, kRight},    {kHighNO2, 80, kRight},
    {kHighNOx, 80, kRight},   {kLoadSpeed, 80, kRight}, {kLoadCO, 80, kRight},
    {kLoadNO, 80, kRight},    {kLoadNO2, 80, kRight},   {kLoadNOx, 80, kRight},
    {kBarometer, 80, kRight},
}};

// The shortest time between two insertions the views are told of: while a download's line brings
// some ten records a second, the grid takes them in about once a second.
constexpr std::chrono::milliseconds kViewUpdateInterval(1000);

// The row header's mark of the current row.
constexpr char16_t kCurrentRowMark = u'\u25B6';

}  // namespace

std::span<const GridColumn> GridColumns() { return kGridColumns; }

MeasurementGridModel::MeasurementGridModel(platform::Table& table, QObject* parent)
    : QAbstractTableModel(parent),
      table_(table),
      listenerToken_(
          table.AddChangeListener([this](const platform::TableChange& change) { Follow(change); })),
      rows_(table.RowCount()),
      markedRow_(table.CurrentRow()) {
  showTimer_.setSingleShot(true);
  connect(&showTimer_, &QTimer::timeout, this, &MeasurementGridModel::ShowWaitingRows);
}

MeasurementGridModel::~MeasurementGridModel() { table_.RemoveChangeListener(listenerToken_); }

int MeasurementGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int MeasurementGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kGridColumns.size());
}

QVariant MeasurementGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= table_.RowCount()) return {};
  const GridColumn& column = kGridColumns[static_cast<std::size_t>(index.column())];
  switch (role) {
    case Qt::DisplayRole:
      return CellText(index.row(), column.field);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(column.alignment);
    default:
      return {};
  }
}

// A failed read of the file shows as an empty cell: painting must not throw, and the next
// table command reports the failure in the error box.
QVariant MeasurementGridModel::CellText(int row, int field) const {
  try {
    const std::string& bytes = table_.RowAt(row)[static_cast<std::size_t>(field)];
    return QString::fromStdU16String(platform::FromAnsi(bytes));
  } catch (const std::exception&) {
    return {};
  }
}

QVariant MeasurementGridModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole) {
      return section == markedRow_ ? QString(QChar(kCurrentRowMark)) : QString();
    }
    return {};
  }
  if (section < 0 || section >= columnCount()) return {};
  const GridColumn& column = kGridColumns[static_cast<std::size_t>(section)];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdU16String(table_.Fields().GetField(column.field).FieldName());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(column.alignment);
    default:
      return {};
  }
}

Qt::ItemFlags MeasurementGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void MeasurementGridModel::Follow(const platform::TableChange& change) {
  using platform::TableChangeKind;
  following_ = true;
  switch (change.kind) {
    case TableChangeKind::kReset:
      showTimer_.stop();
      beginResetModel();
      rows_ = table_.RowCount();
      waitingRows_ = 0;
      markedRow_ = table_.CurrentRow();
      endResetModel();
      emit CurrentRowMoved(markedRow_);
      break;
    case TableChangeKind::kRowInserted:
      // The table inserts rows only by appending them.
      Q_ASSERT(change.row == rows_ + waitingRows_);
      ++waitingRows_;
      if (!showTimer_.isActive()) ScheduleShowing();
      break;
    case TableChangeKind::kRowRemoved:
      if (change.row >= rows_) {
        --waitingRows_;
        break;
      }
      beginRemoveRows({}, change.row, change.row);
      --rows_;
      endRemoveRows();
      break;
    case TableChangeKind::kRowChanged:
      // A waiting row shows its values once the views are told of it.
      if (change.row < rows_) {
        emit dataChanged(index(change.row, 0), index(change.row, columnCount() - 1));
      }
      break;
    case TableChangeKind::kCurrentRowMoved:
      MarkCurrentRow(change.row);
      if (change.row < rows_) emit CurrentRowMoved(change.row);
      break;
  }
  following_ = false;
  emit TableChanged();
}

// The mark moves in the views once they have the row: a change of the row header makes the grid
// lay out and repaint all it shows, which the views then do once, together with the new rows.
void MeasurementGridModel::MarkCurrentRow(int row) {
  if (row >= rows_) return;
  for (const int section : {markedRow_, row}) {
    if (section >= 0 && section < rows_) emit headerDataChanged(Qt::Vertical, section, section);
  }
  markedRow_ = row;
}

// Rows appended after a quiet while reach the views at the next pass of the event loop, the
// rows that follow them kViewUpdateInterval after the views were told last.
void MeasurementGridModel::ScheduleShowing() {
  using std::chrono::milliseconds;
  milliseconds wait = milliseconds::zero();
  if (lastShown_.isValid()) {
    wait = std::max(kViewUpdateInterval - milliseconds(lastShown_.elapsed()), wait);
  }
  showTimer_.start(wait);
}

void MeasurementGridModel::ShowWaitingRows() {
  if (waitingRows_ == 0) return;
  lastShown_.start();
  const int first = rows_;
  following_ = true;
  beginInsertRows({}, first, first + waitingRows_ - 1);
  rows_ += waitingRows_;
  waitingRows_ = 0;
  endInsertRows();
  const int current = table_.CurrentRow();
  if (current >= first) {
    MarkCurrentRow(current);
    emit CurrentRowMoved(current);
  }
  following_ = false;
}
