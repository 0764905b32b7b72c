#pragma once
// COM port numbers and Linux serial devices: COM1-32 are /dev/ttyS0-31, COM33-64
// /dev/ttyUSB0-31, COM65-96 /dev/ttyACM0-31. An entry ports/COM<n> in the prefix folder (a
// symbolic link, usually) stands for COM n instead.

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The device of COM n, or nothing for a number outside every range without a ports/ entry.
[[nodiscard]] std::optional<std::filesystem::path> DeviceOfComPort(int number);

// The COM number of a tty by its name ("ttyUSB0" gives 33), or nothing when no range holds it.
[[nodiscard]] std::optional<int> ComPortOfTty(std::string_view ttyName);

}  // namespace platform
