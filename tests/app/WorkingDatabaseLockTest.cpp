// One program per working database: the lock taken before the working database is first opened,
// at start-up or by a later command, with another program (the lock probe) on the same file.
#include <QAction>
#include <QToolButton>
#include <functional>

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
  WorkingDatabaseLockTest() { folder_.WriteFile("in.csv", "No;\r\n1;\r\n"); }

  const QString probe_ = QStringLiteral(PROGRAM_LOCK_PROBE);
  const std::u16string kInUseText = u"Zarel is already running on the working database\n" +
                                    platform::FromUtf8(DatabaseFile().string());
  const std::filesystem::path csv_ = folder_.Path() / "in.csv";
};

TEST_F(WorkingDatabaseLockTest, SecondProgramShowsTheBoxAndTouchesNothing) {
  CreateDatabase();
  LeaveRowsInFile({"1", "2", "3"});
  LockingProgram first(probe_, DatabaseFile());
  ASSERT_EQ(first.Answer(), "held");

  EXPECT_FALSE(WorkingDatabaseLock().Take(DatabaseFile()));

  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kShowError, kInUseText}}));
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

// The working database made after the start: the first command that opens it takes the lock
// and keeps it, so that a second start finds it held.
TEST_F(WorkingDatabaseLockTest, DatabaseMadeAfterTheStartIsLockedByTheCommandThatOpensIt) {
  auto form = Start();
  ASSERT_FALSE(form->TableMain.Active());
  EXPECT_EQ(LockingProgram(probe_, DatabaseFile()).Answer(), "not held");
  CreateDatabase();
  EXPECT_EQ(LockingProgram(probe_, DatabaseFile()).Answer(), "held");
  host_.ClearCalls();

  host_.QueueConfirm(true);
  form->BtClear->click();
  ASSERT_TRUE(form->TableMain.Active());
  AppendRows(form->TableMain, {"1", "2", "3"});

  EXPECT_EQ(LockingProgram(probe_, DatabaseFile()).Answer(), "held by another program");
  EXPECT_FALSE(WorkingDatabaseLock().Take(DatabaseFile()));
  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kConfirmYesNo,
                                                     u"Do you really want to clear the table ?"},
                                                    {DialogKind::kShowError, kInUseText}}));
  EXPECT_EQ(RowsInFile(), 3);
}

// Another program took the working database first: the command that would open it shows the
// box of a second start and touches nothing; once that program has ended, the command works.
TEST_F(WorkingDatabaseLockTest, CommandThatWouldOpenADatabaseHeldByAnotherTouchesNothing) {
  const struct {
    const char* name;
    std::function<void(testsupport::RecordingDialogHost&, TFormMain&)> run;
    std::vector<DialogCall> questions;
  } cases[] = {
      {"Clear table",
       [](testsupport::RecordingDialogHost& host, TFormMain& form) {
         host.QueueConfirm(true);
         form.BtClear->click();
       },
       {{DialogKind::kConfirmYesNo, u"Do you really want to clear the table ?"}}},
      {"Load from file",
       [this](testsupport::RecordingDialogHost& host, TFormMain& form) {
         host.QueueOpenDialog(platform::FromUtf8(csv_.string()));
         form.Open1->trigger();
       },
       {{DialogKind::kOpenDialog, u""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(DatabaseFile());
    auto form = Start();
    CreateDatabase();
    LeaveRowsInFile({"7", "8"});
    host_.ClearCalls();
    {
      LockingProgram other(probe_, DatabaseFile());
      ASSERT_EQ(other.Answer(), "held");
      c.run(host_, *form);
      std::vector<DialogCall> expected = c.questions;
      expected.push_back({DialogKind::kShowError, kInUseText});
      EXPECT_EQ(host_.Calls(), expected);
      EXPECT_FALSE(form->TableMain.Active());
      EXPECT_FALSE(TFormMainProbe::Modified(*form));
      EXPECT_EQ(RowsInFile(), 2);
    }
    host_.ClearCalls();
    c.run(host_, *form);
    EXPECT_TRUE(form->TableMain.Active());
    EXPECT_EQ(LockingProgram(probe_, DatabaseFile()).Answer(), "held by another program");
  }
}

}  // namespace
