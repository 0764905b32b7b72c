/*
 * Turns the instrument's stored-data answers into strings for the measurement table. Piece cuts
 * fixed-width fields by 1-based positions, and every reader builds on it, so a short line yields
 * empty fields rather than an error. ReadRecordLine first strips the optional customer prefix and
 * then reads the body. It builds the date through MeasDateTimeText, resolves the customer
 * reference against the entries CustomerEntry made, and copies each present stage's values into
 * the row in the table's order.
 */
#include "app/InstrumentRecords.h"

#include "common/Funcs.h"
#include "platform/AnsiCodePage.h"

namespace {

constexpr char16_t kListEnd = u'\\';
constexpr std::u16string_view kStagePresent = u"3";
constexpr std::size_t kPrefixWidth = 4;
constexpr std::size_t kPlusEPrefixWidth = 5;

constexpr std::size_t kDateTimePosition = 4;
constexpr std::size_t kDateTimeWidth = 10;
constexpr std::size_t kValueWidth = 4;
constexpr std::size_t kFirstValueAfterFlag = 3;
constexpr std::size_t kBarometerPosition = 83;

constexpr std::size_t kDatePieceWidth = 2;
constexpr std::size_t kDatePieces = 5;

// Where each value of the row comes from.
constexpr std::size_t kDateTimeValue = 0;
constexpr std::size_t kCustomerNoValue = 1;
constexpr std::size_t kBarometerValue = 17;

struct StageLayout {
  std::size_t flagPosition;  // in the body, from 1
  std::size_t firstValue;    // the stage's speed among the row's values
};
// Idle, for example: flag at body position 14, its speed in value 2, CO in 3 and so on.
constexpr StageLayout kStages[] = {{14, 2}, {37, 7}, {60, 12}};

// The line holds speed, CO, NO, NO2, NOx; the table speed, CO, NO, NOx, NO2.
constexpr std::size_t kTableOffsetOfLineValue[] = {0, 1, 2, 4, 3};

// The characters from `position` (from 1) on, at most `width`; empty beyond the end.
std::u16string_view Piece(std::u16string_view text, std::size_t position, std::size_t width) {
  // Callers pass positions from 1; a position of 0 would make substr start before the text.
  if (position > text.size()) return {};
  return text.substr(position - 1, width);
}

std::string TrimmedValue(std::u16string_view body, std::size_t position) {
  return platform::ToAnsi(TrimSpaces(std::u16string(Piece(body, position, kValueWidth))));
}

}  // namespace

bool IsListEndLine(std::u16string_view answer) {
  return !answer.empty() && answer.front() == kListEnd;
}

std::string CustomerEntry(std::u16string_view answer, bool tq750PlusE) {
  std::u16string_view number = answer;
  if (tq750PlusE) {
    const std::size_t end = answer.find(kListEnd);
    // A TQ750Plus E answer with no "\" gives an empty entry, not the whole answer.
    number = end == std::u16string_view::npos ? std::u16string_view() : answer.substr(0, end);
  }
  std::string entry = platform::ToAnsi(TrimSpaces(std::u16string(number)));
  if (entry.size() > kCustomerEntryLength) entry.resize(kCustomerEntryLength);
  return entry;
}

std::u16string MeasDateTimeText(std::u16string_view text) {
  std::array<std::string, kDatePieces> parts;
  for (std::size_t i = 0; i < kDatePieces; ++i) {
    // Pieces start at 1, 3, 5, 7 and 9, so "2403151230" gives "2024-03-15 12:30".
    const std::u16string_view piece = Piece(text, i * kDatePieceWidth + 1, kDatePieceWidth);
    parts[i] = IntToStrZero(StrToIntLenient(std::u16string(piece)), kDatePieceWidth);
  }
  return platform::FromAnsi("20" + parts[0] + "-" + parts[1] + "-" + parts[2] + " " + parts[3] +
                            ":" + parts[4]);
}

RecordValues ReadRecordLine(std::u16string_view line, bool tq750PlusE,
                            std::span<const std::string> customers) {
  const std::size_t prefixWidth = tq750PlusE ? kPlusEPrefixWidth : kPrefixWidth;
  int32_t reference = 0;
  std::u16string_view body = line;
  // The prefix counts only when "\" sits right after it; otherwise the whole line is the body and
  // reference 0 names no customer.
  if (line.size() > prefixWidth && line[prefixWidth] == kListEnd) {
    reference = StrToIntLenient(std::u16string(line.substr(0, prefixWidth)));
    body = line.substr(prefixWidth + 1);
  }

  RecordValues values;
  values[kDateTimeValue] =
      platform::ToAnsi(MeasDateTimeText(Piece(body, kDateTimePosition, kDateTimeWidth)));
  if (reference >= 1 && static_cast<std::size_t>(reference) <= customers.size()) {
    values[kCustomerNoValue] = customers[static_cast<std::size_t>(reference) - 1];
  }
  for (const StageLayout& stage : kStages) {
    // A stage whose flag is not "3" leaves its five values empty.
    if (Piece(body, stage.flagPosition, 1) != kStagePresent) continue;
    std::size_t position = stage.flagPosition + kFirstValueAfterFlag;
    for (const std::size_t offset : kTableOffsetOfLineValue) {
      // Idle values start at body position 17; the NO2 at 29 has offset 4 and lands in value 6,
      // after the NOx in value 5.
      values[stage.firstValue + offset] = TrimmedValue(body, position);
      position += kValueWidth;
    }
  }
  // The barometer is read whatever stages are present.
  values[kBarometerValue] = TrimmedValue(body, kBarometerPosition);
  return values;
}
