#pragma once
// Another program that writes to a database file: the command-line shell of SQLite holding a
// write transaction on it from Take() to Release() or the holder's end. Meanwhile the file can
// be read, but every write waits and then fails with "database is locked".

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <filesystem>

namespace testsupport {

class SqliteWriteLock {
 public:
  SqliteWriteLock() = default;
  ~SqliteWriteLock() { Release(); }
  SqliteWriteLock(const SqliteWriteLock&) = delete;
  SqliteWriteLock& operator=(const SqliteWriteLock&) = delete;

  // Returns once the shell holds the lock; fails the test when it does not.
  void Take(const std::filesystem::path& database) {
    shell_.start("sqlite3", {QString::fromStdString(database.string())});
    ASSERT_TRUE(shell_.waitForStarted(kPatienceMs));
    shell_.write("BEGIN IMMEDIATE;\nSELECT 'locked';\n");
    while (!shell_.canReadLine()) ASSERT_TRUE(shell_.waitForReadyRead(kPatienceMs));
    ASSERT_EQ(shell_.readLine(), "locked\n");
  }

  void Release() {
    if (shell_.state() == QProcess::NotRunning) return;
    shell_.write("COMMIT;\n.quit\n");
    shell_.closeWriteChannel();
    EXPECT_TRUE(shell_.waitForFinished(kPatienceMs));
  }

 private:
  static constexpr int kPatienceMs = 10'000;
  QProcess shell_;
};

}  // namespace testsupport
