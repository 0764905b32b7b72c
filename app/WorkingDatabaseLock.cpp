#include "app/WorkingDatabaseLock.h"

#include <filesystem>

#include "common/divdialogs.h"
#include "platform/Utf8.h"
#include "platform/dataset/WorkingDatabase.h"

std::optional<platform::ProgramLock> LockWorkingDatabase() {
  const std::filesystem::path database = platform::WorkingDatabasePath();
  platform::ProgramLock lock(database);
  if (lock.HeldByAnotherProgram()) {
    ShowError(u"Zarel is already running on the working database\n" +
              platform::FromUtf8(std::filesystem::absolute(database).string()));
    return std::nullopt;
  }
  return lock;
}
