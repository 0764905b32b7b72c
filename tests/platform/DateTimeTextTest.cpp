// Date and time texts under a fixed locale, whatever the machine's LANG.
#include <gtest/gtest.h>

#include <QLocale>
#include <limits>
#include <string>

#include "platform/DateTimeText.h"
#include "tests/support/Utf16Printing.h"

namespace {

class DateTimeTextTest : public ::testing::Test {
 protected:
  DateTimeTextTest() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  ~DateTimeTextTest() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(DateTimeTextTest, DaysSince1899WithTheTimeOfDayInTheFraction) {
  const struct {
    double value;
    std::u16string date;
    std::u16string time;
  } cases[] = {
      {0.0, u"30.12.99", u"00:00:00"},
      {45658.25, u"01.01.25", u"06:00:00"},
      {0.999999999, u"30.12.99", u"23:59:59"},  // never rounded up into the next day
      {-1.25, u"29.12.99", u"06:00:00"},        // the fraction counts as positive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(platform::DateToStr(c.value), c.date);
    EXPECT_EQ(platform::TimeToStr(c.value), c.time);
    EXPECT_EQ(platform::DateTimeToStr(c.value), c.date + u" " + c.time);
  }
}

// Values that name no day give empty texts rather than a day of their own.
TEST_F(DateTimeTextTest, ValuesBeyondAnyCalendarGiveEmptyTexts) {
  for (const double value :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(platform::DateToStr(value), u"");
    EXPECT_EQ(platform::TimeToStr(value), u"");
  }
}

}  // namespace
