#pragma once
// A fresh folder below the system's temporary folder, removed with everything in it at the end.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// rwxr-xr-x: every user may enter the folder, or start the program, whatever the umask.
inline constexpr std::filesystem::perms kOpenToEveryUser =
    std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
    std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
    std::filesystem::perms::others_exec;

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

  // Writes a file below the folder, creating its parent folders.
  void WriteFile(const std::filesystem::path& relative, std::string_view content) const;

  // Every entry below the folder, relative to it.
  [[nodiscard]] std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};
