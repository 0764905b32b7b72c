#pragma once
// The progress bar's range of an instrument command.

#include <cstdint>

class QProgressBar;

// The bar's maximum becomes `maximum`; its minimum stays 0. Qt shows a bar whose range is empty
// as busy for good: a maximum of 0 or less shows an empty bar instead.
void SetProgressMaximum(QProgressBar& bar, int32_t maximum);
