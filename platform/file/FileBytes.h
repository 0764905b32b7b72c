#pragma once
// Writing a whole file at once, as the runtime's file streams do: the file is created anew
// (an existing one is replaced without a question) and every failure raises EInOutError.

#include <filesystem>
#include <string_view>

namespace platform {

// Creates or empties the file and writes bytes to it; throws EInOutError on any failure.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// Writes all bytes to the open file descriptor: 0 when done, the errno value of the failure
// otherwise.
[[nodiscard]] int WriteAll(int fd, std::string_view bytes);

}  // namespace platform
