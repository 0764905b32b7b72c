#pragma once
// Runs the current test again in a child process, under conditions that the test process cannot
// set for itself: as the unprivileged user "nobody" (root may read and write any file), or with
// a folder mounted read-only or a small disk of its own in a mount namespace of the child's own
// (nothing outside the child sees the mount). The child finds kChildVariable set and does the
// checks; the parent takes the child's result as its own, and skips where the child could not be
// started as asked.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/support/ProgramCopies.h"

namespace testsupport {

inline constexpr char kChildVariable[] = "ZAREL_TEST_CHILD";

// The value the parent gave this child; empty in the parent.
[[nodiscard]] inline QString ChildValue() { return qEnvironmentVariable(kChildVariable); }

// The folder of the copies that a child run as another user starts its programs from.
inline constexpr char kProgramsVariable[] = "ZAREL_TEST_PROGRAMS";

// The wrapper that runs a program (which goes at its end) as the user "nobody".
[[nodiscard]] inline QStringList AsNobody() {
  return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
}

// The program of the build at path; in a child run as another user, its copy that the parent
// made (RerunCurrentTestAsNonRoot).
[[nodiscard]] inline QString Program(const QString& path) {
  const QString copies = qEnvironmentVariable(kProgramsVariable);
  return copies.isEmpty() ? path : ProgramCopies::In(copies, path);
}

// Runs the current test under the wrapper (a program and its arguments, ending where the test
// program goes), with kChildVariable set to value; from its copy in copies, when given, whose
// folder the child then gets in kProgramsVariable.
inline void RerunCurrentTest(QStringList wrapper, const QString& value,
                             const ProgramCopies* copies = nullptr) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString name = QString("%1.%2").arg(test->test_suite_name(), test->name());
  QString testProgram = QCoreApplication::applicationFilePath();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kChildVariable, value);
  if (copies != nullptr) {
    testProgram = copies->Of(testProgram);
    environment.insert(kProgramsVariable, copies->Folder());
  }
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  const QString program = wrapper.takeFirst();
  child.start(program, wrapper << testProgram << "--gtest_filter=" + name);
  child.waitForFinished(-1);
  const QString output = QString::fromLocal8Bit(child.readAll());
  if (!output.contains("[ RUN      ] " + name)) {
    GTEST_SKIP() << "cannot run the test as asked (" << program.toStdString()
                 << "): " << output.toStdString();
  }
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
}

// Runs the current test as the user "nobody" when this process is root; a test run by another
// user goes on itself (ChildValue() is then empty). The checkout may lie where nobody cannot
// enter, so the child runs from a copy of the test program, and starts the programs of the build
// that it names (through Program()) from copies beside it.
[[nodiscard]] inline bool RerunCurrentTestAsNonRoot(const QStringList& programs = {}) {
  if (::geteuid() != 0) return false;
  const ProgramCopies copies(QStringList{QCoreApplication::applicationFilePath()} + programs);
  RerunCurrentTest(AsNobody(), "non-root", &copies);
  return true;
}

// The wrapper that runs script (with folder as $0, the test program as "$@") in a mount
// namespace of the child's own.
[[nodiscard]] inline QStringList InOwnMountNamespace(const QString& script, const QString& folder) {
  QStringList wrapper = {"unshare"};
  // A user namespace of its own lets a user other than root mount. The child keeps the user's
  // own rights on files outside, so it reaches the build as this process does.
  if (::geteuid() != 0)
    wrapper << "--user"
            << "--map-root-user";
  return wrapper << "--mount"
                 << "--propagation"
                 << "private"
                 << "sh"
                 << "-c" << script << folder;
}

// Runs the current test with folder mounted read-only; the child gets the folder's path.
inline void RerunCurrentTestWithReadOnlyFolder(const QString& folder) {
  RerunCurrentTest(
      InOwnMountNamespace(R"(mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@")",
                          folder),
      folder);
}

// Runs the current test with its temporary files on a small disk of its own: a file system of
// `kibibytes` mounted on folder, which the child may fill. The child gets the folder's path.
inline void RerunCurrentTestOnSmallDisk(const QString& folder, int kibibytes) {
  RerunCurrentTest(InOwnMountNamespace(QString(R"(mount -t tmpfs -o size=%1k tmpfs "$0" && )"
                                               R"(TMPDIR="$0" exec "$@")")
                                           .arg(kibibytes),
                                       folder),
                   folder);
}

}  // namespace testsupport
