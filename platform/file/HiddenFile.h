#pragma once
// A new file under a hidden name of its own in a folder, where a file is made whole before it is
// renamed into place.

#include <filesystem>

namespace platform {

struct HiddenFile {
  int fd = -1;  // open for writing; -1 on failure, with errno set
  std::filesystem::path path;
};

// Creates the file with the permissions a new file gets (0666 less the umask). A short name, so
// that it fits wherever a file name fits.
[[nodiscard]] HiddenFile CreateHiddenFile(const std::filesystem::path& folder);

}  // namespace platform
