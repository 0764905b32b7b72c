// TSerial on the system's comm layer, with a pseudo-terminal standing in for COM7.

#include <gtest/gtest.h>

#include <string>

#include "serial/Serobj.h"
#include "tests/support/PtyPort.h"

namespace {

// One number names both the pseudo-terminal and each TSerial's ComPort, so the objects open the
// port that pty provides.
constexpr int kComPort = 7;

class SerobjPtyTest : public ::testing::Test {
 protected:
  SerobjPtyTest() { serial.ComPort = kComPort; }
  // Runs even after a failed assertion, so the port is free again for the next test.
  ~SerobjPtyTest() override { serial.Close(); }

  // An ASSERT in this void helper returns from the helper only, and the test then goes on with the
  // port as it stands.
  void OpenAndInit(TSerial& port) {
    port.Open();
    ASSERT_FALSE(port.Error);
    port.Init();
    ASSERT_FALSE(port.Error);
    port.SetDTR(true);
    ASSERT_FALSE(port.Error);
    port.SetRts(true);
    ASSERT_FALSE(port.Error);
    ASSERT_TRUE(port.ComOpen);
  }

  PtyPort pty{kComPort};
  TSerial serial;
};

TEST_F(SerobjPtyTest, PortIsHeldExclusivelyUntilClose) {
  EXPECT_TRUE(serial.Exists());
  EXPECT_TRUE(serial.Avail());
  OpenAndInit(serial);
  EXPECT_NE(serial.ComHandle, 0u);
  EXPECT_GE(serial.ReadNotifyDescriptor(), 0);
  EXPECT_FALSE(serial.Avail());

  TSerial other;
  other.ComPort = kComPort;
  EXPECT_TRUE(other.Exists());
  EXPECT_FALSE(other.Avail());
  other.Open();
  EXPECT_TRUE(other.Error);
  EXPECT_EQ(other.ComHandle, 0u);
  EXPECT_FALSE(other.ComOpen);

  serial.Close();
  EXPECT_FALSE(serial.ComOpen);
  EXPECT_EQ(serial.ReadNotifyDescriptor(), -1);
  EXPECT_TRUE(other.Avail());

  other.Open();
  EXPECT_FALSE(other.Error);
  other.Close();
}

TEST_F(SerobjPtyTest, MissingPortCannotBeOpened) {
  serial.ComPort = 500;
  EXPECT_FALSE(serial.Exists());
  EXPECT_FALSE(serial.Avail());
  serial.Open();
  EXPECT_TRUE(serial.Error);
  EXPECT_EQ(serial.ComHandle, 0u);
}

TEST_F(SerobjPtyTest, BytesTravelBothWaysAcrossReopening) {
  // The second round reopens the same object, which works only if Close released the port.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    OpenAndInit(serial);

    // The length is given explicitly, so the zero byte stays inside the string instead of ending
    // it.
    const std::string incoming("I\r\n\x00\xFF", 5);
    ASSERT_TRUE(pty.WriteToMaster(incoming));
    // Waits for all five bytes first, since GetByte does not wait and the loop below stops as soon
    // as DataAvail is false.
    ASSERT_TRUE(WaitUntil([&] { return serial.GetReceiveBuffer() == incoming.size(); }));
    std::string received;
    while (serial.DataAvail()) received += static_cast<char>(serial.GetByte());
    EXPECT_EQ(received, incoming);
    EXPECT_EQ(serial.GetByte(), 0);  // nothing waiting, and no wait for it

    serial.SendByte('R');
    EXPECT_FALSE(serial.Error);
    serial.SendString(u"004\r\n\u00FF");
    EXPECT_FALSE(serial.Error);
    EXPECT_EQ(pty.ReadFromMaster(7), std::string("R004\r\n\xFF"));
    EXPECT_TRUE(WaitUntil([&] { return serial.GetTransmittBuffer() == 0; }));

    serial.Close();
    EXPECT_FALSE(serial.ComOpen);
  }
}

}  // namespace
