#pragma once
// The program-lock probe (tests/platform/program_lock_probe.cpp) as a second program that takes
// the lock on a file and keeps it until it is ended, or killed.

#include <signal.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>

namespace testsupport {

class LockingProgram {
 public:
  // child: a program (and its arguments) that the probe starts once it has the lock.
  LockingProgram(const QString& probe, const std::filesystem::path& file,
                 const QStringList& child = {}) {
    process_.start(probe, QStringList{QString::fromStdString(file.string())} + child);
    answer_ = ReadLine();
    if (!child.isEmpty()) childPid_ = QString::fromStdString(ReadLine()).toLongLong();
  }
  ~LockingProgram() {
    if (childPid_ > 0) ::kill(static_cast<pid_t>(childPid_), SIGKILL);
    process_.closeWriteChannel();
    process_.waitForFinished(30000);
  }
  LockingProgram(const LockingProgram&) = delete;
  LockingProgram& operator=(const LockingProgram&) = delete;

  // "held", "held by another program" or "not held"; what went wrong when the probe said none.
  [[nodiscard]] const std::string& Answer() const { return answer_; }

  // Ends the probe as it would end by itself; its child, if any, runs on.
  void End() {
    process_.closeWriteChannel();
    process_.waitForFinished(30000);
  }
  // SIGKILL: the probe ends without a step of its own; its child, if any, runs on.
  void Kill() {
    process_.kill();
    process_.waitForFinished(30000);
  }

 private:
  std::string ReadLine() {
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(30000)) {
        return "(no answer) " + process_.errorString().toStdString() +
               process_.readAllStandardError().toStdString();
      }
    }
    return process_.readLine().trimmed().toStdString();
  }

  QProcess process_;
  std::string answer_;
  long long childPid_ = 0;
};

}  // namespace testsupport
