#pragma once
// Where the working database lives, and how the set-up step makes it.

#include <filesystem>

#include "platform/dataset/TableSchema.h"

namespace platform {

// <public documents>/Orlix/Zarel_E/Data/Zarel_750_e.abs; from the root when the documents
// folder is unknown.
[[nodiscard]] std::filesystem::path WorkingDatabasePath();

enum class ExistingFile { kKeep, kReplace };

// Creates the database file with its folders and the empty table. The file is made whole under
// a hidden name beside and then put in place, so that whoever opens the name finds the old file
// (or none) or the whole new one. An existing file raises std::runtime_error, as does any
// failure on the way, unless kReplace: then it is replaced, and its log files go.
void CreateDatabaseFile(const std::filesystem::path& file, const TableDef& table,
                        ExistingFile existing = ExistingFile::kKeep);

}  // namespace platform
