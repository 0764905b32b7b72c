#include "platform/file/FolderSync.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

int SyncFolder(int folderFd, SyncCall sync) {
  int error;
  do {
    error = sync(folderFd) == 0 ? 0 : errno;
  } while (error == EINTR);
  return error == EINVAL ? 0 : error;
}

int SyncFolder(int folderFd) { return SyncFolder(folderFd, ::fsync); }

}  // namespace platform
