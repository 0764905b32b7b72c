#pragma once
// Where the working database lives, and how the set-up step makes it.

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/dataset/TableSchema.h"
#include "platform/file/FolderSync.h"

namespace platform {

// <public documents>/Orlix/Zarel_E/Data/Zarel_750_e.abs; from the root when the documents
// folder is unknown.
[[nodiscard]] std::filesystem::path WorkingDatabasePath();

// The log files of a database (the rollback journal; the log and its index in WAL mode) that lie
// beside file's name, whether file is there or not. SQLite takes them for file's own and plays
// them into it at its next opening.
[[nodiscard]] std::vector<std::filesystem::path> LogFilesBeside(const std::filesystem::path& file);

enum class ExistingFile {
  kKeep,        // an existing file, or log files beside its name, raise
  kRemoveLogs,  // log files left beside the missing file go; an existing file raises
  kReplace,     // the file there is replaced, and its log files go
};

// The new file is in place, but its folder could not be synced: a power loss may take it away.
class FolderNotSynced : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Creates the database file with its folders and the empty table. The file is made whole under
// a hidden name beside and then put in place, so that whoever opens the name finds the old file
// (or none) or the whole new one; only kReplace puts it over a file. A failure on the way raises
// std::runtime_error, and a failure of the folder's sync (sync) FolderNotSynced.
void CreateDatabaseFile(const std::filesystem::path& file, const TableDef& table,
                        ExistingFile existing = ExistingFile::kKeep, SyncCall sync = ::fsync);

}  // namespace platform
