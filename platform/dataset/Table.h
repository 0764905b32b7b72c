#pragma once
// A table of the working database as a dataset: opened and closed, walked row by row with a
// current row, filled by appending and posting rows, emptied while closed. Rows keep the order
// in which they were appended.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dataset/Field.h"
#include "platform/dataset/TableChange.h"
#include "platform/dataset/TableSchema.h"

struct sqlite3;

namespace platform {

class Database;
class SqliteStatement;

class Table {
 public:
  // The values of one row, in the code page's bytes, one per field.
  using RowValues = std::vector<std::string>;

  // componentName prefixes this component's errors ("TableMain").
  Table(std::string componentName, Database& database, const TableDef& definition);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // The operations made while a batch lives share one transaction, so that a fill of many rows
  // costs one write of the file instead of one per row, and the listeners hear of them once, as
  // a reset, when the batch ends. Every posted row stays stored all the same: an error ends the
  // batch, and the rows posted before it stay in the table and the file, also when the database
  // takes back the whole transaction.
  class Batch {
   public:
    explicit Batch(Table& table);
    // Without Commit (an error ends the fill): keeps the rows posted so far.
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Ends the batch; raises the database's error when its rows could not all be kept.
    void Commit();

   private:
    Table& table_;
  };

  [[nodiscard]] bool Active() const { return active_; }

  // Opens the table in the database's file, current row on the first row. Nothing happens on an
  // open table. Raises the database's error for a missing file, and an error of the table for a
  // file without this table or with other fields.
  void Open();
  // Closes the table; an appended row that was not posted is dropped. Nothing happens on a closed
  // table.
  void Close();
  // Deletes every row in the file. Only on a closed table.
  void EmptyTable();

  // Stored rows; 0 for a closed table. An appended row counts once it is posted.
  [[nodiscard]] int RecordCount() const;

  // A new empty row after the last one becomes the current row, to be filled through the fields.
  // A row appended before and not yet posted is posted first.
  void Append();
  // Stores the appended row in the file; it stays the current row.
  void Post();
  // Drops an appended row that was not posted, as one whose Post failed; the last row becomes
  // the current one. Nothing happens when there is none.
  void Cancel();
  // Post; a row that the file does not take is dropped (Cancel) before the error goes on, so
  // that the table holds what the file holds and later moves do not try to store it again.
  void PostOrCancel();
  // Deletes the current row; the row after it (or the new last row) becomes current. An appended
  // row that is not posted is dropped instead.
  void Delete();

  // Moving posts an appended row first. Eof is true once Next has moved past the last row, and
  // after any move on an empty table.
  void First();
  void Next();
  void Last();
  // Moves the current row by `distance` rows (backwards when negative), stopping at the first and
  // the last row, as a grid does when the user picks a row. Eof as after that many Next calls.
  // Returns the rows actually moved.
  int MoveBy(int distance);
  [[nodiscard]] bool Eof() const { return eof_; }

  [[nodiscard]] FieldList& Fields() { return fields_; }
  [[nodiscard]] const FieldList& Fields() const { return fields_; }

  // For views. Rows to show: the stored ones and an appended row not yet posted.
  [[nodiscard]] int RowCount() const;
  // The current row's index, -1 when there is none.
  [[nodiscard]] int CurrentRow() const { return current_; }
  // The values of row `index` (0 <= index < RowCount()), valid until the table's next call.
  [[nodiscard]] const RowValues& RowAt(int index);

  // Listeners are told of every change after it happened. The token removes the listener.
  [[nodiscard]] int AddChangeListener(TableChangeListener listener);
  void RemoveChangeListener(int token);

 private:
  friend class Field;
  [[nodiscard]] std::string CurrentValue(int field);
  void SetCurrentValue(int field, std::string_view bytes);

  void CheckActive() const;
  // The database's connection, which an open table holds.
  [[nodiscard]] sqlite3* OpenConnection() const;
  void PostPendingRow();
  // Stores the values as a new row (id: std::nullopt) or again under their id; returns the id.
  std::int64_t InsertRow(const RowValues& values, std::optional<std::int64_t> id);
  void BeginBatch();
  void CommitBatchRows();
  // The listeners hear of the batch's changes.
  void EndBatch();
  // After an error in a batch: ends it with every row posted in it stored, storing them again
  // when the database took back the transaction. A row that cannot be stored again leaves the
  // table, so that the table shows what the file holds.
  void SecureBatch() noexcept;
  void RemoveLostRow(std::int64_t id);
  void MoveTo(int row);
  void SetCurrent(int row);
  void DropPendingRow();
  void ReleaseCursor();
  void Notify(TableChangeKind kind, int row);
  [[nodiscard]] int StoredRows() const { return static_cast<int>(rowIds_.size()); }

  std::string name_;
  Database& database_;
  const TableDef& definition_;
  FieldList fields_;

  bool active_ = false;
  bool eof_ = true;
  int current_ = -1;
  std::vector<std::int64_t> rowIds_;      // stored rows in append order
  std::optional<RowValues> pending_;      // appended, not yet posted
  std::optional<std::int64_t> cachedId_;  // the row whose values cachedRow_ holds
  RowValues cachedRow_;
  bool batch_ = false;
  bool changedInBatch_ = false;
  std::vector<std::pair<std::int64_t, RowValues>> batchRows_;  // posted since the last commit

  std::unique_ptr<SqliteStatement> insertRow_;
  std::unique_ptr<SqliteStatement> selectRow_;
  std::unique_ptr<SqliteStatement> deleteRow_;

  std::vector<std::pair<int, TableChangeListener>> listeners_;
  int nextListenerToken_ = 1;
};

}  // namespace platform
