#pragma once
// The desktop shell's "open": hands a document, folder or link to whatever the desktop
// associates with it. Tests install a fake shell in place of the system one.

#include <cstdint>
#include <string>

namespace platform {

class Shell {
 public:
  virtual ~Shell() = default;

  // target as the shell takes it: enclosed in double quotes, which the shell removes.
  // Result: above 32 when the shell took the target, 0 to 32 the code of a failure.
  [[nodiscard]] virtual int32_t Open(const std::u16string& target) = 0;
};

// The shell in use: the one last installed, or the system shell (xdg-open).
[[nodiscard]] Shell& CurrentShell();
// Installs a shell (nullptr: back to the system shell); the caller keeps ownership.
void SetShell(Shell* shell);

}  // namespace platform
