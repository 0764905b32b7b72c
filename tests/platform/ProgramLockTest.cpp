// The lock that keeps one program per file, between real processes: the probe program takes it
// as another instance would, and is ended or killed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dataset/Database.h"
#include "platform/dataset/Table.h"
#include "platform/dataset/WorkingDatabase.h"
#include "platform/file/ProgramLock.h"
#include "tests/support/ChildRun.h"
#include "tests/support/LockingProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using std::filesystem::perms;
using testsupport::LockingProgram;

constexpr char kHeld[] = "held";
constexpr char kHeldByAnother[] = "held by another program";

class ProgramLockTest : public ::testing::Test {
 protected:
  ProgramLockTest() { std::ofstream(file_) << "the working database"; }

  [[nodiscard]] static std::string Contents(const std::filesystem::path& file) {
    std::ifstream stream(file);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }

  TempFolder folder_;
  const std::filesystem::path file_ = folder_.Path() / "Zarel_750_e.abs";
  const QString probe_ = testsupport::Program(QStringLiteral(PROGRAM_LOCK_PROBE));
};

TEST_F(ProgramLockTest, HeldByTheFirstProgramUntilItEnds) {
  {
    LockingProgram first(probe_, file_);
    ASSERT_EQ(first.Answer(), kHeld);
    LockingProgram second(probe_, file_);
    EXPECT_EQ(second.Answer(), kHeldByAnother);
    const platform::ProgramLock lock(file_);
    EXPECT_FALSE(lock.Held());
    EXPECT_TRUE(lock.HeldByAnotherProgram());
    first.End();
    EXPECT_TRUE(platform::ProgramLock(file_).Held());
  }
  {
    const platform::ProgramLock lock(file_);
    ASSERT_TRUE(lock.Held());
    EXPECT_FALSE(lock.HeldByAnotherProgram());
    EXPECT_EQ(LockingProgram(probe_, file_).Answer(), kHeldByAnother);
  }
  EXPECT_EQ(LockingProgram(probe_, file_).Answer(), kHeld);
  EXPECT_EQ(Contents(file_), "the working database");
}

// A crash or kill -9 leaves no lock behind, also when a program that the holder started (a
// document viewer, say) runs on.
TEST_F(ProgramLockTest, KilledProgramHoldsNothing) {
  const struct {
    const char* name;
    QStringList child;
  } cases[] = {
      {"alone", {}},
      {"its child runs on", {"sleep", "600"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LockingProgram killed(probe_, file_, c.child);
    ASSERT_EQ(killed.Answer(), kHeld);
    killed.Kill();
    const platform::ProgramLock lock(file_);
    EXPECT_TRUE(lock.Held());
    EXPECT_FALSE(lock.HeldByAnotherProgram());
  }
}

TEST_F(ProgramLockTest, MissingFileIsLockedByNoneAndNotMade) {
  const std::filesystem::path missing = folder_.Path() / "missing.abs";
  const platform::ProgramLock lock(missing);
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(lock.HeldByAnotherProgram());
  EXPECT_EQ(LockingProgram(probe_, missing).Answer(), "not held");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// Run by a user other than root, to whom permissions apply: a file that can be read is locked
// whether or not it or its folder can be written.
TEST_F(ProgramLockTest, ReadOnlyFileOrFolderIsLocked) {
  if (testsupport::RerunCurrentTestAsNonRoot({probe_})) return;
  const struct {
    const char* name;
    perms file;
    perms folder;
  } cases[] = {
      {"file read-only", perms::owner_read, perms::owner_all},
      {"folder read-only", perms::owner_read | perms::owner_write,
       perms::owner_read | perms::owner_exec},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::permissions(file_, c.file);
    std::filesystem::permissions(folder_.Path(), c.folder);
    {
      const platform::ProgramLock lock(file_);
      EXPECT_TRUE(lock.Held());
      EXPECT_EQ(LockingProgram(probe_, file_).Answer(), kHeldByAnother);
    }
    std::filesystem::permissions(folder_.Path(), perms::owner_all);
    std::filesystem::permissions(file_, perms::owner_read | perms::owner_write);
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"Zarel_750_e.abs"});
  }
}

// The lock lies beside SQLite's own locks: the table is used as ever while it is held.
TEST_F(ProgramLockTest, TableWorksUnderTheLock) {
  std::filesystem::remove(file_);
  platform::CreateDatabaseFile(file_, platform::MeasurementsTable());
  const platform::ProgramLock lock(file_);
  ASSERT_TRUE(lock.Held());
  platform::Database database("DatabaseZarel");
  database.SetDatabaseFileName(file_);
  platform::Table table("TableMain", database, platform::MeasurementsTable());
  table.Open();
  table.Append();
  table.Fields().GetField(0).SetAsAnsiString("1");
  table.Post();
  EXPECT_EQ(table.RecordCount(), 1);
  table.Close();
  table.EmptyTable();
  table.Open();
  EXPECT_EQ(table.RecordCount(), 0);
}

}  // namespace
