/*
 * Writes bytes straight to a descriptor opened in the constructor and records the errno of the
 * first failed write or close. After the first error every write returns -1 without touching the
 * file.
 */
#include "platform/file/CheckedFileDevice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/InOutErrors.h"
#include "platform/file/FileBytes.h"

namespace platform {

CheckedFileDevice::CheckedFileDevice(const std::filesystem::path& path) {
  // O_TRUNC empties an existing file; O_CLOEXEC keeps the descriptor out of child processes.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw InOutErrorOfErrno(errno);
  // Unbuffered makes each write reach writeData at once.
  QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

CheckedFileDevice::~CheckedFileDevice() { close(); }

void CheckedFileDevice::close() {
  // A close error is kept only when no write failed before, so the first error wins.
  if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  QIODevice::close();
}

// Reading is not supported; -1 reports an error.
qint64 CheckedFileDevice::readData(char* /*data*/, qint64 /*maxSize*/) { return -1; }

qint64 CheckedFileDevice::writeData(const char* data, qint64 size) {
  if (error_ != 0) return -1;
  error_ = WriteAll(fd_, std::string_view(data, static_cast<std::size_t>(size)));
  return error_ == 0 ? size : -1;
}

}  // namespace platform
