// Clients come and go on the stand-in's port; the stand-in serves each of them and stops cleanly
// whatever it is doing.

#include <string>

#include "tests/tools/StandInFixture.h"

namespace sim_test {
namespace {

using PortLifetimeTest = StandInFixture;

TEST_F(PortLifetimeTest, ClientReopeningBetweenCommandsIsServed) {
  Start(sim::DefaultMemory(sim::Variant::kTQ750PlusE));
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(Client().Exchange("R001"), "TQ750Plus E");
    Client().Close();
    Client().Open();
  }
  EXPECT_EQ(Instrument().CommandLog().size(), 20u);
}

// On a real port what the instrument sent while the port was closed is gone.
TEST_F(PortLifetimeTest, BytesLeftByTheLastClientDoNotReachTheNext) {
  Start(sim::DefaultMemory(sim::Variant::kTQ750E), {.lineFeedAfterEveryCr = true});
  for (std::size_t round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    Client().Send("R001\r");
    Client().WaitUntilQueued(std::string("TQ750 E\r\n").size());  // all of it left unread
    Client().Close();
    Client().Open();
    Client().Send("R004\r");
    // Once the stand-in has taken the command it has seen the new client.
    ASSERT_TRUE(Instrument().WaitForCommandCount(2 * round + 2, kGenerousWait));
    EXPECT_EQ(Client().ReadLine(), "0750123");
    EXPECT_EQ(Client().ReadBytes(1), "\n");
  }
}

// Root opens an exclusive terminal anyway; for everyone else the flag would lock the port.
TEST_F(PortLifetimeTest, SecondClientMayOpenAfterTheFirstLeftItExclusive) {
  Start(sim::DefaultMemory(sim::Variant::kTQ750E));
  Client().SetExclusive();
  Client().Close();
  PtyClient other(Instrument().DevicePath());
  EXPECT_EQ(other.Exchange("R001"), "TQ750 E");
}

TEST_F(PortLifetimeTest, LongAnswerReachesTheClientWhole) {
  auto memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  memory.name = std::string(100000, 'x');  // far more than the terminal's queue holds
  Start(memory);
  EXPECT_EQ(Client().Exchange("R001"), memory.name);
}

TEST(PortShutdownTest, StopsWhileAnAnswerWaitsForAReader) {
  auto memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  memory.name = std::string(100000, 'x');
  sim::StandInInstrument instrument(memory);
  PtyClient client(instrument.DevicePath());
  client.Send("R001\r");
  ASSERT_TRUE(instrument.WaitForCommandCount(1, kGenerousWait));
}  // the destructor must not wait for the client to read

TEST(PortShutdownTest, StopsWhilePacing) {
  auto memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  memory.name = std::string(100000, 'x');  // over a minute and a half at 9600 baud
  sim::StandInInstrument instrument(memory, {.pacedAt9600 = true});
  PtyClient client(instrument.DevicePath());
  client.Send("R001\r");
  ASSERT_TRUE(instrument.WaitForCommandCount(1, kGenerousWait));
}

}  // namespace
}  // namespace sim_test
