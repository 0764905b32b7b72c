#include "platform/DateTimeText.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace platform {
namespace {

constexpr qint64 kMillisecondsPerDay = 24LL * 60 * 60 * 1000;
// Far beyond any calendar's years, yet a day count that converts to an integer safely.
constexpr double kMaxDays = 1e15;

// False for NaN, infinities and day counts that no calendar reaches.
bool NamesADay(TDateTime value) { return std::fabs(value) < kMaxDays; }

// The day of the value; invalid (an empty text) for a value that names no day.
QDate DateOf(TDateTime value) {
  if (!NamesADay(value)) return {};
  return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::trunc(value)));
}

// The time of day of the fraction; a negative value counts its fraction as positive.
QTime TimeOf(TDateTime value) {
  if (!NamesADay(value)) return {};
  const double fraction = std::fabs(value - std::trunc(value));
  qint64 ms = std::llround(fraction * kMillisecondsPerDay);
  if (ms >= kMillisecondsPerDay) ms = kMillisecondsPerDay - 1;
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

// The locale's long time format without its time-zone part.
QString LongTimeFormat() {
  const QString format = QLocale().timeFormat(QLocale::LongFormat);
  QString result;
  bool quoted = false;
  for (const QChar ch : format) {
    if (ch == u'\'') quoted = !quoted;
    if (!quoted && ch == u't') continue;
    result.append(ch);
  }
  return result.trimmed();
}

}  // namespace

std::u16string DateToStr(TDateTime value) {
  return QLocale().toString(DateOf(value), QLocale::ShortFormat).toStdU16String();
}

std::u16string TimeToStr(TDateTime value) {
  return QLocale().toString(TimeOf(value), LongTimeFormat()).toStdU16String();
}

std::u16string DateTimeToStr(TDateTime value) { return DateToStr(value) + u" " + TimeToStr(value); }

}  // namespace platform
