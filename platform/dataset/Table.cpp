#include "platform/dataset/Table.h"

#include <algorithm>

#include "platform/dataset/Database.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/SqliteStatement.h"

namespace platform {
namespace {

std::string ColumnList(const TableDef& definition) {
  std::string list;
  for (const FieldDef& field : definition.fields) {
    if (!list.empty()) list += ", ";
    list += QuotedName(field.name);
  }
  return list;
}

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
  if (found.empty()) throw EDatabaseError(componentName, table + " does not exist");

  std::vector<std::pair<std::string, std::string>> expected = {{"id", "INTEGER"}};
  for (const FieldDef& field : definition.fields) {
    expected.emplace_back(field.name, "VARCHAR(" + std::to_string(field.size) + ")");
  }
  if (found != expected) {
    throw EDatabaseError(componentName, table + " does not have the expected fields");
  }
}

std::vector<Field> MakeFields(Table& table, const TableDef& definition) {
  std::vector<Field> fields;
  for (std::size_t i = 0; i < definition.fields.size(); ++i) {
    fields.emplace_back(table, static_cast<int>(i), definition.fields[i].name);
  }
  return fields;
}

}  // namespace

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
  auto insertRow =
      std::make_unique<SqliteStatement>(connection,
                                        "INSERT INTO " + table + " (" + columns + ") VALUES (" +
                                            Placeholders(definition_.fields.size()) + ")",
                                        name_);
  auto selectRow = std::make_unique<SqliteStatement>(
      connection, "SELECT " + columns + " FROM " + table + " WHERE id = ?1", name_);
  auto deleteRow = std::make_unique<SqliteStatement>(
      connection, "DELETE FROM " + table + " WHERE id = ?1", name_);

  std::vector<std::int64_t> rowIds;
  SqliteStatement selectIds(connection, "SELECT id FROM " + table + " ORDER BY id", name_);
  while (selectIds.Step()) rowIds.push_back(selectIds.ColumnInt64(0));

  insertRow_ = std::move(insertRow);
  selectRow_ = std::move(selectRow);
  deleteRow_ = std::move(deleteRow);
  rowIds_ = std::move(rowIds);
  active_ = true;
  database_.TableOpened();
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
  if (active_) throw EDatabaseError(name_, kOpenDataSetText);
  sqlite3* connection = database_.Connection(
      [this](sqlite3* candidate) { CheckTableLayout(candidate, definition_, name_); });
  ExecuteSql(connection, "DELETE FROM " + QuotedName(definition_.name), name_);
}

int Table::RecordCount() const { return active_ ? StoredRows() : 0; }

int Table::RowCount() const { return RecordCount() + (pending_ ? 1 : 0); }

void Table::Append() {
  CheckActive();
  PostPendingRow();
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
  for (std::size_t i = 0; i < pending_->size(); ++i) {
    insertRow_->BindBlob(static_cast<int>(i) + 1, (*pending_)[i]);
  }
  static_cast<void>(insertRow_->Step());
  insertRow_->Reset();
  const std::int64_t id = sqlite3_last_insert_rowid(insertRow_->Connection());
  rowIds_.push_back(id);
  cachedId_ = id;
  cachedRow_ = std::move(*pending_);
  pending_.reset();
  Notify(TableChangeKind::kRowChanged, StoredRows() - 1);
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
  if (cachedId_ == id) cachedId_.reset();
  Notify(TableChangeKind::kRowRemoved, removed);
  // Reported even at the same index: another row stands there now.
  const int next = std::min(removed, StoredRows() - 1);
  eof_ = next < 0;
  SetCurrent(next);
}

void Table::DropPendingRow() {
  pending_.reset();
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
  const std::int64_t wanted = std::int64_t{from} + distance;
  const int target = static_cast<int>(std::clamp<std::int64_t>(wanted, 0, StoredRows() - 1));
  MoveTo(target);
  if (wanted > target) eof_ = true;
  return target - from;
}

void Table::MoveTo(int row) {
  eof_ = row < 0;
  if (row != current_) SetCurrent(row);
}

void Table::SetCurrent(int row) {
  current_ = row;
  Notify(TableChangeKind::kCurrentRowMoved, row);
}

const Table::RowValues& Table::RowAt(int index) {
  if (pending_ && index == StoredRows()) return *pending_;
  const std::int64_t id = rowIds_.at(static_cast<std::size_t>(index));
  if (cachedId_ == id) return cachedRow_;
  cachedId_.reset();
  selectRow_->BindInt64(1, id);
  RowValues values(definition_.fields.size());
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
  if (current_ < 0) return {};
  return RowAt(current_)[static_cast<std::size_t>(field)];
}

void Table::SetCurrentValue(int field, std::string_view bytes) {
  if (!pending_) throw EDatabaseError(name_, kNotEditingText);
  bytes = bytes.substr(0, bytes.find('\0'));
  bytes = bytes.substr(
      0, static_cast<std::size_t>(definition_.fields[static_cast<std::size_t>(field)].size));
  (*pending_)[static_cast<std::size_t>(field)] = bytes;
  Notify(TableChangeKind::kRowChanged, current_);
}

void Table::CheckActive() const {
  if (!active_) throw EDatabaseError(name_, kClosedDataSetText);
}

int Table::AddChangeListener(TableChangeListener listener) {
  listeners_.emplace_back(nextListenerToken_, std::move(listener));
  return nextListenerToken_++;
}

void Table::RemoveChangeListener(int token) {
  std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

void Table::Notify(TableChangeKind kind, int row) {
  if (listeners_.empty()) return;
  // A copy, so that a listener may add or remove listeners.
  const auto listeners = listeners_;
  for (const auto& entry : listeners) entry.second(TableChange{kind, row});
}

}  // namespace platform
