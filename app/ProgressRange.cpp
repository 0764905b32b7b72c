/*
 * Sets a progress bar's maximum, raised to 1 when 0 or less.
 */
#include "app/ProgressRange.h"

#include <QProgressBar>
#include <algorithm>

void SetProgressMaximum(QProgressBar& bar, int32_t maximum) {
  bar.setMaximum(std::max(maximum, 1));
}
