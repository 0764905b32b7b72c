/*
 * Takes the working database's program lock, keeping one already held on the same file.
 */
#include "app/WorkingDatabaseLock.h"

#include "common/divdialogs.h"
#include "platform/Utf8.h"

bool WorkingDatabaseLock::Take(const std::filesystem::path& file) {
  if (lock_ && lock_->Locks(file)) return true;
  lock_.reset();
  platform::ProgramLock lock(file);
  if (lock.HeldByAnotherProgram()) {
    ShowError(u"Zarel is already running on the working database\n" +
              platform::FromUtf8(std::filesystem::absolute(file).string()));
    return false;
  }
  // A lock that is not held (missing file) is dropped: Held stays false, yet Take returns true.
  if (lock.Held()) lock_.emplace(std::move(lock));
  return true;
}
