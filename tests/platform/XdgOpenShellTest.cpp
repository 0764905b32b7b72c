// The system shell with a stand-in xdg-open first on PATH.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <optional>

#include "platform/shell/XdgOpenShell.h"
#include "tests/support/StandInXdgOpen.h"

namespace {

constexpr int kGenerousWaitMs = 30000;
// The stand-in waits for the file "release", or for its own end when the test is over.
const QByteArray kUntilReleased = "while [ ! -e release ] && [ -e xdg-open ]; do sleep 0.01; done";

// Children of this process that have ended and were never waited for.
int ZombieChildren() {
  int zombies = 0;
  const QStringList processes = QDir("/proc").entryList(QStringList{"[0-9]*"}, QDir::Dirs);
  for (const QString& process : processes) {
    QFile stat("/proc/" + process + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[0] == "Z" && fields[1].toLongLong() == ::getpid()) ++zombies;
  }
  return zombies;
}

class XdgOpenShellTest : public ::testing::Test {
 protected:
  // Puts a stand-in xdg-open first on PATH that ends as the shell commands of then say.
  void InstallStandIn(const QByteArray& then = "exit 0") {
    standIn.reset();
    standIn.emplace(dir.path(), then);
  }

  // The arguments the stand-in received, once it has written them.
  QByteArray ArgumentsReceived() const {
    QDeadlineTimer deadline(kGenerousWaitMs);
    QFile args(dir.filePath("args"));
    while (!args.exists() && !deadline.hasExpired()) QThread::msleep(20);
    if (!args.open(QIODevice::ReadOnly)) return "(xdg-open was not run)";
    return args.readAll();
  }

  QTemporaryDir dir;
  std::optional<StandInXdgOpen> standIn;
};

TEST_F(XdgOpenShellTest, StartsXdgOpenWithTheUnquotedTarget) {
  const struct {
    std::u16string target;
    QByteArray argument;
  } cases[] = {
      {u"\"/tmp/help document.pdf\"", "/tmp/help document.pdf\n"},
      {u"\"http://example.org/ä\"", "http://example.org/ä\n"},
      // A name beginning with "-" must not become an option of xdg-open.
      {u"\"-h\"", "./-h\n"},
  };
  InstallStandIn();
  for (const auto& c : cases) {
    QFile::remove(dir.filePath("args"));
    EXPECT_EQ(platform::XdgOpenShell().Open(c.target), platform::kXdgOpenStarted);
    EXPECT_EQ(ArgumentsReceived(), c.argument);
  }
}

// The caller never waits for xdg-open, yet an ended one is collected and leaves no zombie.
TEST_F(XdgOpenShellTest, EndedXdgOpenLeavesNoZombie) {
  InstallStandIn();
  for (int i = 0; i < 3; ++i) {
    QFile::remove(dir.filePath("args"));
    ASSERT_EQ(platform::XdgOpenShell().Open(u"\"/tmp\""), platform::kXdgOpenStarted);
    ASSERT_EQ(ArgumentsReceived(), "/tmp\n");
  }
  QDeadlineTimer deadline(kGenerousWaitMs);
  while (ZombieChildren() > 0 && !deadline.hasExpired()) QThread::msleep(20);
  EXPECT_EQ(ZombieChildren(), 0);
}

// xdg-open's exit codes: 0 success, 1 wrong arguments, 2 no such file, 3 no application for
// the target, 4 the action failed.
TEST_F(XdgOpenShellTest, EndOfXdgOpenWithinTheWaitGivesItsCode) {
  const struct {
    QByteArray ending;
    int32_t code;
  } cases[] = {
      {"exit 0", platform::kXdgOpenStarted},     {"exit 1", platform::kShellFailed},
      {"exit 2", platform::kShellFileNotFound},  {"exit 3", platform::kShellNoAssociation},
      {"exit 4", platform::kShellFailed},        {"exit 5", platform::kShellFailed},
      {"kill -KILL $$", platform::kShellFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ending.toStdString());
    InstallStandIn(c.ending);
    EXPECT_EQ(platform::XdgOpenShell(std::chrono::milliseconds(kGenerousWaitMs)).Open(u"\"/tmp\""),
              c.code);
  }
}

// A viewer that xdg-open runs itself keeps it running: that is success once the wait is over.
TEST_F(XdgOpenShellTest, XdgOpenStillRunningAfterTheWaitIsSuccess) {
  // The stand-in takes the release file away as it ends, so that the test waits for its end.
  InstallStandIn(kUntilReleased + "; rm release; exit 3");
  EXPECT_EQ(platform::XdgOpenShell(std::chrono::milliseconds(50)).Open(u"\"/tmp\""),
            platform::kXdgOpenStarted);
  QFile(dir.filePath("release")).open(QIODevice::WriteOnly);
  QDeadlineTimer deadline(kGenerousWaitMs);
  while (QFile::exists(dir.filePath("release")) && !deadline.hasExpired()) QThread::msleep(20);
  while (ZombieChildren() > 0 && !deadline.hasExpired()) QThread::msleep(20);
  EXPECT_EQ(ZombieChildren(), 0);
}

// While it waits, the event loop runs: here a timer lets the stand-in end.
TEST_F(XdgOpenShellTest, EventsAreHandledWhileItWaits) {
  InstallStandIn(kUntilReleased + "; exit 3");
  QTimer::singleShot(0, [this] { QFile(dir.filePath("release")).open(QIODevice::WriteOnly); });
  EXPECT_EQ(platform::XdgOpenShell(std::chrono::milliseconds(kGenerousWaitMs)).Open(u"\"/tmp\""),
            platform::kShellNoAssociation);
}

TEST_F(XdgOpenShellTest, MissingXdgOpenMeansNoAssociation) {
  const QByteArray savedPath = qgetenv("PATH");
  qputenv("PATH", dir.path().toUtf8());
  EXPECT_EQ(platform::XdgOpenShell().Open(u"\"/tmp\""), platform::kShellNoAssociation);
  qputenv("PATH", savedPath);
}

}  // namespace
