/*
 * Maps COM port numbers to serial device paths and back: each stem in kRanges covers 32
 * consecutive COM numbers, so COM1 to COM32 are ttyS0 to ttyS31, COM33 on are ttyUSB and COM65 on
 * ttyACM.
 */
#include "platform/comm/ComPortNames.h"

#include <array>
#include <charconv>
#include <string>

#include "platform/Prefix.h"

namespace platform {
namespace {

struct TtyRange {
  std::string_view stem;
  int firstComPort;
};

constexpr int kPortsPerRange = 32;
constexpr std::array<TtyRange, 3> kRanges = {
    {{"ttyS", 1}, {"ttyUSB", 33}, {"ttyACM", 65}}};

}  // namespace

std::optional<std::filesystem::path> DeviceOfComPort(int number) {
  if (auto prefix = PrefixFolder()) {
    auto entry = *prefix / "ports" / ("COM" + std::to_string(number));
    std::error_code ec;
    // Under a prefix, a ports/COMn entry wins when it exists or is a symlink, even a dangling one;
    // otherwise the fixed ranges apply.
    if (std::filesystem::is_symlink(entry, ec) || std::filesystem::exists(entry, ec)) return entry;
  }
  for (const auto& range : kRanges) {
    int index = number - range.firstComPort;
    if (index >= 0 && index < kPortsPerRange) {
      return std::filesystem::path("/dev") / (std::string(range.stem) + std::to_string(index));
    }
  }
  return std::nullopt;
}

std::optional<int> ComPortOfTty(std::string_view ttyName) {
  for (const auto& range : kRanges) {
    if (!ttyName.starts_with(range.stem)) continue;
    std::string_view digits = ttyName.substr(range.stem.size());
    int index = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The digits must be all of the rest of the name, so ttyUSB3x or a bare ttyS give nothing;
    // ttyACM2 gives 67.
    if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
        index >= 0 && index < kPortsPerRange) {
      return range.firstComPort + index;
    }
  }
  return std::nullopt;
}

}  // namespace platform
