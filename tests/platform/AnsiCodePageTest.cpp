/*
 * Checks the conversion between single-byte ANSI text and UTF-16 in both directions. Every byte
 * must survive a round trip, named cases fix the text of particular bytes, and characters without
 * a byte become question marks. Each instance of the parametrised suites is printed and named by
 * its case name.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/AnsiCodePage.h"
#include "tests/support/Utf16Printing.h"

namespace {

// Each of the 256 byte values must give exactly one UTF-16 unit and convert back to the same byte,
// so no byte is lost or merged with another.
TEST(AnsiCodePageTest, EveryByteComesBackUnchanged) {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes.push_back(static_cast<char>(byte));
  const std::u16string text = platform::FromAnsi(bytes);
  ASSERT_EQ(text.size(), bytes.size());
  EXPECT_EQ(platform::ToAnsi(text), bytes);
}

struct CodePageCase {
  const char* name;
  std::u16string text;
  std::string bytes;
};

void PrintTo(const CodePageCase& c, std::ostream* out) { *out << c.name; }

class AnsiCodePageTest : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(AnsiCodePageTest, ConvertsBothWays) {
  EXPECT_EQ(platform::ToAnsi(GetParam().text), GetParam().bytes);
  EXPECT_EQ(platform::FromAnsi(GetParam().bytes), GetParam().text);
}

// Each case must convert both ways, so the mapping is one to one for these texts; the lambda turns
// the case name into the test instance's name.
INSTANTIATE_TEST_SUITE_P(Cases, AnsiCodePageTest,
                         ::testing::Values(CodePageCase{"Ascii", u"No;12 ab", "No;12 ab"},
                                           CodePageCase{"Umlauts", u"Grüße",
                                                        "Gr\xFC\xDF"
                                                        "e"},
                                           CodePageCase{"EuroAndQuotes", u"\u20AC\u201Ca\u201D",
                                                        "\x80\x93"
                                                        "a\x94"},
                                           CodePageCase{"UnassignedBytesKeepTheirCode",
                                                        u"\u0081\u008D\u008F\u0090\u009D",
                                                        "\x81\x8D\x8F\x90\x9D"},
                                           CodePageCase{"ZeroAndTop", std::u16string{0, 0xFF},
                                                        std::string("\0\xFF", 2)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the direction from text to bytes is checked, because the question mark reads back as itself
// rather than as the lost character.
struct MissingCase {
  const char* name;
  std::u16string text;
  std::string bytes;
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

class AnsiCodePageMissingTest : public ::testing::TestWithParam<MissingCase> {};

// There is one question mark per character, not per UTF-16 unit: the surrogate pair of U+1F600
// gives a single '?', and a lone surrogate of either half also gives one.
TEST_P(AnsiCodePageMissingTest, CharacterOutsideTheCodePageBecomesOneQuestionMark) {
  EXPECT_EQ(platform::ToAnsi(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnsiCodePageMissingTest,
    ::testing::Values(MissingCase{"LatinExtended", u"a\u0100b", "a?b"},
                      MissingCase{"ControlsWhoseBytesCarryOtherCharacters", u"\u0080\u009F", "??"},
                      MissingCase{"ReplacementAndByteOrderMark", u"\uFFFD\uFEFF", "??"},
                      MissingCase{"Cyrillic", u"\u0416", "?"},
                      MissingCase{"BeyondTheBasicPlane", u"a\U0001F600b", "a?b"},
                      MissingCase{"LoneHighSurrogate", std::u16string{u'a', 0xD83D, u'b'}, "a?b"},
                      MissingCase{"LoneLowSurrogate", std::u16string{0xDE00}, "?"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
