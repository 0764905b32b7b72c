// The stand-in's faults on demand. Silence is shown without waiting for it: the faults are taken
// back once the silent command has arrived, and the next answer must be the first bytes to come.

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/tools/StandInFixture.h"

namespace sim_test {
namespace {

using FaultsTest = StandInFixture;

sim::InstrumentMemory Memory() {
  auto memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  memory.name = "TQ750 E";
  memory.serial = "0750123";
  memory.records = {"a record"};
  return memory;
}

TEST_F(FaultsTest, SilentFromNthCommandAnswersNothingAndDoesNothing) {
  Start(Memory(), {.silentFrom = 2});
  EXPECT_EQ(Client().Exchange("R001"), "TQ750 E");
  Client().Send("R004\rW304615042\r");
  ASSERT_TRUE(Instrument().WaitForCommandCount(3, kGenerousWait));
  Instrument().SetFaults({});
  EXPECT_EQ(Client().Exchange("R301"), "    1    0    0    0");
  EXPECT_EQ(Instrument().CommandLog().size(), 4u);
}

TEST_F(FaultsTest, HalfLineAtNthCommandThenAnswersAgain) {
  Start(Memory(), {.halfLineAt = 2});
  EXPECT_EQ(Client().Exchange("R001"), "TQ750 E");
  Client().Send("R001\r");
  // "TQ75" of the cut answer, no carriage return, then the whole next answer.
  EXPECT_EQ(Client().Exchange("R004"), "TQ750750123");
}

TEST_F(FaultsTest, HalfLineIsStillCarriedOut) {
  Start(Memory(), {.halfLineAt = 1});
  Client().Send("W304615042\r");
  EXPECT_EQ(Client().Exchange("R301"), "O    0    0    0    0");
}

TEST_F(FaultsTest, HangUpAtNthCommandTakesTheDeviceAway) {
  Start(Memory(), {.hangUpAt = 2});
  EXPECT_EQ(Client().Exchange("R001"), "TQ750 E");
  Client().Send("R004\r");
  ASSERT_TRUE(Instrument().WaitForCommandCount(2, kGenerousWait));
  EXPECT_THROW(Client().Send("R001\r"), std::system_error) << "the port has hung up";
  EXPECT_FALSE(std::filesystem::exists(Instrument().DevicePath()));
  EXPECT_THROW(Client().Open(), std::system_error) << "the device cannot be opened again";
  EXPECT_EQ(Instrument().CommandLog(), (std::vector<std::string>{"R001", "R004"}));
}

TEST_F(FaultsTest, BabbleFromNthCommandSendsEveryByteButTheCarriageReturnWithoutEnd) {
  Start(Memory(), {.babbleFrom = 2});
  EXPECT_EQ(Client().Exchange("R001"), "TQ750 E");
  Client().Send("W304615042\r");
  std::string round;
  for (int value = 0; value <= 255; ++value) {
    if (value != '\r') round.push_back(static_cast<char>(value));
  }
  EXPECT_EQ(Client().ReadBytes(3 * round.size()), round + round + round);
  EXPECT_EQ(Instrument().Memory().records.size(), 1u) << "the command was not carried out";
}

TEST_F(FaultsTest, LineFeedAfterEveryCarriageReturn) {
  Start(Memory(), {.lineFeedAfterEveryCr = true});
  EXPECT_EQ(Client().Exchange("R001"), "TQ750 E");
  EXPECT_EQ(Client().Exchange("R004"), "\n0750123");
  EXPECT_EQ(Client().ReadBytes(1), "\n");
}

TEST_F(FaultsTest, GivenBytesAfterNthAnswer) {
  Start(Memory(), {.extraAfter = sim::ExtraBytes{2, std::string("\0\xff\r", 3)}});
  EXPECT_EQ(Client().Exchange("R001"), "TQ750 E");
  EXPECT_EQ(Client().Exchange("R004"), "0750123");
  EXPECT_EQ(Client().ReadLine(), std::string("\0\xff", 2));
  EXPECT_EQ(Client().Exchange("R001"), "TQ750 E");
}

// Pacing can only make an answer slower, so a lower bound is safe on a busy machine.
TEST_F(FaultsTest, PacedAnswerTakesAtLeastTheLineTime) {
  auto memory = Memory();
  // 48 bytes with the carriage return after the 5 of "R001" and its own: 55 ms at 9600 baud.
  memory.name = std::string(47, 'N');
  Start(memory, {.pacedAt9600 = true});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Client().Exchange("R001"), memory.name);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
}

// The late answer stays on the line whether it comes before the client closes the port or after:
// the next opening finds it ahead of the answers to its own commands. The answer can only come
// later than its delay, so a lower bound is safe on a busy machine.
TEST_F(FaultsTest, LateAnswerComesAfterItsDelayAndStaysForTheNextOpening) {
  constexpr auto kDelay = std::chrono::milliseconds(300);
  for (const bool comesBeforeTheClose : {true, false}) {
    SCOPED_TRACE(comesBeforeTheClose ? "comes before the close" : "comes after the close");
    Start(Memory(), {.lateAnswer = sim::LateAnswer{2, kDelay}});
    EXPECT_EQ(Client().Exchange("R001"), "TQ750 E");
    const auto sent = std::chrono::steady_clock::now();
    Client().Send("R004\r");
    if (comesBeforeTheClose) {
      Client().WaitUntilQueued(std::string("0750123\r").size());
      EXPECT_GE(std::chrono::steady_clock::now() - sent, kDelay);
    } else {
      ASSERT_TRUE(Instrument().WaitForCommandCount(2, kGenerousWait));
    }
    Client().Close();
    Client().Open();
    EXPECT_EQ(Client().Exchange("R001"), "0750123");
    EXPECT_EQ(Client().ReadLine(), "TQ750 E");
  }
}

TEST_F(FaultsTest, FaultsCanBeReadBack) {
  Start(Memory(), {.silentFrom = 7, .lineFeedAfterEveryCr = true});
  EXPECT_EQ(Instrument().Faults().silentFrom, 7u);
  EXPECT_TRUE(Instrument().Faults().lineFeedAfterEveryCr);
}

}  // namespace
}  // namespace sim_test
