#pragma once
// A plain POSIX client of the stand-in's port for tests: raw termios, non-blocking reads with
// poll and generous time-outs. Bytes read past a carriage return are kept for the next read.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sim_test {

inline constexpr std::chrono::milliseconds kGenerousWait{5000};

class PtyClient {
 public:
  explicit PtyClient(std::string path);  // opens at once; throws std::system_error
  ~PtyClient();
  PtyClient(const PtyClient&) = delete;
  PtyClient& operator=(const PtyClient&) = delete;

  void Open();
  void Close();

  // TIOCEXCL, as the comm layer does; a real port loses it on its last close.
  void SetExclusive();
  void Send(std::string_view bytes);
  // The answer line without its carriage return; nothing when no complete line came in time.
  [[nodiscard]] std::optional<std::string> Exchange(std::string_view command);
  [[nodiscard]] std::optional<std::string> ReadLine(
      std::chrono::milliseconds timeout = kGenerousWait);
  // Waits, reading nothing, until at least `count` bytes wait in the port's queue.
  void WaitUntilQueued(std::size_t count, std::chrono::milliseconds timeout = kGenerousWait);
  // Exactly `count` bytes, or nothing when they did not come in time.
  [[nodiscard]] std::optional<std::string> ReadBytes(
      std::size_t count, std::chrono::milliseconds timeout = kGenerousWait);

 private:
  // Reads what comes within the time left; false when nothing came.
  bool Fill(std::chrono::steady_clock::time_point deadline);

  std::string path_;
  int fd_ = -1;
  std::string pending_;
};

}  // namespace sim_test
