#pragma once
// The prefix folder: when ZAREL_PREFIX names a folder, the platform layers take their ports,
// registry file, documents folder and user settings from it instead of the real machine.

#include <filesystem>
#include <optional>

namespace platform {

// The folder named by ZAREL_PREFIX, or nothing when it is unset or empty.
[[nodiscard]] std::optional<std::filesystem::path> PrefixFolder();

}  // namespace platform
