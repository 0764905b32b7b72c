#pragma once
// The documents folder shared by all users of the machine.

#include <filesystem>

namespace platform {

// <prefix>/public when ZAREL_PREFIX is set; otherwise $XDG_DATA_HOME, or ~/.local/share when
// that is unset or not absolute. Empty when neither gives a folder (no HOME).
[[nodiscard]] std::filesystem::path PublicDocumentsFolder();

}  // namespace platform
