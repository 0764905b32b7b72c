#pragma once
// The system shell: starts `xdg-open` (found on PATH) with the target, detached in a session
// of its own, and waits a short while in the event loop (the windows stay live) for it to end.
// xdg-open ends soon when it has handed the target on; one that still runs after the wait runs
// the viewer itself, which counts as success.
//
// Result codes:
//   kXdgOpenStarted (42)  xdg-open ended with 0, or still runs after the wait.
//   2                     xdg-open ended with 2: the file does not exist.
//   8                     no process could be made for lack of memory or process slots.
//   31                    xdg-open ended with 3 (no application for the target), or it is not
//                         installed or cannot be run (missing, not executable, any other start
//                         failure): no program is associated with the target.
//   32                    xdg-open ended otherwise: 4 (the viewer failed), 1 (wrong arguments),
//                         any other code or a signal. The shell's generic failure.

#include <chrono>

#include "platform/shell/Shell.h"

namespace platform {

inline constexpr int32_t kXdgOpenStarted = 42;
inline constexpr int32_t kShellFileNotFound = 2;
inline constexpr int32_t kShellOutOfMemory = 8;
inline constexpr int32_t kShellNoAssociation = 31;
inline constexpr int32_t kShellFailed = 32;
// How long Open waits for xdg-open to end.
inline constexpr std::chrono::milliseconds kXdgOpenWait(3000);

class XdgOpenShell final : public Shell {
 public:
  explicit XdgOpenShell(std::chrono::milliseconds wait = kXdgOpenWait) : wait_(wait) {}

  [[nodiscard]] int32_t Open(const std::u16string& target) override;

 private:
  std::chrono::milliseconds wait_;
};

}  // namespace platform
