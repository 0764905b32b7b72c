#pragma once
// The registry's keys as the sources deliver them: full paths (root name first, e.g.
// "HKEY_LOCAL_MACHINE\SYSTEM\...") in a folded form, each with its values stored as Windows
// stores them, a type code and raw bytes.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

inline constexpr std::u16string_view kLocalMachineName = u"HKEY_LOCAL_MACHINE";
inline constexpr std::u16string_view kCurrentUserName = u"HKEY_CURRENT_USER";

// Windows' value type codes for the types the program distinguishes; a source may hold others.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

struct RegistryValue {
  std::uint32_t type = kRegBinary;
  std::vector<std::uint8_t> data;  // strings: UTF-16LE without terminator; dwords: 4 bytes LE

  bool operator==(const RegistryValue&) const = default;
};

[[nodiscard]] RegistryValue StringValue(std::u16string_view text);
[[nodiscard]] RegistryValue DwordValue(std::uint32_t number);

// The characters of a string value up to its first null character.
[[nodiscard]] std::u16string TextOfStringValue(const RegistryValue& value);

// Value names, folded, to values.
using KeyValues = std::map<std::u16string, RegistryValue>;

// Folded full paths to their keys.
using KeyTable = std::map<std::u16string, KeyValues>;

// Upper case for ASCII and Latin-1 letters, which is all the key and value names here need.
[[nodiscard]] std::u16string FoldCase(std::u16string_view text);

// The path's segments joined by single backslashes, folded; leading, trailing and doubled
// backslashes dropped.
[[nodiscard]] std::u16string NormalizeKeyPath(std::u16string_view path);

// Joins two normalized paths; either may be empty.
[[nodiscard]] std::u16string JoinKeyPaths(std::u16string_view parent, std::u16string_view child);

// True when the table holds the key or a key below it (a key exists with its subkeys).
[[nodiscard]] bool KeyExists(const KeyTable& table, const std::u16string& path);

}  // namespace platform::registry
