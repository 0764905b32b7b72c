// Windows-1252 between 8-bit strings and UTF-16.
#include <gtest/gtest.h>

#include <string>

#include "platform/AnsiCodePage.h"
#include "tests/support/Utf16Printing.h"

namespace {

TEST(AnsiCodePageTest, EveryByteComesBackUnchanged) {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes.push_back(static_cast<char>(byte));
  const std::u16string text = platform::FromAnsi(bytes);
  ASSERT_EQ(text.size(), bytes.size());
  EXPECT_EQ(platform::ToAnsi(text), bytes);
}

TEST(AnsiCodePageTest, CharactersOfTheCodePage) {
  const struct {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"COM7;x", "COM7;x"},
      {u"\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF\u00FF", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xFF"},
      {u"\u20AC\u201E\u201C\u0160\u0178", "\x80\x84\x93\x8A\x9F"},
      // The five bytes without a character keep their code.
      {u"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::Escaped(c.text));
    EXPECT_EQ(platform::ToAnsi(c.text), c.bytes);
    EXPECT_EQ(platform::FromAnsi(c.bytes), c.text);
  }
}

// What the code page lacks becomes "?", one for each UTF-16 code unit.
TEST(AnsiCodePageTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const struct {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"\u0080\u009F", "??"},  // C1 controls whose bytes carry other characters
      {u"\u0100\u03B1\u4E2D", "???"},
      {u"x\xD800y\xDC00", "x?y?"},  // unpaired surrogates
      {u"\uFFFD\uFEFF", "??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::Escaped(c.text));
    EXPECT_EQ(platform::ToAnsi(c.text), c.bytes);
  }
}

}  // namespace
