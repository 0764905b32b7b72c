/*
 * Keeps a table of the SQLite file as a cursor over row ids. Open checks the file's layout,
 * prepares the insert, select and delete statements and loads every id in id order; later calls
 * move a current index over that list. Append holds one pending row in memory until a move, Post
 * or a batch step stores it through InsertRow, and RowAt reads stored rows on demand and caches
 * the last one read. A Batch wraps posts in one transaction and keeps the rows posted since its
 * last commit in batchRows_, so that SecureBatch can store them again, or drop them from the list,
 * when the transaction is lost. Notify tells listeners of each change, or only marks it during a
 * batch, so that EndBatch sends one reset.
 */
#include "platform/dataset/Table.h"

#include <algorithm>

#include "platform/dataset/Database.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/SqliteStatement.h"

namespace platform {
namespace {

// Rows of a batch per transaction: a bound on the rows kept to store again after an error.
constexpr std::size_t kBatchRows = 4096;

// Joins the quoted field names with commas in definition order, e.g. fields No and DateTime give
// "No", "DateTime"; the row id is left out, since each statement adds it itself.
std::string ColumnList(const TableDef& definition) {
  std::string list;
  for (const FieldDef& field : definition.fields) {
    if (!list.empty()) list += ", ";
    list += QuotedName(field.name);
  }
  return list;
}

// Numbered placeholders in column order, e.g. count 3 gives ?1, ?2, ?3, so that parameter i binds
// column i.
std::string Placeholders(std::size_t count) {
  std::string list;
  for (std::size_t i = 1; i <= count; ++i) list += (i == 1 ? "?" : ", ?") + std::to_string(i);
  return list;
}

// The file must hold the table with the row id and exactly its fields, in order.
void CheckTableLayout(sqlite3* connection, const TableDef& definition,
                      const std::string& componentName) {
  SqliteStatement columns(connection, "SELECT name, type FROM pragma_table_info(?1) ORDER BY cid",
                          componentName);
  columns.BindBlob(1, definition.name);
  std::vector<std::pair<std::string, std::string>> found;
  while (columns.Step()) found.emplace_back(columns.ColumnBytes(0), columns.ColumnBytes(1));
  const std::string table = "Table '" + std::string(definition.name) + "'";
  // No columns at all means the table is missing from this file.
  if (found.empty()) throw EDatabaseError(componentName, table + " does not exist");

  // The id column comes first, then each field as VARCHAR(size), as CreateTableSql declares them;
  // any difference in name, type, order or count fails.
  std::vector<std::pair<std::string, std::string>> expected = {{"id", "INTEGER"}};
  for (const FieldDef& field : definition.fields) {
    expected.emplace_back(field.name, "VARCHAR(" + std::to_string(field.size) + ")");
  }
  if (found != expected) {
    throw EDatabaseError(componentName, table + " does not have the expected fields");
  }
}

// Field i is built with index i, the position its value has in every RowValues.
std::vector<Field> MakeFields(Table& table, const TableDef& definition) {
  std::vector<Field> fields;
  for (std::size_t i = 0; i < definition.fields.size(); ++i) {
    fields.emplace_back(table, static_cast<int>(i), definition.fields[i].name);
  }
  return fields;
}

// Ends the open transaction: true when it was committed, false when it was rolled back, also
// by the database itself before.
bool CommitOrRollBack(sqlite3* connection) {
  // Autocommit on means no transaction is open, whether none was begun or the database rolled it
  // back itself; either way the rows cannot be counted as committed.
  if (sqlite3_get_autocommit(connection) != 0) return false;
  if (sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  // A failed COMMIT can leave the transaction open; rolling it back ends it, so that the rows can
  // be inserted again outside it.
  if (sqlite3_get_autocommit(connection) == 0) {
    sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return false;
}

}  // namespace

// definition_ is kept as a reference, so the definition must outlive the table.
Table::Table(std::string componentName, Database& database, const TableDef& definition)
    : name_(std::move(componentName)),
      database_(database),
      definition_(definition),
      fields_(MakeFields(*this, definition)) {}

Table::~Table() {
  if (active_) ReleaseCursor();
}

void Table::Open() {
  if (active_) return;
  sqlite3* connection = database_.Connection(
      [this](sqlite3* candidate) { CheckTableLayout(candidate, definition_, name_); });

  const std::string table = QuotedName(definition_.name);
  const std::string columns = ColumnList(definition_);
  // The last parameter is the row id: NULL gives the next one.
  auto insertRow =
      std::make_unique<SqliteStatement>(connection,
                                        "INSERT INTO " + table + " (" + columns + ", id) VALUES (" +
                                            Placeholders(definition_.fields.size() + 1) + ")",
                                        name_);
  auto selectRow = std::make_unique<SqliteStatement>(
      connection, "SELECT " + columns + " FROM " + table + " WHERE id = ?1", name_);
  auto deleteRow = std::make_unique<SqliteStatement>(
      connection, "DELETE FROM " + table + " WHERE id = ?1", name_);

  std::vector<std::int64_t> rowIds;
  SqliteStatement selectIds(connection, "SELECT id FROM " + table + " ORDER BY id", name_);
  while (selectIds.Step()) rowIds.push_back(selectIds.ColumnInt64(0));

  // Statements and ids go into locals first and become members only once all of them succeeded, so
  // a failure leaves the table closed with nothing half set.
  insertRow_ = std::move(insertRow);
  selectRow_ = std::move(selectRow);
  deleteRow_ = std::move(deleteRow);
  rowIds_ = std::move(rowIds);
  active_ = true;
  database_.TableOpened();
  // With rows the cursor starts at index 0; without them it is -1 with Eof true.
  current_ = rowIds_.empty() ? -1 : 0;
  eof_ = rowIds_.empty();
  Notify(TableChangeKind::kReset, -1);
}

void Table::Close() {
  if (!active_) return;
  ReleaseCursor();
  Notify(TableChangeKind::kReset, -1);
}

void Table::ReleaseCursor() {
  // An open batch is committed, or its rows stored again, while the statements it needs still
  // exist.
  if (batch_) SecureBatch();
  pending_.reset();
  cachedId_.reset();
  rowIds_.clear();
  insertRow_.reset();
  selectRow_.reset();
  deleteRow_.reset();
  current_ = -1;
  eof_ = true;
  active_ = false;
  database_.TableClosed();
}

void Table::EmptyTable() {
  // Deleting would leave an open table's id list naming rows that are gone, so only a closed table
  // may be emptied.
  if (active_) throw EDatabaseError(name_, kOpenDataSetText);
  sqlite3* connection = database_.Connection(
      [this](sqlite3* candidate) { CheckTableLayout(candidate, definition_, name_); });
  ExecuteSql(connection, "DELETE FROM " + QuotedName(definition_.name), name_);
}

int Table::RecordCount() const { return active_ ? StoredRows() : 0; }

// The pending row counts here but not in RecordCount, so views see it as the last row.
int Table::RowCount() const { return RecordCount() + (pending_ ? 1 : 0); }

void Table::Append() {
  CheckActive();
  PostPendingRow();
  // The pending row has one empty string per field and stands at index StoredRows, one past the
  // last stored row.
  pending_.emplace(definition_.fields.size());
  const int row = StoredRows();
  Notify(TableChangeKind::kRowInserted, row);
  MoveTo(row);
}

void Table::Post() {
  CheckActive();
  if (!pending_) throw EDatabaseError(name_, kNotEditingText);
  PostPendingRow();
}

void Table::PostPendingRow() {
  if (!pending_) return;
  std::int64_t id = 0;
  try {
    id = InsertRow(*pending_, std::nullopt);
  } catch (...) {
    // A failed insert in a batch ends the batch with its earlier rows kept; the pending row stays
    // for the caller to retry or Cancel.
    if (batch_) SecureBatch();
    throw;
  }
  rowIds_.push_back(id);
  // The batch keeps a copy of each row it posts, so that SecureBatch can store it again if the
  // transaction is lost.
  if (batch_) batchRows_.emplace_back(id, *pending_);
  // The posted values are known already, so they become the cache without being read back.
  cachedId_ = id;
  cachedRow_ = std::move(*pending_);
  pending_.reset();
  Notify(TableChangeKind::kRowChanged, StoredRows() - 1);
  // Every kBatchRows rows the transaction is committed and a new one begun, which bounds the rows
  // to store again at 4096; when BEGIN fails the batch ends with all its rows already committed.
  if (batch_ && batchRows_.size() >= kBatchRows) {
    CommitBatchRows();
    try {
      ExecuteSql(OpenConnection(), "BEGIN", name_);
    } catch (...) {
      EndBatch();
      throw;
    }
  }
}

std::int64_t Table::InsertRow(const RowValues& values, std::optional<std::int64_t> id) {
  // Parameters 1..n take the field values in column order and n+1 the id, as the INSERT built in
  // Open expects; with 19 fields the id is ?20.
  const int idParameter = static_cast<int>(values.size()) + 1;
  for (int i = 1; i < idParameter; ++i) {
    insertRow_->BindBlob(i, values[static_cast<std::size_t>(i) - 1]);
  }
  if (id) {
    insertRow_->BindInt64(idParameter, *id);
  } else {
    insertRow_->BindNull(idParameter);
  }
  static_cast<void>(insertRow_->Step());
  insertRow_->Reset();
  // With an explicit id, SQLite reports that same id as the last inserted row id.
  return sqlite3_last_insert_rowid(OpenConnection());
}

Table::Batch::Batch(Table& table) : table_(table) { table_.BeginBatch(); }

Table::Batch::~Batch() {
  // A batch left without Commit, e.g. through an exception, is ended by SecureBatch, which cannot
  // throw out of this destructor.
  if (table_.batch_) table_.SecureBatch();
}

void Table::Batch::Commit() {
  // A batch already ended by an error makes Commit do nothing.
  if (!table_.batch_) return;
  table_.CommitBatchRows();
  table_.EndBatch();
}

void Table::BeginBatch() {
  CheckActive();
  // A row appended before the batch is stored on its own.
  PostPendingRow();
  ExecuteSql(OpenConnection(), "BEGIN", name_);
  // batch_ is set only after BEGIN succeeded, so a failed BEGIN leaves no batch to end.
  batch_ = true;
}

void Table::EndBatch() {
  batch_ = false;
  // A batch without any change sends no reset.
  if (!changedInBatch_) return;
  changedInBatch_ = false;
  Notify(TableChangeKind::kReset, -1);
}

void Table::CommitBatchRows() {
  try {
    ExecuteSql(OpenConnection(), "COMMIT", name_);
  } catch (...) {
    // On a failed COMMIT the rows are secured, which also clears batchRows_, before the error goes
    // on.
    SecureBatch();
    throw;
  }
  batchRows_.clear();
}

void Table::SecureBatch() noexcept {
  // The rows are moved out and the list cleared, so that batchRows_ is empty whatever happens
  // below.
  std::vector<std::pair<std::int64_t, RowValues>> rows = std::move(batchRows_);
  batchRows_.clear();
  sqlite3* connection = nullptr;
  try {
    connection = OpenConnection();
  } catch (...) {
  }
  // Rows are stored again only when the transaction did not commit; without a connection nothing
  // is done but ending the batch.
  if (connection != nullptr && !CommitOrRollBack(connection)) {
    // The database took back the transaction, and the rows posted in it with it.
    std::size_t stored = 0;
    try {
      // Rows go back under their old ids, one autocommitted insert each; stored counts those that
      // made it before the first failure.
      for (; stored < rows.size(); ++stored) InsertRow(rows[stored].second, rows[stored].first);
    } catch (...) {
    }
    // Every row from the first failure on leaves the id list. Example: of 10 rows the 4th insert
    // fails, so stored is 3 and rows 4 to 10 are removed.
    for (std::size_t i = stored; i < rows.size(); ++i) RemoveLostRow(rows[i].first);
  }
  // batch_ was still true during RemoveLostRow, so those removals fold into the single reset sent
  // here.
  EndBatch();
}

void Table::RemoveLostRow(std::int64_t id) {
  const auto found = std::find(rowIds_.begin(), rowIds_.end(), id);
  if (found == rowIds_.end()) return;
  const int removed = static_cast<int>(found - rowIds_.begin());
  rowIds_.erase(found);
  if (cachedId_ == id) cachedId_.reset();
  Notify(TableChangeKind::kRowRemoved, removed);
  // The current row stays the same row, or becomes the last one when it was lost at the end.
  const int row = std::min(current_ > removed ? current_ - 1 : current_, RowCount() - 1);
  if (RowCount() == 0) eof_ = true;
  if (row != current_) SetCurrent(row);
}

void Table::Delete() {
  CheckActive();
  if (pending_) {
    DropPendingRow();
    return;
  }
  if (rowIds_.empty()) throw EDatabaseError(name_, kEmptyDataSetText);
  const int removed = current_;
  const std::int64_t id = rowIds_[static_cast<std::size_t>(removed)];
  deleteRow_->BindInt64(1, id);
  static_cast<void>(deleteRow_->Step());
  deleteRow_->Reset();
  rowIds_.erase(rowIds_.begin() + removed);
  // A deleted row also leaves batchRows_, so SecureBatch never stores it again.
  std::erase_if(batchRows_, [id](const auto& row) { return row.first == id; });
  if (cachedId_ == id) cachedId_.reset();
  Notify(TableChangeKind::kRowRemoved, removed);
  // Reported even at the same index: another row stands there now.
  const int next = std::min(removed, StoredRows() - 1);
  eof_ = next < 0;
  SetCurrent(next);
}

void Table::Cancel() {
  if (pending_) DropPendingRow();
}

void Table::PostOrCancel() {
  try {
    Post();
  } catch (...) {
    Cancel();
    throw;
  }
}

void Table::DropPendingRow() {
  pending_.reset();
  // The pending row stood at index StoredRows; then the last stored row, or -1 when there is none,
  // becomes current.
  Notify(TableChangeKind::kRowRemoved, StoredRows());
  MoveTo(StoredRows() - 1);
}

void Table::First() {
  CheckActive();
  PostPendingRow();
  MoveTo(rowIds_.empty() ? -1 : 0);
}

void Table::Next() {
  CheckActive();
  PostPendingRow();
  if (current_ + 1 < StoredRows()) {
    MoveTo(current_ + 1);
  } else {
    // At the last row Next only sets Eof and leaves the current row where it is.
    eof_ = true;
  }
}

void Table::Last() {
  CheckActive();
  PostPendingRow();
  MoveTo(StoredRows() - 1);
}

int Table::MoveBy(int distance) {
  CheckActive();
  PostPendingRow();
  if (rowIds_.empty()) {
    eof_ = true;
    return 0;
  }
  const int from = current_;
  // Summed in 64 bits so that a huge distance cannot overflow int before clamping. Example: from 2
  // by 10 over 5 rows, wanted is 12, target 4, Eof is set and 2 is returned.
  const std::int64_t wanted = std::int64_t{from} + distance;
  const int target = static_cast<int>(std::clamp<std::int64_t>(wanted, 0, StoredRows() - 1));
  MoveTo(target);
  if (wanted > target) eof_ = true;
  return target - from;
}

void Table::MoveTo(int row) {
  // -1 means no row and thus Eof; a move to the same row only updates Eof and sends no notice.
  eof_ = row < 0;
  if (row != current_) SetCurrent(row);
}

void Table::SetCurrent(int row) {
  current_ = row;
  Notify(TableChangeKind::kCurrentRowMoved, row);
}

const Table::RowValues& Table::RowAt(int index) {
  // The pending row stands at index StoredRows and comes from memory.
  if (pending_ && index == StoredRows()) return *pending_;
  const std::int64_t id = rowIds_.at(static_cast<std::size_t>(index));
  if (cachedId_ == id) return cachedRow_;
  // The cache is cleared before the read, so a failing Step leaves no id naming half-read values.
  cachedId_.reset();
  selectRow_->BindInt64(1, id);
  RowValues values(definition_.fields.size());
  // A row the file no longer holds yields empty strings instead of an error.
  if (selectRow_->Step()) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      values[i] = selectRow_->ColumnBytes(static_cast<int>(i));
    }
  }
  selectRow_->Reset();
  cachedRow_ = std::move(values);
  cachedId_ = id;
  return cachedRow_;
}

std::string Table::CurrentValue(int field) {
  // With no current row the value is empty.
  if (current_ < 0) return {};
  return RowAt(current_)[static_cast<std::size_t>(field)];
}

void Table::SetCurrentValue(int field, std::string_view bytes) {
  if (!pending_) throw EDatabaseError(name_, kNotEditingText);
  // The value is cut at the first NUL, then to the field's size in bytes, e.g. 25 bytes for a
  // 20-byte field keep the first 20.
  bytes = bytes.substr(0, bytes.find('\0'));
  bytes = bytes.substr(
      0, static_cast<std::size_t>(definition_.fields[static_cast<std::size_t>(field)].size));
  (*pending_)[static_cast<std::size_t>(field)] = bytes;
  // current_ is the pending row's index here, since Append moved there and every move posts the
  // row first.
  Notify(TableChangeKind::kRowChanged, current_);
}

sqlite3* Table::OpenConnection() const {
  CheckActive();
  return insertRow_->Connection();
}

void Table::CheckActive() const {
  if (!active_) throw EDatabaseError(name_, kClosedDataSetText);
}

int Table::AddChangeListener(TableChangeListener listener) {
  // Tokens count up from 1 and are never reused, so removing one cannot remove a later listener.
  listeners_.emplace_back(nextListenerToken_, std::move(listener));
  return nextListenerToken_++;
}

void Table::RemoveChangeListener(int token) {
  std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

void Table::Notify(TableChangeKind kind, int row) {
  // During a batch changes are only marked; EndBatch turns them into one kReset.
  if (batch_) {
    changedInBatch_ = true;
    return;
  }
  if (listeners_.empty()) return;
  // A copy, so that a listener may add or remove listeners.
  const auto listeners = listeners_;
  for (const auto& entry : listeners) entry.second(TableChange{kind, row});
}

}  // namespace platform
