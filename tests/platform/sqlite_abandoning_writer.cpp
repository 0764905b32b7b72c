// A writer on a database that ends without closing its connection, as a killed program does, so
// that its log files stay beside the database.
//
//   sqlite_abandoning_writer wal FILE ROWS   commits ROWS rows, one by one, into the table
//                                            "measurements" of the working database FILE; they
//                                            stay in FILE-wal
//   sqlite_abandoning_writer journal FILE    creates FILE with a table of another program in
//                                            rollback mode, then writes an uncommitted
//                                            transaction that spills into FILE: FILE-journal is
//                                            hot
//
// Exit code 0 once the files are left so, 1 on a failure (with SQLite's message), 2 on wrong
// arguments.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// More rows of a kibibyte than the few pages of the cache below hold.
constexpr int kSpilledRows = 200;

bool Execute(sqlite3* connection, const std::string& sql) {
  if (sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  std::cerr << "sqlite_abandoning_writer: " << sqlite3_errmsg(connection) << "\n";
  return false;
}

bool WriteRowsToLog(sqlite3* connection, int rows) {
  // No checkpoint takes the rows into the file.
  if (!Execute(connection, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;")) return false;
  for (int row = 0; row < rows; ++row) {
    if (!Execute(connection, "INSERT INTO measurements DEFAULT VALUES")) return false;
  }
  return true;
}

bool LeaveHotJournal(sqlite3* connection) {
  return Execute(connection,
                 "PRAGMA journal_mode=DELETE; CREATE TABLE customers (name TEXT); "
                 "INSERT INTO customers VALUES ('A'); PRAGMA cache_size=2; BEGIN; "
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                     std::to_string(kSpilledRows) +
                     ") INSERT INTO customers SELECT hex(randomblob(512)) FROM n;");
}

}  // namespace

int main(int argc, char** argv) {
  const bool wal = argc == 4 && std::strcmp(argv[1], "wal") == 0;
  const bool journal = argc == 3 && std::strcmp(argv[1], "journal") == 0;
  if (!wal && !journal) {
    std::cerr << "usage: sqlite_abandoning_writer wal FILE ROWS | journal FILE\n";
    return 2;
  }
  sqlite3* connection = nullptr;
  if (sqlite3_open(argv[2], &connection) != SQLITE_OK) {
    std::cerr << "sqlite_abandoning_writer: " << sqlite3_errmsg(connection) << "\n";
    return 1;
  }
  const bool written =
      wal ? WriteRowsToLog(connection, std::atoi(argv[3])) : LeaveHotJournal(connection);
  // Ends without closing the connection, as a killed program does.
  ::_exit(written ? 0 : 1);
}
