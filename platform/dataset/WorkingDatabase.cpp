#include "platform/dataset/WorkingDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "platform/PublicDocuments.h"
#include "platform/dataset/SqliteStatement.h"
#include "platform/file/FolderSync.h"
#include "platform/file/HiddenFile.h"
#include "platform/file/NewFilePlacement.h"

namespace platform {
namespace {

constexpr char kWorkingDatabaseFile[] = "/Orlix/Zarel_E/Data/Zarel_750_e.abs";
// The rollback journal, and the log and its index of WAL mode.
constexpr const char* kLogSuffixes[] = {"-wal", "-shm", "-journal"};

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

// Log files that are not the new file's own must not meet it.
void RemoveLogs(const std::filesystem::path& file) {
  for (const std::filesystem::path& log : LogFilesBeside(file)) {
    if (::unlink(log.c_str()) != 0 && errno != ENOENT) FailWithErrno(log.string());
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

std::vector<std::filesystem::path> LogFilesBeside(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> logs;
  for (const char* suffix : kLogSuffixes) {
    std::filesystem::path log = file.native() + suffix;
    if (std::filesystem::exists(std::filesystem::symlink_status(log))) {
      logs.push_back(std::move(log));
    }
  }
  return logs;
}

void CreateDatabaseFile(const std::filesystem::path& file, const TableDef& table,
                        ExistingFile existing, SyncCall sync) {
  if (existing != ExistingFile::kReplace && std::filesystem::exists(file)) {
    throw std::runtime_error("'" + file.string() + "' exists already");
  }
  if (existing == ExistingFile::kKeep && !LogFilesBeside(file).empty()) {
    throw std::runtime_error("log files of a database lie beside '" + file.string() + "'");
  }
  const std::filesystem::path folder = FolderOf(file);
  std::filesystem::create_directories(folder);
  const HiddenFile made = CreateHiddenFile(folder);
  if (made.fd < 0) FailWithErrno(folder.string());
  ::close(made.fd);
  try {
    // A run that crashed may have left log files under the fresh hidden name.
    RemoveLogs(made.path);
    MakeTable(made.path, table);
    if (existing != ExistingFile::kKeep) RemoveLogs(file);
    if (existing == ExistingFile::kReplace) {
      if (::rename(made.path.c_str(), file.c_str()) != 0) FailWithErrno(file.string());
    } else if (const int error = PlaceNewFile(made.path, file); error != 0) {
      // A file made at the name meanwhile stays.
      throw std::system_error(error, std::generic_category(), file.string());
    }
  } catch (...) {
    RemoveWithLogs(made.path);
    throw;
  }
  const int folderFd = OpenFolder(folder);
  const int error = folderFd < 0 ? errno : SyncFolder(folderFd, sync);
  if (folderFd >= 0) ::close(folderFd);
  if (error != 0) {
    throw FolderNotSynced("Created the working database " + file.string() +
                          ", but its folder could not be synced (" +
                          std::generic_category().message(error) +
                          "): the file is in place but may not survive a power loss.");
  }
}

}  // namespace platform
