#pragma once
// Puts a folder's entries (a file renamed into it, say) on the disk.

#include <filesystem>

namespace platform {

// The folder that holds file: "." for a bare name.
[[nodiscard]] std::filesystem::path FolderOf(const std::filesystem::path& file);

// The folder opened for SyncFolder: its descriptor, or -1 with errno set.
[[nodiscard]] int OpenFolder(const std::filesystem::path& folder);

// The system's sync call, or a stand-in for it.
using SyncCall = int (*)(int fd);

// 0 once the folder's entries are on the disk, or the errno value of the failure. A file system
// that has no sync for folders (some network and FUSE mounts) answers EINVAL: it has nothing to
// sync, as SQLite and PostgreSQL take it too.
[[nodiscard]] int SyncFolder(int folderFd, SyncCall sync);
[[nodiscard]] int SyncFolder(int folderFd);

}  // namespace platform
