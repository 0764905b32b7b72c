/*
 * Checks that platform::FromUtf8 and platform::ToUtf8 convert between UTF-8 bytes and UTF-16 text.
 * Valid pairs must convert exactly in both directions. Malformed byte sequences must decode to
 * U+FFFD, and unpaired surrogates must encode as EF BF BD, the UTF-8 form of U+FFFD.
 */
#include <gtest/gtest.h>

#include "platform/Utf8.h"

namespace {

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

// Each pair must convert exactly both ways; the last case is built with an explicit length of 3 on
// both sides so that the embedded null is kept rather than ending the string.
const Utf8Case kValidCases[] = {
    {"ascii", "COM7", u"COM7"},
    {"two bytes", "f\xC3\xBCr", u"f\u00FCr"},
    {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
    {"four bytes", "\xF0\x9F\x94\x8C", u"\U0001F50C"},
    {"null inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

TEST(Utf8Test, ValidTextConvertsBothWays) {
  for (const auto& c : kValidCases) {
    EXPECT_EQ(platform::FromUtf8(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(platform::ToUtf8(c.utf16), c.utf8) << c.name;
  }
}

// How many U+FFFD a sequence yields differs by case: the truncated E2 82 gives two, while the
// overlong C0 AF and the four-byte F4 90 80 80 each give one.
const Utf8Case kMalformedCases[] = {
    {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
    {"truncated at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
    {"lead byte before ascii", "\xC3z", u"\uFFFDz"},
    {"overlong slash", "\xC0\xAF", u"\uFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
    {"invalid lead byte", "\xFF", u"\uFFFD"},
};

TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
  for (const auto& c : kMalformedCases) {
    EXPECT_EQ(platform::FromUtf8(c.utf8), c.utf16) << c.name;
  }
}

TEST(Utf8Test, UnpairedSurrogatesBecomeReplacementCharacters) {
  EXPECT_EQ(platform::ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(platform::ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
  EXPECT_EQ(platform::ToUtf8(u"\xD83D"), "\xEF\xBF\xBD");
}

}  // namespace
