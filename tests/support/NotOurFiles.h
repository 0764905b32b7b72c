#pragma once
// Files that are not a working database, and a snapshot of a folder that shows whether anything
// in it was changed, created or removed.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace testsupport {

// A database of another program: a table of its own, in SQLite's default rollback-journal mode.
inline void CreateForeignDatabase(const std::filesystem::path& file) {
  sqlite3* connection = nullptr;
  sqlite3_open(file.c_str(), &connection);
  sqlite3_exec(connection,
               "CREATE TABLE customers (name TEXT); INSERT INTO customers VALUES ('A');", nullptr,
               nullptr, nullptr);
  sqlite3_close(connection);
}

// Every file below folder, relative to it, with its bytes.
inline std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().lexically_relative(folder).string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

}  // namespace testsupport
