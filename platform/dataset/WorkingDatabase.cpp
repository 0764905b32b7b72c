#include "platform/dataset/WorkingDatabase.h"

#include <sqlite3.h>

#include <stdexcept>

#include "platform/PublicDocuments.h"
#include "platform/dataset/SqliteStatement.h"

namespace platform {
namespace {

constexpr char kWorkingDatabaseFile[] = "/Orlix/Zarel_E/Data/Zarel_750_e.abs";

}  // namespace

std::filesystem::path WorkingDatabasePath() {
  // Joined as text: an empty documents folder leaves the path at the root.
  return PublicDocumentsFolder().native() + kWorkingDatabaseFile;
}

void CreateDatabaseFile(const std::filesystem::path& file, const TableDef& table) {
  if (std::filesystem::exists(file)) {
    throw std::runtime_error("'" + file.string() + "' exists already");
  }
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  sqlite3* connection = nullptr;
  const int result = sqlite3_open_v2(file.c_str(), &connection,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  try {
    if (result != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(connection));
    ExecuteSql(connection, "PRAGMA journal_mode=WAL; BEGIN; " + CreateTableSql(table) + "; COMMIT;",
               file.string());
  } catch (...) {
    sqlite3_close_v2(connection);
    throw;
  }
  sqlite3_close_v2(connection);
}

}  // namespace platform
