// The four counts of the "R301" answer, read leniently five characters each.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/CountsAnswer.h"

namespace {

// One answer line with the four counts ReadCounts should find in it and the value Sum() should
// return; in the neighbours case "123456789012345" splits into 12345, 67890 and 12345, with a
// fourth count of 0, summing to 92580.
struct CountsCase {
  const char* name;
  std::u16string answer;
  CountsAnswer expected;
  int32_t sum;
};

// Lets gtest show a failing case by its name rather than by its bytes.
void PrintTo(const CountsCase& c, std::ostream* out) { *out << c.name; }

class CountsAnswerTest : public ::testing::TestWithParam<CountsCase> {};

TEST_P(CountsAnswerTest, ReadsFourCountsAndTheirSum) {
  const CountsCase& c = GetParam();
  const CountsAnswer counts = ReadCounts(c.answer);
  // Each count is compared on its own, so a failure names the field that was read wrongly.
  EXPECT_EQ(counts.count1, c.expected.count1);
  EXPECT_EQ(counts.count2, c.expected.count2);
  EXPECT_EQ(counts.count3, c.expected.count3);
  EXPECT_EQ(counts.count4, c.expected.count4);
  EXPECT_EQ(counts.Sum(), c.sum);
}

// The lambda turns each case's name into the test name, so the names must stay unique and be valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Answers, CountsAnswerTest,
    ::testing::Values(
        CountsCase{"RightAligned", u"    6    4    2    1", {6, 4, 2, 1}, 13},
        CountsCase{"LeadingZeros", u"0001200003000000000700", {12, 3, 0, 7}, 22},
        CountsCase{"TextAfterTheFourCountsIgnored", u"    1    2    3    4    9", {1, 2, 3, 4}, 10},
        CountsCase{"ShortLineEndsInsideTheSecondCount", u"    5   1", {5, 1, 0, 0}, 6},
        CountsCase{"ShortLineEndsAfterTheFirstCount", u"    5", {5, 0, 0, 0}, 5},
        CountsCase{"Empty", u"", {0, 0, 0, 0}, 0},
        CountsCase{"BlanksOnly", u"                    ", {0, 0, 0, 0}, 0},
        CountsCase{"NoDigits", u"OK", {0, 0, 0, 0}, 0},
        CountsCase{"Negative", u"   -1   -5    0    0", {-1, -5, 0, 0}, -6},
        CountsCase{"Hexadecimal", u"$000A $10    0    0", {10, 16, 0, 0}, 26},
        CountsCase{
            "DigitsOfNeighboursStaySeparate", u"123456789012345", {12345, 67890, 12345, 0}, 92580}),
    [](const ::testing::TestParamInfo<CountsCase>& info) { return std::string(info.param.name); });

}  // namespace
