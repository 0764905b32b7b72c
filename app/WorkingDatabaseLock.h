#pragma once
// One program per working database: a second program would empty the table under the first.

#include <filesystem>
#include <optional>

#include "platform/file/ProgramLock.h"

// The working database's lock. It is taken before the working database is first opened,
// whether at start-up or by a later command (the file may be made after the start), and held
// for the rest of the run.
class WorkingDatabaseLock {
 public:
  // Takes the lock on file unless it is held already. False when another program holds it: the
  // box that says so has been shown, and nothing may touch the file. A file that cannot be
  // opened (missing) is locked by none: there is nothing to protect yet.
  [[nodiscard]] bool Take(const std::filesystem::path& file);
  [[nodiscard]] bool Held() const { return lock_.has_value(); }

 private:
  std::optional<platform::ProgramLock> lock_;
};
