// One program per working database: the lock held exactly while the working database is open,
// taken at start-up or by a later command, with other programs (the lock probe, the set-up
// program) on the same file.
#include <QAction>
#include <QToolButton>
#include <functional>
#include <string>
#include <utility>

#include "app/WorkingDatabaseLock.h"
#include "platform/Utf8.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/LockingProgram.h"
#include "tests/support/SetUpProgram.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;
using testsupport::LockingProgram;

class WorkingDatabaseLockTest : public MainWindowTest {
 protected:
  WorkingDatabaseLockTest() { folder_.WriteFile("in.csv", "No;\r\n1;\r\n"); }

  // The set-up program's exit code on the working database.
  [[nodiscard]] int RunSetUp(const QStringList& arguments) const {
    return testsupport::RunSetUpProgram(
               CREATE_WORKING_DATABASE, folder_.Path(),
               arguments + QStringList{QString::fromStdString(DatabaseFile().string())})
        .exitCode;
  }

  // The probe's answer on file: whether this process holds its lock.
  [[nodiscard]] std::string ProbeAnswer(const std::filesystem::path& file) const {
    return LockingProgram(probe_, file).Answer();
  }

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
    EXPECT_EQ(ProbeAnswer(DatabaseFile()), "held by another program");
  }
  EXPECT_EQ(ProbeAnswer(DatabaseFile()), "held");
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
  EXPECT_EQ(ProbeAnswer(DatabaseFile()), "not held");
  CreateDatabase();
  EXPECT_EQ(ProbeAnswer(DatabaseFile()), "held");
  host_.ClearCalls();

  host_.QueueConfirm(true);
  form->BtClear->click();
  ASSERT_TRUE(form->TableMain.Active());
  AppendRows(form->TableMain, {"1", "2", "3"});

  EXPECT_EQ(ProbeAnswer(DatabaseFile()), "held by another program");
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
    EXPECT_EQ(ProbeAnswer(DatabaseFile()), "held by another program");
  }
}

// The lock follows the file that the name gives: once another file has taken the name's place
// (the old one moved away), taking the lock again locks the new file and frees the old one.
TEST_F(WorkingDatabaseLockTest, LockMovesToTheFileThatTheNameGivesNow) {
  CreateDatabase();
  WorkingDatabaseLock lock;
  ASSERT_TRUE(lock.Take(DatabaseFile()));
  const std::filesystem::path moved = folder_.Path() / "moved.abs";
  std::filesystem::rename(DatabaseFile(), moved);
  CreateDatabase();
  EXPECT_EQ(ProbeAnswer(DatabaseFile()), "held");

  ASSERT_TRUE(lock.Take(DatabaseFile()));
  EXPECT_EQ(ProbeAnswer(DatabaseFile()), "held by another program");
  EXPECT_EQ(ProbeAnswer(moved), "held");
  EXPECT_TRUE(host_.Calls().empty());
}

// A working database that the program cannot open is not held: the set-up program may replace it
// (or make a new one once it has been moved aside) while the program runs. The command that then
// opens the new file holds it, so that a second start leaves its rows alone.
TEST_F(WorkingDatabaseLockTest, FileThatCannotBeOpenedIsNotHeldAndItsReplacementIs) {
  const std::string notADatabase(4096, '\x5a');
  const std::vector<DialogCall> openingFailed = {
      {DialogKind::kShowError, u"DatabaseZarel: file is not a database."}};
  const struct {
    const char* name;
    std::function<void()> replace;
  } cases[] = {
      {"moved aside, a new one made",
       [this] {
         std::filesystem::rename(DatabaseFile(), folder_.Path() / "moved.abs");
         EXPECT_EQ(RunSetUp({}), 0);
       }},
      {"replaced with --force", [this] { EXPECT_EQ(RunSetUp({"--force"}), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder_.WriteFile(DatabaseFile().lexically_relative(folder_.Path()), notADatabase);
    host_.ClearCalls();
    // As the program starts: the lock first, then the window that opens the file.
    WorkingDatabaseLock startLock;
    ASSERT_TRUE(startLock.Take(DatabaseFile()));
    auto form = std::make_unique<TFormMain>(platform::SystemCommApi(), std::move(startLock));
    EXPECT_EQ(host_.Calls(), openingFailed);
    ASSERT_FALSE(form->TableMain.Active());
    EXPECT_EQ(ProbeAnswer(DatabaseFile()), "held");

    // A later opening that fails gives up the lock just as well.
    host_.ClearCalls();
    host_.QueueConfirm(true);
    form->BtClear->click();
    EXPECT_EQ(host_.Calls().back(), openingFailed.front());
    EXPECT_EQ(ProbeAnswer(DatabaseFile()), "held");

    c.replace();
    host_.QueueConfirm(true);
    form->BtClear->click();
    ASSERT_TRUE(form->TableMain.Active());
    AppendRows(form->TableMain, {"1", "2", "3"});
    EXPECT_EQ(ProbeAnswer(DatabaseFile()), "held by another program");
    EXPECT_EQ(RunSetUp({"--force"}), 3);

    host_.ClearCalls();
    EXPECT_FALSE(WorkingDatabaseLock().Take(DatabaseFile()));
    EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kShowError, kInUseText}}));
    EXPECT_EQ(RowsInFile(), 3);
  }
}

}  // namespace
