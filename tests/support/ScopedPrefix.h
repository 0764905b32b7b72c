#pragma once
// Points ZAREL_PREFIX at a folder for its lifetime and restores the previous value afterwards.

#include <filesystem>

#include "tests/support/ScopedEnvironment.h"

class ScopedPrefix {
 public:
  explicit ScopedPrefix(const std::filesystem::path& folder) {
    environment_.Set("ZAREL_PREFIX", folder.string());
  }

 private:
  ScopedEnvironment environment_;
};
