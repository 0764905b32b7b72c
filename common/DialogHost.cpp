/*
 * Keeps the installed host and otherwise hands out one Qt host, created on first use.
 */
#include "common/DialogHost.h"

#include "common/QtDialogHost.h"

namespace {
DialogHost* installedHost = nullptr;
}  // namespace

DialogHost& CurrentDialogHost() {
  static QtDialogHost qtHost;
  if (installedHost != nullptr) return *installedHost;
  return qtHost;
}

void SetDialogHost(DialogHost* host) { installedHost = host; }
