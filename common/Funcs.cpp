#include "common/Funcs.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/AnsiCodePage.h"

namespace {

constexpr int32_t kMaxWidth = 255;
constexpr char16_t kBlank = u' ';
// Magnitude of the most negative 32-bit value; any larger magnitude is out of range.
constexpr uint64_t kMaxMagnitude = 2147483648u;
constexpr std::size_t kMaxHexDigits = 8;

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

bool IsHexDigit(char16_t ch) { return IsDigit(ch) || (ch >= u'A' && ch <= u'F'); }

int HexDigitValue(char16_t ch) { return IsDigit(ch) ? ch - u'0' : ch - u'A' + 10; }

// "$" and the hexadecimal digits behind it; 0 when there are none or they need more than 32 bits.
int32_t ReadHexadecimal(std::u16string text) {
  text = UpperCaseUmlaut(std::move(text));
  std::size_t pos = 1;
  while (pos < text.size() && IsHexDigit(text[pos])) ++pos;
  const std::u16string_view run = std::u16string_view(text).substr(1, pos - 1);
  if (run.empty()) return 0;
  const std::size_t firstSignificant = std::min(run.find_first_not_of(u'0'), run.size());
  if (run.size() - firstSignificant > kMaxHexDigits) return 0;
  uint32_t bits = 0;
  for (const char16_t ch : run.substr(firstSignificant)) {
    bits = (bits << 4) | static_cast<uint32_t>(HexDigitValue(ch));
  }
  return static_cast<int32_t>(bits);  // the 32 bits read as a signed number
}

// A "-" or digit at the front, then the digits directly behind it; 0 when out of range.
int32_t ReadDecimal(std::u16string_view text) {
  const bool negative = text.front() == u'-';
  uint64_t magnitude = 0;
  std::size_t digits = 0;
  for (std::size_t pos = negative ? 1 : 0; pos < text.size() && IsDigit(text[pos]); ++pos) {
    ++digits;
    // Saturates just above the range, so that any number of digits is read without overflow.
    magnitude = std::min(magnitude * 10 + (text[pos] - u'0'), kMaxMagnitude + 1);
  }
  if (digits == 0) return 0;
  if (negative) {
    if (magnitude > kMaxMagnitude) return 0;
    return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
  }
  if (magnitude >= kMaxMagnitude) return 0;
  return static_cast<int32_t>(magnitude);
}

}  // namespace

std::u16string IntToStrWidth(int32_t value, int32_t width) {
  const std::string digits = std::to_string(value);
  std::u16string text(digits.begin(), digits.end());
  const auto targetLength = static_cast<std::size_t>(std::clamp(width, 0, kMaxWidth));
  if (text.size() < targetLength) text.insert(0, targetLength - text.size(), kBlank);
  return text;
}

std::string IntToStrZero(int32_t value, int32_t width) {
  std::string text = platform::ToAnsi(IntToStrWidth(value, width));
  std::replace(text.begin(), text.end(), ' ', '0');
  return text;
}

int32_t StrToIntLenient(std::u16string text) {
  const std::size_t dollar = text.find(u'$');
  if (dollar != std::u16string::npos) return ReadHexadecimal(text.substr(dollar));
  const std::size_t start = text.find_first_of(u"-0123456789");
  if (start == std::u16string::npos) return 0;
  return ReadDecimal(std::u16string_view(text).substr(start));
}

std::u16string UpperCaseUmlaut(std::u16string text) {
  for (char16_t& ch : text) {
    if (ch >= u'a' && ch <= u'z') {
      ch = static_cast<char16_t>(ch - u'a' + u'A');
    } else if (ch == u'ä') {
      ch = u'Ä';
    } else if (ch == u'ö') {
      ch = u'Ö';
    } else if (ch == u'ü') {
      ch = u'Ü';
    }
  }
  return text;
}

std::u16string TrimSpaces(std::u16string text) {
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::u16string::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlank);
  return text.substr(first, last - first + 1);
}
