#pragma once
// The system shell: starts `xdg-open` (found on PATH) with the target, detached in a session
// of its own, and never waits for it.
//
// Result codes:
//   kXdgOpenStarted (42)  xdg-open runs; what it then opens (or fails to) is its own affair.
//   8                     no process could be made for lack of memory or process slots.
//   31                    xdg-open is not installed or cannot be run (missing, not executable,
//                         any other start failure): no program is associated with the target.

#include "platform/shell/Shell.h"

namespace platform {

inline constexpr int32_t kXdgOpenStarted = 42;
inline constexpr int32_t kShellOutOfMemory = 8;
inline constexpr int32_t kShellNoAssociation = 31;

class XdgOpenShell final : public Shell {
 public:
  [[nodiscard]] int32_t Open(const std::u16string& target) override;
};

}  // namespace platform
