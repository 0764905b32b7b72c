#pragma once
// The runtime's I/O error codes and their German messages, and how Linux errno values map to
// them. Text files, saved files and the printer output raise EInOutError through these.

#include <string>

#include "platform/RuntimeErrors.h"

namespace platform {

// Codes of the runtime, as its messages know them.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kDiskFull = 112;

// The German message of an I/O error code ("E/A-Fehler <code>" for codes without a text).
[[nodiscard]] std::string InOutErrorMessage(int code);

// The runtime's code for a Linux errno value; errno values without a closer match give
// kGeneralFailure, so that they never pose as one of the codes with a text.
[[nodiscard]] int InOutCodeOfErrno(int errnoValue);

// The exception of a runtime code.
[[nodiscard]] EInOutError InOutErrorOfCode(int code);

// The exception for a failure that the operating system reported with errnoValue.
[[nodiscard]] EInOutError InOutErrorOfErrno(int errnoValue);

}  // namespace platform
