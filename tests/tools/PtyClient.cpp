/*
 * Acts as a test client on a terminal device. Open sets the line raw and non-blocking, Send writes
 * whole byte strings, and the read calls collect input into pending_ and take their result from
 * its front. Each read sets one deadline and calls Fill until enough bytes are buffered or the
 * deadline passes. Close drops both the descriptor and any unread bytes.
 */
#include "tests/tools/PtyClient.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace sim_test {

PtyClient::PtyClient(std::string path) : path_(std::move(path)) { Open(); }

PtyClient::~PtyClient() { Close(); }

void PtyClient::Open() {
  // Closing first lets Open serve as a reopen, and the old session's unread bytes are lost with
  // it.
  Close();
  fd_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), path_);
  termios tio{};
  tcgetattr(fd_, &tio);
  // Raw mode turns off echo and line-end translation, so a carriage return arrives as itself and
  // ReadLine can split on it.
  cfmakeraw(&tio);
  tcsetattr(fd_, TCSANOW, &tio);
}

void PtyClient::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  pending_.clear();
}

void PtyClient::SetExclusive() { ioctl(fd_, TIOCEXCL); }

void PtyClient::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    // A full queue on a non-blocking descriptor gives EAGAIN; it and EINTR are retried until every
    // byte is written.
    if (n < 0 && errno != EINTR && errno != EAGAIN) {
      throw std::system_error(errno, std::generic_category(), "write");
    }
    if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::optional<std::string> PtyClient::Exchange(std::string_view command) {
  Send(std::string(command) + "\r");
  return ReadLine();
}

std::optional<std::string> PtyClient::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::size_t end;
  while ((end = pending_.find('\r')) == std::string::npos) {
    if (!Fill(deadline)) return std::nullopt;
  }
  std::string line = pending_.substr(0, end);
  // The carriage return goes too, but a line feed after it stays buffered for the next read.
  pending_.erase(0, end + 1);
  return line;
}

std::optional<std::string> PtyClient::ReadBytes(std::size_t count,
                                                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pending_.size() < count) {
    if (!Fill(deadline)) return std::nullopt;
  }
  std::string bytes = pending_.substr(0, count);
  pending_.erase(0, count);
  return bytes;
}

void PtyClient::WaitUntilQueued(std::size_t count, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int queued = 0;
  // It also stops when ioctl fails, and the caller is not told whether the count was reached.
  while (ioctl(fd_, FIONREAD, &queued) == 0 && static_cast<std::size_t>(queued) < count &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool PtyClient::Fill(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    pollfd pfd{fd_, POLLIN, 0};
    // The extra millisecond stops a remainder under one millisecond from becoming a zero-time
    // poll. A time-out or a poll error goes back to the deadline check.
    if (poll(&pfd, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      pending_.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
  }
}

}  // namespace sim_test
