#pragma once
// UTF-16 text in test output: printable ASCII as is, every other code unit as \uXXXX.

#include <string>
#include <string_view>

namespace testsupport {

inline std::string Escaped(std::u16string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char16_t ch : text) {
    if (ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
    } else {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(ch >> shift) & 0xF];
    }
  }
  return out;
}

}  // namespace testsupport
