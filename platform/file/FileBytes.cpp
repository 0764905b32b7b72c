#include "platform/file/FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/InOutErrors.h"

namespace platform {

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    // The file itself would be created: a missing piece can only be a folder of its path.
    if (errno == ENOENT) throw EInOutError(kPathNotFound, InOutErrorMessage(kPathNotFound));
    throw InOutErrorOfErrno(errno);
  }
  if (const int error = WriteAll(fd, bytes); error != 0) {
    ::close(fd);
    throw InOutErrorOfErrno(error);
  }
  if (::close(fd) != 0) throw InOutErrorOfErrno(errno);
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace platform
