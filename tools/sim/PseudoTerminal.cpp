/*
 * Opens a POSIX pseudo-terminal pair and turns inotify open and close events on the slave's node
 * into input-queue flushes. The constructor opens and unlocks the master, then opens and
 * configures the slave itself and makes the master non-blocking. Only after that does it start
 * watching, and on any failure it closes everything. TakeClientEvents drains the watch descriptor,
 * clears an exclusive flag and decides whether to flush. CloseAll and HangUp close their
 * descriptors and set each to -1, so a second call does nothing.
 */
#include "tools/sim/PseudoTerminal.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace sim {
namespace {

[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
  try {
    // O_NOCTTY keeps the terminal from becoming our controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) ThrowErrno("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) ThrowErrno("unlockpt");
    char path[128];
    if (ptsname_r(master_, path, sizeof path) != 0) ThrowErrno("ptsname");
    slavePath_ = path;
    slave_ = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) ThrowErrno("open slave");
    termios tio{};
    if (tcgetattr(slave_, &tio) != 0) ThrowErrno("tcgetattr");
    cfmakeraw(&tio);
    // With VMIN 1 and VTIME 0, a read on the slave waits until at least one byte has come.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    cfsetspeed(&tio, B9600);
    if (tcsetattr(slave_, TCSANOW, &tio) != 0) ThrowErrno("tcsetattr");
    if (fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) ThrowErrno("fcntl");
    // Watched only after our own opening, so that it does not count as a client's.
    events_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Without inotify, or when the watch cannot be added, events_ stays -1 and openings and
    // closings go unreported.
    if (events_ >= 0 && inotify_add_watch(events_, path, IN_OPEN | IN_CLOSE) < 0) {
      close(events_);
      events_ = -1;
    }
  } catch (...) {
    // Descriptors not yet opened are still -1 and are skipped.
    CloseAll();
    throw;
  }
}

PseudoTerminal::~PseudoTerminal() { CloseAll(); }

void PseudoTerminal::CloseAll() {
  for (int* fd : {&events_, &slave_, &master_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void PseudoTerminal::HangUp() {
  for (int* fd : {&events_, &master_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

bool PseudoTerminal::TakeClientEvents() {
  if (events_ < 0) return false;
  bool any = false;
  bool closedLast = false;  // an opening after a closing belongs to a client that is still there
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(events_, buffer, sizeof buffer);
    // The descriptor is non-blocking, so once it is drained the read fails and the loop ends.
    if (n <= 0) break;
    for (ssize_t offset = 0; offset < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      if (event->mask & (IN_OPEN | IN_CLOSE)) {
        any = true;
        closedLast = (event->mask & IN_CLOSE) != 0;
      }
      // Each event is a fixed header followed by len bytes of name, so the next one starts after
      // both.
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  // Only when the last event was a closing, since an opening after it belongs to a client that may
  // hold the flag on purpose.
  if (closedLast) ioctl(slave_, TIOCNXCL);
  // With keepUnreadBytes_ the events are still consumed, but the queue stays and false is
  // returned.
  if (!any || keepUnreadBytes_) return false;
  tcflush(slave_, TCIFLUSH);
  return true;
}

}  // namespace sim
