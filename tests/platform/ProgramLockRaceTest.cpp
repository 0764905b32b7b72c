// The lock taken while other files take the name's place between the file's opening and its
// lock, as when the set-up program renames a new working database into place and ends
// meanwhile. This test program is linked with the system's flock wrapped, so that the files are
// replaced exactly there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file/ProgramLock.h"
#include "tests/support/TempFolder.h"

namespace {

// The file put in the name's place before each of the next flock calls, while any are left.
std::filesystem::path replaced;
int replacementsLeft = 0;

void ReplaceTheFile() {
  const std::filesystem::path replacement = replaced.native() + ".new";
  std::ofstream(replacement) << "replacement " << replacementsLeft;
  std::filesystem::rename(replacement, replaced);
}

// Whether a program that opens the file now finds it locked.
bool LockedForOthers(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the linker's names
extern "C" int __real_flock(int fd, int operation);
extern "C" int __wrap_flock(int fd, int operation) {
  if (replacementsLeft > 0) {
    ReplaceTheFile();
    --replacementsLeft;
  }
  return __real_flock(fd, operation);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {

TEST(ProgramLockRaceTest, LocksTheFileThatTheNameGivesOnceLocked) {
  const struct {
    const char* name;
    int replacements;
    bool held;
  } cases[] = {
      {"replaced once", 1, true},
      {"replaced a few times", 3, true},
      // A file that never stays counts as not lockable rather than keeping the program waiting.
      {"replaced again and again", 1000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    replaced = folder.Path() / "Zarel_750_e.abs";
    std::ofstream(replaced) << "the old file";
    const int oldFile = ::open(replaced.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(oldFile, 0);

    replacementsLeft = c.replacements;
    const platform::ProgramLock lock(replaced);
    replacementsLeft = 0;

    EXPECT_EQ(lock.Held(), c.held);
    EXPECT_FALSE(lock.HeldByAnotherProgram());
    EXPECT_EQ(lock.Locks(replaced), c.held);
    const int newFile = ::open(replaced.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(newFile, 0);
    EXPECT_EQ(LockedForOthers(newFile), c.held);
    EXPECT_FALSE(LockedForOthers(oldFile));
    ::close(newFile);
    ::close(oldFile);
  }
}

}  // namespace
