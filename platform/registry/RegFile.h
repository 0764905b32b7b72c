#pragma once
// The registry file: text in the style of a registry export, UTF-8 (a byte order mark is
// allowed).
//
//   ; comment
//   [HKEY_LOCAL_MACHINE\SYSTEM\...\Device Parameters]
//   "PortName"="COM7"          string; \" and \\ are the escapes
//   @="default value"          the key's unnamed value
//   "Number"=dword:00000007    one to eight hex digits
//   "Blob"=hex:01,02,03        binary; hex(n): gives type n (hex(4): is an empty dword)
//
// A line ending with a backslash continues on the next one. A line that fits none of these
// forms is ignored and the lines around it still count; values under a malformed key line or
// before the first key line belong to no key. A key given twice is one key; of a value given
// twice the later one holds. The header line of a registry export is allowed.

#include <filesystem>
#include <string_view>

#include "platform/registry/RegistryKeys.h"

namespace platform::registry {

[[nodiscard]] KeyTable ParseRegText(std::u16string_view text);

// The keys of the file; none when it is missing or unreadable.
[[nodiscard]] KeyTable ReadRegFile(const std::filesystem::path& file);

}  // namespace platform::registry
