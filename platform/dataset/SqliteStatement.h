#pragma once
// A prepared SQLite statement owned by one dataset component; every failure becomes an
// EDatabaseError in that component's name.

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace platform {

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* connection, std::string_view sql, std::string componentName);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Binds the bytes, which must stay unchanged until the statement is reset.
  void BindBlob(int parameter, std::string_view bytes);
  void BindInt64(int parameter, sqlite3_int64 value);
  void BindNull(int parameter);

  // True while a result row is ready; false once the statement is done.
  [[nodiscard]] bool Step();
  // Makes the statement ready for the next run; the bindings stay.
  void Reset();

  [[nodiscard]] sqlite3_int64 ColumnInt64(int column) const;
  [[nodiscard]] std::string ColumnBytes(int column) const;

 private:
  [[noreturn]] void Fail() const;

  sqlite3* connection_;
  sqlite3_stmt* statement_ = nullptr;
  std::string componentName_;
};

// Runs SQL without results (pragmas, schema statements).
void ExecuteSql(sqlite3* connection, std::string_view sql, std::string_view componentName);

}  // namespace platform
