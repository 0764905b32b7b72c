/*
 * Splits the answer into five-character pieces and reads each one leniently; a piece that starts
 * past the end gives 0.
 */
#include "app/CountsAnswer.h"

#include "common/Funcs.h"

namespace {

constexpr std::size_t kCountWidth = 5;

int32_t CountAt(const std::u16string& answer, std::size_t index) {
  const std::size_t start = index * kCountWidth;
  // For example, a 12-character answer gives index 3 a start of 15, which is past the end, so the
  // count is 0.
  if (start >= answer.size()) return 0;
  return StrToIntLenient(answer.substr(start, kCountWidth));
}

}  // namespace

CountsAnswer ReadCounts(const std::u16string& answer) {
  return {CountAt(answer, 0), CountAt(answer, 1), CountAt(answer, 2), CountAt(answer, 3)};
}
