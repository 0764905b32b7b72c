#pragma once
// Faults the stand-in instrument shows on demand. Commands are numbered from 1 in the order they
// arrive since the stand-in started: command n is entry n of its command log.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct ExtraBytes {
  std::size_t command = 0;  // sent right after the answer (and its line feed) to this command
  std::string bytes;
};

// Longer than a client waits for an answer (one second).
inline constexpr std::chrono::milliseconds kDefaultLateAnswerDelay(1500);

struct LateAnswer {
  std::size_t command = 0;  // answered only `delay` after it came
  std::chrono::milliseconds delay = kDefaultLateAnswerDelay;
};

struct FaultPlan {
  // From this command on the instrument is dead: commands are logged but neither carried out
  // nor answered.
  std::optional<std::size_t> silentFrom = std::nullopt;
  // This command is carried out, but only the first half of its answer (rounded up) is sent,
  // without the carriage return; later commands are answered again.
  std::optional<std::size_t> halfLineAt = std::nullopt;
  // At this command the device goes away as an unplugged USB adapter does: the command is logged
  // but neither carried out nor answered, the port hangs up, and its device is gone for good, so
  // that it cannot be opened again.
  std::optional<std::size_t> hangUpAt = std::nullopt;
  // From this command on the instrument babbles: each command is logged but neither carried out
  // nor answered; bytes without end and without a carriage return go out instead, until the
  // client closes the port.
  std::optional<std::size_t> babbleFrom = std::nullopt;
  bool lineFeedAfterEveryCr = false;
  std::optional<ExtraBytes> extraAfter = std::nullopt;
  // Every byte takes as long as on a 9600 baud line: the command's bytes (with their carriage
  // return) before the answer begins, then each byte of the answer.
  bool pacedAt9600 = false;
  // This command is answered late, after the client has given up on it; commands that come
  // meanwhile wait for it. With this fault the port keeps what the client has not read when it
  // closes or opens the port, as a bare pseudo-terminal does (a real port's driver may drop it),
  // so the late answer stays on the line for the client's next opening.
  std::optional<LateAnswer> lateAnswer = std::nullopt;
};

// The bytes that go on the line for command number `command` whose answer line is `answer`.
[[nodiscard]] std::string FramedAnswer(const FaultPlan& faults, std::size_t command,
                                       std::string_view answer);

}  // namespace sim
