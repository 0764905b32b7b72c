#pragma once
// Points ZAREL_PREFIX at a folder for its lifetime and restores the previous value afterwards.

#include <filesystem>
#include <optional>
#include <string>

class ScopedPrefix {
 public:
  explicit ScopedPrefix(const std::filesystem::path& folder);
  ~ScopedPrefix();
  ScopedPrefix(const ScopedPrefix&) = delete;
  ScopedPrefix& operator=(const ScopedPrefix&) = delete;

 private:
  std::optional<std::string> previous_;
};
