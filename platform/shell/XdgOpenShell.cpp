#include "platform/shell/XdgOpenShell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <optional>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// xdg-open's own exit codes.
constexpr int kXdgOpenSuccess = 0;
constexpr int kXdgOpenFileNotFound = 2;
constexpr int kXdgOpenToolNotFound = 3;
constexpr std::chrono::milliseconds kPollInterval(20);

// The target without the double quotes around it (also a lone opening one, as the
// shell's buffer may cut the closing one off), as the file name or link xdg-open takes.
// A name beginning with "-" gets "./" in front, so that xdg-open cannot read it as an option.
QByteArray ArgumentOfTarget(const std::u16string& target) {
  std::u16string_view unquoted = target;
  if (unquoted.starts_with(u'"')) unquoted.remove_prefix(1);
  if (unquoted.ends_with(u'"')) unquoted.remove_suffix(1);
  QByteArray argument = QFile::encodeName(
      QString::fromUtf16(unquoted.data(), static_cast<qsizetype>(unquoted.size())));
  if (argument.startsWith('-')) argument.prepend("./");
  return argument;
}

// Collects the child's exit status in the background, so that it leaves no zombie and the
// caller never waits for it.
void ReapInBackground(pid_t pid) {
  std::thread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// The exit status of the child once it has ended within wait; the event loop runs meanwhile.
std::optional<int> WaitForEnd(pid_t pid, std::chrono::milliseconds wait) {
  std::optional<int> status;
  QEventLoop loop;
  const QDeadlineTimer deadline(wait);
  const auto check = [&] {
    int childStatus = 0;
    if (::waitpid(pid, &childStatus, WNOHANG) == pid) status = childStatus;
    if (status || deadline.hasExpired()) loop.quit();
  };
  QTimer poll;
  poll.setInterval(kPollInterval);
  QObject::connect(&poll, &QTimer::timeout, &loop, check);
  check();
  if (!status && !deadline.hasExpired()) {
    poll.start();
    loop.exec();
  }
  return status;
}

// xdg-open's exit codes as the shell's result codes.
int32_t ShellCodeOfExit(int status) {
  if (!WIFEXITED(status)) return kShellFailed;
  switch (WEXITSTATUS(status)) {
    case kXdgOpenSuccess:
      return kXdgOpenStarted;
    case kXdgOpenFileNotFound:
      return kShellFileNotFound;
    case kXdgOpenToolNotFound:
      return kShellNoAssociation;
    default:
      return kShellFailed;
  }
}

}  // namespace

int32_t XdgOpenShell::Open(const std::u16string& target) {
  QByteArray program("xdg-open");
  QByteArray argument = ArgumentOfTarget(target);
  char* argv[] = {program.data(), argument.data(), nullptr};

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, program.constData(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);

  if (error == ENOMEM || error == EAGAIN) return kShellOutOfMemory;
  if (error != 0) return kShellNoAssociation;
  if (const std::optional<int> status = WaitForEnd(pid, wait_)) return ShellCodeOfExit(*status);
  ReapInBackground(pid);
  return kXdgOpenStarted;
}

}  // namespace platform
