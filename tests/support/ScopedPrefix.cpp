/*
 * Points ZAREL_PREFIX at a folder while the object lives, then restores the earlier value or
 * unsets it if none existed.
 */
#include "tests/support/ScopedPrefix.h"

#include <cstdlib>

ScopedPrefix::ScopedPrefix(const std::filesystem::path& folder) {
  if (const char* previous = std::getenv("ZAREL_PREFIX")) previous_ = previous;
  setenv("ZAREL_PREFIX", folder.c_str(), 1);
}

ScopedPrefix::~ScopedPrefix() {
  if (previous_) {
    setenv("ZAREL_PREFIX", previous_->c_str(), 1);
  } else {
    unsetenv("ZAREL_PREFIX");
  }
}
