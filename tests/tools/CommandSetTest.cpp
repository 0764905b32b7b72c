// The stand-in's command set over its port, for both variants.

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/PrintedParamName.h"
#include "tests/tools/StandInFixture.h"
#include "tools/sim/RecordLine.h"

namespace sim_test {
namespace {

using sim::Variant;

// Both variants get the serial 0750123 plus their own firmware, customer list and record list, and
// the answers in kCommandCases are read off these values.
sim::InstrumentMemory MemoryOf(Variant variant) {
  auto memory = sim::DefaultMemory(variant);
  if (variant == Variant::kTQ750E) {
    memory.firmware = "V1.32";
    // Entries keep their padding and backslashes, and the R303 cases expect them back byte for
    // byte.
    memory.customerEntries = {"10023          ", "  10024"};
    memory.records = {"first record", "second \\ record"};
  } else {
    memory.firmware = "V2.05 #5";
    memory.customerEntries = {"40117\\Berger", "40118\\Kowalski"};
    memory.records = {"one", "two", "three"};
    // With three records and two customers, R301 answers "    3    2    3   12": four counts, each
    // right-aligned in five columns.
    memory.count3 = 3;
    memory.count4 = 12;
  }
  memory.serial = "0750123";
  return memory;
}

struct CommandCase {
  Variant variant;
  std::string command;
  std::string answer;
};

// Shown in test names: the variant and the command with its control bytes made visible.
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << sim::VariantName(c.variant) << " ";
  // Bytes below 0x20 appear as their decimal value, so "\nR001" is shown as "<10>R001" and the NUL
  // case as "<0><10>W908".
  for (unsigned char byte : c.command) {
    if (byte < 0x20) {
      *os << "<" << static_cast<int>(byte) << ">";
    } else {
      *os << byte;
    }
  }
}

class CommandSetTest : public StandInFixture, public ::testing::WithParamInterface<CommandCase> {};

// Each case starts a fresh instrument, so its command log holds that one command only.
TEST_P(CommandSetTest, AnswersOneLine) {
  const auto& param = GetParam();
  Start(MemoryOf(param.variant));
  EXPECT_EQ(Client().Exchange(param.command), param.answer);
  // The log keeps the bytes before the command letter, so "\nR001" is logged whole even though its
  // answer ignores them.
  EXPECT_EQ(Instrument().CommandLog(), std::vector<std::string>{param.command});
}

// Record indices are five columns padded with spaces, and customer indices are five zero-padded
// digits; an index at or past the end of the list answers \END, as R302 12 does with two records.
const CommandCase kCommandCases[] = {
    {Variant::kTQ750E, "R001", "TQ750 E"},
    {Variant::kTQ750E, "R002", "V1.32"},
    {Variant::kTQ750E, "R004", "0750123"},
    {Variant::kTQ750E, "R301", "    2    2    0    0"},
    {Variant::kTQ750E, "R302    0", "first record"},
    {Variant::kTQ750E, "R302    1", "second \\ record"},
    {Variant::kTQ750E, "R302    2", "\\END"},
    {Variant::kTQ750E, "R302   12", "\\END"},
    {Variant::kTQ750E, "R30300000", "10023          "},
    {Variant::kTQ750E, "R30300001", "  10024"},
    {Variant::kTQ750E, "R30300002", "\\END"},
    {Variant::kTQ750E, "W908", "OK"},
    {Variant::kTQ750E, "W3071", "OK"},
    {Variant::kTQ750PlusE, "R001", "TQ750Plus E"},
    {Variant::kTQ750PlusE, "R002", "V2.05 #5"},
    {Variant::kTQ750PlusE, "R004", "0750123"},
    {Variant::kTQ750PlusE, "R301", "    3    2    3   12"},
    {Variant::kTQ750PlusE, "R302    2", "three"},
    {Variant::kTQ750PlusE, "R302    3", "\\END"},
    {Variant::kTQ750PlusE, "R30300001", "40118\\Kowalski"},
    {Variant::kTQ750PlusE, "R30300002", "\\END"},
    {Variant::kTQ750PlusE, "R30399999", "\\END"},
    {Variant::kTQ750PlusE, "W908", "OK"},
    {Variant::kTQ750PlusE, "W3071", "OK"},
    // Arguments in the other list's form, or of the wrong width, are not understood.
    {Variant::kTQ750E, "R30200000", "?"},
    {Variant::kTQ750E, "R302   01", "?"},
    {Variant::kTQ750E, "R302 0", "?"},
    {Variant::kTQ750E, "R302", "?"},
    {Variant::kTQ750E, "R303    0", "?"},
    {Variant::kTQ750E, "R3030000", "?"},
    {Variant::kTQ750E, "R001 ", "?"},
    {Variant::kTQ750E, "R005", "?"},
    {Variant::kTQ750E, "W909", "?"},
    // Bytes before the command letter are dropped.
    {Variant::kTQ750E, "\nR001", "TQ750 E"},
    {Variant::kTQ750PlusE, std::string("\0\nW908", 6), "OK"},
};
INSTANTIATE_TEST_SUITE_P(BothVariants, CommandSetTest, ::testing::ValuesIn(kCommandCases),
                         testsupport::PrintedParamName());

using StandInTest = StandInFixture;

TEST_F(StandInTest, LineWithoutCommandLetterGetsNoAnswer) {
  Start(MemoryOf(Variant::kTQ750E));
  // Two command lines with no letter go out: an empty one, and one holding only a line feed.
  Client().Send("\r\n\r");
  EXPECT_EQ(Client().Exchange("R004"), "0750123");  // the first bytes that come back
  EXPECT_EQ(Instrument().CommandLog(), (std::vector<std::string>{"", "\n", "R004"}));
  // Three bytes of "\r\n\r" and five of "R004\r".
  EXPECT_EQ(Instrument().BytesReceived(), 3u + 5u);
}

TEST_F(StandInTest, AnswersRawBytesZeroAnd255) {
  auto memory = MemoryOf(Variant::kTQ750E);
  // A NUL and a 0xFF byte in the name must come back unchanged.
  memory.name = std::string("A\0B\xff", 4);
  Start(memory);
  EXPECT_EQ(Client().Exchange("R001"), memory.name);
}

TEST_F(StandInTest, ClearCodeEmptiesRecordsAndCustomers) {
  Start(MemoryOf(Variant::kTQ750PlusE));
  // W304615042 empties records and customers, so R301 shows both counts at zero while count3 and
  // count4 keep 3 and 12.
  EXPECT_EQ(Client().Exchange("W304615042"), "OK");
  EXPECT_EQ(Client().Exchange("R301"), "    0    0    3   12");
  EXPECT_EQ(Client().Exchange("R302    0"), "\\END");
  EXPECT_EQ(Client().Exchange("R30300000"), "\\END");
  EXPECT_TRUE(Instrument().Memory().records.empty());
}

TEST_F(StandInTest, OtherClearCodesClearNothing) {
  const auto memory = MemoryOf(Variant::kTQ750E);
  Start(memory);
  // Only the exact code clears; no digits, other digits, one digit too many, a space, or one digit
  // too few each answer "?".
  for (const char* command : {"W304", "W304615043", "W3046150420", "W304 615042", "W30461504"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Client().Exchange(command), "?");
  }
  const auto after = Instrument().Memory();
  EXPECT_EQ(after.records, memory.records);
  EXPECT_EQ(after.customerEntries, memory.customerEntries);
}

TEST_F(StandInTest, WriteBackAppendsEntriesExactlyAsReceived) {
  Start(MemoryOf(Variant::kTQ750E));
  ASSERT_EQ(Client().Exchange("W304615042"), "OK");
  // Spaces, extra backslashes, an empty entry and one longer than fifteen characters are all
  // stored as sent.
  const std::vector<std::string> entries = {"  4711  ", "40117\\Berger\\x", "",
                                            "a customer number longer than fifteen"};
  for (const auto& entry : entries) EXPECT_EQ(Client().Exchange("W303" + entry), "OK");
  EXPECT_EQ(Client().Exchange("R301"), "    0    4    0    0");
  EXPECT_EQ(Client().Exchange("R30300000"), "  4711  ");
  EXPECT_EQ(Client().Exchange("R30300002"), "");
  EXPECT_EQ(Instrument().Memory().customerEntries, entries);
  // Log entry 0 is the clear command, so entry 3 is the command for the empty entry: W303 with
  // nothing after it.
  EXPECT_EQ(Instrument().CommandLog().at(3), "W303");
}

TEST_F(StandInTest, MemoryCanBeReplacedWhileServing) {
  Start(MemoryOf(Variant::kTQ750E));
  EXPECT_EQ(Client().Exchange("R001"), "TQ750 E");
  // The new memory answers the very next command, without restarting the instrument.
  Instrument().SetMemory(MemoryOf(Variant::kTQ750PlusE));
  EXPECT_EQ(Client().Exchange("R001"), "TQ750Plus E");
}

}  // namespace
}  // namespace sim_test
