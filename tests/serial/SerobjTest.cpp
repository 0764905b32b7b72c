// TSerial against a recording comm layer: fields, the device-control block, states and the
// calls each operation makes or must not make.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>

#include "platform/RuntimeErrors.h"
#include "serial/Serobj.h"
#include "tests/serial/FakeCommApi.h"

namespace {

using Strings = std::vector<std::string>;

// Compares the blocks byte by byte, so every field counts without naming each one.
bool SameBytes(const platform::DCB& a, const platform::DCB& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every field that an operation might change, the block aside.
auto Fields(const TSerial& s) {
  return std::tuple(s.ComOpen, s.Error, s.ComHandle, s.ComPort, s.Baud, s.BitPerByte, s.Paritybit,
                    s.StopBit, s.HandShake, s.BiosPort, s.InQueue, s.OutQueue, s.BinaryMode,
                    s.LastInQueue);
}

class SerobjTest : public ::testing::Test {
 protected:
  void OpenAndInit() {
    serial.Open();
    ASSERT_FALSE(serial.Error);
    serial.Init();
    ASSERT_FALSE(serial.Error);
    ASSERT_TRUE(serial.ComOpen);
  }

  FakeCommApi fake;
  // Built on fake, which is declared first, so it exists before serial and is destroyed after it.
  TSerial serial{fake};
};

TEST_F(SerobjTest, NewObjectHasItsInitialValues) {
  // A new object is closed, with port 1, 9600 baud, 8 data bits, no parity, no handshake,
  // 2048-byte queues and binary mode, and it has made no call.
  EXPECT_EQ(Fields(serial),
            std::tuple(false, false, 0u, 1, 9600, uint16_t{8}, uint16_t{0}, uint16_t{0},
                       THandshake::none, uint16_t{0}, 2048, 2048, true, 0u));
  EXPECT_TRUE(SameBytes(serial.dcb, platform::DCB{}));
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(SerobjTest, OpenAndInitApplyTheLineSettings) {
  OpenAndInit();
  // Three calls in this order; handles has only two entries because CreateFile logs a name, not a
  // handle.
  EXPECT_EQ(fake.calls, (Strings{"CreateFile", "SetupComm", "SetCommState"}));
  // The device name is \\.\COM followed by ComPort in decimal.
  EXPECT_EQ(fake.names.front(), u"\\\\.\\COM1");
  EXPECT_EQ(fake.queueSizes, (std::vector<uint32_t>{2048, 2048}));
  EXPECT_EQ(serial.ComHandle, 42u);
  EXPECT_EQ(fake.handles, (std::vector<platform::CommHandle>{42, 42}));

  const platform::DCB& applied = fake.appliedDcbs.back();
  EXPECT_EQ(applied.DCBlength, 28u);
  EXPECT_EQ(applied.BaudRate, 9600u);
  EXPECT_EQ(applied.Flags, 0x1u);
  // The limits are a quarter and three quarters of the queue size taken at Open: 2048 gives 512
  // and 1536.
  EXPECT_EQ(applied.XonLim, 512);
  EXPECT_EQ(applied.XoffLim, 1536);
  EXPECT_EQ(applied.ByteSize, 8);
  EXPECT_EQ(applied.Parity, 0);
  EXPECT_EQ(applied.StopBits, 0);
  // 17 and 19 are the ASCII XON and XOFF codes.
  EXPECT_EQ(applied.XonChar, 17);
  EXPECT_EQ(applied.XoffChar, 19);
  EXPECT_EQ(applied.ErrorChar, 63);
  EXPECT_EQ(applied.EofChar, 26);
  EXPECT_EQ(applied.EvtChar, 0);
  EXPECT_EQ(applied.wReserved, 0);
  EXPECT_EQ(applied.wReserved1, 0);
  EXPECT_TRUE(SameBytes(applied, serial.dcb));

  // SetDTR and SetRts each change one part of the flag word and reapply the block. DTR on adds
  // 0x10 (0x1 to 0x11), RTS on adds 0x1000 (0x1011), and DTR off takes back only 0x10 (0x1001).
  serial.SetDTR(true);
  EXPECT_EQ(fake.appliedDcbs.back().Flags, 0x11u);
  serial.SetRts(true);
  EXPECT_EQ(fake.appliedDcbs.back().Flags, 0x1011u);
  serial.SetDTR(false);
  EXPECT_EQ(fake.appliedDcbs.back().Flags, 0x1001u);
  EXPECT_FALSE(serial.Error);
}

TEST_F(SerobjTest, LineFieldsGoUnchangedIntoTheBlock) {
  serial.ComPort = 12;
  serial.Baud = 115200;
  serial.BitPerByte = 7;
  serial.Paritybit = 4;
  serial.StopBit = 2;
  OpenAndInit();
  EXPECT_EQ(fake.names.front(), u"\\\\.\\COM12");
  EXPECT_EQ(serial.dcb.BaudRate, 115200u);
  EXPECT_EQ(serial.dcb.ByteSize, 7);
  EXPECT_EQ(serial.dcb.Parity, 4);
  EXPECT_EQ(serial.dcb.StopBits, 2);
}

TEST_F(SerobjTest, FlagWordFollowsHandshakeParityAndBinaryMode) {
  struct Case {
    THandshake handShake;
    uint16_t paritybit;
    bool binaryMode;
    uint32_t flags;
  };
  // Bit 0x1 stays set even when BinaryMode is false, which adds 0x400. XOnXOff adds 0x300, CTSRTS
  // 0x2004, DSRDTR 0x68 and any nonzero parity 0x2. For example, CTSRTS with parity 2, not binary,
  // gives 0x1 | 0x2004 | 0x2 | 0x400 = 0x2407.
  const Case cases[] = {
      {THandshake::none, 0, true, 0x1},       {THandshake::XOnXOff, 0, true, 0x301},
      {THandshake::CTSRTS, 0, true, 0x2005},  {THandshake::DSRDTR, 0, true, 0x69},
      {THandshake::none, 1, true, 0x3},       {THandshake::none, 0, false, 0x401},
      {THandshake::CTSRTS, 2, false, 0x2407}, {THandshake::DSRDTR, 3, false, 0x46B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "handshake " << static_cast<int>(c.handShake) << " parity "
                                    << c.paritybit << " binary " << c.binaryMode);
    FakeCommApi comm;
    TSerial port(comm);
    port.HandShake = c.handShake;
    port.Paritybit = c.paritybit;
    port.BinaryMode = c.binaryMode;
    port.Open();
    port.Init();
    EXPECT_EQ(comm.appliedDcbs.back().Flags, c.flags);
  }
}

TEST_F(SerobjTest, InitRewritesTheWholeFlagWord) {
  OpenAndInit();
  serial.SetDTR(true);
  serial.SetRts(true);
  // Init builds the flag word anew from the fields, so the lines raised by SetDTR and SetRts drop
  // back: 0x1011 becomes 0x1.
  serial.Init();
  EXPECT_EQ(fake.appliedDcbs.back().Flags, 0x1u);
}

TEST_F(SerobjTest, LineSwitchesChangeTheHandshakeFields) {
  serial.HandShake = THandshake::CTSRTS;
  OpenAndInit();
  // CTSRTS gives 0x2005 after Init, and raising RTS adds 0x1000.
  serial.SetRts(true);
  EXPECT_EQ(fake.appliedDcbs.back().Flags, 0x3005u);  // RTS control 3: toggle
}

TEST_F(SerobjTest, XonAndXoffLimitsComeFromTheQueueAtOpen) {
  // 87380 is the largest queue these tests accept; one more makes Init raise.
  serial.InQueue = 87380;
  OpenAndInit();
  serial.InQueue = 100;  // not used before the next Open
  serial.Init();
  // Init uses the size recorded at Open, so 87380 still sets the limits: 87380 / 4 = 21845 and
  // 87380 * 3 / 4 = 65535.
  EXPECT_EQ(serial.LastInQueue, 87380u);
  EXPECT_EQ(serial.dcb.XonLim, 21845);
  EXPECT_EQ(serial.dcb.XoffLim, 65535);
}

TEST_F(SerobjTest, InitBeyondTheLimitsRaisesAndAppliesNothing) {
  // Each lambda moves one field out of range after a good Init, so the throwing Init is checked
  // against a known state.
  const std::function<void(TSerial&)> outOfRange[] = {
      [](TSerial& s) { s.Baud = -1; },           [](TSerial& s) { s.BitPerByte = 256; },
      [](TSerial& s) { s.Paritybit = 256; },     [](TSerial& s) { s.StopBit = 256; },
      [](TSerial& s) { s.LastInQueue = 87381; },
  };
  for (size_t i = 0; i < std::size(outOfRange); ++i) {
    SCOPED_TRACE(i);
    FakeCommApi comm;
    TSerial port(comm);
    port.Open();
    port.Init();
    port.Error = true;  // must stay as it is
    outOfRange[i](port);
    const auto before = Fields(port);
    const platform::DCB dcbBefore = port.dcb;
    // The range check comes before anything is written: fields, block and Error stay as they were,
    // and no second block reaches SetCommState.
    EXPECT_THROW(port.Init(), platform::ERangeError);
    EXPECT_EQ(Fields(port), before);
    EXPECT_TRUE(SameBytes(port.dcb, dcbBefore));
    EXPECT_EQ(comm.appliedDcbs.size(), 1u);
  }
}

TEST_F(SerobjTest, QueueAtOpenAboveTheLimitMakesInitRaise) {
  // Open accepts this size and only records it; the limit is checked against LastInQueue when Init
  // runs.
  serial.InQueue = 87381;
  serial.Open();
  EXPECT_FALSE(serial.Error);
  EXPECT_THROW(serial.Init(), platform::ERangeError);
  EXPECT_FALSE(serial.ComOpen);
  EXPECT_TRUE(fake.appliedDcbs.empty());
}

TEST_F(SerobjTest, OpenWithANegativeQueueRaisesBeforeObtainingThePort) {
  // Pointers to member let one loop put -1 into each queue field in turn.
  for (auto queue : {&TSerial::InQueue, &TSerial::OutQueue}) {
    FakeCommApi comm;
    TSerial port(comm);
    port.Error = true;
    port.*queue = -1;
    EXPECT_THROW(port.Open(), platform::ERangeError);
    // Open cleared Error before raising, and neither recorded the queue nor called the comm layer.
    EXPECT_FALSE(port.Error);
    EXPECT_EQ(port.LastInQueue, 0u);
    EXPECT_TRUE(comm.calls.empty());
  }
}

TEST_F(SerobjTest, PurgeInQueueEmptiesTheReceiveQueueOfTheOpenPort) {
  OpenAndInit();
  fake.calls.clear();
  fake.handles.clear();
  serial.Error = true;
  serial.PurgeInQueue();
  EXPECT_EQ(fake.calls, Strings{"PurgeComm"});
  EXPECT_EQ(fake.handles, std::vector<platform::CommHandle>{42});
  EXPECT_EQ(fake.purgeFlags, std::vector<uint32_t>{platform::kPurgeRxClear});
  EXPECT_TRUE(serial.Error) << "left as it was";
}

TEST_F(SerobjTest, FailedOpenLeavesThePortClosed) {
  // An invalid handle from CreateFile fails Open, yet the queue size is already recorded in
  // LastInQueue.
  fake.createResult = platform::kInvalidHandleValue;
  serial.InQueue = 4096;
  serial.Open();
  EXPECT_TRUE(serial.Error);
  EXPECT_EQ(serial.ComHandle, 0u);
  EXPECT_FALSE(serial.ComOpen);
  EXPECT_EQ(serial.LastInQueue, 4096u);
  EXPECT_EQ(fake.calls, Strings{"CreateFile"});
  // Close after a failed Open has nothing to release and calls nothing.
  serial.Close();
  EXPECT_EQ(fake.calls, Strings{"CreateFile"});
}

TEST_F(SerobjTest, OpenWhileOpenChangesNothingButError) {
  OpenAndInit();
  serial.InQueue = 4096;
  fake.createResult = 43;
  const size_t callsBefore = fake.calls.size();
  // A second Open on an open port only sets Error. It makes no call, keeps the same handle, and
  // LastInQueue keeps 2048 though InQueue is now 4096.
  serial.Open();
  EXPECT_TRUE(serial.Error);
  EXPECT_TRUE(serial.ComOpen);
  EXPECT_EQ(serial.ComHandle, 42u);
  EXPECT_EQ(serial.LastInQueue, 2048u);
  EXPECT_EQ(fake.calls.size(), callsBefore);
}

TEST_F(SerobjTest, ClosedPortMakesNoSystemCall) {
  struct Case {
    const char* name;
    std::function<uint32_t(TSerial&)> act;
  };
  // Every case yields 0 when the object left the comm layer alone. The primed fake below would
  // turn any call that reaches it into a nonzero result or a recorded call.
  const Case cases[] = {
      {"SetDTR", [](TSerial& s) { return (s.SetDTR(true), 0u); }},
      {"SetRts", [](TSerial& s) { return (s.SetRts(true), 0u); }},
      {"Receive",
       [](TSerial& s) {
         uint8_t buffer[4] = {9, 9, 9, 9};
         uint32_t count = s.Receive(buffer, sizeof buffer);
         // Adds 100 if Receive wrote into the buffer.
         return count + (buffer[0] == 9 ? 0u : 100u);  // the buffer stays untouched
       }},
      {"GetByte", [](TSerial& s) { return uint32_t{s.GetByte()}; }},
      {"GetReceiveBuffer", [](TSerial& s) { return s.GetReceiveBuffer(); }},
      {"DataAvail", [](TSerial& s) { return uint32_t{s.DataAvail()}; }},
      {"Close", [](TSerial& s) { return (s.Close(), 0u); }},
      {"ReadNotifyDescriptor", [](TSerial& s) { return uint32_t{s.ReadNotifyDescriptor() != -1}; }},
      {"HungUp", [](TSerial& s) { return uint32_t{s.HungUp()}; }},
      {"PurgeInQueue", [](TSerial& s) { return (s.PurgeInQueue(), 0u); }},
  };
  for (bool afterClose : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (afterClose ? " after Close" : " when new"));
      FakeCommApi comm;
      comm.inQueue = 5;
      comm.pendingBytes = {65};
      comm.hungUp = true;
      TSerial port(comm);
      if (afterClose) {
        port.Open();
        port.Init();
        port.Close();
      }
      // Set beforehand so the check below shows that no operation cleared it.
      port.Error = true;
      const size_t callsBefore = comm.calls.size();
      EXPECT_EQ(c.act(port), 0u);
      EXPECT_EQ(comm.calls.size(), callsBefore);
      EXPECT_TRUE(port.Error);
    }
  }
}

TEST_F(SerobjTest, ReadsAndCountsWhileOpen) {
  OpenAndInit();
  fake.inQueue = 2;
  fake.outQueue = 3;
  fake.pendingBytes = {0x41, 0xFF};
  EXPECT_TRUE(serial.DataAvail());
  EXPECT_EQ(serial.GetReceiveBuffer(), 2u);
  EXPECT_EQ(serial.GetTransmittBuffer(), 3u);
  EXPECT_EQ(serial.GetByte(), 0x41);
  EXPECT_EQ(serial.GetByte(), 0xFF);
  // This zero cannot be told apart from a received zero byte; the pty test reads only while
  // DataAvail holds.
  EXPECT_EQ(serial.GetByte(), 0);  // nothing read
  EXPECT_EQ(serial.ReadNotifyDescriptor(), fake.notifyDescriptor);
  fake.inQueue = 0;
  EXPECT_FALSE(serial.DataAvail());
}

TEST_F(SerobjTest, HungUpFollowsTheCommLayerWhileOpen) {
  OpenAndInit();
  EXPECT_FALSE(serial.HungUp());
  fake.hungUp = true;
  EXPECT_TRUE(serial.HungUp());
  EXPECT_TRUE(serial.ComOpen) << "only Close ends it";
}

TEST_F(SerobjTest, SendStringWritesOnceOrRaisesBeforeWriting) {
  struct Case {
    std::u16string text;
    bool raises;
  };
  // 1264 characters is the longest text that gets written. The first and last characters are set
  // to 0xFF and 0, so both ends of the byte range pass and a 0 does not cut the text short.
  std::u16string full(1264, u'x');
  full.front() = 0xFF;
  full.back() = 0;
  // Raises for one character past 1264 and for any character above 0xFF, with nothing written.
  const Case cases[] = {
      {u"", false},        {u"R004\r", false}, {full, false}, {std::u16string(1265, u'x'), true},
      {u"ab\u0100", true}, {u"\u20AC", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    FakeCommApi comm;
    TSerial port(comm);
    port.Open();
    port.Init();
    if (c.raises) {
      EXPECT_THROW(port.SendString(c.text), platform::ERangeError);
      EXPECT_TRUE(comm.writes.empty());
    } else {
      port.SendString(c.text);
      ASSERT_EQ(comm.writes.size(), 1u);
      EXPECT_EQ(comm.writes[0], std::vector<uint8_t>(c.text.begin(), c.text.end()));
    }
  }
}

TEST_F(SerobjTest, SendByteWritesOneByte) {
  OpenAndInit();
  serial.SendByte(0x0D);
  EXPECT_EQ(fake.writes, (std::vector<std::vector<uint8_t>>{{0x0D}}));
}

TEST_F(SerobjTest, ErrorFollowsTheLastCall) {
  OpenAndInit();
  struct Case {
    const char* name;
    // The fake's answer that this case turns off, selected through a pointer to member.
    bool FakeCommApi::*refusal;
    std::function<void(TSerial&)> act;
  };
  const Case cases[] = {
      {"SetDTR", &FakeCommApi::setCommStateResult, [](TSerial& s) { s.SetDTR(true); }},
      {"SetRts", &FakeCommApi::setCommStateResult, [](TSerial& s) { s.SetRts(false); }},
      {"Init", &FakeCommApi::setCommStateResult, [](TSerial& s) { s.Init(); }},
      {"SendByte", &FakeCommApi::writeResult, [](TSerial& s) { s.SendByte(1); }},
      {"SendString", &FakeCommApi::writeResult, [](TSerial& s) { s.SendString(u"ab"); }},
      {"Transmitt", &FakeCommApi::writeResult, [](TSerial& s) { s.Transmitt("ab", 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused call sets Error without closing the port, and the next accepted call clears it
    // again.
    fake.*c.refusal = false;
    c.act(serial);
    EXPECT_TRUE(serial.Error);
    EXPECT_TRUE(serial.ComOpen);
    fake.*c.refusal = true;
    c.act(serial);
    EXPECT_FALSE(serial.Error);
  }
}

TEST_F(SerobjTest, RefusedSwitchKeepsTheChangedBit) {
  OpenAndInit();
  fake.setCommStateResult = false;
  serial.SetDTR(true);
  EXPECT_TRUE(serial.Error);
  // The block keeps the raised DTR bit even though SetCommState refused it.
  EXPECT_EQ(serial.dcb.Flags, 0x11u);
}

TEST_F(SerobjTest, RefusedInitKeepsThePortUnopenedWithTheRefusedBlock) {
  fake.setCommStateResult = false;
  serial.Baud = 4711;
  serial.Open();
  serial.Init();
  EXPECT_TRUE(serial.Error);
  EXPECT_FALSE(serial.ComOpen);
  // Init fills the block before applying it, so a refused apply leaves 4711 in dcb while ComOpen
  // stays false.
  EXPECT_EQ(serial.dcb.BaudRate, 4711u);
}

TEST_F(SerobjTest, CloseReleasesAPortThatInitFailedToSetUp) {
  fake.setCommStateResult = false;
  serial.Open();
  serial.Init();
  ASSERT_TRUE(serial.Error);

  // Open still sees the handle from the failed set-up and refuses.
  serial.Open();  // the port is still held by this object
  EXPECT_TRUE(serial.Error);
  EXPECT_EQ(serial.ComHandle, 42u);

  // Close releases handle 42 even though ComOpen is false, so the second Close below has nothing
  // left to release.
  serial.Close();
  EXPECT_FALSE(serial.ComOpen);
  EXPECT_EQ(fake.calls.back(), "CloseHandle");
  EXPECT_EQ(fake.handles.back(), 42u);

  const size_t callsBefore = fake.calls.size();
  serial.Close();
  EXPECT_EQ(fake.calls.size(), callsBefore);

  fake.setCommStateResult = true;
  fake.createResult = 43;
  serial.Open();
  EXPECT_FALSE(serial.Error);
  EXPECT_EQ(serial.ComHandle, 43u);
}

TEST_F(SerobjTest, CloseReleasesAnOpenPortOnce) {
  OpenAndInit();
  serial.Close();
  EXPECT_FALSE(serial.ComOpen);
  serial.Close();
  EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "CloseHandle"), 1);
  EXPECT_EQ(serial.ReadNotifyDescriptor(), -1);
}

TEST_F(SerobjTest, GetCtsIsFalseInEveryState) {
  EXPECT_FALSE(serial.GetCTS());
  OpenAndInit();
  EXPECT_FALSE(serial.GetCTS());
  serial.Close();
  EXPECT_FALSE(serial.GetCTS());
}

TEST_F(SerobjTest, ProbesLeaveTheFieldsAlone) {
  // A negative port is not rejected: the probes build COM-3 and \\.\COM-3 from it.
  serial.ComPort = -3;
  const auto before = Fields(serial);

  EXPECT_TRUE(serial.Exists());
  EXPECT_EQ(fake.names.back(), u"COM-3");
  EXPECT_EQ(fake.configSizes.back(), 52u);
  fake.defaultConfigResult = false;
  EXPECT_FALSE(serial.Exists());

  fake.createResult = 77;
  // Avail opens the port and then closes the handle it got, without storing it in the object.
  EXPECT_TRUE(serial.Avail());
  EXPECT_EQ(fake.names.back(), u"\\\\.\\COM-3");
  EXPECT_EQ(fake.calls.back(), "CloseHandle");
  EXPECT_EQ(fake.handles.back(), 77u);

  fake.createResult = platform::kInvalidHandleValue;
  const size_t callsBefore = fake.calls.size();
  EXPECT_FALSE(serial.Avail());
  EXPECT_EQ(fake.calls.size(), callsBefore + 1);  // no CloseHandle

  EXPECT_EQ(Fields(serial), before);
  EXPECT_TRUE(SameBytes(serial.dcb, platform::DCB{}));
}

}  // namespace
