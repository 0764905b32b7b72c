/*
 * Sets the bar's maximum once, then moves it one step per call, clamped to the announced range.
 */
#include "app/DownloadProgress.h"

#include "app/ProgressRange.h"

#include <QProgressBar>
#include <algorithm>

DownloadProgress::DownloadProgress(QProgressBar& bar, int32_t range) : bar_(bar), range_(range) {
  SetProgressMaximum(bar_, range_);
  bar_.setValue(0);
}

void DownloadProgress::Step() {
  ++steps_;
  // For example, with a range of 10 the twelfth step still shows 10; a negative range keeps the
  // bar at 0.
  bar_.setValue(std::clamp(steps_, 0, std::max(range_, 0)));
}
