/*
 * Wraps one prepared SQLite statement, plus a helper that runs SQL text once, and turns every
 * failing call into an EDatabaseError that carries the component's name and SQLite's message. The
 * constructor prepares the statement with the persistent hint. Callers bind parameters, step while
 * rows come, read the current row's columns, and reset before binding again.
 */
#include "platform/dataset/SqliteStatement.h"

#include "platform/dataset/DatabaseError.h"

namespace platform {

SqliteStatement::SqliteStatement(sqlite3* connection, std::string_view sql,
                                 std::string componentName)
    : connection_(connection), componentName_(std::move(componentName)) {
  if (sqlite3_prepare_v3(connection_, sql.data(), static_cast<int>(sql.size()),
                         SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK) {
    Fail();
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::BindBlob(int parameter, std::string_view bytes) {
  // An empty value is an empty blob, not NULL.
  static constexpr char kNoBytes = 0;
  // sqlite3_bind_blob binds NULL for a null pointer, and an empty view may have one, so a static
  // byte stands in while the size 0 still gives an empty blob.
  const char* data = bytes.empty() ? &kNoBytes : bytes.data();
  // With SQLITE_STATIC the bytes are not copied and must stay valid while the statement uses them.
  if (sqlite3_bind_blob(statement_, parameter, data, static_cast<int>(bytes.size()),
                        SQLITE_STATIC) != SQLITE_OK) {
    Fail();
  }
}

void SqliteStatement::BindInt64(int parameter, sqlite3_int64 value) {
  if (sqlite3_bind_int64(statement_, parameter, value) != SQLITE_OK) Fail();
}

void SqliteStatement::BindNull(int parameter) {
  if (sqlite3_bind_null(statement_, parameter) != SQLITE_OK) Fail();
}

bool SqliteStatement::Step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  // The message is copied before the reset, which may set the connection's error again. The reset
  // lets the statement be stepped anew after the throw.
  const std::string text = sqlite3_errmsg(connection_);
  sqlite3_reset(statement_);
  throw EDatabaseError(componentName_, text);
}

void SqliteStatement::Reset() { sqlite3_reset(statement_); }

sqlite3_int64 SqliteStatement::ColumnInt64(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::ColumnBytes(int column) const {
  // The blob is taken before its size, the order SQLite needs for the size to match. A NULL column
  // or an empty blob gives a null pointer and reads as empty.
  const void* data = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  if (data == nullptr) return {};
  return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

void SqliteStatement::Fail() const {
  throw EDatabaseError(componentName_, sqlite3_errmsg(connection_));
}

void ExecuteSql(sqlite3* connection, std::string_view sql, std::string_view componentName) {
  char* message = nullptr;
  // The copy adds the terminating zero a view may lack. sqlite3_exec runs the text's statements in
  // turn and stops at the first error.
  if (sqlite3_exec(connection, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message != nullptr ? message : sqlite3_errmsg(connection);
    sqlite3_free(message);
    throw EDatabaseError(componentName, text);
  }
}

}  // namespace platform
