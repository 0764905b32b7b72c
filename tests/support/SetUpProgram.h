#pragma once
// The set-up program (create-working-database of the build) in a process of its own, on a prefix
// folder, with what it printed.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>

namespace testsupport {

struct SetUpRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs program with prefix as its prefix folder (ZAREL_PREFIX).
inline SetUpRun RunSetUpProgram(const QString& program, const std::filesystem::path& prefix,
                                const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ZAREL_PREFIX", QString::fromStdString(prefix.string()));
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(30000));
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

}  // namespace testsupport
