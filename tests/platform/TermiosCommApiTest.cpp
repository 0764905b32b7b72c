// The termios comm layer on a pseudo-terminal: names, exclusive opening, line settings, modem
// lines, byte transport and queue counts.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/comm/CommApi.h"
#include "platform/comm/DcbFlags.h"
#include "tests/support/PtyPort.h"

namespace {

using platform::CommHandle;
using platform::DCB;
using platform::kInvalidHandleValue;

// The port number PtyPort is built with, matching the COM7 in kPortName.
constexpr int kComPort = 7;
// CreateFile opens only this device-path form; RefusesNamesOfNoUsablePort shows that a bare COM7
// is refused.
const std::u16string kPortName = u"\\\\.\\COM7";

// Fills only the line fields of a control block. The XON and XOFF characters 17 and 19 are checked
// again as VSTART and VSTOP after SetCommState.
DCB Block(uint32_t baudRate, uint8_t byteSize, uint8_t parity, uint8_t stopBits,
          uint32_t flags = platform::kDcbBinary) {
  DCB dcb;
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = baudRate;
  dcb.Flags = flags;
  dcb.ByteSize = byteSize;
  dcb.Parity = parity;
  dcb.StopBits = stopBits;
  dcb.XonChar = 17;
  dcb.XoffChar = 19;
  return dcb;
}

class TermiosCommApiTest : public ::testing::Test {
 protected:
  // Closes every handle OpenPort kept, even when a test ends early. A handle already closed in the
  // test is closed again here, and CloseHandle answers that with false.
  void TearDown() override {
    for (CommHandle handle : handles_) api.CloseHandle(handle);
  }

  // Opens COM7 and closes it again at the end of the test.
  CommHandle OpenPort() {
    CommHandle handle = api.CreateFile(kPortName);
    if (handle != kInvalidHandleValue) handles_.push_back(handle);
    return handle;
  }

  // Reads the settings back through the descriptor the comm layer exposes, so the test sees what
  // it actually applied.
  termios SlaveSettings(CommHandle handle) {
    termios tio{};
    EXPECT_EQ(tcgetattr(api.ReadNotifyDescriptor(handle), &tio), 0);
    return tio;
  }

  uint32_t WaitingBytes(CommHandle handle) {
    // Starts at 1 so that a call that never writes the error word fails the check for zero.
    uint32_t errors = 1;
    platform::COMSTAT stat;
    EXPECT_TRUE(api.ClearCommError(handle, &errors, &stat));
    EXPECT_EQ(errors, 0u);
    return stat.cbInQue;
  }

  // Declared first, so the pseudo-terminal and its COM7 link exist before any test opens the port,
  // and TearDown closes the handles while they still exist.
  PtyPort pty{kComPort};
  platform::CommApi& api = platform::SystemCommApi();

 private:
  std::vector<CommHandle> handles_;
};

TEST_F(TermiosCommApiTest, RefusesNamesOfNoUsablePort) {
  const auto ports = pty.Prefix() / "ports";
  // COM9 points nowhere, COM10 points to a plain file and COM11 points to /dev/null: links that
  // exist but lead to no usable port.
  std::filesystem::create_symlink(pty.Prefix() / "missing", ports / "COM9");
  std::ofstream(pty.Prefix() / "plain-file") << "x";
  std::filesystem::create_symlink(pty.Prefix() / "plain-file", ports / "COM10");
  std::filesystem::create_symlink("/dev/null", ports / "COM11");

  // The refused names are: empty, no device prefix, no number, a leading zero, a sign, a trailing
  // blank, another device kind, a number out of range, and the three bad links.
  const std::u16string names[] = {
      u"",
      u"COM7",
      u"\\\\.\\COM",
      u"\\\\.\\COM07",
      u"\\\\.\\COM+7",
      u"\\\\.\\COM7 ",
      u"\\\\.\\LPT7",
      u"\\\\.\\COM500",
      u"\\\\.\\COM9",
      u"\\\\.\\COM10",
      u"\\\\.\\COM11",
  };
  for (const auto& name : names) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_EQ(api.CreateFile(name), kInvalidHandleValue);
  }
  // Trying to open COM9 must not create the missing target of its link.
  EXPECT_FALSE(std::filesystem::exists(pty.Prefix() / "missing"));
}

TEST_F(TermiosCommApiTest, OpensExclusively) {
  CommHandle handle = OpenPort();
  ASSERT_NE(handle, kInvalidHandleValue);
  EXPECT_NE(handle, 0u);
  EXPECT_GE(api.ReadNotifyDescriptor(handle), 0);

  // A second open in the same process is refused while the first handle is open.
  EXPECT_EQ(api.CreateFile(kPortName), kInvalidHandleValue);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports only through its exit status, 0 when its open was refused; _exit ends it
  // without running the parent's teardown.
  if (child == 0) _exit(api.CreateFile(kPortName) == kInvalidHandleValue ? 0 : 1);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process opened the port";

  EXPECT_TRUE(api.CloseHandle(handle));
  // A closed handle has no descriptor left, and closing it twice fails.
  EXPECT_EQ(api.ReadNotifyDescriptor(handle), -1);
  EXPECT_FALSE(api.CloseHandle(handle));
  CommHandle again = OpenPort();
  EXPECT_NE(again, kInvalidHandleValue);
  // A handle value is not handed out again right after it was closed.
  EXPECT_NE(again, handle);
}

TEST_F(TermiosCommApiTest, AppliesTheBlockAsRawLineSettings) {
  struct Case {
    DCB dcb;
    speed_t speed;
    tcflag_t cflag;  // within kLineBits
    tcflag_t iflag;
  };
  // A pseudo-terminal always reports eight data bits and no parity, whatever it was given.
  constexpr tcflag_t kLineBits = PARODD | CMSPAR | CSTOPB | CRTSCTS;
  using namespace platform;
  // Parity 1 sets PARODD, 2 sets none of the masked bits, 3 sets PARODD with CMSPAR, and 4 sets
  // CMSPAR alone. StopBits 2 sets CSTOPB, and so does 1 with five data bits. kDcbParity turns on
  // INPCK, kDcbOutX turns on IXON, kDcbInX turns on IXOFF and kDcbOutxCtsFlow turns on CRTSCTS.
  const Case cases[] = {
      {Block(9600, 8, 0, 0), B9600, 0, 0},
      {Block(19200, 7, 2, 2, kDcbBinary | kDcbParity | kDcbOutX | kDcbInX), B19200, CSTOPB,
       INPCK | IXON | IXOFF},
      {Block(115200, 8, 1, 0, kDcbBinary | kDcbParity | kDcbOutxCtsFlow), B115200, PARODD | CRTSCTS,
       INPCK},
      {Block(4800, 6, 3, 0), B4800, PARODD | CMSPAR, 0},
      {Block(1200, 5, 4, 1), B1200, CMSPAR | CSTOPB, 0},
      {Block(300, 8, 0, 0, kDcbBinary | kDcbOutX), B300, 0, IXON},
  };
  CommHandle handle = OpenPort();
  ASSERT_NE(handle, kInvalidHandleValue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dcb.BaudRate);
    ASSERT_TRUE(api.SetCommState(handle, c.dcb));
    termios tio = SlaveSettings(handle);
    EXPECT_EQ(cfgetispeed(&tio), c.speed);
    EXPECT_EQ(cfgetospeed(&tio), c.speed);
    EXPECT_EQ(tio.c_cflag & kLineBits, c.cflag);
    // Every block leaves the line raw: the receiver is on, modem control is ignored, and there is
    // no output processing, no canonical mode, no echo and no signals.
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD});
    EXPECT_EQ(tio.c_iflag, c.iflag);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    // VMIN and VTIME of 0 make a read return at once with whatever is waiting, which the empty
    // read in CarriesBytesUnchangedBothWays relies on.
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
    EXPECT_EQ(tio.c_cc[VSTART], 17);
    EXPECT_EQ(tio.c_cc[VSTOP], 19);
  }
}

TEST_F(TermiosCommApiTest, RefusesBlocksItCannotApply) {
  const DCB
      refused[] =
          {
              Block(12345, 8, 0, 0), Block(0, 8, 0, 0),    Block(9600, 4, 0, 0),
              Block(9600, 9, 0, 0),  Block(9600, 8, 5, 0), Block(9600, 8, 0, 3),
              Block(9600, 8, 0, 1),  // one and a half stop bits need five data bits
              Block(9600, 5, 0, 2),  // five data bits allow no two stop bits
          };
  CommHandle handle = OpenPort();
  ASSERT_NE(handle, kInvalidHandleValue);
  // Sets a known state first, so each refusal can be shown to leave 9600 baud in place.
  ASSERT_TRUE(api.SetCommState(handle, Block(9600, 8, 0, 0)));
  for (const DCB& dcb : refused) {
    SCOPED_TRACE(testing::Message() << dcb.BaudRate << " " << int{dcb.ByteSize} << " "
                                    << int{dcb.Parity} << " " << int{dcb.StopBits});
    EXPECT_FALSE(api.SetCommState(handle, dcb));
    termios tio = SlaveSettings(handle);
    EXPECT_EQ(cfgetospeed(&tio), speed_t{B9600});
  }
  EXPECT_FALSE(api.SetCommState(kInvalidHandleValue, Block(9600, 8, 0, 0)));
  // Handle 0 is refused just like the invalid handle value.
  EXPECT_FALSE(api.SetCommState(0, Block(9600, 8, 0, 0)));
}

TEST_F(TermiosCommApiTest, ModemLinesOfAPseudoTerminalAreANoOp) {
  CommHandle handle = OpenPort();
  ASSERT_NE(handle, kInvalidHandleValue);
  int lines = TIOCM_DTR;
  // The test needs modem-line calls to fail on this pseudo-terminal, so it stops if setting DTR
  // works here.
  ASSERT_NE(ioctl(api.ReadNotifyDescriptor(handle), TIOCMBIS, &lines), 0)
      << "this pseudo-terminal has modem lines";
  // Whatever these flag words ask of the modem lines, SetCommState still succeeds, even though the
  // modem-line calls fail on this pseudo-terminal.
  for (uint32_t flags : {0x1u, 0x11u, 0x1011u, 0x1001u, 0x2025u, 0x3035u}) {
    SCOPED_TRACE(flags);
    EXPECT_TRUE(api.SetCommState(handle, Block(9600, 8, 0, 0, flags)));
  }
}

TEST_F(TermiosCommApiTest, CarriesBytesUnchangedBothWays) {
  CommHandle handle = OpenPort();
  ASSERT_NE(handle, kInvalidHandleValue);
  ASSERT_TRUE(api.SetCommState(handle, Block(9600, 8, 0, 0)));

  // Carriage return, line feed, a null byte, 0xFF and the characters 17 and 19 set as XON and XOFF
  // must all pass untouched. This needs raw mode without IXON, and an explicit length to keep the
  // null byte.
  const std::string outgoing("R004\r\n\x00\xFF\x11\x13", 10);
  uint32_t written = 0;
  ASSERT_TRUE(api.WriteFile(handle, outgoing.data(), outgoing.size(), &written, nullptr));
  EXPECT_EQ(written, outgoing.size());
  EXPECT_EQ(pty.ReadFromMaster(outgoing.size()), outgoing);

  std::string block(1264, 'x');
  // Every byte value occurs in order, wrapping after 255.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i);
  ASSERT_TRUE(api.WriteFile(handle, block.data(), block.size(), &written, nullptr));
  EXPECT_EQ(written, block.size());
  EXPECT_EQ(pty.ReadFromMaster(block.size()), block);

  const std::string incoming(
      "\r\n\x00\xFF"
      "abc",
      7);
  ASSERT_TRUE(pty.WriteToMaster(incoming));
  pollfd pfd{api.ReadNotifyDescriptor(handle), POLLIN, 0};
  // poll shows that the read-notify descriptor becomes readable once input is waiting; kPatience
  // bounds the wait.
  ASSERT_EQ(poll(&pfd, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())), 1);
  // Waiting until all seven bytes are counted means the single ReadFile below receives them all.
  ASSERT_TRUE(WaitUntil([&] { return WaitingBytes(handle) == incoming.size(); }));

  std::string buffer(16, '\0');
  uint32_t read = 0;
  ASSERT_TRUE(api.ReadFile(handle, buffer.data(), buffer.size(), &read, nullptr));
  EXPECT_EQ(buffer.substr(0, read), incoming);
  EXPECT_EQ(WaitingBytes(handle), 0u);

  // Nothing waiting: the read returns at once with nothing.
  read = 99;
  EXPECT_TRUE(api.ReadFile(handle, buffer.data(), buffer.size(), &read, nullptr));
  EXPECT_EQ(read, 0u);
}

// Only the receive queue's purge is taken: the bytes waiting go, those that come after stay.
TEST_F(TermiosCommApiTest, PurgeDropsTheBytesWaitingInTheReceiveQueue) {
  CommHandle handle = OpenPort();
  ASSERT_NE(handle, kInvalidHandleValue);
  ASSERT_TRUE(api.SetCommState(handle, Block(9600, 8, 0, 0)));
  ASSERT_TRUE(pty.WriteToMaster("late\r"));
  ASSERT_TRUE(WaitUntil([&] { return WaitingBytes(handle) == 5; }));

  // A purge mask with any other bit set is refused as a whole and drops nothing.
  EXPECT_FALSE(api.PurgeComm(handle, platform::kPurgeRxClear | 0x0004));
  EXPECT_EQ(WaitingBytes(handle), 5u);
  EXPECT_TRUE(api.PurgeComm(handle, platform::kPurgeRxClear));
  EXPECT_EQ(WaitingBytes(handle), 0u);

  ASSERT_TRUE(pty.WriteToMaster("OK\r"));
  ASSERT_TRUE(WaitUntil([&] { return WaitingBytes(handle) == 3; }));
  std::string buffer(8, '\0');
  uint32_t read = 0;
  ASSERT_TRUE(api.ReadFile(handle, buffer.data(), buffer.size(), &read, nullptr));
  EXPECT_EQ(buffer.substr(0, read), "OK\r");
}

TEST_F(TermiosCommApiTest, ReportsTheHangUpOfAPortWhoseDeviceWentAway) {
  CommHandle handle = OpenPort();
  ASSERT_NE(handle, kInvalidHandleValue);
  ASSERT_TRUE(api.SetCommState(handle, Block(9600, 8, 0, 0)));
  EXPECT_FALSE(api.HungUp(handle));

  // Once the master end hangs up, HungUp turns true and the queue state can no longer be read.
  pty.HangUp();

  EXPECT_TRUE(api.HungUp(handle));
  platform::COMSTAT stat;
  EXPECT_FALSE(api.ClearCommError(handle, nullptr, &stat)) << "the state cannot be asked";
}

TEST_F(TermiosCommApiTest, UnknownHandleIsRefusedEverywhere) {
  char buffer[4] = {};
  uint32_t count = 99;
  platform::COMSTAT stat;
  stat.cbInQue = 99;
  // Handle 0, the invalid value and a value never handed out behave alike. Each call fails and
  // clears its count output, and HungUp reports each of them as hung up.
  for (CommHandle handle : {CommHandle{0}, kInvalidHandleValue, CommHandle{12345}}) {
    SCOPED_TRACE(handle);
    EXPECT_FALSE(api.SetupComm(handle, 2048, 2048));
    EXPECT_FALSE(api.WriteFile(handle, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(count, 0u);
    // Reset before the read so that the zero after it shows the read cleared the count.
    count = 99;
    EXPECT_FALSE(api.ReadFile(handle, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(api.ClearCommError(handle, nullptr, &stat));
    EXPECT_EQ(stat.cbInQue, 0u);
    EXPECT_FALSE(api.PurgeComm(handle, platform::kPurgeRxClear));
    EXPECT_FALSE(api.CloseHandle(handle));
    EXPECT_EQ(api.ReadNotifyDescriptor(handle), -1);
    EXPECT_TRUE(api.HungUp(handle));
  }
}

TEST_F(TermiosCommApiTest, DefaultConfigurationExistsForCharacterDevicesOnly) {
  std::filesystem::create_symlink(pty.Prefix() / "missing", pty.Prefix() / "ports" / "COM9");
  uint8_t config[64];
  // 52 is the size the call requires; it is written back through size and into the block's first
  // byte.
  uint32_t size = 52;
  EXPECT_TRUE(api.GetDefaultCommConfig(u"COM7", config, &size));
  EXPECT_EQ(size, 52u);
  EXPECT_EQ(config[0], 52);  // dwSize

  size = 51;
  // A buffer one byte short is refused, and size then tells the caller the 52 bytes needed.
  EXPECT_FALSE(api.GetDefaultCommConfig(u"COM7", config, &size));
  EXPECT_EQ(size, 52u);

  // Only a bare COMn name that leads to a character device has a default: a dangling link, an
  // out-of-range number, the device path form and a name without a number are all refused.
  for (const std::u16string name : {u"COM9", u"COM500", u"\\\\.\\COM7", u"COM"}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    size = 52;
    EXPECT_FALSE(api.GetDefaultCommConfig(name, config, &size));
  }
}

}  // namespace
