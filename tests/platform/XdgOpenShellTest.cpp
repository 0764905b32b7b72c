// The system shell with a stand-in xdg-open first on PATH.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "platform/shell/XdgOpenShell.h"

namespace {

constexpr int kGenerousWaitMs = 30000;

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
  XdgOpenShellTest() : savedPath(qgetenv("PATH")) {}
  ~XdgOpenShellTest() override { qputenv("PATH", savedPath); }

  // Puts a stand-in xdg-open first on PATH that writes its arguments, one a line, to args.
  void InstallStandIn() {
    QFile script(dir.filePath("xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
        "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", dir.path().toUtf8() + ":" + savedPath);
  }

  // The arguments the stand-in received, once it has written them.
  QByteArray ArgumentsReceived() const {
    QDeadlineTimer deadline(kGenerousWaitMs);
    QFile args(dir.filePath("args"));
    while (!args.exists() && !deadline.hasExpired()) QThread::msleep(20);
    if (!args.open(QIODevice::ReadOnly)) return "(xdg-open was not run)";
    return args.readAll();
  }

  QByteArray savedPath;
  QTemporaryDir dir;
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

TEST_F(XdgOpenShellTest, MissingXdgOpenMeansNoAssociation) {
  qputenv("PATH", dir.path().toUtf8());
  EXPECT_EQ(platform::XdgOpenShell().Open(u"\"/tmp\""), platform::kShellNoAssociation);
}

}  // namespace
