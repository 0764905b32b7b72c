// The CSV format as plain functions: building lines, cutting a file's bytes into lines, reading
// the fields of a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CsvFormat.h"
#include "platform/RuntimeErrors.h"

namespace {

using Lines = std::vector<std::string>;
using Texts = std::vector<std::u16string>;

// Names each parameterized case after its name field, so a report shows, for example,
// "Files/CsvFileLinesTest.CutsTheBytesIntoLines/ZeroBytes"; gtest needs these names unique within
// a suite and made only of letters, digits and underscores.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// One file given as raw bytes, with the lines CsvFileLines must cut it into; PrintTo makes gtest
// print only the case name rather than the bytes of a failing case.
struct LinesCase {
  const char* name;
  std::string bytes;
  Lines lines;
  friend void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }
};

class CsvFileLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(CsvFileLinesTest, CutsTheBytesIntoLines) {
  EXPECT_EQ(CsvFileLines(GetParam().bytes), GetParam().lines);
}

// The cases fix the line rules: CR LF or a lone LF ends a line, and a lone CR is dropped wherever
// it stands. The first Ctrl-Z ends the file and everything after it is lost. Bytes 0 and above 127
// pass through. A final line end adds no empty line, so "H;\r\n1;\r\n" gives two lines and one
// more "\r\n" gives a third, empty one.
INSTANTIATE_TEST_SUITE_P(
    Files, CsvFileLinesTest,
    ::testing::Values(
        LinesCase{"ZeroBytes", "", {}},
        LinesCase{"CrLfAfterEveryLine", "H;\r\n1;\r\n2;\r\n", {"H;", "1;", "2;"}},
        LinesCase{"LfAlone", "H;\n1;\n", {"H;", "1;"}},
        LinesCase{"LastLineWithoutEnd", "H;\r\n1;2", {"H;", "1;2"}},
        LinesCase{"EmptyLineInTheMiddle", "H;\r\n\r\n1;\r\n", {"H;", "", "1;"}},
        LinesCase{"TwoLineEndsAtTheEndGiveAnEmptyLastLine", "H;\r\n1;\r\n\r\n", {"H;", "1;", ""}},
        LinesCase{"OnlyALineEnd", "\r\n", {""}},
        LinesCase{"CrAloneEndsNoLineAndIsDropped", "H;\r1;\r2;\r", {"H;1;2;"}},
        LinesCase{"CrAloneInsideALine", "a\rb;\r\n", {"ab;"}},
        LinesCase{"CrsBeforeLf", "a;\r\r\n", {"a;"}},
        LinesCase{"CrAloneAfterTheLastLineEnd", "H;\r\n\r", {"H;", ""}},
        LinesCase{"CtrlZEndsTheFile", "H;\r\n1;\x1A\r\n2;\r\n", {"H;", "1;"}},
        LinesCase{"CtrlZRightAfterALineEnd",
                  "H;\r\n\x1A"
                  "2;\r\n",
                  {"H;"}},
        LinesCase{"CtrlZFirst", "\x1AH;\r\n", {}},
        LinesCase{"BytesAbove127Untouched", "\x80\xFF;\xE4\r\n", {"\x80\xFF;\xE4"}},
        LinesCase{"NulBytesKept", std::string("a\0b;\r\n", 6), {std::string("a\0b;", 4)}}),
    CaseName<LinesCase>);

// A line of a million bytes comes back whole, and the last line is kept though no line end follows
// it.
TEST(CsvFileLines, LineOfAnyLength) {
  const std::string longLine(1'000'000, 'x');
  EXPECT_EQ(CsvFileLines("H;\r\n" + longLine + "\r\nlast"), (Lines{"H;", longLine, "last"}));
}

// One read: the line, the 1-based position passed in, the field expected, and the position
// NextCsvField must leave behind.
struct FieldCase {
  const char* name;
  std::u16string line;
  int32_t position;
  std::u16string field;
  int32_t positionAfter;
  friend void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }
};

class NextCsvFieldTest : public ::testing::TestWithParam<FieldCase> {};

// The position is passed by reference and moved past the field's separator: from 1 in "ab;cd;" the
// field "ab" ends before the ';' at position 3, so the position becomes 4.
TEST_P(NextCsvFieldTest, GivesTheFieldAndMovesOn) {
  const FieldCase& c = GetParam();
  int32_t position = c.position;
  EXPECT_EQ(NextCsvField(c.line, position), c.field);
  EXPECT_EQ(position, c.positionAfter);
}

// At or past the line's end the field is empty and the position still moves by one, as 10 in "ab;"
// gives "" and 11. A value with no separator after it runs to the line's end, and the position
// lands where a separator would have been followed: from 3 in "a;bc" the field is "bc" and the
// position becomes 6.
INSTANTIATE_TEST_SUITE_P(
    Lines, NextCsvFieldTest,
    ::testing::Values(FieldCase{"FirstField", u"ab;cd;", 1, u"ab", 4},
                      FieldCase{"SecondField", u"ab;cd;", 4, u"cd", 7},
                      FieldCase{"RightAfterTheLastSeparator", u"ab;cd;", 7, u"", 8},
                      FieldCase{"FarBeyondTheEnd", u"ab;", 10, u"", 11},
                      FieldCase{"EmptyField", u"a;;b;", 3, u"", 4},
                      FieldCase{"LastValueWithoutSeparator", u"a;bc", 3, u"bc", 6},
                      FieldCase{"EmptyLine", u"", 1, u"", 2},
                      FieldCase{"OnlyASeparator", u";", 1, u"", 2},
                      FieldCase{"BlanksKept", u" x ; y;", 1, u" x ", 5},
                      FieldCase{"CharactersAbove255", u"\u20AC\u00E4;", 1, u"\u20AC\u00E4", 4}),
    CaseName<FieldCase>);

// Position 0 lies before the 1-based line and throws; the cast only drops the returned field.
TEST(NextCsvField, PositionBeforeTheLineIsARangeError) {
  int32_t position = 0;
  EXPECT_THROW(static_cast<void>(NextCsvField(u"a;", position)), platform::ERangeError);
}

// As the load reads a row: 19 calls from position 1.
Texts NineteenFields(const std::u16string& line) {
  Texts fields;
  int32_t position = 1;
  // The position keeps moving on a short line, so 19 calls over "1;2" give the two values and then
  // 17 empty fields, with no error.
  for (int i = 0; i < 19; ++i) fields.push_back(NextCsvField(line, position));
  return fields;
}

TEST(NextCsvField, NineteenCallsOverShortAndLongLines) {
  Texts expected(19);
  expected[0] = u"1";
  expected[1] = u"2";
  EXPECT_EQ(NineteenFields(u"1;2;"), expected);
  EXPECT_EQ(NineteenFields(u"1;2"), expected);

  std::u16string longLine;
  // Builds "b;c;...;v;", 21 one-letter fields from u'a'+1 to u'a'+21, of which the 19 calls must
  // return only 'b' through 't'.
  for (int i = 1; i <= 21; ++i) longLine += std::u16string(1, u'a' + i) + u';';
  Texts first19;
  for (int i = 1; i <= 19; ++i) first19.push_back(std::u16string(1, u'a' + i));
  EXPECT_EQ(NineteenFields(longLine), first19);
}

struct LineCase {
  const char* name;
  Texts texts;
  std::u16string text;
  friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
};

class CsvTextLineTest : public ::testing::TestWithParam<LineCase> {};

// Each text is followed by ';' with no quoting or escaping, so ';' and line breaks inside a text
// pass through as they are; an empty list still gives the bare "\r\n".
TEST_P(CsvTextLineTest, EveryTextFollowedBySeparatorAndTheLineByCrLf) {
  EXPECT_EQ(CsvTextLine(GetParam().texts), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CsvTextLineTest,
    ::testing::Values(LineCase{"NoTexts", {}, u"\r\n"},
                      LineCase{"EmptyTexts", {u"", u""}, u";;\r\n"},
                      LineCase{"TextsUnchanged", {u" a ", u"b;c", u"d\ne"}, u" a ;b;c;d\ne;\r\n"},
                      LineCase{"UnicodeKept", {u"Grüße", u"5 \u20AC"}, u"Grüße;5 \u20AC;\r\n"}),
    CaseName<LineCase>);

struct FileLineCase {
  const char* name;
  Lines values;
  std::string bytes;
  friend void PrintTo(const FileLineCase& c, std::ostream* out) { *out << c.name; }
};

class CsvFileLineTest : public ::testing::TestWithParam<FileLineCase> {};

// The byte form for std::string values keeps the same layout as CsvTextLine, and bytes above 127
// are written unchanged.
TEST_P(CsvFileLineTest, EveryValueFollowedBySeparatorAndTheLineByCrLf) {
  EXPECT_EQ(CsvFileLine(GetParam().values), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CsvFileLineTest,
    ::testing::Values(FileLineCase{"NoValues", {}, "\r\n"},
                      FileLineCase{"EmptyValues", {"", ""}, ";;\r\n"},
                      FileLineCase{"ValuesUnchanged", {" a ", "b;c", "d\ne"}, " a ;b;c;d\ne;\r\n"},
                      FileLineCase{"BytesAbove127", {"\x80\x81\xFF"}, "\x80\x81\xFF;\r\n"}),
    CaseName<FileLineCase>);

}  // namespace
