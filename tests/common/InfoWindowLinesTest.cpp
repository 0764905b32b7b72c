// The line operations of the info window.
#include <gtest/gtest.h>

#include <QLocale>
#include <QPlainTextEdit>
#include <climits>
#include <string>
#include <vector>

#include "common/error.h"
#include "tests/support/Utf16Printing.h"

namespace {

using testsupport::Escaped;

// Append and Appendt write this line in place of any text that begins with \x10. A \x10 later in
// the text, as in "a\x10", is kept as it stands.
const std::u16string kSeparator = u"\x10----------------";
// 2025-01-01 as a date-time value.
constexpr double kNewYear2025 = 45658.0;

class InfoWindowLinesTest : public ::testing::Test {
 protected:
  // The expected dates, such as 01.01.25, are written for the German locale. The destructor
  // restores the system locale so that later tests in the same process are not affected.
  InfoWindowLinesTest() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  ~InfoWindowLinesTest() override { QLocale::setDefault(QLocale::system()); }

  // Each test gets a fresh form, but the cases inside one loop share it, so every case clears it
  // first.
  TFormError form;
};

// A Pnr of 42 gives "PersNr." with the number right-aligned in six places ("    42"), and 1000000
// fills seven places with no padding. A Pnr of 0 or -5 adds nothing, and neither does a Datum of 0
// or -1. The fraction in kNewYear2025 + 0.5 is dropped from the printed date.
TEST_F(InfoWindowLinesTest, AppendWritesPrefixesOrTheSeparator) {
  const struct {
    int32_t pnr;
    double datum;
    std::u16string text;
    std::u16string line;
  } cases[] = {
      {0, 0, u"abc", u"abc"},
      {0, 0, u"", u""},
      {42, 0, u"abc", u"PersNr.    42 abc"},
      {1000000, 0, u"x", u"PersNr.1000000 x"},
      {-5, 0, u"x", u"x"},
      {0, -1.0, u"x", u"x"},
      {0, kNewYear2025, u"x", u"01.01.25 x"},
      {42, kNewYear2025 + 0.5, u"x", u"PersNr.    42 01.01.25 x"},
      {0, 0, u"\x10", kSeparator},
      {42, kNewYear2025, u"\x10whatever", kSeparator},
      {0, 0, u"a\x10", u"a\x10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Escaped(c.text));
    // Clear also resets Pnr and Datum, so both are set again after it in every case.
    form.Clear();
    form.Pnr = c.pnr;
    form.Datum = c.datum;
    form.Append(c.text);
    EXPECT_EQ(form.GetLine(0), c.line);
    // Past the last line, GetLine gives an empty string, so this shows that exactly one line was
    // written.
    EXPECT_EQ(form.GetLine(1), u"");
    EXPECT_EQ(form.Count, 1);
  }
}

// Empty texts still count and show as empty lines, and the memo's text ends with a newline after
// the last appended line.
TEST_F(InfoWindowLinesTest, EveryAppendIsOneLineEmptyOnesIncluded) {
  for (const char16_t* text : {u"", u"", u"x", u"\x10", u"", u"y"}) form.Append(text);
  EXPECT_EQ(form.Count, 6);
  EXPECT_EQ(form.MemoAus->toPlainText(), QString("\n\nx\n\x10----------------\n\ny\n"));
}

// Line breaks within an added text show as more lines; Count still grows by one.
TEST_F(InfoWindowLinesTest, LineBreaksInAnAddedTextMakeMoreLines) {
  form.Append(u"a\r\nb\rc\nd");
  EXPECT_EQ(form.Count, 1);
  EXPECT_EQ(form.MemoAus->toPlainText(), QString("a\nb\nc\nd\n"));
}

// Once Clear has put Pnr and Datum back at zero, the next Append writes the text with no PersNr.
// or date prefix.
TEST_F(InfoWindowLinesTest, ClearEmptiesAndResetsTheFields) {
  form.Pnr = 7;
  form.Datum = kNewYear2025;
  form.Append(u"one");
  form.Append(u"two");
  form.Clear();
  EXPECT_EQ(form.Count, 0);
  EXPECT_EQ(form.Pnr, 0);
  EXPECT_EQ(form.Datum, 0.0);
  EXPECT_TRUE(form.MemoAus->toPlainText().isEmpty());
  form.Append(u"three");
  EXPECT_EQ(form.GetLine(0), u"three");
}

// Any negative index reads as 0, so INT_MIN and -3 both give "A". An index at or past the line
// count, up to INT_MAX, gives an empty string, as does any index on an empty memo.
TEST_F(InfoWindowLinesTest, GetLineClampsBelowAndIsEmptyPastTheEnd) {
  for (const int32_t n : {INT_MIN, -3, 0, 2, 3, INT_MAX}) EXPECT_EQ(form.GetLine(n), u"") << n;
  for (const char16_t* text : {u"A", u"B", u"C"}) form.Append(text);
  const struct {
    int32_t n;
    std::u16string line;
  } cases[] = {{INT_MIN, u"A"}, {-3, u"A"}, {0, u"A"},     {1, u"B"},
               {2, u"C"},       {3, u""},   {INT_MAX, u""}};
  for (const auto& c : cases) EXPECT_EQ(form.GetLine(c.n), c.line) << c.n;
}

// GetLine reads the memo's own text, not only what Append wrote, so the lines set directly come
// before the appended one.
TEST_F(InfoWindowLinesTest, LinesTypedByTheUserCountLikeAppendedOnes) {
  form.MemoAus->setPlainText("typed\nsecond");
  form.Append(u"added");
  EXPECT_EQ(form.GetLine(0), u"typed");
  EXPECT_EQ(form.GetLine(1), u"second");
  EXPECT_EQ(form.GetLine(2), u"added");
  EXPECT_EQ(form.GetLine(3), u"");
}

// Values up to and including 100 are stamped as a time of day: 0.5 gives 12:00 and 100.0 gives
// 00:00. Above that, 100.75 gives "09.04.00 18:00:0". The person number goes before the text, the
// stamp after it, and a \x10 text gets the separator with no stamp.
TEST_F(InfoWindowLinesTest, AppendtStampsTimeUpTo100DaysElseDateAndTime) {
  const struct {
    double t;
    std::u16string text;
    std::u16string line;
  } cases[] = {
      {0.5, u"noon", u"noon (12:00)"},
      {100.0, u"limit", u"limit (00:00)"},
      {100.75, u"above", u"above (09.04.00 18:00:0)"},
      {kNewYear2025 + 0.25, u"", u" (01.01.25 06:00:0)"},
      {0.5, u"\x10 text", kSeparator},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Escaped(c.text));
    form.Clear();
    form.Appendt(c.t, c.text);
    EXPECT_EQ(form.GetLine(0), c.line);
    EXPECT_EQ(form.Count, 1);
  }
  form.Clear();
  form.Pnr = 3;
  form.Appendt(0.5, u"x");
  EXPECT_EQ(form.GetLine(0), u"PersNr.     3 x (12:00)");
}

}  // namespace
