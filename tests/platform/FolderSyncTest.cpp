// The folder's sync after a file has been renamed into it, with the system's sync call replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/file/FolderSync.h"

namespace {

// What the stand-in sync answers, one call after the other: 0, or an errno value.
std::vector<int> answers;
std::vector<int> syncedFds;

int StandInSync(int fd) {
  syncedFds.push_back(fd);
  const int answer = answers.at(syncedFds.size() - 1);
  if (answer == 0) return 0;
  errno = answer;
  return -1;
}

TEST(FolderSyncTest, OnlyARealFailureFails) {
  const struct {
    const char* name;
    std::vector<int> answers;
    int error;
  } cases[] = {
      {"synced", {0}, 0},
      // A file system without a sync for folders: nothing to sync.
      {"no sync for folders", {EINVAL}, 0},
      {"interrupted, then synced", {EINTR, 0}, 0},
      {"input/output error", {EIO}, EIO},
      {"disk full", {ENOSPC}, ENOSPC},
      {"interrupted, then failed", {EINTR, EIO}, EIO},
  };
  constexpr int kFolderFd = 42;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answers = c.answers;
    syncedFds.clear();
    EXPECT_EQ(platform::SyncFolder(kFolderFd, StandInSync), c.error);
    EXPECT_EQ(syncedFds, std::vector<int>(c.answers.size(), kFolderFd));
  }
}

}  // namespace
