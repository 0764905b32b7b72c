/*
 * Reads ZAREL_PREFIX on every call; an empty value counts as unset, so no prefix applies.
 */
#include "platform/Prefix.h"

#include <cstdlib>

namespace platform {

std::optional<std::filesystem::path> PrefixFolder() {
  const char* value = std::getenv("ZAREL_PREFIX");
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace platform
