#pragma once
// One program per working database: a second program would empty the table under the first.

#include <filesystem>
#include <optional>

#include "platform/file/ProgramLock.h"

// The working database's lock, held exactly while the program has that file open as its
// working database. It is taken before the file is opened, whether at start-up or by a later
// command (the file may be made after the start), and given up when the opening fails, so that
// the set-up program may replace a file that the program cannot use.
class WorkingDatabaseLock {
 public:
  // Takes the lock on the file that the name gives now, unless it is held already; a lock on
  // another file (one moved away or replaced since) is given up. False when another program
  // holds it: the box that says so has been shown, and nothing may touch the file. A file that
  // cannot be opened (missing) is locked by none: there is nothing to protect yet.
  [[nodiscard]] bool Take(const std::filesystem::path& file);
  void Release() { lock_.reset(); }
  [[nodiscard]] bool Held() const { return lock_.has_value(); }

 private:
  std::optional<platform::ProgramLock> lock_;
};
