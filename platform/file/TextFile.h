#pragma once
// Text files as the CSV commands read and write them: a whole file read at once, and a file
// replaced only once its new content is complete. Another instance of the program that holds
// the file meanwhile is kept out by an advisory lock (shared to read, exclusive to write); such
// a file fails with the sharing violation (32). Every failure raises EInOutError with the
// operating system's error mapped to the runtime's code.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct stat;

namespace platform {

// A name to read that is no regular file (a pipe, a device, a folder): reading it could wait for
// a writer for good or never end. Nothing was read from it.
class ENotRegularFile : public std::runtime_error {
 public:
  ENotRegularFile() : std::runtime_error("not a regular file") {}
};

// The whole content of the file. A name that is no regular file raises ENotRegularFile.
[[nodiscard]] std::string ReadFileBytes(const std::filesystem::path& path);

// Writes a file anew. The new content goes into a hidden file beside the old one and takes the
// old one's place only in Commit, once it is complete and on the disk; until then, and after any
// failure, the old file stays as it was and the file beside is removed. The new file keeps the
// replaced file's permissions and owner, and a name that is a symbolic link replaces the file it
// points to. A name that is no regular file (a device, say) holds nothing to keep and is written
// directly.
class ReplacingFile {
 public:
  explicit ReplacingFile(const std::filesystem::path& path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  void Write(std::string_view bytes);
  // Puts the new content in place. Without it the file is left as it was.
  void Commit();

 private:
  void CreateBeside(const struct stat* old);
  void Flush();
  void Discard() noexcept;

  std::filesystem::path target_;  // the file to replace, its links resolved
  std::filesystem::path beside_;  // the new content until Commit; empty when written directly
  int targetFd_ = -1;             // the old file (or the device), held under the lock
  int writeFd_ = -1;              // where the bytes go
  std::string buffer_;
};

}  // namespace platform
