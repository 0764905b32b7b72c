/*
 * Pins the text and number helpers with worked examples: padding to a width with blanks or zeros,
 * a lenient integer reader for decimal and $-prefixed hexadecimal text, upper-casing of letters
 * and umlauts, and trimming of blanks. One table of width cases serves both padding tests. The
 * reader cases run as one parameterised test in two instantiations, each case named through
 * PrintedParamName.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "common/Funcs.h"
#include "platform/AnsiCodePage.h"
#include "tests/support/PrintedParamName.h"
#include "tests/support/Utf16Printing.h"

namespace {

std::u16string Blanks(std::size_t count) { return std::u16string(count, u' '); }

struct WidthCase {
  int32_t value;
  int32_t width;
  std::u16string expectedWidth;
  std::string expectedZero;
};

// A width at or below the number's length adds nothing, and so does a negative width. Widths above
// 255 act as 255, so {5, 300} gives 254 pad characters then "5". Zeros go before the sign, so -5
// at width 5 becomes "000-5", while blanks give "   -5". INT32_MIN is written in full at every
// width.
const WidthCase kWidthCases[] = {
    {42, 0, u"42", "42"},
    {7, 5, u"    7", "00007"},
    {5, 2, u" 5", "05"},
    {12, 2, u"12", "12"},
    {65535, 3, u"65535", "65535"},
    {-5, 5, u"   -5", "000-5"},
    {-5, 2, u"-5", "-5"},
    {5, -3, u"5", "5"},
    {5, 300, Blanks(254) + u"5", std::string(254, '0') + "5"},
    {5, 255, Blanks(254) + u"5", std::string(254, '0') + "5"},
    {5, INT32_MAX, Blanks(254) + u"5", std::string(254, '0') + "5"},
    {0, 0, u"0", "0"},
    {0, 3, u"  0", "000"},
    {INT32_MIN, 0, u"-2147483648", "-2147483648"},
    {INT32_MIN, INT32_MIN, u"-2147483648", "-2147483648"},
    {INT32_MIN, 12, u" -2147483648", "0-2147483648"},
    {INT32_MAX, 3, u"2147483647", "2147483647"},
};

TEST(IntToStrWidthTest, WorkedExamples) {
  for (const WidthCase& c : kWidthCases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << ", width " << c.width);
    EXPECT_EQ(IntToStrWidth(c.value, c.width), c.expectedWidth);
  }
}

TEST(IntToStrZeroTest, WorkedExamplesConvertToUtf16Unchanged) {
  for (const WidthCase& c : kWidthCases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << ", width " << c.width);
    const std::string zero = IntToStrZero(c.value, c.width);
    EXPECT_EQ(zero, c.expectedZero);
    // The zero-padded text is plain ASCII, so reading it from the ANSI code page must give the
    // same code units one for one.
    EXPECT_EQ(platform::FromAnsi(zero), std::u16string(zero.begin(), zero.end()));
  }
}

struct LenientCase {
  std::u16string text;
  int32_t expected;
};

// Failure messages show the input with its escapes and the expected number.
void PrintTo(const LenientCase& c, std::ostream* out) {
  *out << '"' << testsupport::Escaped(c.text) << "\" -> " << c.expected;
}

class StrToIntLenientTest : public testing::TestWithParam<LenientCase> {};

TEST_P(StrToIntLenientTest, ReadsTheNumber) {
  EXPECT_EQ(StrToIntLenient(GetParam().text), GetParam().expected);
}

// Leading characters are skipped up to the first digit or minus sign. A minus not followed
// directly by a digit gives 0 ("--5", "a-b12"), and reading stops at the first non-digit ("5-3"
// gives 5). Values outside the 32-bit range give 0 instead of wrapping, while leading zeros do not
// count toward that range.
const LenientCase kDecimalCases[] = {
    {u"COM12", 12},
    {u"12", 12},
    {u"  42", 42},
    {u"\t42", 42},
    {u"+7", 7},
    {u"-5", -5},
    {u"ab-7cd", -7},
    {u"5-3", 5},
    {u"12.5", 12},
    {u"007", 7},
    {u"--5", 0},
    {u"-", 0},
    {u"a-b12", 0},
    {u"5-x3", 5},
    {u"-0", 0},
    {u"0x1F", 0},
    {u"1A", 1},
    {u"12 34", 12},
    {u"2147483647", 2147483647},
    {u"2147483648", 0},
    {u"-2147483648", INT32_MIN},
    {u"-2147483649", 0},
    {u"99999999999999999999999999", 0},
    {u"-99999999999999999999999999", 0},
    {u"00000000000000000000000042", 42},
    {u"abc", 0},
    {u"", 0},
    {u"\u0661\u0662", 0},  // Arabic-Indic digits are not digits here
};
INSTANTIATE_TEST_SUITE_P(Decimal, StrToIntLenientTest, testing::ValuesIn(kDecimalCases),
                         testsupport::PrintedParamName());

// A $ starts a hexadecimal reading, whatever comes before it in these cases ("99$A" gives 10,
// "-$10" gives 16). A $ not followed directly by a hex digit gives 0. Eight digits are taken as a
// 32-bit pattern, so $FFFFFFFF is -1. Any longer value gives 0, though leading zeros do not count
// ("$0000000FF" is 255).
const LenientCase kHexadecimalCases[] = {
    {u"$1F", 31},
    {u"x$1f", 31},
    {u"-$10", 16},
    {u"99$A", 10},
    {u"12$", 0},
    {u"$1G", 1},
    {u"$ 1", 0},
    {u"$", 0},
    {u"$$1", 0},
    {u"$1$2", 1},
    {u"$FFFFFFFF", -1},
    {u"$80000000", INT32_MIN},
    {u"$7FFFFFFF", INT32_MAX},
    {u"$0000000FF", 255},
    {u"$00000000000000000000", 0},
    {u"$100000000", 0},
    {u"$FFFFFFFFFFFFFFFFFFFF", 0},
    {u"$\u00E4", 0},  // umlauts are upper-cased but are no hexadecimal digits
};
INSTANTIATE_TEST_SUITE_P(Hexadecimal, StrToIntLenientTest, testing::ValuesIn(kHexadecimalCases),
                         testsupport::PrintedParamName());

struct TextCase {
  std::u16string text;
  std::u16string expected;
};

TEST(UpperCaseUmlautTest, LettersAndUmlautsOnly) {
  const TextCase cases[] = {
      {u"stra\u00DFe", u"STRA\u00DFE"},          // sharp s unchanged
      {u"Gr\u00FC\u00DFe", u"GR\u00DC\u00DFE"},  // Grüße
      {u"caf\u00E9 1f", u"CAF\u00E9 1F"},        // é unchanged
      {u"\u00E4\u00C4\u00F6\u00D6\u00FC\u00DC", u"\u00C4\u00C4\u00D6\u00D6\u00DC\u00DC"},
      {u"abcxyz`{@[", u"ABCXYZ`{@["},  // neighbours of the ranges unchanged
      {u"\u03B1\u0436\u00FF\u00E0", u"\u03B1\u0436\u00FF\u00E0"},  // non-Latin, ÿ, à unchanged
      {u"", u""},
  };
  for (const TextCase& c : cases) {
    const std::u16string result = UpperCaseUmlaut(c.text);
    EXPECT_EQ(result, c.expected);
    // Each character maps to exactly one, so positions in the text still match after upper-casing.
    EXPECT_EQ(result.size(), c.text.size());
  }
}

TEST(TrimSpacesTest, RemovesBlanksOnlyAtBothEnds) {
  const TextCase cases[] = {
      {u"  ab c  ", u"ab c"},
      {u"   ", u""},
      {u"", u""},
      {u"x", u"x"},
      {u"\tab ", u"\tab"},
      {u" \r\nab\n ", u"\r\nab\n"},
      {u"\u00A0ab\u00A0", u"\u00A0ab\u00A0"},  // the no-break space is no blank
  };
  // Only U+0020 is trimmed: tabs and line breaks at either end survive, as the middle cases show.
  for (const TextCase& c : cases) EXPECT_EQ(TrimSpaces(c.text), c.expected);
}

}  // namespace
