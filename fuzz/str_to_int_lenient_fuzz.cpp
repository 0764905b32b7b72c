// StrToIntLenient against a plain reading of its rules: the decimal form is the first "-" or
// digit and the digits behind it, the "$" form the hex digits behind the first "$"; out of range
// is 0.
#include <charconv>
#include <optional>

#include "common/Funcs.h"
#include "fuzz/FuzzCheck.h"

namespace {

bool IsHexDigit(char16_t ch) {
  return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// The run of characters from start on that pass the test, as ASCII, leading zeros dropped.
template <typename Test>
std::string SignificantRun(const std::u16string& text, std::size_t start, Test test) {
  std::string run;
  for (std::size_t i = start; i < text.size() && test(text[i]); ++i) {
    if (!run.empty() || text[i] != u'0') run += static_cast<char>(text[i]);
  }
  return run;
}

int32_t ReferenceReading(const std::u16string& text) {
  const std::size_t dollar = text.find(u'$');
  if (dollar != std::u16string::npos) {
    const std::string run = SignificantRun(text, dollar + 1, IsHexDigit);
    if (run.size() > 8) return 0;
    uint32_t bits = 0;
    std::from_chars(run.data(), run.data() + run.size(), bits, 16);
    return static_cast<int32_t>(bits);
  }
  const std::size_t start = text.find_first_of(u"-0123456789");
  if (start == std::u16string::npos) return 0;
  const bool negative = text[start] == u'-';
  const std::string run = SignificantRun(text, negative ? start + 1 : start,
                                         [](char16_t ch) { return ch >= u'0' && ch <= u'9'; });
  if (run.size() > 10) return 0;
  int64_t magnitude = 0;
  std::from_chars(run.data(), run.data() + run.size(), magnitude);
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = BytesAsText(data, size);
  Check(StrToIntLenient(text) == ReferenceReading(text), "StrToIntLenient agrees with the rules");
  return 0;
}
