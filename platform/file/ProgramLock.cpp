#include "platform/file/ProgramLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

// Times a file that is replaced again and again is tried before it counts as not lockable.
constexpr int kAttempts = 10;

// The name still gives the file that fd has open.
bool NameGivesFile(const std::filesystem::path& file, int fd) {
  struct stat named {};
  struct stat open {};
  return ::stat(file.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

ProgramLock::ProgramLock(const std::filesystem::path& file) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    int result;
    do {
      result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      heldByAnother_ = errno == EWOULDBLOCK;
      ::close(fd);
      return;
    }
    // A file put in the name's place since it was opened (the set-up program renames a new
    // working database into place) is the one to lock: the old one is gone for every program.
    if (NameGivesFile(file, fd)) {
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
}

bool ProgramLock::Locks(const std::filesystem::path& file) const {
  return fd_ >= 0 && NameGivesFile(file, fd_);
}

ProgramLock::~ProgramLock() {
  if (fd_ >= 0) ::close(fd_);
}

ProgramLock::ProgramLock(ProgramLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), heldByAnother_(other.heldByAnother_) {}

}  // namespace platform
