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

// A database of another program: a table of its own, in the journal mode given.
inline void CreateForeignDatabaseInMode(const std::filesystem::path& file,
                                        const std::string& journalMode) {
  sqlite3* connection = nullptr;
  sqlite3_open(file.c_str(), &connection);
  const std::string sql =
      "PRAGMA journal_mode=" + journalMode +
      "; CREATE TABLE customers (name TEXT); INSERT INTO customers VALUES ('A');";
  sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(connection);
}

// In SQLite's default rollback-journal mode.
inline void CreateForeignDatabase(const std::filesystem::path& file) {
  CreateForeignDatabaseInMode(file, "DELETE");
}

// In WAL mode, where even a read-only connection would make a log and an index beside it.
inline void CreateForeignWalDatabase(const std::filesystem::path& file) {
  CreateForeignDatabaseInMode(file, "WAL");
}

inline void CreateEmptyFile(const std::filesystem::path& file) { std::ofstream{file}; }

// A file with its own table, or none, that the program and the set-up step must leave alone.
struct NotOurFile {
  const char* what;
  void (*make)(const std::filesystem::path&);
};

inline constexpr NotOurFile kNotOurFiles[] = {
    {"an empty file", CreateEmptyFile},
    {"a database of another program", CreateForeignDatabase},
    {"a database of another program in WAL mode", CreateForeignWalDatabase},
};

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
