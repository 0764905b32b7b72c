#pragma once
// One program at a time on a file: an advisory lock (flock) that a program takes on the file and
// holds until the object goes. The kernel drops it with the program's descriptor, so a program
// that crashed or was killed holds nothing. The file is opened read-only, so that a file or
// folder that cannot be written can still be locked, and its descriptor is not inherited by the
// programs that this one starts. SQLite's own locks (fcntl) do not meet this one. The lock is on
// the file that the name gives once it is held, also when another file was renamed into the
// name's place meanwhile.

#include <filesystem>

namespace platform {

class ProgramLock {
 public:
  // Takes the lock without waiting.
  explicit ProgramLock(const std::filesystem::path& file);
  ~ProgramLock();
  ProgramLock(ProgramLock&& other) noexcept;
  ProgramLock& operator=(ProgramLock&&) = delete;
  ProgramLock(const ProgramLock&) = delete;
  ProgramLock& operator=(const ProgramLock&) = delete;

  // This program holds the lock.
  [[nodiscard]] bool Held() const { return fd_ >= 0; }
  // Another program holds it, so this one does not. A file that cannot be opened (missing,
  // unreadable) is locked by neither: there is nothing to protect.
  [[nodiscard]] bool HeldByAnotherProgram() const { return heldByAnother_; }
  // This program holds the lock of the file that the name gives now: false when another file
  // has taken the name's place since the lock was taken.
  [[nodiscard]] bool Locks(const std::filesystem::path& file) const;

 private:
  int fd_ = -1;
  bool heldByAnother_ = false;
};

}  // namespace platform
