// "To clipboard" on a real X11 display: another program (xclip) reads back exactly the text,
// CR LF included. The test starts its own Xvfb on a free display and is skipped when Xvfb or
// xclip are not installed (scripts/install-deps.sh installs both).
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <memory>

namespace {

constexpr int kWaitMs = 20000;

class ClipboardX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    xclip_ = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (xvfb.isEmpty() || xclip_.isEmpty()) {
      GTEST_SKIP() << "Xvfb and xclip are needed (scripts/install-deps.sh installs them)";
    }
    // Xvfb picks a free display and writes its number to the descriptor given.
    server_.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    ASSERT_TRUE(server_.waitForReadyRead(kWaitMs)) << "Xvfb did not start";
    const QString display = QLatin1Char(':') + QString::fromLatin1(server_.readLine().trimmed());
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("DISPLAY"), display);
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  }

  void TearDown() override {
    server_.terminate();
    server_.waitForFinished(kWaitMs);
  }

  QString xclip_;
  QProcess server_;
  QProcessEnvironment environment_;
};

TEST_F(ClipboardX11Test, AnotherProgramReadsTheCopiedTextWithCrLf) {
  QProcess owner;
  owner.setProcessEnvironment(environment_);
  owner.start(QStringLiteral(CLIPBOARD_OWNER), {});
  ASSERT_TRUE(owner.waitForReadyRead(kWaitMs));
  ASSERT_EQ(owner.readLine().trimmed().toStdString(), "copied");

  QProcess reader;
  reader.setProcessEnvironment(environment_);
  reader.start(xclip_, {"-selection", "clipboard", "-out", "-target", "UTF8_STRING"});
  ASSERT_TRUE(reader.waitForFinished(kWaitMs));
  const QByteArray text = reader.readAllStandardOutput();

  owner.closeWriteChannel();
  EXPECT_TRUE(owner.waitForFinished(kWaitMs));
  EXPECT_EQ(owner.exitCode(), 0);
  EXPECT_EQ(text.toStdString(),
            "No;DateTime;CustomerNo;IdleSpeed;IdleCO;IdleNO;IdleNOx;IdleNO2;HighSpeed;HighCO;"
            "HighNO;HighNOx;HighNO2;LoadSpeed;LoadCO;LoadNO;LoadNOx;LoadNO2;Barometer;\r\n"
            "1;2024-05-01 10:30;Grüße €;;;;;;;;;;;;;;;;;\r\n"
            "2;;;12;;;;;;;;;;;;;;;;\r\n");
}

}  // namespace
