// Copies of programs that the user "nobody" starts where the programs themselves lie out of its
// reach, as those of a build do in a checkout that only its owner may enter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>

#include "tests/support/ChildRun.h"
#include "tests/support/ProgramCopies.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Whether nobody starts program. A shell run as nobody starts it: setpriv itself starts its
// program while it still has root's rights.
bool NobodyStarts(const QString& program) {
  QStringList command = testsupport::AsNobody() << "sh"
                                                << "-c"
                                                << R"(exec "$0")" << program;
  QProcess process;
  process.start(command.takeFirst(), command);
  return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

TEST(ProgramCopiesTest, NobodyStartsTheCopyOfAProgramOutOfItsReach) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may start a program as nobody";
  if (QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "no setpriv";
  // A build in a folder that only its owner may enter, made under the umask 077.
  const TempFolder checkout;
  const fs::path built = checkout.Path() / "true";
  fs::copy_file(QStandardPaths::findExecutable("true").toStdString(), built);
  fs::permissions(built, fs::perms::owner_all);
  const QString program = QString::fromStdString(built.string());
  ASSERT_FALSE(NobodyStarts(program));

  const ProgramCopies copies({program});

  EXPECT_TRUE(NobodyStarts(copies.Of(program)));
}

}  // namespace
