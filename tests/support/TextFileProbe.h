#pragma once
// Runs the text-file probe (tests/platform/text_file_probe.cpp) as a second program on the
// files of a test: to its end, or holding a file until the holder ends.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>

namespace testsupport {

[[nodiscard]] inline QString PathArgument(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// The probe's output, or "(probe did not run)" and the reason.
[[nodiscard]] inline std::string RunProbe(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
    return "(probe did not run) " + process.errorString().toStdString();
  }
  return process.readAllStandardOutput().toStdString() +
         process.readAllStandardError().toStdString();
}

// The probe holding a file ("hold-write" or "hold-read") from its start to the holder's end.
class HeldByProbe {
 public:
  HeldByProbe(const QString& probe, const QString& mode, const std::filesystem::path& path) {
    process_.start(probe, {mode, PathArgument(path)});
    process_.waitForReadyRead(30000);
    answer_ = process_.readLine().trimmed().toStdString();
  }
  ~HeldByProbe() {
    process_.closeWriteChannel();
    process_.waitForFinished(30000);
  }
  HeldByProbe(const HeldByProbe&) = delete;
  HeldByProbe& operator=(const HeldByProbe&) = delete;

  // "held" once the probe holds the file; otherwise what it said.
  [[nodiscard]] const std::string& Answer() const { return answer_; }

 private:
  QProcess process_;
  std::string answer_;
};

}  // namespace testsupport
