#pragma once
// A shell for tests: records every target handed to it and answers with a scripted code, or
// throws when told to.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/shell/Shell.h"

namespace testsupport {

class RecordingShell final : public platform::Shell {
 public:
  int32_t Open(const std::u16string& target) override {
    targets.push_back(target);
    if (throws) throw std::runtime_error("shell failed");
    return code;
  }

  int32_t code = 42;
  bool throws = false;
  std::vector<std::u16string> targets;
};

// Installs a shell for the guard's lifetime, then goes back to the system shell.
class ScopedShell {
 public:
  explicit ScopedShell(platform::Shell& shell) { platform::SetShell(&shell); }
  ~ScopedShell() { platform::SetShell(nullptr); }
  ScopedShell(const ScopedShell&) = delete;
  ScopedShell& operator=(const ScopedShell&) = delete;
};

}  // namespace testsupport
