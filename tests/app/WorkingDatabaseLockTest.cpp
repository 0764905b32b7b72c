// One program per working database: the lock that start-up takes before it touches the table,
// with another program (the lock probe) on the same working database.
#include "app/WorkingDatabaseLock.h"
#include "platform/Utf8.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/LockingProgram.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;
using testsupport::LockingProgram;

class WorkingDatabaseLockTest : public MainWindowTest {
 protected:
  const QString probe_ = QStringLiteral(PROGRAM_LOCK_PROBE);
};

TEST_F(WorkingDatabaseLockTest, SecondProgramShowsTheBoxAndTouchesNothing) {
  CreateDatabase();
  LeaveRowsInFile({"1", "2", "3"});
  LockingProgram first(probe_, DatabaseFile());
  ASSERT_EQ(first.Answer(), "held");

  EXPECT_FALSE(WorkingDatabaseLock().Take(DatabaseFile()));

  EXPECT_EQ(host_.Calls(),
            (std::vector<DialogCall>{
                {DialogKind::kShowError, u"Zarel is already running on the working database\n" +
                                             platform::FromUtf8(DatabaseFile().string())}}));
  EXPECT_EQ(RowsInFile(), 3);
}

TEST_F(WorkingDatabaseLockTest, FirstProgramHoldsTheWorkingDatabaseForItsRun) {
  CreateDatabase();
  {
    WorkingDatabaseLock lock;
    ASSERT_TRUE(lock.Take(DatabaseFile()));
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(LockingProgram(probe_, DatabaseFile()).Answer(), "held by another program");
  }
  EXPECT_EQ(LockingProgram(probe_, DatabaseFile()).Answer(), "held");
  EXPECT_TRUE(host_.Calls().empty());
}

// Start-up reports the missing file itself; a lock has nothing to keep.
TEST_F(WorkingDatabaseLockTest, MissingWorkingDatabaseLetsEveryStartGoOn) {
  WorkingDatabaseLock lock;
  ASSERT_TRUE(lock.Take(DatabaseFile()));
  EXPECT_FALSE(lock.Held());
  EXPECT_TRUE(WorkingDatabaseLock().Take(DatabaseFile()));
  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_FALSE(std::filesystem::exists(DatabaseFile()));
}

}  // namespace
