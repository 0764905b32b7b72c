#include "platform/dataset/WorkingDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/PublicDocuments.h"
#include "platform/dataset/SqliteStatement.h"
#include "platform/file/FolderSync.h"
#include "platform/file/HiddenFile.h"

namespace platform {
namespace {

constexpr char kWorkingDatabaseFile[] = "/Orlix/Zarel_E/Data/Zarel_750_e.abs";
// The log and its index beside a database in WAL mode.
constexpr const char* kLogSuffixes[] = {"-wal", "-shm"};

[[noreturn]] void FailWithErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// The empty table in the (empty) file.
void MakeTable(const std::filesystem::path& file, const TableDef& table) {
  sqlite3* connection = nullptr;
  const int result = sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
  try {
    if (result != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(connection));
    ExecuteSql(connection, "PRAGMA journal_mode=WAL; BEGIN; " + CreateTableSql(table) + "; COMMIT;",
               file.string());
  } catch (...) {
    sqlite3_close_v2(connection);
    throw;
  }
  // The last connection to close takes the log into the file and removes it.
  if (sqlite3_close(connection) != SQLITE_OK) {
    throw std::runtime_error(file.string() + ": cannot be closed");
  }
}

void RemoveWithLogs(const std::filesystem::path& file) {
  for (const char* suffix : kLogSuffixes) ::unlink((file.native() + suffix).c_str());
  ::unlink(file.c_str());
}

}  // namespace

std::filesystem::path WorkingDatabasePath() {
  // Joined as text: an empty documents folder leaves the path at the root.
  return PublicDocumentsFolder().native() + kWorkingDatabaseFile;
}

void CreateDatabaseFile(const std::filesystem::path& file, const TableDef& table,
                        ExistingFile existing) {
  if (existing == ExistingFile::kKeep && std::filesystem::exists(file)) {
    throw std::runtime_error("'" + file.string() + "' exists already");
  }
  const std::filesystem::path folder = FolderOf(file);
  std::filesystem::create_directories(folder);
  const HiddenFile made = CreateHiddenFile(folder);
  if (made.fd < 0) FailWithErrno(folder.string());
  ::close(made.fd);
  try {
    MakeTable(made.path, table);
    if (existing == ExistingFile::kReplace) {
      // The old file's log must not meet the new file.
      for (const char* suffix : kLogSuffixes) {
        if (::unlink((file.native() + suffix).c_str()) != 0 && errno != ENOENT) {
          FailWithErrno(file.native() + suffix);
        }
      }
      if (::rename(made.path.c_str(), file.c_str()) != 0) FailWithErrno(file.string());
    } else {
      // A link fails where a file has been made meanwhile, which a rename would replace.
      if (::link(made.path.c_str(), file.c_str()) != 0) FailWithErrno(file.string());
      ::unlink(made.path.c_str());
    }
  } catch (...) {
    RemoveWithLogs(made.path);
    throw;
  }
  const int folderFd = OpenFolder(folder);
  if (folderFd < 0) FailWithErrno(folder.string());
  const int error = SyncFolder(folderFd);
  ::close(folderFd);
  if (error != 0) throw std::system_error(error, std::generic_category(), folder.string());
}

}  // namespace platform
