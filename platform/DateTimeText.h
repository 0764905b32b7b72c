#pragma once
// The platform's date-time value and its texts in the user's locale (QLocale's default).

#include <string>

namespace platform {

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// Date text in the short date format.
[[nodiscard]] std::u16string DateToStr(TDateTime value);
// Time text in the long time format (with seconds).
[[nodiscard]] std::u16string TimeToStr(TDateTime value);
// Date text, one blank, time text.
[[nodiscard]] std::u16string DateTimeToStr(TDateTime value);

}  // namespace platform
