/*
 * Opens a raw, non-blocking pseudo-terminal master and links its slave as COM<n> in the prefix.
 * WriteToMaster and ReadFromMaster poll the master with kPatience as their limit, and WaitUntil
 * retries its condition every millisecond until that same limit.
 */
#include "tests/support/PtyPort.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kRetryPause{1};

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("pseudo-terminal: " + what + " failed");
}

}  // namespace

PtyPort::PtyPort(int comPort) {
  // O_NOCTTY keeps the test process from taking the terminal as its controlling terminal.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) Fail("posix_openpt");
  char name[128];
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0)
    Fail("grantpt/unlockpt/ptsname");
  slavePath_ = name;
  // The master passes bytes through unchanged; the slave's settings are the code's business.
  termios tio{};
  if (tcgetattr(master_, &tio) != 0) Fail("tcgetattr");
  cfmakeraw(&tio);
  if (tcsetattr(master_, TCSANOW, &tio) != 0) Fail("tcsetattr");
  // A full or empty master now gives EAGAIN instead of blocking; the read and write loops wait for
  // it with poll.
  if (fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) Fail("fcntl");

  std::filesystem::create_directory(Prefix() / "ports");
  std::filesystem::create_symlink(slavePath_,
                                  Prefix() / "ports" / ("COM" + std::to_string(comPort)));
}

PtyPort::~PtyPort() { HangUp(); }

void PtyPort::HangUp() {
  if (master_ >= 0) close(master_);
  // Resetting to -1 lets the destructor run after an explicit HangUp without closing twice.
  master_ = -1;
}

bool PtyPort::WriteToMaster(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd pfd{master_, POLLOUT, 0};
      // Each stall may wait up to ten seconds; a timeout or poll error returns false with the rest
      // unsent.
      if (poll(&pfd, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) <= 0)
        return false;
    } else {
      return false;
    }
  }
  return true;
}

std::string PtyPort::ReadFromMaster(size_t count) {
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (received.size() < count) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pfd{master_, POLLIN, 0};
    // A poll timeout goes back to the loop head, where the spent deadline ends it.
    if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    // Asks for no more than is still missing: with count 5 and 3 received, at most 2 bytes.
    ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - received.size()));
    if (n > 0) {
      received.append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      break;
    }
  }
  return received;
}

bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Checks the condition about once per millisecond until the deadline.
    std::this_thread::sleep_for(kRetryPause);
  }
  return true;
}
