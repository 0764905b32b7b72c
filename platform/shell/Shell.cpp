/*
 * Returns the installed shell if there is one, else a single XdgOpenShell created on first use.
 */
#include "platform/shell/Shell.h"

#include "platform/shell/XdgOpenShell.h"

namespace platform {
namespace {
Shell* installedShell = nullptr;
}  // namespace

Shell& CurrentShell() {
  static XdgOpenShell systemShell;
  if (installedShell != nullptr) return *installedShell;
  return systemShell;
}

void SetShell(Shell* shell) { installedShell = shell; }

}  // namespace platform
