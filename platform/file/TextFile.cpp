#include "platform/file/TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/InOutErrors.h"
#include "platform/file/FileBytes.h"
#include "platform/file/FolderSync.h"
#include "platform/file/HiddenFile.h"

namespace platform {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 16;
constexpr int kMaxLinks = 40;  // as many as the kernel follows

[[noreturn]] void FailWithErrno() { throw InOutErrorOfErrno(errno); }

// The advisory lock, taken without waiting: a file that another instance holds fails with 32.
void Lock(int fd, int operation) {
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) throw InOutErrorOfCode(kSharingViolation);
    FailWithErrno();
  }
}

// The file that path names once its symbolic links are followed.
std::filesystem::path ResolveLinks(std::filesystem::path path) {
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) throw InOutErrorOfErrno(error.value());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  throw InOutErrorOfErrno(ELOOP);
}

}  // namespace

std::string ReadFileBytes(const std::filesystem::path& path) {
  // Looked at before it is opened: opening a device may already act on it.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) FailWithErrno();
  if (!S_ISREG(info.st_mode)) throw ENotRegularFile();
  // Without waiting, should a pipe have taken the name meanwhile; checked again once open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) FailWithErrno();
  std::string bytes;
  try {
    if (::fstat(fd, &info) != 0) FailWithErrno();
    if (!S_ISREG(info.st_mode)) throw ENotRegularFile();
    Lock(fd, LOCK_SH);
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
    for (;;) {
      const std::size_t used = bytes.size();
      bytes.resize(used + kChunkSize);
      const ssize_t got = ::read(fd, bytes.data() + used, kChunkSize);
      const int error = errno;
      bytes.resize(used + static_cast<std::size_t>(got > 0 ? got : 0));
      if (got == 0) break;
      if (got < 0 && error != EINTR) throw InOutErrorOfErrno(error);
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return bytes;
}

ReplacingFile::ReplacingFile(const std::filesystem::path& path) : target_(ResolveLinks(path)) {
  // Opening the old file for writing checks that it may be written, as replacing it in place
  // would; it stays open under the lock until the end.
  targetFd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (targetFd_ < 0 && errno != ENOENT) FailWithErrno();
  try {
    if (targetFd_ < 0) {
      CreateBeside(nullptr);
      return;
    }
    Lock(targetFd_, LOCK_EX);
    struct stat old {};
    if (::fstat(targetFd_, &old) != 0) FailWithErrno();
    if (S_ISREG(old.st_mode)) {
      CreateBeside(&old);
      return;
    }
    // A device or a pipe: written directly, and waited for as a file would be.
    const int flags = ::fcntl(targetFd_, F_GETFL);
    if (flags < 0 || ::fcntl(targetFd_, F_SETFL, flags & ~O_NONBLOCK) != 0) FailWithErrno();
    writeFd_ = targetFd_;
  } catch (...) {
    Discard();
    throw;
  }
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::CreateBeside(const struct stat* old) {
  HiddenFile beside = CreateHiddenFile(FolderOf(target_));
  if (beside.fd < 0) {
    // The file itself would be created: a missing piece can only be a folder of its path.
    if (errno == ENOENT) throw InOutErrorOfCode(kPathNotFound);
    FailWithErrno();
  }
  writeFd_ = beside.fd;
  beside_ = std::move(beside.path);
  if (old == nullptr) return;
  // Only root may give a file away; anyone else keeps the file as their own. The owner goes
  // first, as changing it may clear set-id bits.
  static_cast<void>(::fchown(writeFd_, old->st_uid, old->st_gid));
  if (::fchmod(writeFd_, old->st_mode & 07777) != 0) FailWithErrno();
}

void ReplacingFile::Write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kChunkSize) Flush();
}

void ReplacingFile::Flush() {
  if (const int error = WriteAll(writeFd_, buffer_); error != 0) throw InOutErrorOfErrno(error);
  buffer_.clear();
}

void ReplacingFile::Commit() {
  Flush();
  if (!beside_.empty() && ::fsync(writeFd_) != 0) FailWithErrno();
  // Closing reports the last errors of some file systems (network, quotas).
  const int fd = std::exchange(writeFd_, -1);
  if (fd == targetFd_) targetFd_ = -1;
  if (::close(fd) != 0) FailWithErrno();
  if (!beside_.empty()) {
    // The renamed entry lives in the folder, which a power cut could otherwise take back to the
    // old file: the folder goes to the disk too before the save counts as done. A failed sync
    // leaves the new file in place, but reported as not saved.
    const int folderFd = OpenFolder(FolderOf(target_));
    if (folderFd < 0) FailWithErrno();
    const bool renamed = ::rename(beside_.c_str(), target_.c_str()) == 0;
    const int error = !renamed ? errno : SyncFolder(folderFd);
    ::close(folderFd);
    if (renamed) beside_.clear();
    if (error != 0) throw InOutErrorOfErrno(error);
  }
  Discard();
}

void ReplacingFile::Discard() noexcept {
  if (writeFd_ >= 0 && writeFd_ != targetFd_) ::close(writeFd_);
  if (!beside_.empty()) ::unlink(beside_.c_str());
  if (targetFd_ >= 0) ::close(targetFd_);
  writeFd_ = -1;
  targetFd_ = -1;
  beside_.clear();
}

}  // namespace platform
