#pragma once
// Puts a file that was made whole under another name into place, never over a file that is there
// already, also on file systems without hard links (vfat, exfat, some network mounts).

#include <sys/stat.h>

#include <filesystem>

namespace platform {

// The system's calls, or stand-ins for them; each answers 0, or -1 with errno set.
struct PlacementCalls {
  int (*renameNoReplace)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*lstat)(const char* path, struct stat* status);
  int (*rename)(const char* from, const char* to);
};

// renameat2 with RENAME_NOREPLACE, link, unlink, lstat and rename.
[[nodiscard]] const PlacementCalls& SystemPlacementCalls();

// 0 once the file is at to and no longer at from, or the errno value of the failure: EEXIST
// where a file is at to. A rename that never replaces comes first; where the file system does not
// know it, a link and the removal of from; where it has no links either, a rename once no file is
// at to, which leaves a moment in which a file made there meanwhile would be replaced.
[[nodiscard]] int PlaceNewFile(const std::filesystem::path& from, const std::filesystem::path& to,
                               const PlacementCalls& calls = SystemPlacementCalls());

}  // namespace platform
