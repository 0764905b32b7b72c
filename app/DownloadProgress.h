#pragma once
// The progress bar of a download: its range is the sum of the four counts, and it moves one step
// per customer entry and per record read.

#include <cstdint>

class QProgressBar;

class DownloadProgress {
 public:
  // The bar's position becomes 0 and its maximum `range` (see SetProgressMaximum).
  DownloadProgress(QProgressBar& bar, int32_t range);

  // One step on; the bar stays full when more steps come than the counts announced.
  void Step();

 private:
  QProgressBar& bar_;
  int32_t range_;
  int32_t steps_ = 0;
};
