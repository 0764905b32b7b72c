#pragma once
// The grid's view of the measurement table. It follows every change of the table and marks the
// table's current row in the row header. The grid's columns are not the table's fields in their
// order: the High and Load groups show NO2 before NOx.
//
// Rows appended to the table reach the views together, at most once a second while they keep
// coming: a view lays out and repaints all it shows for every insertion it is told of, which a
// download would otherwise pay for each record.

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTimer>
#include <span>

namespace platform {
class Table;
struct TableChange;
}  // namespace platform

struct GridColumn {
  int field;  // index of the table's field
  int width;
  Qt::Alignment alignment;  // of the cells and the title
};

// The grid's columns from left to right.
[[nodiscard]] std::span<const GridColumn> GridColumns();

class MeasurementGridModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit MeasurementGridModel(platform::Table& table, QObject* parent = nullptr);
  ~MeasurementGridModel() override;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                    int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

  // True while the views are being told of a change of the table: a view that moves its own
  // current row meanwhile must not move the table's.
  [[nodiscard]] bool Following() const { return following_; }
  // True while rows appended to the table wait for the views to be told of them.
  [[nodiscard]] bool RowsWaiting() const { return waitingRows_ > 0; }
  // Tells the views now of the rows appended since they were told last.
  void ShowWaitingRows();

 signals:
  // The table's current row is now `row` (-1: none); also sent after the table was read again,
  // and when the views are told of the appended rows that hold it.
  void CurrentRowMoved(int row);
  // The table changed in any way.
  void TableChanged();

 private:
  [[nodiscard]] QVariant CellText(int row, int field) const;
  void Follow(const platform::TableChange& change);
  void MarkCurrentRow(int row);
  void ScheduleShowing();

  platform::Table& table_;
  int listenerToken_;
  int rows_ = 0;  // the rows as the views know them, kept apart while they are told of a change
  int waitingRows_ = 0;  // appended after those, not yet told
  QTimer showTimer_;
  QElapsedTimer lastShown_;  // since the views were last told of appended rows
  int markedRow_ = -1;       // the table's current row as the views know it
  bool following_ = false;
};
