// create-working-database [--force] [FILE]
// Exit codes: 0 created or already in place and empty, 1 failed, 2 wrong arguments, 3 refused.
//
// Creates the empty working database with its table "measurements", by default where the
// program looks for it. An existing database that holds rows, and a file that is not a working
// database, are left alone unless --force replaces them by an empty database. A database that a
// running program holds is never touched, --force or not: the program's table would go beneath it.
// Log files of a database left beside a missing file are left alone too unless --force removes
// them: SQLite would play them into the new database.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/dataset/Database.h"
#include "platform/dataset/Table.h"
#include "platform/dataset/WorkingDatabase.h"
#include "platform/file/ProgramLock.h"

namespace {

constexpr char kProgram[] = "create-working-database";
constexpr int kExitUsage = 2;
constexpr int kExitRefused = 3;

struct Options {
  bool help = false;
  bool force = false;
  std::optional<std::filesystem::path> file;
};

void PrintUsage(std::ostream& out) {
  out << "Usage: " << kProgram << " [--force] [FILE]\n"
      << "Creates the empty working database at FILE, by default at\n  "
      << platform::WorkingDatabasePath().string() << "\n"
      << "An existing database with rows, or a file that is not a working database, is only\n"
      << "replaced with --force; log files of a database left beside a missing FILE are only\n"
      << "removed with --force.\n";
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--force") == 0) {
      options.force = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      options.help = true;
    } else if (argv[i][0] != '-' && !options.file) {
      options.file = argv[i];
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// The rows of the existing database; an error when it is no working database.
int CountRows(const std::filesystem::path& file) {
  platform::Database database("Database");
  database.SetDatabaseFileName(file);
  platform::Table table("Table", database, platform::MeasurementsTable());
  table.Open();
  return table.RecordCount();
}

// Log files beside a missing database may hold its last rows: a program was killed on it, and
// it was moved without them. Tells so when there are any.
bool SaysLogFilesAreLeft(const std::filesystem::path& file) {
  const std::vector<std::filesystem::path> logs = platform::LogFilesBeside(file);
  if (logs.empty()) return false;
  std::cerr << kProgram << ": " << file.string()
            << " is missing, but log files of a database are left beside it: ";
  for (std::size_t i = 0; i < logs.size(); ++i) {
    std::cerr << (i == 0 ? "" : ", ") << logs[i].string();
  }
  std::cerr << "; they may hold the last rows of a database that was moved. Move them with it, "
               "or run with --force to remove them.\n";
  return true;
}

int Run(const Options& options) {
  const std::filesystem::path file = options.file.value_or(platform::WorkingDatabasePath());
  // Held until the new file has taken the old one's place, so that no program starts on the old
  // one meanwhile.
  std::optional<platform::ProgramLock> lock;
  auto existing =
      options.force ? platform::ExistingFile::kRemoveLogs : platform::ExistingFile::kKeep;
  if (std::filesystem::exists(file)) {
    lock.emplace(file);
    if (lock->HeldByAnotherProgram()) {
      std::cerr << kProgram << ": " << file.string()
                << " is in use by a running program; end it first.\n";
      return kExitRefused;
    }
    if (!options.force) {
      try {
        const int rows = CountRows(file);
        if (rows == 0) {
          std::cout << "The working database " << file.string() << " is in place and empty.\n";
          return EXIT_SUCCESS;
        }
        std::cerr << kProgram << ": " << file.string() << " already holds " << rows
                  << (rows == 1 ? " row" : " rows")
                  << "; run with --force to replace it by an empty database.\n";
      } catch (const std::exception& error) {
        std::cerr << kProgram << ": " << file.string() << " is not a working database ("
                  << error.what() << "); run with --force to replace it.\n";
      }
      return kExitRefused;
    }
    existing = platform::ExistingFile::kReplace;
  } else if (!options.force && SaysLogFilesAreLeft(file)) {
    return kExitRefused;
  }
  platform::CreateDatabaseFile(file, platform::MeasurementsTable(), existing);
  std::cout << "Created the working database " << file.string() << ".\n";
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  if (options->help) {
    PrintUsage(std::cout);
    return EXIT_SUCCESS;
  }
  try {
    return Run(*options);
  } catch (const std::exception& error) {
    std::cerr << kProgram << ": " << error.what() << "\n";
    return EXIT_FAILURE;
  }
}
