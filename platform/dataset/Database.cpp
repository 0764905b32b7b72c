#include "platform/dataset/Database.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/SqliteStatement.h"

namespace platform {
namespace {

// Another program (the set-up step, a second instance) may hold the file for a moment.
constexpr int kBusyTimeoutMs = 2000;

bool IsFile(const std::filesystem::path& fileName) {
  std::error_code error;
  return std::filesystem::exists(fileName, error) &&
         !std::filesystem::is_directory(fileName, error);
}

}  // namespace

Database::Database(std::string componentName) : name_(std::move(componentName)) {}

Database::~Database() { Disconnect(); }

void Database::SetDatabaseFileName(const std::filesystem::path& fileName) {
  if (openTables_ > 0) throw EDatabaseError(name_, kOpenDataSetText);
  Disconnect();
  fileName_ = fileName;
}

sqlite3* Database::Connection() {
  if (connection_ != nullptr) return connection_;
  if (fileName_.empty()) throw EDatabaseError(name_, MissingDatabaseFileText(""));
  const std::string fullPath = std::filesystem::absolute(fileName_).string();
  if (!IsFile(fileName_)) throw EDatabaseError(name_, MissingDatabaseFileText(fullPath));
  // Read-write without SQLITE_OPEN_CREATE: a file that vanished since the check is not created.
  sqlite3* connection = nullptr;
  const int result = sqlite3_open_v2(fullPath.c_str(), &connection,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result != SQLITE_OK) {
    const std::string text =
        result == SQLITE_CANTOPEN ? MissingDatabaseFileText(fullPath) : sqlite3_errmsg(connection);
    sqlite3_close_v2(connection);
    throw EDatabaseError(name_, text);
  }
  sqlite3_busy_timeout(connection, kBusyTimeoutMs);
  try {
    // Every Post is its own transaction. With the write-ahead log and synchronous=NORMAL a commit
    // is written to the log before Post returns but not flushed to the disk: a crash of the
    // program loses no posted row, only a crash of the whole system or a power cut may take back
    // the last few Posts, and the file stays consistent either way. FULL would flush the disk on
    // every Post, milliseconds per row during a download; and the table is emptied at every
    // start anyway.
    ExecuteSql(connection, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", name_);
  } catch (...) {
    sqlite3_close_v2(connection);
    throw;
  }
  connection_ = connection;
  return connection_;
}

void Database::Disconnect() {
  sqlite3_close_v2(connection_);
  connection_ = nullptr;
}

}  // namespace platform
