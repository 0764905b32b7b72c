#pragma once
// The instrument's command set: one command line in, one answer line out (without its carriage
// return). Choices where the instrument's own behaviour is unknown:
// - Bytes before the first "R" or "W" of a line (a line feed, say) are dropped; a line without
//   either letter is no command and gets no answer at all.
// - R302 takes its index right-aligned with blanks in exactly five characters, R303 as exactly
//   five digits; any other argument is an unknown command.
// - An index past the end of its list answers the list-end line kListEndLine.
// - W908, W3071, W303<entry> and W304615042 answer kAcknowledge; W304 with any other code clears
//   nothing and answers kUnknownCommand, as does every command not in the set.
// - W304615042 clears the records and the customer entries; W303 appends its argument, exactly as
//   received, to the customer entries.

#include <optional>
#include <string>
#include <string_view>

#include "tools/sim/InstrumentMemory.h"

namespace sim {

inline constexpr std::string_view kListEndLine = "\\END";
inline constexpr std::string_view kAcknowledge = "OK";
inline constexpr std::string_view kUnknownCommand = "?";
inline constexpr std::string_view kClearCode = "615042";

// The command in a received line (without its carriage return), or nothing for a line that
// holds no command letter.
[[nodiscard]] std::optional<std::string_view> CommandOfLine(std::string_view line);

// Answers one command and applies what it writes to the memory.
[[nodiscard]] std::string AnswerCommand(InstrumentMemory& memory, std::string_view command);

}  // namespace sim
