#include "platform/shell/Shell.h"

#include "platform/shell/XdgOpenShell.h"

namespace platform {
namespace {
Shell* installedShell = nullptr;
}  // namespace

Shell& CurrentShell() {
  static XdgOpenShell systemShell;
  return installedShell != nullptr ? *installedShell : systemShell;
}

void SetShell(Shell* shell) { installedShell = shell; }

}  // namespace platform
