#pragma once
// Fills a (small) disk up to its last byte.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace testsupport {

// Writes the file filler until its file system takes no more; the errno value of the write that
// failed (ENOSPC when the disk is full).
[[nodiscard]] inline int FillDisk(const std::filesystem::path& filler) {
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  const std::string block(64 * 1024, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  const int error = errno;
  ::close(fd);
  return error;
}

}  // namespace testsupport
