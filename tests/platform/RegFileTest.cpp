/*
 * Checks the .reg text parser on value lines, malformed lines, an exported file and a key given
 * twice. Each test builds a KeyTable with ParseRegText and reads it back through Find. Find
 * normalizes the key path and folds the value name's case, so a lookup spelled differently from
 * the file still finds the value.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/registry/RegFile.h"

namespace {

using platform::registry::DwordValue;
using platform::registry::FoldCase;
using platform::registry::KeyTable;
using platform::registry::NormalizeKeyPath;
using platform::registry::ParseRegText;
using platform::registry::RegistryValue;
using platform::registry::StringValue;

// Returns nothing both when the key is missing and when the value is missing, so a case that
// expects nothing cannot tell the two apart; ValueLines therefore checks separately that the key
// is there.
std::optional<RegistryValue> Find(const KeyTable& table, std::u16string_view key,
                                  std::u16string_view name) {
  auto keyIt = table.find(NormalizeKeyPath(key));
  if (keyIt == table.end()) return std::nullopt;
  auto valueIt = keyIt->second.find(FoldCase(name));
  if (valueIt == keyIt->second.end()) return std::nullopt;
  return valueIt->second;
}

// Every test that uses this key writes its key line with the same path, so the key line and the
// lookup name one entry.
constexpr std::u16string_view kKey = u"HKEY_LOCAL_MACHINE\\K";

struct ValueCase {
  const char* name;
  std::u16string lines;  // below the key line "[HKEY_LOCAL_MACHINE\K]"
  std::u16string valueName;
  std::optional<RegistryValue> expected;  // nothing: the line is ignored
};

// Each case's lines follow the key line, and an expected value compares both the type number and
// the data. For example, hex:01,ff,0A gives type 3 with bytes 1, 255 and 10, and hex(b) gives type
// 11 because b is read as hexadecimal. In the later-value case the name "a" replaces "A", since
// names fold case.
const ValueCase kValueCases[] = {
    {"string", u"\"A\"=\"COM7\"", u"A", StringValue(u"COM7")},
    {"string escapes", u"\"A\"=\"x\\\"y\\\\z\"", u"A", StringValue(u"x\"y\\z")},
    {"escaped name", u"\"a\\\"b\"=\"1\"", u"a\"b", StringValue(u"1")},
    {"blanks around =", u"\"A\" = \"1\"  ", u"A", StringValue(u"1")},
    {"empty string", u"\"A\"=\"\"", u"A", StringValue(u"")},
    {"default value", u"@=\"d\"", u"", StringValue(u"d")},
    {"non-ascii", u"\"A\"=\"f\u00FCr\"", u"A", StringValue(u"f\u00FCr")},
    {"dword", u"\"N\"=dword:0000000a", u"N", DwordValue(10)},
    {"short dword", u"\"N\"=dword:7", u"N", DwordValue(7)},
    {"largest dword", u"\"N\"=dword:FFFFFFFF", u"N", DwordValue(0xFFFFFFFF)},
    {"binary", u"\"B\"=hex:01,ff,0A", u"B", RegistryValue{3, {1, 255, 10}}},
    {"binary with blanks", u"\"B\"=hex: 01 , 2", u"B", RegistryValue{3, {1, 2}}},
    {"empty binary", u"\"B\"=hex:", u"B", RegistryValue{3, {}}},
    {"typed hex", u"\"Q\"=hex(b):01,02", u"Q", RegistryValue{11, {1, 2}}},
    {"empty dword as typed hex", u"\"N\"=hex(4):", u"N", RegistryValue{4, {}}},
    {"continued hex", u"\"B\"=hex:01,02,\\\n  03", u"B", RegistryValue{3, {1, 2, 3}}},
    {"later value wins", u"\"A\"=\"1\"\n\"a\"=\"2\"", u"A", StringValue(u"2")},
    {"value in a commented line", u";\"A\"=\"1\"", u"A", std::nullopt},
    {"unterminated string", u"\"A\"=\"COM7", u"A", std::nullopt},
    {"unknown escape", u"\"A\"=\"a\\nb\"", u"A", std::nullopt},
    {"text after the string", u"\"A\"=\"1\" x", u"A", std::nullopt},
    {"missing =", u"\"A\" \"1\"", u"A", std::nullopt},
    {"unquoted name", u"A=\"1\"", u"A", std::nullopt},
    {"dword too long", u"\"N\"=dword:000000007", u"N", std::nullopt},
    {"dword not hex", u"\"N\"=dword:0000000g", u"N", std::nullopt},
    {"empty dword", u"\"N\"=dword:", u"N", std::nullopt},
    {"byte not hex", u"\"B\"=hex:01,2g", u"B", std::nullopt},
    {"byte too long", u"\"B\"=hex:123", u"B", std::nullopt},
    {"empty byte", u"\"B\"=hex:01,,02", u"B", std::nullopt},
    {"unknown type", u"\"B\"=qword:01", u"B", std::nullopt},
    {"deletion", u"\"A\"=-", u"A", std::nullopt},
};

TEST(RegFileTest, ValueLines) {
  for (const auto& c : kValueCases) {
    // Even when a case's line is rejected, the key line above it must still have made the key,
    // which the second expectation checks.
    const KeyTable table = ParseRegText(u"[HKEY_LOCAL_MACHINE\\K]\n" + c.lines + u"\n");
    EXPECT_EQ(Find(table, kKey, c.valueName), c.expected) << c.name;
    EXPECT_TRUE(table.contains(NormalizeKeyPath(kKey))) << c.name;
  }
}

// A bad line drops only itself. The orphan value before any key line is discarded, the
// unterminated "A" does not swallow the "B" line after it, and the control-character line and the
// bad dword line leave "D" in place.
TEST(RegFileTest, MalformedLinesLeaveTheRestIntact) {
  const KeyTable table = ParseRegText(
      u"\"Orphan\"=\"0\"\n"
      u"[HKEY_LOCAL_MACHINE\\K]\n"
      u"\"A\"=\"1\n"
      u"\"B\"=\"2\"\n"
      u"garbage \x01\n"
      u"\"C\"=dword:x\n"
      u"\"D\"=\"4\"\n");
  // Only K is in the table; the orphan value created no key of its own.
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(Find(table, kKey, u"Orphan"), std::nullopt);
  EXPECT_EQ(Find(table, kKey, u"A"), std::nullopt);
  EXPECT_EQ(Find(table, kKey, u"B"), StringValue(u"2"));
  EXPECT_EQ(Find(table, kKey, u"C"), std::nullopt);
  EXPECT_EQ(Find(table, kKey, u"D"), StringValue(u"4"));
}

struct KeyLineCase {
  const char* name;
  std::u16string keyLine;
};

// The values below such a line must not land in the key before it.
const KeyLineCase kBadKeyLines[] = {
    {"unclosed", u"[HKEY_LOCAL_MACHINE\\L"},
    {"text after the bracket", u"[HKEY_LOCAL_MACHINE\\L] x"},
    {"empty", u"[]"},
    {"only backslashes", u"[\\\\]"},
    {"deletion", u"[-HKEY_LOCAL_MACHINE\\L]"},
};

TEST(RegFileTest, ValuesBelowABadKeyLineBelongToNoKey) {
  for (const auto& c : kBadKeyLines) {
    const KeyTable table =
        ParseRegText(u"[HKEY_LOCAL_MACHINE\\K]\n\"A\"=\"1\"\n" + c.keyLine + u"\n\"B\"=\"2\"\n");
    // A bad key line adds no key, and "B" does not fall back into K either, so values are dropped
    // from a bad key line until the next good one.
    EXPECT_EQ(table.size(), 1u) << c.name;
    EXPECT_EQ(Find(table, kKey, u"A"), StringValue(u"1")) << c.name;
    EXPECT_EQ(Find(table, kKey, u"B"), std::nullopt) << c.name;
  }
}

// The byte order mark, the header, the blank line and the comment line are all skipped. No
// carriage return of a CRLF stays in a value, and the hex continuation joins across a CRLF too.
TEST(RegFileTest, ExportFileWithHeaderByteOrderMarkAndCrLf) {
  const KeyTable table = ParseRegText(
      u"\uFEFFWindows Registry Editor Version 5.00\r\n"
      u"\r\n"
      u"; the adapter\r\n"
      u"[HKEY_LOCAL_MACHINE\\SYSTEM\\x]\r\n"
      u"\"PortName\"=\"COM7\"\r\n"
      u"\"Blob\"=hex:01,\\\r\n"
      u"  02\r\n");
  EXPECT_EQ(Find(table, u"HKEY_LOCAL_MACHINE\\SYSTEM\\x", u"PortName"), StringValue(u"COM7"));
  EXPECT_EQ(Find(table, u"HKEY_LOCAL_MACHINE\\SYSTEM\\x", u"Blob"), (RegistryValue{3, {1, 2}}));
}

TEST(RegFileTest, KeyGivenTwiceIsOneKeyUnderItsNormalizedPath) {
  const KeyTable table = ParseRegText(
      u"[HKEY_LOCAL_MACHINE\\\\Foo\\]\n\"A\"=\"1\"\n"
      u"[hkey_local_machine\\foo]\n\"B\"=\"2\"\n");
  ASSERT_EQ(table.size(), 1u);
  // Doubled and trailing backslashes are dropped and the path is upper-cased, so both spellings
  // land under one entry and their values merge.
  EXPECT_EQ(table.begin()->first, u"HKEY_LOCAL_MACHINE\\FOO");
  EXPECT_EQ(Find(table, u"HKEY_LOCAL_MACHINE\\Foo", u"A"), StringValue(u"1"));
  EXPECT_EQ(Find(table, u"HKEY_LOCAL_MACHINE\\Foo", u"B"), StringValue(u"2"));
}

}  // namespace
