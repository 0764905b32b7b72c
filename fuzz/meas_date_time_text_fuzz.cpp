// MeasDateTimeText: always "20YY-MM-DD hh:mm" in 16 characters, each two-character place read
// by hand from its piece of the text: two digits, or "-" and a digit for a negative piece.
#include <string>
#include <string_view>

#include "app/InstrumentRecords.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr std::size_t kPieceWidth = 2;
constexpr std::size_t kPieces = 5;
constexpr std::size_t kDateTimeTextLength = 16;

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

int HexDigitValue(char16_t ch) {
  if (IsDigit(ch)) return ch - u'0';
  if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
  if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
  return 0;
}

// A piece of at most two characters: "$" and a hex digit; else the first digit or "-" and the
// digit behind it; a "$" anywhere leaves only what follows it.
int PieceValue(std::u16string_view piece) {
  if (piece.empty()) return 0;
  if (piece[0] == u'$') return piece.size() > 1 ? HexDigitValue(piece[1]) : 0;
  const bool second = piece.size() > 1;
  if (second && piece[1] == u'$') return 0;
  if (IsDigit(piece[0])) {
    const int first = piece[0] - u'0';
    return second && IsDigit(piece[1]) ? first * 10 + (piece[1] - u'0') : first;
  }
  if (!second || !IsDigit(piece[1])) return 0;
  return piece[0] == u'-' ? -(piece[1] - u'0') : piece[1] - u'0';
}

std::u16string TwoPlaces(int value) {
  if (value < 0) return {u'-', static_cast<char16_t>(u'0' - value)};
  return {static_cast<char16_t>(u'0' + value / 10), static_cast<char16_t>(u'0' + value % 10)};
}

std::u16string ReferenceText(std::u16string_view text) {
  std::u16string places[kPieces];
  for (std::size_t i = 0; i < kPieces; ++i) {
    const std::size_t start = i * kPieceWidth;
    places[i] = TwoPlaces(start < text.size() ? PieceValue(text.substr(start, kPieceWidth)) : 0);
  }
  return u"20" + places[0] + u"-" + places[1] + u"-" + places[2] + u" " + places[3] + u":" +
         places[4];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = BytesAsText(data, size);
  const std::u16string dateTime = MeasDateTimeText(text);
  Check(dateTime.size() == kDateTimeTextLength, "the date text has 16 characters");
  Check(dateTime == ReferenceText(text), "the date text agrees with the five pieces read by hand");
  return 0;
}
