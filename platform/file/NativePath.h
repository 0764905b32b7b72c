#pragma once
// File names of the program (UTF-16) as Linux paths, in the locale's file-name encoding.

#include <filesystem>
#include <string_view>

namespace platform {

// The path of name up to a null character within it, as the system calls read it.
[[nodiscard]] std::filesystem::path NativePath(std::u16string_view name);

}  // namespace platform
