#pragma once
// The runtime's exceptions with the runtime's own German messages. what() is UTF-8.

#include <stdexcept>
#include <string>

namespace platform {

// A value that does not fit its target.
class ERangeError : public std::runtime_error {
 public:
  ERangeError() : std::runtime_error("Fehler bei Bereichsprüfung") {}
};

// An integer operation that overflowed.
class EIntOverflow : public std::runtime_error {
 public:
  EIntOverflow() : std::runtime_error("Integerüberlauf") {}
};

// A failed operation of a text file or of the printer output; the message follows the
// operating system's error code.
class EInOutError : public std::runtime_error {
 public:
  EInOutError(int errorCode, const std::string& message)
      : std::runtime_error(message), ErrorCode(errorCode) {}
  int ErrorCode;
};

// Ends an event handler without a box of its own: whoever threw it has told the user already.
class EAbort : public std::runtime_error {
 public:
  EAbort() : std::runtime_error("Operation abgebrochen") {}
};

}  // namespace platform
