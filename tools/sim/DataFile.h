#pragma once
// The stand-in's data file: a small text file that fills its memory. The format is described in
// tools/README.md.

#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/sim/InstrumentMemory.h"

namespace sim {

// A data file that cannot be read; the message names the file and, where there is one, the line.
class DataFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[nodiscard]] InstrumentMemory ParseDataFile(std::istream& in, std::string_view sourceName);
[[nodiscard]] InstrumentMemory LoadDataFile(const std::filesystem::path& path);

// Text with %XX escapes (two hex digits, any byte) and %% (a percent sign) as raw bytes.
// Throws std::invalid_argument for a "%" that starts neither.
[[nodiscard]] std::string DecodeEscapes(std::string_view text);
// The other way: bytes as text that DecodeEscapes turns back into them. Printable ASCII and the
// blank stand as they are, "%" as %%, every other byte as %XX (upper-case hex).
[[nodiscard]] std::string EncodeEscapes(std::string_view bytes);

}  // namespace sim
