#include "common/DialogHost.h"

#include "common/QtDialogHost.h"

namespace {
DialogHost* installedHost = nullptr;
}  // namespace

DialogHost& CurrentDialogHost() {
  static QtDialogHost qtHost;
  return installedHost != nullptr ? *installedHost : qtHost;
}

void SetDialogHost(DialogHost* host) { installedHost = host; }
