#pragma once
// The answer to "R301": four counts of five characters each at the start of the line.

#include <cstdint>
#include <string>

struct CountsAnswer {
  int32_t count1 = 0;  // records are asked for from index 0 up to and including it
  int32_t count2 = 0;  // the number of customer entries
  int32_t count3 = 0;  // only enlarges the progress range
  int32_t count4 = 0;  // only enlarges the progress range

  // The progress bar's range of a download.
  [[nodiscard]] int32_t Sum() const { return count1 + count2 + count3 + count4; }
};

// Each count read leniently: blanks and leading zeros are allowed, a piece without digits or
// beyond the end of a short line counts as 0.
[[nodiscard]] CountsAnswer ReadCounts(const std::u16string& answer);
