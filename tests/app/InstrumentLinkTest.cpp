#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/InstrumentLink.h"
#include "platform/RuntimeErrors.h"
#include "tests/support/CountingCommApi.h"
#include "tests/support/ForwardingCommApi.h"
#include "tests/support/InstrumentPort.h"
#include "tests/support/PtyPort.h"
#include "tests/support/RecordingDialogHost.h"
#include "tests/support/ScopedPrefix.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/StandInInstrument.h"

namespace {

using testsupport::DialogKind;

constexpr int kTickMs = 100;
using testsupport::kInterfaceKey;

// A fault plan with one fault set by `set`.
template <typename Set>
sim::FaultPlan Faults(Set set) {
  sim::FaultPlan faults;
  set(faults);
  return faults;
}

// The answer text of raw line bytes: each byte is the character of the same code.
std::u16string CharsOf(const std::string& bytes) {
  std::u16string text;
  for (unsigned char byte : bytes) text.push_back(byte);
  return text;
}

// The link against the stand-in instrument on a pseudo-terminal behind COM7, with the registry
// file of a fresh prefix folder, an empty sysfs and a running 100 ms timer.
class InstrumentLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&timer_, &QTimer::timeout, [this] { link_.Timer1Timer(); });
    timer_.start(kTickMs);
  }

  void TearDown() override { link_.CloseCom(); }

  void StartInstrument(sim::FaultPlan faults = {},
                       sim::InstrumentMemory memory = sim::DefaultMemory(sim::Variant::kTQ750E)) {
    instrument_ = std::make_unique<sim::StandInInstrument>(std::move(memory), std::move(faults));
    testsupport::PutInstrumentPort(prefix_.Path(), 7, instrument_->DevicePath());
  }

  // One command of a command handler: the latch is reset before the exchange.
  void Exchange(const std::u16string& command) {
    link_.TdaError = false;
    link_.SendCommand(command);
  }

  [[nodiscard]] std::vector<std::string> InstrumentLog(std::size_t expected) const {
    EXPECT_TRUE(instrument_->WaitForCommandCount(expected, kPatience));
    return instrument_->CommandLog();
  }

  TempFolder prefix_;
  ScopedPrefix scopedPrefix_{prefix_.Path()};
  TempFolder emptySysfs_;
  testsupport::RecordingDialogHost dialogs_;
  testsupport::ScopedDialogHost installedDialogs_{dialogs_};
  int registryReads_ = 0;
  InstrumentLink link_{platform::SystemCommApi(), [this] {
                         ++registryReads_;
                         return platform::CreateSystemRegistry(emptySysfs_.Path());
                       }};
  QTimer timer_;
  std::unique_ptr<sim::StandInInstrument> instrument_;
};

TEST_F(InstrumentLinkTest, FullAnswersOfOneCommand) {
  sim::InstrumentMemory memory = sim::DefaultMemory(sim::Variant::kTQ750PlusE);
  StartInstrument({}, memory);

  link_.TdaError = false;
  struct {
    std::u16string command;
    std::string answer;
  } const exchanges[] = {
      {u"R001", memory.name}, {u"R002", memory.firmware}, {u"R004", memory.serial}};
  for (const auto& exchange : exchanges) {
    link_.SendCommand(exchange.command);
    EXPECT_EQ(link_.Answer, CharsOf(exchange.answer));
    EXPECT_FALSE(link_.TdaError);
  }
  EXPECT_EQ(InstrumentLog(3), (std::vector<std::string>{"R001", "R002", "R004"}));
  EXPECT_TRUE(link_.Rs232.ComOpen);
  EXPECT_EQ(link_.comport, 7);
  EXPECT_EQ(registryReads_, 1) << "an open link reads the registry once";
  EXPECT_TRUE(dialogs_.Calls().empty());
}

TEST_F(InstrumentLinkTest, CarriageReturnAloneIsAnEmptyAnswer) {
  sim::InstrumentMemory memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  memory.name.clear();
  StartInstrument({}, memory);

  Exchange(u"R001");

  EXPECT_EQ(link_.Answer, u"");
  EXPECT_FALSE(link_.TdaError);
  EXPECT_EQ(link_.Answerbyte, 13);
}

TEST_F(InstrumentLinkTest, SilenceSetsTheLatchAndSkipsLaterExchanges) {
  StartInstrument(Faults([](auto& f) { f.silentFrom = 2; }));

  Exchange(u"R001");
  ASSERT_FALSE(link_.TdaError);

  QElapsedTimer waited;
  waited.start();
  link_.SendCommand(u"R002");
  EXPECT_GE(waited.elapsed(), 10 * kTickMs * 85 / 100) << "ten ticks of the timer";
  EXPECT_TRUE(link_.TdaError);
  EXPECT_EQ(link_.Answer, u"");

  link_.SendCommand(u"R004");
  EXPECT_TRUE(link_.TdaError);
  EXPECT_EQ(link_.Answer, u"");

  // The next command's first exchange shows that R004 never reached the instrument.
  Exchange(u"W908");
  EXPECT_EQ(InstrumentLog(3), (std::vector<std::string>{"R001", "R002", "W908"}));
}

TEST_F(InstrumentLinkTest, HalfALineThenSilenceKeepsTheHalfLine) {
  sim::InstrumentMemory memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  memory.name = "ABCDEF";
  StartInstrument(Faults([](auto& f) { f.halfLineAt = 1; }), memory);

  Exchange(u"R001");

  EXPECT_TRUE(link_.TdaError);
  EXPECT_EQ(link_.Answer, u"ABC");
}

TEST_F(InstrumentLinkTest, LineFeedAfterTheAnswerStartsTheNextAnswer) {
  sim::InstrumentMemory memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  StartInstrument(Faults([](auto& f) { f.lineFeedAfterEveryCr = true; }), memory);

  Exchange(u"R001");
  EXPECT_EQ(link_.Answer, CharsOf(memory.name));
  link_.SendCommand(u"R004");
  EXPECT_EQ(link_.Answer, u"\n" + CharsOf(memory.serial));
  EXPECT_FALSE(link_.TdaError);
}

TEST_F(InstrumentLinkTest, BytesZeroAnd255BecomeTheirCharacters) {
  sim::InstrumentMemory memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  memory.firmware = std::string("A\0B\xFF", 4);
  StartInstrument({}, memory);

  Exchange(u"R002");

  EXPECT_EQ(link_.Answer, (std::u16string{u'A', 0, u'B', 0xFF}));
  EXPECT_FALSE(link_.TdaError);
}

TEST_F(InstrumentLinkTest, LineOfARecordPacedAt9600BaudArrivesInTime) {
  sim::InstrumentMemory memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  memory.firmware = std::string(90, 'x');
  StartInstrument(Faults([](auto& f) { f.pacedAt9600 = true; }), memory);

  Exchange(u"R002");

  EXPECT_EQ(link_.Answer, CharsOf(memory.firmware));
  EXPECT_FALSE(link_.TdaError);
}

// No instrument sends a line that long, and no 9600 baud line brings it in time.
TEST_F(InstrumentLinkTest, LineLongerThanAnyInstrumentSendsIsAFailure) {
  sim::InstrumentMemory memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  memory.firmware = std::string(kMostAnswerChars, 'x');
  memory.serial = memory.firmware + "y";
  StartInstrument({}, memory);

  Exchange(u"R002");
  EXPECT_EQ(link_.Answer, CharsOf(memory.firmware)) << "the longest line taken";
  EXPECT_FALSE(link_.TdaError);

  link_.SendCommand(u"R004");
  EXPECT_EQ(link_.Answer, CharsOf(memory.firmware)) << "the bytes beyond are dropped";
  EXPECT_TRUE(link_.TdaError);
}

TEST_F(InstrumentLinkTest, NoPortFoundShowsTheDriverBoxAndTimesOut) {
  Exchange(u"R001");

  EXPECT_EQ(dialogs_.Texts(DialogKind::kShowError),
            std::vector<std::u16string>{u"TQ750 USB driver not installed !"});
  EXPECT_EQ(link_.comport, 0);
  EXPECT_TRUE(link_.TdaError);
  EXPECT_EQ(link_.Answer, u"");
  EXPECT_FALSE(link_.Rs232.ComOpen);
}

TEST_F(InstrumentLinkTest, PortHeldElsewhereSetsTheLatchWithoutABox) {
  StartInstrument();
  TSerial otherHolder;
  otherHolder.ComPort = 7;
  otherHolder.Open();
  otherHolder.Init();
  ASSERT_TRUE(otherHolder.ComOpen);

  Exchange(u"R001");

  EXPECT_TRUE(dialogs_.Calls().empty());
  EXPECT_TRUE(link_.TdaError);
  EXPECT_EQ(link_.Answer, u"");
  otherHolder.Close();
  EXPECT_EQ(instrument_->BytesReceived(), 0u);
}

TEST_F(InstrumentLinkTest, RefusedSettingsShowTheBoxAndCloseFreesThePort) {
  StartInstrument();
  link_.Baudrate = 12345;

  Exchange(u"R001");

  EXPECT_EQ(dialogs_.Texts(DialogKind::kShowError),
            std::vector<std::u16string>{u"Error at initilizing COM7"});
  EXPECT_TRUE(link_.TdaError);

  link_.CloseCom();
  link_.Baudrate = 9600;
  Exchange(u"R001");
  EXPECT_FALSE(link_.TdaError) << "the next command finds the port free";
  EXPECT_EQ(InstrumentLog(1), std::vector<std::string>{"R001"});
}

TEST_F(InstrumentLinkTest, OpenComOnAnOpenLinkDoesNothing) {
  StartInstrument();
  link_.OpenCom();
  ASSERT_TRUE(link_.Rs232.ComOpen);

  link_.OpenCom();

  EXPECT_EQ(registryReads_, 1);
  EXPECT_TRUE(dialogs_.Calls().empty());
}

TEST_F(InstrumentLinkTest, CharacterBeyond255RaisesAfterTheCharactersBeforeIt) {
  StartInstrument();
  link_.TdaError = false;

  EXPECT_THROW(link_.SendCommand(u"R0\u20AC1"), platform::ERangeError);
  EXPECT_TRUE(WaitUntil([this] { return instrument_->BytesReceived() == 2; }));
}

// Qt's warnings about socket notifiers while it lives.
class NotifierWarnings {
 public:
  NotifierWarnings() { previous_ = qInstallMessageHandler(&Take); }
  ~NotifierWarnings() {
    qInstallMessageHandler(previous_);
    Taken().clear();
  }
  [[nodiscard]] static std::vector<std::string>& Taken() {
    static std::vector<std::string> taken;
    return taken;
  }

 private:
  static void Take(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(u"QSocketNotifier")) Taken().push_back(message.toStdString());
  }
  QtMessageHandler previous_ = nullptr;
};

// The link on a pseudo-terminal behind COM7 that the test talks to itself, through a comm layer
// that counts what goes through.
class InstrumentLinkPtyTest : public ::testing::Test {
 protected:
  InstrumentLinkPtyTest() {
    std::ofstream(pty.Prefix() / "registry.reg") << kInterfaceKey << "\"PortName\"=\"COM7\"\n";
  }
  ~InstrumentLinkPtyTest() override { link.CloseCom(); }

  PtyPort pty{7};
  TempFolder emptySysfs;
  testsupport::RecordingDialogHost dialogs;
  testsupport::ScopedDialogHost installedDialogs{dialogs};
  CountingCommApi comm{platform::SystemCommApi()};
  InstrumentLink link{comm, [this] { return platform::CreateSystemRegistry(emptySysfs.Path()); }};
};

// A command run inside the wait may close the port, show a box and leave the port opened again
// (on the same descriptor number, most likely) before the wait goes on.
TEST_F(InstrumentLinkPtyTest, WaitFollowsAPortClosedAndReopenedInsideIt) {
  NotifierWarnings warnings;
  QObject context;  // takes the timers below along when the test ends
  QTimer::singleShot(0, &context, [&] {
    link.CloseCom();
    QCoreApplication::processEvents();  // the box
    link.OpenCom();
    QTimer::singleShot(0, &context, [&] { EXPECT_TRUE(pty.WriteToMaster("0750123\r")); });
  });
  // There is no timer: this only ends a wait that would never end.
  QTimer::singleShot(std::chrono::milliseconds(kPatience), &context, [&] { link.TimeOut = 0; });

  link.TdaError = false;
  link.SendCommand(u"R004");

  EXPECT_EQ(link.Answer, u"0750123");
  EXPECT_FALSE(link.TdaError);
  EXPECT_EQ(NotifierWarnings::Taken(), std::vector<std::string>());
  EXPECT_EQ(pty.ReadFromMaster(5), "R004\r");
}

// The device goes away while the link waits (an unplugged USB adapter): the port reads as hung
// up from then on. The wait ends through its ticks as after silence, and it waits for each tick
// instead of turning at full speed: a pass of the wait asks the port's state once.
TEST_F(InstrumentLinkPtyTest, HungUpPortWaitsForTheTicksWithoutSpinning) {
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { link.Timer1Timer(); });
  timer.start(kTickMs);
  link.TdaError = false;
  link.OpenCom();
  ASSERT_TRUE(link.Rs232.ComOpen);

  pty.HangUp();
  QElapsedTimer waited;
  waited.start();
  link.SendCommand(u"R004");

  EXPECT_TRUE(link.TdaError);
  EXPECT_EQ(link.Answer, u"");
  EXPECT_GE(waited.elapsed(), kAnswerTicks * kTickMs * 85 / 100) << "ten ticks of the timer";
  EXPECT_GE(comm.failedStatusQueries, 1u);
  EXPECT_LE(comm.statusQueries, 5u * kAnswerTicks) << "passes of the wait";
  EXPECT_TRUE(dialogs.Calls().empty());
}

// The bytes of lines come in pieces, with pauses shorter and longer than the wait gathers bytes
// for, the lines as long as, longer and shorter than the one before: each line is whole, and the
// byte behind its carriage return stays for the next answer.
TEST_F(InstrumentLinkPtyTest, LinesInPiecesWithPausesArriveWhole) {
  struct Case {
    std::vector<std::string> pieces;
    int pauseMs;
    std::u16string answer;
  };
  const Case cases[] = {
      {{"0", "75", "0", "1", "23\rX"}, 0, u"0750123"},
      {{"0", "75", "0", "1", "23\rX"}, 1, u"0750123"},
      {{"0750", "123\rX"}, 5, u"0750123"},
      {{"07501", "234567890123", "4\rX"}, 3, u"075012345678901234"},
      {{"0", "7\rX"}, 20, u"07"},
      {{"0", "7", "50", "1234567", "890", "1234\rX"}, 2, u"075012345678901234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pieces.size() << " pieces, " << c.pauseMs << " ms");
    QObject context;  // takes the timers below along
    QTimer writer;
    std::size_t next = 0;
    uint64_t written = comm.bytesRead;
    QObject::connect(&writer, &QTimer::timeout, &context, [&] {
      // The next piece once the link has read every byte before it.
      if (next == c.pieces.size() || comm.bytesRead < written) return;
      EXPECT_TRUE(pty.WriteToMaster(c.pieces[next]));
      written += c.pieces[next++].size();
    });
    writer.start(c.pauseMs);
    // There is no timer: this only ends a wait that would never end.
    QTimer::singleShot(std::chrono::milliseconds(kPatience), &context, [&] { link.TimeOut = 0; });

    link.TdaError = false;
    link.SendCommand(u"R004");

    EXPECT_EQ(link.Answer, c.answer);
    EXPECT_FALSE(link.TdaError);
    EXPECT_EQ(link.Rs232.GetReceiveBuffer(), 1u) << "X stays in the queue";
    EXPECT_EQ(link.Rs232.GetByte(), 'X');
    EXPECT_EQ(pty.ReadFromMaster(5), "R004\r");
  }
}

// Hangs the port up once the test's count of bytes has been read from it.
class HangingUpCommApi : public ForwardingCommApi {
 public:
  HangingUpCommApi(platform::CommApi& inner, PtyPort& pty, uint64_t hangUpAfter)
      : ForwardingCommApi(inner), pty_(pty), hangUpAfter_(hangUpAfter) {}

  bool ReadFile(platform::CommHandle handle, void* data, uint32_t size, uint32_t* read,
                platform::OVERLAPPED* overlapped) override {
    uint32_t done = 0;
    const bool result = ForwardingCommApi::ReadFile(handle, data, size, &done, overlapped);
    bytesRead_ += done;
    if (bytesRead_ == hangUpAfter_ && done > 0) pty_.HangUp();
    if (read != nullptr) *read = done;
    return result;
  }

 private:
  PtyPort& pty_;
  uint64_t hangUpAfter_;
  uint64_t bytesRead_ = 0;
};

// The device goes away after part of a line came, while the wait gathers the bytes that would
// follow (a line as long as the one before): the wait ends through its ticks, as after silence,
// and does not turn at full speed meanwhile.
TEST_F(InstrumentLinkPtyTest, HangUpWithinTheLineWaitsForTheTicksWithoutSpinning) {
  HangingUpCommApi hangingUp(comm, pty, 12);  // the first line and its carriage return, then 4
  InstrumentLink partLink{hangingUp,
                          [this] { return platform::CreateSystemRegistry(emptySysfs.Path()); }};
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { partLink.Timer1Timer(); });
  timer.start(kTickMs);
  partLink.TdaError = false;
  // Opening empties the receive queue: the answer comes once the port is open.
  partLink.OpenCom();
  ASSERT_TRUE(pty.WriteToMaster("0750123\r"));
  partLink.SendCommand(u"R004");
  ASSERT_EQ(partLink.Answer, u"0750123");
  const uint64_t passesBefore = comm.statusQueries;
  QObject context;  // takes the timer below along
  QTimer::singleShot(0, &context, [&] { EXPECT_TRUE(pty.WriteToMaster("0750")); });

  partLink.SendCommand(u"R004");

  EXPECT_TRUE(partLink.TdaError);
  EXPECT_EQ(partLink.Answer, u"0750");
  EXPECT_GE(comm.failedStatusQueries, 1u);
  EXPECT_LE(comm.statusQueries - passesBefore, 4u + 5u * kAnswerTicks) << "passes of the wait";
  partLink.CloseCom();
}

}  // namespace
