// The link on a recording comm layer, with a timer that ticks once per pass of the wait: what
// each opening failure sets, the bytes sent, one byte read per pass and the ticks of the time-out.

#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "app/InstrumentLink.h"
#include "tests/serial/FakeCommApi.h"
#include "tests/support/RecordingDialogHost.h"
#include "tests/support/ScopedPrefix.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::DialogKind;
using Bytes = std::vector<uint8_t>;

// The registry text that UsePort7 writes into the prefix folder, naming COM7. The sysfs folder
// stays empty, so without this file no port is found; the first case then expects the driver box
// and comport 0.
constexpr const char* kRegistryFile =
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F&Mi_00\\0001_00"
    "\\Device Parameters]\n\"PortName\"=\"COM7\"\n";

// The waiting-byte count follows the bytes still to be read.
class QueueingCommApi : public FakeCommApi {
 public:
  // Sets inQueue to the number of pendingBytes before each status query. The link therefore sees
  // the waiting count fall as it reads, and sees zero once the queue is empty.
  bool ClearCommError(platform::CommHandle handle, uint32_t* errors,
                      platform::COMSTAT* stat) override {
    inQueue = static_cast<uint32_t>(pendingBytes.size());
    return FakeCommApi::ClearCommError(handle, errors, stat);
  }
};

class InstrumentLinkFakePortTest : public ::testing::Test {
 protected:
  // Every tick is counted in ticks_ and passed on to Timer1Timer, so ticks_ counts the passes of
  // the wait and TimeOut falls by one per pass.
  InstrumentLinkFakePortTest() {
    comm_.notifyDescriptor = -1;  // nothing to watch: the wait polls
    // A zero timer fires once in every round of the event loop, so once per pass of the wait.
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      ++ticks_;
      link_.Timer1Timer();
    });
    ticker_.start(0);
  }

  void UsePort7() { prefix_.WriteFile("registry.reg", kRegistryFile); }

  // Members are built in declaration order, and later members rely on earlier ones: scopedPrefix_
  // uses prefix_, installedDialogs_ uses dialogs_, and link_ uses comm_ and emptySysfs_.
  TempFolder prefix_;
  ScopedPrefix scopedPrefix_{prefix_.Path()};
  TempFolder emptySysfs_;
  testsupport::RecordingDialogHost dialogs_;
  testsupport::ScopedDialogHost installedDialogs_{dialogs_};
  QueueingCommApi comm_;
  // The registry factory reads an empty sysfs, so the link can find a port only through the
  // registry file in the prefix folder.
  InstrumentLink link_{comm_,
                       [this] { return platform::CreateSystemRegistry(emptySysfs_.Path()); }};
  // Declared after link_, so it is destroyed first and no tick reaches a destroyed link.
  QTimer ticker_;
  int ticks_ = 0;
};

// All cases share one fixture. Each pass ends by removing the registry file and clearing the
// dialogs and calls, so no case sees what an earlier one left.
TEST_F(InstrumentLinkFakePortTest, OpeningFailuresSetTheLatchAndShowTheirBoxes) {
  struct Case {
    const char* name;
    bool portFound;
    platform::CommHandle createResult;
    bool setCommStateResult;
    std::vector<std::u16string> boxes;
    bool latch;
  };
  // The handle 42 is what a successful open returns here; setUp and obtained below compare against
  // it.
  const Case cases[] = {
      {"no port found", false, 42, true, {u"TQ750 USB driver not installed !"}, false},
      {"port fails to open", true, platform::kInvalidHandleValue, true, {}, true},
      {"settings refused", true, 42, false, {u"Error at initilizing COM7"}, true},
      {"port opened and set up", true, 42, true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.portFound) UsePort7();
    comm_.createResult = c.createResult;
    comm_.setCommStateResult = c.setCommStateResult;
    // Cleared so that the latch checked below comes from this OpenCom alone.
    link_.TdaError = false;

    link_.OpenCom();

    // What an earlier command left on the line is dropped, once the port is set up.
    const bool setUp = c.portFound && c.createResult == 42 && c.setCommStateResult;
    // PurgeComm must be the last call of a full setup and must not happen in the three failing
    // cases.
    EXPECT_EQ(!comm_.calls.empty() && comm_.calls.back() == "PurgeComm", setUp);
    EXPECT_EQ(std::count(comm_.calls.begin(), comm_.calls.end(), "PurgeComm"), setUp ? 1 : 0);
    EXPECT_EQ(dialogs_.Texts(DialogKind::kShowError), c.boxes);
    EXPECT_EQ(link_.TdaError, c.latch);
    // The port number comes from the registry alone, so it is 7 even when opening or setup fails
    // afterwards.
    EXPECT_EQ(link_.comport, c.portFound ? 7 : 0);
    link_.CloseCom();
    // The handle is released when one was obtained, including the refused-settings case, and not
    // otherwise.
    const bool obtained = c.portFound && c.createResult == 42;
    EXPECT_EQ(std::count(comm_.calls.begin(), comm_.calls.end(), "CloseHandle"), obtained ? 1 : 0)
        << "the port is released";
    std::filesystem::remove(prefix_.Path() / "registry.reg");
    dialogs_.ClearCalls();
    comm_.calls.clear();
  }
}

// Trace: the queue holds A, B, CR, C. Each pass reads one byte: the passes for A and B each take a
// tick, and reading CR ends the wait. That gives two ticks, TimeOut at kAnswerTicks minus 2, and C
// left in the queue.
TEST_F(InstrumentLinkFakePortTest, SendsOneWritePerByteAndReadsOneBytePerPass) {
  UsePort7();
  comm_.pendingBytes = {'A', 'B', 13, 'C'};
  link_.TdaError = false;

  link_.SendCommand(u"R004");

  // One write per character of the command plus a final carriage return (13).
  EXPECT_EQ(comm_.writes, (std::vector<Bytes>{{'R'}, {'0'}, {'0'}, {'4'}, {13}}));
  EXPECT_EQ(link_.Answer, u"AB");
  EXPECT_EQ(link_.Answerbyte, 13);
  EXPECT_EQ(ticks_, 2) << "one pass for A, one for B, none after the carriage return";
  EXPECT_EQ(link_.TimeOut, kAnswerTicks - 2);
  EXPECT_FALSE(link_.TdaError);
  EXPECT_EQ(comm_.pendingBytes, Bytes{'C'}) << "left for the next answer";
}

// After A, nothing more comes. The wait runs every tick until TimeOut reaches 0, sets the latch,
// and keeps A both as the answer and as the last byte read.
TEST_F(InstrumentLinkFakePortTest, SilenceEndsAfterExactlyTheAnswerTicks) {
  UsePort7();
  comm_.pendingBytes = {'A'};
  link_.TdaError = false;

  link_.SendCommand(u"R001");

  EXPECT_EQ(ticks_, kAnswerTicks);
  EXPECT_EQ(link_.TimeOut, 0);
  EXPECT_TRUE(link_.TdaError);
  EXPECT_EQ(link_.Answer, u"A");
  EXPECT_EQ(link_.Answerbyte, 'A');
}

// Answerbyte starts at 13 to show that a failed opening resets it to 0, even though nothing is
// written and the full time-out still passes.
TEST_F(InstrumentLinkFakePortTest, FailedOpeningSendsNothingAndTimesOut) {
  UsePort7();
  comm_.createResult = platform::kInvalidHandleValue;
  link_.TdaError = false;
  link_.Answerbyte = 13;

  link_.SendCommand(u"R001");

  EXPECT_TRUE(comm_.writes.empty());
  EXPECT_EQ(ticks_, kAnswerTicks);
  EXPECT_TRUE(link_.TdaError);
  EXPECT_EQ(link_.Answer, u"");
  EXPECT_EQ(link_.Answerbyte, 0);
}

// With the latch already set, SendCommand makes no call, lets no tick pass and clears the earlier
// answer.
TEST_F(InstrumentLinkFakePortTest, SetLatchSkipsTheExchangeAndEmptiesTheAnswer) {
  UsePort7();
  link_.TdaError = true;
  link_.Answer = u"from before";

  link_.SendCommand(u"R001");

  EXPECT_TRUE(comm_.calls.empty()) << "nothing opened, nothing sent";
  EXPECT_EQ(link_.Answer, u"");
  EXPECT_TRUE(link_.TdaError);
  EXPECT_EQ(ticks_, 0);
}

// The ticker is stopped so only the two direct calls count: TimeOut goes from 1 to 0 and stays at
// 0.
TEST_F(InstrumentLinkFakePortTest, TimerTickStopsAtZero) {
  ticker_.stop();
  link_.TimeOut = 1;
  link_.Timer1Timer();
  link_.Timer1Timer();
  EXPECT_EQ(link_.TimeOut, 0);
}

}  // namespace
