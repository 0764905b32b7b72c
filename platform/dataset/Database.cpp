#include "platform/dataset/Database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/SqliteStatement.h"

namespace platform {
namespace {

// Another program (the set-up step, a second instance) may hold the file for a moment.
constexpr int kBusyTimeoutMs = 2000;

// The system's English description of an errno value, whatever the user's language.
std::string Reason(int errnoValue) {
  const char* description = strerrordesc_np(errnoValue);
  return description != nullptr ? description : "error " + std::to_string(errnoValue);
}

std::string UnreadableFileText(const std::string& fullPath, int errnoValue) {
  return "Database file '" + fullPath + "' cannot be read: " + Reason(errnoValue);
}

std::string UnwritableFileText(const std::string& fullPath, int errnoValue) {
  return "Database file '" + fullPath + "' cannot be written: " + Reason(errnoValue);
}

// 0 when the file opens with flags, the errno value otherwise. The file is not changed.
int OpenError(const std::string& fullPath, int flags) {
  const int fd = ::open(fullPath.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

// The file as an URI that SQLite opens as immutable: read-only, without locks and without the
// log and index files that even a read-only connection to a database in WAL mode would make.
std::string ImmutableUri(const std::string& fullPath) {
  std::string uri = "file://";
  for (const char ch : fullPath) {
    if (ch == '%') {
      uri += "%25";
    } else if (ch == '?') {
      uri += "%3f";
    } else if (ch == '#') {
      uri += "%23";
    } else {
      uri += ch;
    }
  }
  return uri + "?immutable=1";
}

class ScopedConnection {
 public:
  ScopedConnection() = default;
  ~ScopedConnection() { sqlite3_close_v2(connection); }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  [[nodiscard]] sqlite3* Release() { return std::exchange(connection, nullptr); }

  sqlite3* connection = nullptr;
};

}  // namespace

Database::Database(std::string componentName) : name_(std::move(componentName)) {}

Database::~Database() { Disconnect(); }

void Database::SetDatabaseFileName(const std::filesystem::path& fileName) {
  if (openTables_ > 0) throw EDatabaseError(name_, kOpenDataSetText);
  Disconnect();
  fileName_ = fileName;
}

sqlite3* Database::Connection(const std::function<void(sqlite3*)>& check) {
  if (connection_ == nullptr) {
    try {
      connection_ = Connect(check);
    } catch (...) {
      if (release_) release_();
      throw;
    }
  }
  check(connection_);
  return connection_;
}

sqlite3* Database::Connect(const std::function<void(sqlite3*)>& check) {
  if (fileName_.empty()) throw EDatabaseError(name_, MissingDatabaseFileText(""));
  const std::string fullPath = std::filesystem::absolute(fileName_).string();
  struct stat status {};
  if (::stat(fullPath.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      throw EDatabaseError(name_, MissingDatabaseFileText(fullPath));
    }
    throw EDatabaseError(name_, UnreadableFileText(fullPath, errno));
  }
  if (S_ISDIR(status.st_mode)) throw EDatabaseError(name_, MissingDatabaseFileText(fullPath));
  if (const int error = OpenError(fullPath, O_RDONLY); error != 0) {
    throw EDatabaseError(name_, UnreadableFileText(fullPath, error));
  }
  if (guard_) guard_(fullPath);
  LookReadOnly(fullPath, check);
  return OpenForWriting(fullPath);
}

void Database::LookReadOnly(const std::string& fullPath,
                            const std::function<void(sqlite3*)>& check) const {
  ScopedConnection readOnly;
  if (sqlite3_open_v2(ImmutableUri(fullPath).c_str(), &readOnly.connection,
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    throw EDatabaseError(name_, sqlite3_errmsg(readOnly.connection));
  }
  // Reading the schema tells a database from any other file.
  ExecuteSql(readOnly.connection, "SELECT count(*) FROM sqlite_schema", name_);
  check(readOnly.connection);
}

sqlite3* Database::OpenForWriting(const std::string& fullPath) const {
  if (const int error = OpenError(fullPath, O_RDWR); error != 0) {
    throw EDatabaseError(name_, UnwritableFileText(fullPath, error));
  }
  // Without SQLITE_OPEN_CREATE: a file that vanished since the check is not created.
  ScopedConnection writable;
  const int result = sqlite3_open_v2(fullPath.c_str(), &writable.connection,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result != SQLITE_OK) {
    throw EDatabaseError(name_, result == SQLITE_CANTOPEN ? MissingDatabaseFileText(fullPath)
                                                          : sqlite3_errmsg(writable.connection));
  }
  sqlite3_busy_timeout(writable.connection, kBusyTimeoutMs);
  try {
    // Every Post is its own transaction. With the write-ahead log and synchronous=NORMAL a commit
    // is written to the log before Post returns but not flushed to the disk: a crash of the
    // program loses no posted row, only a crash of the whole system or a power cut may take back
    // the last few Posts, and the file stays consistent either way. FULL would flush the disk on
    // every Post, milliseconds per row during a download; and the table is emptied at every
    // start anyway.
    ExecuteSql(writable.connection, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", name_);
  } catch (const EDatabaseError&) {
    // The log and its index are files beside the database: the folder must take them.
    int error = sqlite3_system_errno(writable.connection);
    const std::string folder = std::filesystem::path(fullPath).parent_path().string();
    if (error == 0 && ::access(folder.c_str(), W_OK) != 0) error = errno;
    if (error != 0) throw EDatabaseError(name_, UnwritableFileText(fullPath, error));
    throw;
  }
  return writable.Release();
}

void Database::Disconnect() {
  if (connection_ == nullptr) return;
  sqlite3_close_v2(connection_);
  connection_ = nullptr;
  if (release_) release_();
}

}  // namespace platform
