#pragma once
// Writing a whole file at once: the file is created anew (an existing one is replaced without a
// question, and kept as it was when the writing fails) and every failure raises EInOutError.

#include <filesystem>
#include <string_view>

namespace platform {

// Replaces the file by bytes (ReplacingFile); throws EInOutError on any failure.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace platform
