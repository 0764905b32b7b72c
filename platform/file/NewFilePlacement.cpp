#include "platform/file/NewFilePlacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

int RenameNoReplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// The answers of a file system that does not know the flag, or has no hard links (vfat: EPERM).
bool NoReplaceUnsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}
bool LinksUnsupported(int error) {
  return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

}  // namespace

const PlacementCalls& SystemPlacementCalls() {
  static constexpr PlacementCalls kCalls = {RenameNoReplace, ::link, ::unlink, ::lstat, ::rename};
  return kCalls;
}

int PlaceNewFile(const std::filesystem::path& from, const std::filesystem::path& to,
                 const PlacementCalls& calls) {
  if (calls.renameNoReplace(from.c_str(), to.c_str()) == 0) return 0;
  if (!NoReplaceUnsupported(errno)) return errno;
  if (calls.link(from.c_str(), to.c_str()) == 0) {
    // The file is in place; a name left at from only takes room.
    calls.unlink(from.c_str());
    return 0;
  }
  if (!LinksUnsupported(errno)) return errno;
  struct stat status {};
  if (calls.lstat(to.c_str(), &status) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return calls.rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace platform
