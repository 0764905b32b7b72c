/*
 * Counts nested holds, so BusyChanged fires only when the count leaves or reaches zero.
 */
#include "app/CommandGuard.h"

CommandGuard::Hold::Hold(CommandGuard& guard) : guard_(guard) {
  if (guard_.holds_++ == 0) emit guard_.BusyChanged(true);
}

CommandGuard::Hold::~Hold() {
  if (--guard_.holds_ == 0) emit guard_.BusyChanged(false);
}
