#include "app/DownloadProgress.h"

#include <QProgressBar>
#include <algorithm>

DownloadProgress::DownloadProgress(QProgressBar& bar, int32_t range) : bar_(bar), range_(range) {
  bar_.setMaximum(std::max(range_, 1));
  bar_.setValue(0);
}

void DownloadProgress::Step() {
  ++steps_;
  bar_.setValue(std::clamp(steps_, 0, std::max(range_, 0)));
}
