/*
 * Builds little-endian registry values, reads strings back out of them, and puts key paths into
 * the folded, backslash-joined form the key tables use. NormalizeKeyPath folds each segment and
 * passes it to JoinKeyPaths, which skips empty parts and so drops doubled separators. KeyExists
 * relies on that form.
 */
#include "platform/registry/RegistryKeys.h"

namespace platform::registry {
namespace {

constexpr char16_t kSeparator = u'\\';
constexpr char16_t kLatin1Multiply = 0xF7;  // the one non-letter among the Latin-1 lower case

char16_t FoldChar(char16_t ch) {
  if (ch >= u'a' && ch <= u'z') return ch - (u'a' - u'A');
  // Latin-1 small letters lie 0x20 above their capitals. 0xFF is outside the range and stays as it
  // is.
  if (ch >= 0xE0 && ch <= 0xFE && ch != kLatin1Multiply) return ch - 0x20;
  return ch;
}

}  // namespace

RegistryValue StringValue(std::u16string_view text) {
  RegistryValue value{kRegSz, {}};
  for (char16_t ch : text) {
    value.data.push_back(static_cast<std::uint8_t>(ch & 0xFF));
    // Low byte first: 0x0041 gives the bytes 41 00. No terminator is added.
    value.data.push_back(static_cast<std::uint8_t>(ch >> 8));
  }
  return value;
}

RegistryValue DwordValue(std::uint32_t number) {
  RegistryValue value{kRegDword, {}};
  for (int shift = 0; shift < 32; shift += 8) {
    value.data.push_back(static_cast<std::uint8_t>(number >> shift));
  }
  return value;
}

std::u16string TextOfStringValue(const RegistryValue& value) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < value.data.size(); i += 2) {
    const auto ch = static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8));
    if (ch == 0) break;
    text += ch;
  }
  return text;
}

std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& ch : folded) ch = FoldChar(ch);
  return folded;
}

std::u16string NormalizeKeyPath(std::u16string_view path) {
  std::u16string normalized;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find(kSeparator, pos);
    if (end == std::u16string_view::npos) end = path.size();
    normalized = JoinKeyPaths(normalized, FoldCase(path.substr(pos, end - pos)));
    pos = end + 1;
  }
  return normalized;
}

std::u16string JoinKeyPaths(std::u16string_view parent, std::u16string_view child) {
  if (parent.empty()) return std::u16string(child);
  if (child.empty()) return std::u16string(parent);
  std::u16string joined(parent);
  joined += kSeparator;
  joined += child;
  return joined;
}

bool KeyExists(const KeyTable& table, const std::u16string& path) {
  // Every key that starts with the path sorts from lower_bound on, in one run; "A\B1" may
  // come before "A\B\C", so the run is searched for a key below the path.
  for (auto it = table.lower_bound(path); it != table.end() && it->first.starts_with(path); ++it) {
    // The stored key must end here or continue with a separator, so "A\B1" does not count for
    // "A\B".
    if (it->first.size() == path.size() || it->first[path.size()] == kSeparator) return true;
  }
  return false;
}

}  // namespace platform::registry
