// Record lines and customer entries built from values, checked against counted positions of the
// instrument's layout.

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/sim/RecordLine.h"

namespace sim_test {
namespace {

using sim::Variant;

// A stretch of the body that must equal text byte for byte, starting at position.
struct Piece {
  std::size_t position;  // 1-based, in the record body
  std::string text;
};

struct RecordCase {
  const char* name;
  Variant variant;
  sim::RecordFields fields;
  std::string prefix;  // the line's first bytes before the body
  std::vector<Piece> pieces;
};

// Lets googletest name a failing case instead of dumping its bytes.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

// Three stage blocks of 23 bytes from position 14 and the 4-byte barometer at 83 end at 86.
constexpr std::size_t kBodyLength = 86;

// Two present stages in the first two blocks and an empty third. The customer is varied, so the
// same body can be checked behind each kind of prefix.
sim::RecordFields TwoStages(std::optional<int> customer) {
  sim::RecordFields fields;
  fields.customer = customer;
  fields.dateTime = "2401151030";
  fields.stages[0] = sim::PresentStage("820", "0.02", "145", "25", "170");
  fields.stages[1] = sim::PresentStage("2480", "0.01", "310", "42", "352");
  fields.barometer = "1013";
  return fields;
}

// The first stage gets its flag '1' directly instead of through PresentStage. The second stage is
// empty, and the barometer has only three digits. No customer is set.
sim::RecordFields LoadOnly() {
  sim::RecordFields fields;
  fields.dateTime = "2312312359";
  fields.stages[0] = {'1', {"800", "0.1", "1", "2", "3"}};
  fields.stages[2] = sim::PresentStage("1790", "0.02", "362", "48", "410");
  fields.barometer = "998";
  return fields;
}

// Stage blocks start at 14, 37 and 60, each 23 bytes on. A block is a one-byte flag, two bytes,
// then five values right-aligned in four bytes each, e.g. "820" as " 820" at 17. An empty stage
// shows flag "0" and twenty spaces.
const std::vector<Piece> kTwoStagePieces = {{4, "2401151030"},
                                            {14, "3"},
                                            {15, "  "},
                                            {17, " 820"},
                                            {21, "0.02"},
                                            {25, " 145"},
                                            {29, "  25"},
                                            {33, " 170"},
                                            {37, "3"},
                                            {40, "2480"},
                                            {44, "0.01"},
                                            {48, " 310"},
                                            {52, "  42"},
                                            {56, " 352"},
                                            {60, "0"},
                                            {61, "  "},
                                            {63, std::string(20, ' ')},
                                            {83, "1013"}};

// " 0.1" and "   1" show short values padded on the left. " 998" shows the same for a three-digit
// barometer, and the blank block at 40 shows the missing second stage.
const std::vector<Piece> kLoadOnlyPieces = {
    {4, "2312312359"}, {14, "1"},    {17, " 800"},
    {21, " 0.1"},      {25, "   1"}, {29, "   2"},
    {33, "   3"},      {37, "0"},    {40, std::string(20, ' ')},
    {60, "3"},         {63, "1790"}, {67, "0.02"},
    {71, " 362"},      {75, "  48"}, {79, " 410"},
    {83, " 998"}};

class RecordLineTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordLineTest, ValuesStandAtTheirPositions) {
  const auto& param = GetParam();
  const auto line = sim::BuildRecordLine(param.variant, param.fields);
  // ASSERT rather than EXPECT, because with a wrong prefix none of the body offsets below would
  // line up.
  ASSERT_EQ(line.substr(0, param.prefix.size()), param.prefix);
  const auto body = line.substr(param.prefix.size());
  EXPECT_EQ(body.size(), kBodyLength);
  for (const auto& piece : param.pieces) {
    // Positions are 1-based, hence the minus one: the barometer at 83 is checked at body[82] to
    // body[85].
    EXPECT_EQ(body.substr(piece.position - 1, piece.text.size()), piece.text)
        << "at body position " << piece.position;
  }
}

// Customer 7 gives four digits on the TQ750 E and 123 gives five on the Plus E, each followed by a
// backslash. Zero still gets a prefix, but no customer gets none. The body is the same in all four
// cases.
INSTANTIATE_TEST_SUITE_P(BothVariants, RecordLineTest,
                         ::testing::Values(RecordCase{"Tq750CustomerPrefix", Variant::kTQ750E,
                                                      TwoStages(7), "0007\\", kTwoStagePieces},
                                           RecordCase{"PlusCustomerPrefix", Variant::kTQ750PlusE,
                                                      TwoStages(123), "00123\\", kTwoStagePieces},
                                           RecordCase{"Tq750NoCustomer", Variant::kTQ750E,
                                                      TwoStages(std::nullopt), "", kTwoStagePieces},
                                           RecordCase{"Tq750ZeroCustomer", Variant::kTQ750E,
                                                      TwoStages(0), "0000\\", kTwoStagePieces},
                                           RecordCase{"PlusLoadOnly", Variant::kTQ750PlusE,
                                                      LoadOnly(), "", kLoadOnlyPieces}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordLineBuilderTest, LineWithoutCustomerHasNoSeparatorWhereAPrefixEnds) {
  const auto line = sim::BuildRecordLine(Variant::kTQ750PlusE, TwoStages(std::nullopt));
  // Indexes 4 and 5 are where the backslash stands after a four-digit or a five-digit customer.
  EXPECT_NE(line[4], '\\');
  EXPECT_NE(line[5], '\\');
}

TEST(RecordLineBuilderTest, RefusesWhatDoesNotFit) {
  struct Bad {
    const char* what;
    Variant variant;
    sim::RecordFields fields;
  };
  // Each bad case starts from a valid line with customer 1 and changes one field, so each throw
  // can only come from that change.
  auto with = [](auto change) {
    auto fields = TwoStages(1);
    change(fields);
    return fields;
  };
  const Bad cases[] = {
      {"value of five", Variant::kTQ750E, with([](auto& f) { f.stages[1].values[2] = "12345"; })},
      {"barometer of five", Variant::kTQ750E, with([](auto& f) { f.barometer = "10130"; })},
      {"date of nine", Variant::kTQ750E, with([](auto& f) { f.dateTime = "240115103"; })},
      {"date with a letter", Variant::kTQ750E, with([](auto& f) { f.dateTime = "24011510a0"; })},
      {"customer of five", Variant::kTQ750E, with([](auto& f) { f.customer = 10000; })},
      {"customer of six", Variant::kTQ750PlusE, with([](auto& f) { f.customer = 100000; })},
      {"negative customer", Variant::kTQ750PlusE, with([](auto& f) { f.customer = -1; })},
  };
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.what);
    EXPECT_THROW((void)sim::BuildRecordLine(bad.variant, bad.fields), std::invalid_argument);
  }
  // 99999, the largest five-digit number, is accepted on the Plus E, where 100000 was refused.
  EXPECT_NO_THROW(
      (void)sim::BuildRecordLine(Variant::kTQ750PlusE, with([](auto& f) { f.customer = 99999; })));
}

TEST(CustomerEntryBuilderTest, BothVariants) {
  struct Case {
    Variant variant;
    const char* number;
    const char* text;
    const char* entry;
  };
  // The TQ750 E pads the number with spaces to fifteen bytes ("10023" plus ten) and leaves a
  // longer number whole. The Plus E writes the number, a backslash and the text, and keeps the
  // backslash when the text is empty.
  const Case cases[] = {
      {Variant::kTQ750E, "10023", "", "10023          "},
      {Variant::kTQ750E, "1234567890123456789", "", "1234567890123456789"},
      {Variant::kTQ750PlusE, "40117", "Autohaus Berger", "40117\\Autohaus Berger"},
      {Variant::kTQ750PlusE, "40117", "", "40117\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sim::BuildCustomerEntry(c.variant, c.number, c.text), c.entry);
  }
  // A TQ750 E entry takes no text, so a text is refused.
  EXPECT_THROW((void)sim::BuildCustomerEntry(Variant::kTQ750E, "10023", "Berger"),
               std::invalid_argument);
}

}  // namespace
}  // namespace sim_test
