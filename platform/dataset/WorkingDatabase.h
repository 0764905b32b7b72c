#pragma once
// Where the working database lives, and how the set-up step makes it.

#include <filesystem>

#include "platform/dataset/TableSchema.h"

namespace platform {

// <public documents>/Orlix/Zarel_E/Data/Zarel_750_e.abs; from the root when the documents
// folder is unknown.
[[nodiscard]] std::filesystem::path WorkingDatabasePath();

// Creates the database file with its folders and the empty table. An existing file is never
// touched: it raises std::runtime_error, as does any failure on the way.
void CreateDatabaseFile(const std::filesystem::path& file, const TableDef& table);

}  // namespace platform
