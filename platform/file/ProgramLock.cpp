#include "platform/file/ProgramLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

ProgramLock::ProgramLock(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    fd_ = fd;
    return;
  }
  heldByAnother_ = errno == EWOULDBLOCK;
  ::close(fd);
}

ProgramLock::~ProgramLock() {
  if (fd_ >= 0) ::close(fd_);
}

ProgramLock::ProgramLock(ProgramLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), heldByAnother_(other.heldByAnother_) {}

}  // namespace platform
