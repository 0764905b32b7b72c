#pragma once
// UTF-8 text (files, sysfs, exception messages) and UTF-16 strings.

#include <string>
#include <string_view>

namespace platform {

// Bytes that form no valid sequence (stray, truncated, overlong, encoded surrogates) become U+FFFD.
[[nodiscard]] std::u16string FromUtf8(std::string_view text);

// An unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string ToUtf8(std::u16string_view text);

}  // namespace platform
