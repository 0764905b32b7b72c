/*
 * Finds, opens and syncs the folder that holds a file; the descriptor from OpenFolder is what
 * SyncFolder takes.
 */
#include "platform/file/FolderSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : ".";
}

int OpenFolder(const std::filesystem::path& folder) {
  return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int SyncFolder(int folderFd, SyncCall sync) {
  int error;
  // A sync cut short by a signal is retried until it ends some other way.
  do {
    error = sync(folderFd) == 0 ? 0 : errno;
  } while (error == EINTR);
  return error == EINVAL ? 0 : error;
}

int SyncFolder(int folderFd) { return SyncFolder(folderFd, ::fsync); }

}  // namespace platform
