// Emptying the table while another program holds the working database's write lock: every
// command that empties it shows the database's error and keeps the rows in the table, open and
// in the grid, with Modified as it was, so that they can still be saved.
#include <QAction>
#include <QToolButton>

#include "tests/app/CsvFixture.h"
#include "tests/support/SqliteWriteLock.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;

const std::u16string kLocked = u"TableMain: database is locked.";
const DialogCall kSaveQuestion{DialogKind::kConfirmYesNo, u"Save data table ?"};

class LockedEmptyingTest;

struct EmptyingCase {
  const char* name;
  bool modified;  // before the command
  // Scripts the answers and runs the command.
  void (*command)(LockedEmptyingTest& test, TFormMain& form);
  std::vector<DialogCall> questions;  // asked before the error box
  friend void PrintTo(const EmptyingCase& c, std::ostream* out) { *out << c.name; }
};

class LockedEmptyingTest : public CsvCommandsTest,
                           public ::testing::WithParamInterface<EmptyingCase> {
 public:
  [[nodiscard]] testsupport::RecordingDialogHost& Host() { return host_; }
  void Load(TFormMain& form) {
    WriteBytes("in.csv", std::string(kHeader) + "new;\r\n");
    LoadFrom(form, "in.csv");
  }
};

TEST_P(LockedEmptyingTest, ShowsTheErrorAndKeepsTheRowsOpen) {
  const EmptyingCase& c = GetParam();
  const Rows rows = {MakeRow({"1"}), MakeRow({"2"})};
  auto form = StartWithTable(rows);
  TFormMainProbe::SetModified(*form, c.modified);
  WaitForGrid(*form);
  {
    testsupport::SqliteWriteLock other;
    other.Take(DatabaseFile());
    c.command(*this, *form);
  }

  std::vector<DialogCall> expected = c.questions;
  expected.push_back({DialogKind::kShowError, kLocked});
  EXPECT_EQ(host_.Calls(), expected);
  EXPECT_TRUE(form->TableMain.Active());
  EXPECT_EQ(TableRows(*form), rows);
  EXPECT_EQ(GridNumbers(*form), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(TFormMainProbe::Modified(*form), c.modified);

  // Unsaved rows are still offered for saving when the window closes.
  host_.ClearCalls();
  if (c.modified) host_.QueueConfirm(false);
  EXPECT_TRUE(form->close());
  EXPECT_EQ(host_.Calls(),
            c.modified ? std::vector<DialogCall>{kSaveQuestion} : std::vector<DialogCall>{});
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LockedEmptyingTest,
    ::testing::Values(
        EmptyingCase{"LoadOverUnsavedRows",
                     true,
                     [](LockedEmptyingTest& test, TFormMain& form) {
                       test.Host().QueueConfirm(false);
                       test.Load(form);
                     },
                     {kSaveQuestion, {DialogKind::kOpenDialog, u""}}},
        EmptyingCase{"LoadOverSavedRows",
                     false,
                     [](LockedEmptyingTest& test, TFormMain& form) { test.Load(form); },
                     {{DialogKind::kOpenDialog, u""}}},
        EmptyingCase{"ClearTable",
                     false,
                     [](LockedEmptyingTest& test, TFormMain& form) {
                       test.Host().QueueConfirm(true);
                       form.BtClear->click();
                     },
                     {{DialogKind::kConfirmYesNo, u"Do you really want to clear the table ?"}}},
        EmptyingCase{"GetDataClearingTheTable",
                     true,
                     [](LockedEmptyingTest& test, TFormMain& form) {
                       test.Host().QueueConfirm(false);
                       test.Host().QueueConfirm(true);
                       form.BtGetData->click();
                     },
                     {{DialogKind::kConfirmYesNo, u"Append data to exisiting table ?"},
                      {DialogKind::kConfirmYesNo, u"Clear existing table ?"}}}),
    [](const ::testing::TestParamInfo<EmptyingCase>& info) {
      return std::string(info.param.name);
    });

// "No" to the save question on closing empties the table: the window stays open with the rows,
// and the next close asks again.
TEST_F(CsvCommandsTest, CloseAnsweredNoOnALockedDatabaseStaysOpenAndAsksAgain) {
  auto form = StartWithTable({MakeRow({"1"}), MakeRow({"2"})});
  form->show();
  {
    testsupport::SqliteWriteLock other;
    other.Take(DatabaseFile());
    host_.QueueConfirm(false);
    EXPECT_FALSE(form->close());
  }
  EXPECT_EQ(host_.Calls(),
            (std::vector<DialogCall>{kSaveQuestion, {DialogKind::kShowError, kLocked}}));
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->TableMain.Active());
  EXPECT_EQ(TableRows(*form), (Rows{MakeRow({"1"}), MakeRow({"2"})}));
  EXPECT_TRUE(TFormMainProbe::Modified(*form));

  host_.ClearCalls();
  host_.QueueConfirm(false);
  EXPECT_TRUE(form->close());
  EXPECT_EQ(host_.Calls(), std::vector<DialogCall>{kSaveQuestion});
  form.reset();
  EXPECT_EQ(RowsInFile(), 0);
}

// Rows left by an earlier run that cannot be emptied at the start stay in the open table: usable,
// nothing thrown away unseen, and the next start tries again.
TEST_F(CsvCommandsTest, StartUpOnALockedDatabaseShowsTheErrorAndTheRowsLeftBehind) {
  CreateDatabase();
  LeaveRowsInFile({"1", "2"});
  std::unique_ptr<TFormMain> form;
  {
    testsupport::SqliteWriteLock other;
    other.Take(DatabaseFile());
    form = Start();
  }
  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kShowError, kLocked}}));
  EXPECT_TRUE(form->TableMain.Active());
  EXPECT_EQ(GridNumbers(*form), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(TFormMainProbe::Modified(*form));
  form.reset();

  host_.ClearCalls();
  form = Start();
  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_EQ(form->TableMain.RecordCount(), 0);
}

}  // namespace
