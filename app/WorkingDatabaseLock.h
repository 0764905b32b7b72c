#pragma once
// One program per working database: a second start would empty the table under the first.

#include <optional>

#include "platform/file/ProgramLock.h"

// The working database's lock, to be held for the program's whole run from before start-up
// touches the table. When another program runs on the working database, the box that says so
// has been shown and there is no lock: the program is to end without touching anything.
[[nodiscard]] std::optional<platform::ProgramLock> LockWorkingDatabase();
