// The record line, the customer entry and the date text as the download reads them, fed with the
// characters of received bytes: no port, no window, no table.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/InstrumentRecords.h"
#include "platform/dataset/TableSchema.h"
#include "tests/support/Utf16Printing.h"

namespace {

// The characters of received bytes: each byte is the character of the same code.
std::u16string CharsOf(const std::string& bytes) {
  // Going through unsigned char keeps bytes above 127 at codes 128 to 255; a signed char would
  // widen to a negative value instead.
  std::u16string text;
  for (const unsigned char byte : bytes) text.push_back(byte);
  return text;
}

// A record body of 86 characters with all three stages present. In each block: the flag, two
// characters not read, then speed, CO, NO, NO2, NOx.
// clang-format off
const std::string kBody =
    "M01" "2401151030"
    "3  " " 820" "0.02" " 145" "  25" " 170"
    "3  " "2480" "0.01" " 310" "  42" " 352"
    "3  " "1820" "0.04" " 455" "  61" " 516"
    "1013";
// clang-format on

using Row = std::map<std::string, std::string>;  // field name -> value, empty values left out

// The values of kBody with leading blanks trimmed. Keys are field names, so the order of entries
// does not matter.
const Row kFullRow = {
    {"DateTime", "2024-01-15 10:30"},
    {"IdleSpeed", "820"},
    {"IdleCO", "0.02"},
    {"IdleNO", "145"},
    {"IdleNOx", "170"},
    {"IdleNO2", "25"},
    {"HighSpeed", "2480"},
    {"HighCO", "0.01"},
    {"HighNO", "310"},
    {"HighNOx", "352"},
    {"HighNO2", "42"},
    {"LoadSpeed", "1820"},
    {"LoadCO", "0.04"},
    {"LoadNO", "455"},
    {"LoadNOx", "516"},
    {"LoadNO2", "61"},
    {"Barometer", "1013"},
};

// An empty value erases the field, which follows the Row rule that empty values are left out; any
// other value is added or replaces the old one.
Row With(Row row, const Row& changes) {
  for (const auto& [name, value] : changes) {
    if (value.empty()) {
      row.erase(name);
    } else {
      row[name] = value;
    }
  }
  return row;
}

Row Without(Row row, const std::vector<std::string>& names) {
  for (const std::string& name : names) row.erase(name);
  return row;
}

// The five fields of one stage, all of which vanish when that stage's flag drops it.
const std::vector<std::string> kHighStage = {"HighSpeed", "HighCO", "HighNO", "HighNOx", "HighNO2"};
const std::vector<std::string> kLoadStage = {"LoadSpeed", "LoadCO", "LoadNO", "LoadNOx", "LoadNO2"};

// The values by the names of the fields they go to, as the table holds them after "No".
Row Named(const RecordValues& values) {
  // Field 0 is skipped: values[i] goes to fields[i + 1]. This needs fewer values than the table
  // has fields.
  const auto& fields = platform::MeasurementsTable().fields;
  Row row;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!values[i].empty()) row[std::string(fields[i + 1].name)] = values[i];
  }
  return row;
}

// Stored customer entries "C1", "C2", ... up to `count`.
std::vector<std::string> Customers(int count) {
  std::vector<std::string> customers;
  // Entry i sits at index i - 1, so prefix reference 2 names "C2".
  for (int i = 1; i <= count; ++i) customers.push_back("C" + std::to_string(i));
  return customers;
}

struct RecordCase {
  const char* name;
  bool tq750PlusE;
  std::string line;
  int customers;
  Row expected;
};

// Prints only the case name, so a failing parameter shows its name rather than its raw bytes.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class RecordLineTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordLineTest, FillsTheRowsValues) {
  const RecordCase& c = GetParam();
  const std::vector<std::string> customers = Customers(c.customers);
  EXPECT_EQ(Named(ReadRecordLine(CharsOf(c.line), c.tq750PlusE, customers)), c.expected);
}

// Layout of kBody: the date sits at 3 to 12, the stage flags at 13, 36 and 59, each value takes
// four characters, and the barometer sits at 82 to 85. For example, cutting at 41 leaves the high
// speed as "24". In these cases only flag "3" keeps a stage. A reference of zero, a negative one,
// one above 500, or one past the stored entries names no customer. Byte 0x80 comes out as '?'.
INSTANTIATE_TEST_SUITE_P(
    Lines, RecordLineTest,
    ::testing::Values(
        RecordCase{"WithoutPrefix", false, kBody, 3, kFullRow},
        RecordCase{"PrefixNamesItsCustomer", false, "0002\\" + kBody, 3,
                   With(kFullRow, {{"CustomerNo", "C2"}})},
        RecordCase{"PlusPrefixOfFiveCharacters", true, "00003\\" + kBody, 3,
                   With(kFullRow, {{"CustomerNo", "C3"}})},
        // The whole line is the body, every position off by five: flags "5", "5" and "2".
        RecordCase{"PlusBackslashAtFiveOnlyIsNoPrefix",
                   true,
                   "0002\\" + kBody,
                   3,
                   {{"DateTime", "2002-00-12 40:11"}, {"Barometer", "1 51"}}},
        // Off by six: flags "1", "2" and "4".
        RecordCase{"BackslashAtSixOnlyIsNoPrefix",
                   false,
                   "00002\\" + kBody,
                   3,
                   {{"DateTime", "2002-00-01 24:01"}, {"Barometer", "61 5"}}},
        RecordCase{"ReferenceZero", false, "0000\\" + kBody, 3, kFullRow},
        RecordCase{"ReferenceBeyondTheStoredEntries", false, "0007\\" + kBody, 6, kFullRow},
        RecordCase{"ReferenceToTheLastOf500", false, "0500\\" + kBody, 500,
                   With(kFullRow, {{"CustomerNo", "C500"}})},
        RecordCase{"ReferenceBeyond500", false, "0501\\" + kBody, 500, kFullRow},
        RecordCase{"NegativeReference", false, "-001\\" + kBody, 3, kFullRow},
        RecordCase{"BlankValueOfAPresentStage", false,
                   kBody.substr(0, 20) + "    " + kBody.substr(24), 0,
                   With(kFullRow, {{"IdleCO", ""}})},
        RecordCase{"StageFlagZero", false, kBody.substr(0, 36) + "0" + kBody.substr(37), 0,
                   Without(kFullRow, kHighStage)},
        RecordCase{"StageFlagOne", false, kBody.substr(0, 36) + "1" + kBody.substr(37), 0,
                   Without(kFullRow, kHighStage)},
        RecordCase{"StageFlagTwo", false, kBody.substr(0, 36) + "2" + kBody.substr(37), 0,
                   Without(kFullRow, kHighStage)},
        RecordCase{"StageFlagBlank", false, kBody.substr(0, 36) + " " + kBody.substr(37), 0,
                   Without(kFullRow, kHighStage)},
        RecordCase{"BodyOf84Characters", false, kBody.substr(0, 84), 0,
                   With(kFullRow, {{"Barometer", "10"}})},
        RecordCase{"BodyEndingInsideAStageValue",
                   false,
                   kBody.substr(0, 41),
                   0,
                   {{"DateTime", "2024-01-15 10:30"},
                    {"IdleSpeed", "820"},
                    {"IdleCO", "0.02"},
                    {"IdleNO", "145"},
                    {"IdleNOx", "170"},
                    {"IdleNO2", "25"},
                    {"HighSpeed", "24"}}},
        RecordCase{"BodyEndingBeforeTheLoadFlag", false, kBody.substr(0, 59), 0,
                   Without(With(kFullRow, {{"Barometer", ""}}), kLoadStage)},
        RecordCase{"ShortDate", false, "M01240115", 0, {{"DateTime", "2024-01-15 00:00"}}},
        RecordCase{"EmptyLine", false, "", 0, {{"DateTime", "2000-00-00 00:00"}}},
        RecordCase{"BytesInTheAnsiCodePage", false, kBody.substr(0, 82) + "\xE4\x80" + "12", 0,
                   With(kFullRow, {{"Barometer", "\xE4?12"}})}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

struct EntryCase {
  const char* name;
  bool tq750PlusE;
  std::string answer;
  std::string expected;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class CustomerEntryTest : public ::testing::TestWithParam<EntryCase> {};

// Trimming happens before the cut, so a blank at position 15 remains. For TQ750PlusE the number is
// the text before the first backslash, and it is empty when there is no backslash.
TEST_P(CustomerEntryTest, StoresTheTrimmedNumberCutTo15Characters) {
  const EntryCase& c = GetParam();
  // For TQ750E the backslash is an ordinary character of the number.
  EXPECT_EQ(CustomerEntry(CharsOf(c.answer), c.tq750PlusE), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CustomerEntryTest,
    ::testing::Values(
        EntryCase{"PaddedNumber", false, "  10023        ", "10023"},
        EntryCase{"TwentyCharacters", false, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        EntryCase{"CutLeavesABlankAtTheEnd", false, "ABCDEFGHIJKLMN PQR", "ABCDEFGHIJKLMN "},
        EntryCase{"BackslashBelongsToATq750ENumber", false, "12\\34", "12\\34"},
        EntryCase{"PlusNumberBeforeTheBackslash", true, "  4711 \\Workshop Mueller", "4711"},
        EntryCase{"PlusFirstBackslashEndsTheNumber", true, "12\\34\\56", "12"},
        EntryCase{"PlusWithoutBackslashIsEmpty", true, "4711", ""},
        EntryCase{"PlusCutAfterTheBackslashIsFound", true, "ABCDEFGHIJKLMNOPQRST\\x",
                  "ABCDEFGHIJKLMNO"},
        EntryCase{"BlanksOnly", false, "     ", ""},
        EntryCase{"BytesInTheAnsiCodePage", false,
                  "M\xFC"
                  "ller\x80",
                  "M\xFC"
                  "ller?"}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// Only a backslash as the very first character counts; a leading blank or a prefix before the
// backslash does not.
TEST(ListEndLineTest, OnlyABackslashInFrontEndsTheList) {
  EXPECT_TRUE(IsListEndLine(u"\\END"));
  EXPECT_TRUE(IsListEndLine(u"\\"));
  EXPECT_FALSE(IsListEndLine(u""));
  EXPECT_FALSE(IsListEndLine(u" \\END"));
  EXPECT_FALSE(IsListEndLine(u"0001\\M01"));
}

struct DateCase {
  const char* name;
  std::u16string text;
  std::u16string expected;
};

void PrintTo(const DateCase& c, std::ostream* out) { *out << c.name; }

class MeasDateTimeTextTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(MeasDateTimeTextTest, WritesEachPieceWithTwoDigits) {
  // Both sides are escaped so that a failure shows the UTF-16 text readably.
  EXPECT_EQ(testsupport::Escaped(MeasDateTimeText(GetParam().text)),
            testsupport::Escaped(GetParam().expected));
}

// The text is cut into two-character pieces and "20" is put before the year. Blanks are ignored,
// missing or digitless pieces become 00, "$A" reads as 10 and "-5" stays as it is. There is no
// calendar check.
INSTANTIATE_TEST_SUITE_P(
    Texts, MeasDateTimeTextTest,
    ::testing::Values(DateCase{"TenDigits", u"2401151030", u"2024-01-15 10:30"},
                      DateCase{"BlankBeforeAndAfterADigit", u"24 55 1030", u"2024-05-05 10:30"},
                      DateCase{"SingleDigit", u"7", u"2007-00-00 00:00"},
                      DateCase{"Empty", u"", u"2000-00-00 00:00"},
                      DateCase{"NoCalendarCheck", u"2413329961", u"2024-13-32 99:61"},
                      DateCase{"PiecesWithoutDigits", u"xx01AB10", u"2000-01-00 10:00"},
                      DateCase{"HexadecimalPiece", u"24$A", u"2024-10-00 00:00"},
                      DateCase{"NegativePiece", u"-5", u"20-5-00-00 00:00"}),
    [](const ::testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

}  // namespace
