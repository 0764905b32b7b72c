/*
 * Turns one answer into the bytes sent for a command, cut short at halfLineAt, otherwise framed by
 * a carriage return and the optional extras.
 */
#include "tools/sim/FaultPlan.h"

namespace sim {

std::string FramedAnswer(const FaultPlan& faults, std::size_t command, std::string_view answer) {
  // Rounds up: a five-byte answer sends its first three bytes and no carriage return.
  if (faults.halfLineAt == command) return std::string(answer.substr(0, (answer.size() + 1) / 2));
  std::string bytes(answer);
  bytes += '\r';
  if (faults.lineFeedAfterEveryCr) bytes += '\n';
  if (faults.extraAfter && faults.extraAfter->command == command) bytes += faults.extraAfter->bytes;
  return bytes;
}

}  // namespace sim
