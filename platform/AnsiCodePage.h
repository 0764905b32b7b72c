#pragma once
// The system's ANSI code page, Windows-1252, between UTF-16 text and 8-bit strings.

#include <string>
#include <string_view>

namespace platform {

// Each character becomes its Windows-1252 byte; a character the code page lacks becomes "?".
[[nodiscard]] std::string ToAnsi(std::u16string_view text);

// Each byte becomes its Windows-1252 character; the five unassigned bytes keep their code.
[[nodiscard]] std::u16string FromAnsi(std::string_view bytes);

}  // namespace platform
