// ReadCounts: each count is StrToIntLenient of its five characters, fits the five places, and
// the progress range is their exact sum.
#include "app/CountsAnswer.h"
#include "common/Funcs.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr std::size_t kCountWidth = 5;
constexpr int32_t kLowestCount = -9999;  // five characters hold no more than this
constexpr int32_t kHighestCount = 99999;

int32_t PieceValue(const std::u16string& answer, std::size_t index) {
  const std::size_t start = index * kCountWidth;
  return start < answer.size() ? StrToIntLenient(answer.substr(start, kCountWidth)) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string answer = BytesAsText(data, size);
  const CountsAnswer counts = ReadCounts(answer);
  const int32_t read[] = {counts.count1, counts.count2, counts.count3, counts.count4};
  int64_t sum = 0;
  for (std::size_t i = 0; i < std::size(read); ++i) {
    Check(read[i] == PieceValue(answer, i), "a count is its piece read leniently");
    Check(read[i] >= kLowestCount && read[i] <= kHighestCount, "a count fits five characters");
    sum += read[i];
  }
  Check(counts.Sum() == sum, "the progress range is the sum of the counts");
  return 0;
}
