#pragma once
// The working database: one SQLite file that must already exist. The connection opens on first
// use and stays open, so that a table's close, empty and open again cost no file set-up.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

struct sqlite3;

namespace platform {

// Tables refer to their database, which must outlive them.
class Database {
 public:
  // componentName: the name that prefixes this component's errors ("DatabaseZarel").
  explicit Database(std::string componentName);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  [[nodiscard]] const std::filesystem::path& DatabaseFileName() const { return fileName_; }
  // Points the database at another file. Refused while a table of it is open.
  void SetDatabaseFileName(const std::filesystem::path& fileName);

  // The connection to the file, opened when needed; check (a table's layout test) runs on it
  // each time. Before the file is opened for writing, it is looked at read-only and must be a
  // database that passes check, so that a file that is not ours is never changed. A missing file
  // raises "Database file '<full path>' does not exist" and is never created; a file that cannot
  // be read or written raises "Database file '<full path>' cannot be read: <reason>" or
  // "... cannot be written: <reason>".
  [[nodiscard]] sqlite3* Connection(const std::function<void(sqlite3*)>& check);

  // guard runs before each connection to the file is made, with the file's full path, once the
  // file is known to exist and to be readable; what it throws ends the opening with nothing
  // touched. release runs whenever no connection is left: an opening failed, or the connection
  // was closed.
  void SetConnectionGuard(std::function<void(const std::filesystem::path&)> guard,
                          std::function<void()> release) {
    guard_ = std::move(guard);
    release_ = std::move(release);
  }

  // Bookkeeping of the tables that hold statements on the connection.
  void TableOpened() { ++openTables_; }
  void TableClosed() { --openTables_; }

 private:
  // A new connection to the file.
  [[nodiscard]] sqlite3* Connect(const std::function<void(sqlite3*)>& check);
  // The file looked at read-only: a database that passes check, or an error.
  void LookReadOnly(const std::string& fullPath, const std::function<void(sqlite3*)>& check) const;
  [[nodiscard]] sqlite3* OpenForWriting(const std::string& fullPath) const;
  void Disconnect();

  std::string name_;
  std::filesystem::path fileName_;
  std::function<void(const std::filesystem::path&)> guard_;
  std::function<void()> release_;
  sqlite3* connection_ = nullptr;
  int openTables_ = 0;
};

}  // namespace platform
