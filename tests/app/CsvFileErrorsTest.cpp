// Errors of real files and of the database in the CSV commands: the box shows the runtime's
// text, a failed save keeps the old file and leaves nothing beside it, a failed load keeps
// every row it stored.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QAction>
#include <algorithm>

#include "tests/app/CsvFixture.h"
#include "tests/support/TextFileProbe.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;

const QString kProbe = QStringLiteral(TEXT_FILE_PROBE);

TEST_F(CsvCommandsTest, SaveIntoAMissingFolderShowsTheBoxAndCreatesNothing) {
  auto form = StartWithTable({MakeRow({"1"})});
  SaveAs(*form, "missing/out.csv");
  EXPECT_EQ(host_.Texts(DialogKind::kShowError),
            std::vector<std::u16string>{u"Ungültiger Dateiname."});
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
  EXPECT_TRUE(Files().empty());
}

// Root makes a full device of its own, so that a fault cannot touch the system's /dev/full.
TEST_F(CsvCommandsTest, SaveToAFullDeviceShowsTheBox) {
  auto form = StartWithTable({MakeRow({"1"})});
  std::u16string full = NameOf("full");
  if (::mknod(PathOf("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) full = u"/dev/full";
  host_.QueueSaveDialog(full);
  host_.QueueConfirm(true);
  form->MnSave->trigger();
  EXPECT_EQ(host_.Texts(DialogKind::kShowError), std::vector<std::u16string>{u"E/A-Fehler 112."});
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
}

TEST_F(CsvCommandsTest, FileThatAnotherInstanceWritesCanBeNeitherSavedNorLoaded) {
  auto form = StartWithTable({MakeRow({"1"})});
  WriteBytes("shared.csv", std::string(kHeader) + "2;\r\n");
  {
    testsupport::HeldByProbe other(kProbe, "hold-write", PathOf("shared.csv"));
    ASSERT_EQ(other.Answer(), "held");
    host_.QueueConfirm(true);
    SaveAs(*form, "shared.csv");
    LoadDiscarding(*form, "shared.csv");
  }
  EXPECT_EQ(host_.Texts(DialogKind::kShowError),
            (std::vector<std::u16string>{u"E/A-Fehler 32.", u"E/A-Fehler 32."}));
  EXPECT_EQ(TableRows(*form), Rows{MakeRow({"1"})});
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
  EXPECT_EQ(Bytes("shared.csv"), std::string(kHeader) + "2;\r\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"shared.csv"});
}

TEST_F(CsvCommandsTest, FileThatAnotherInstanceReadsCanBeLoadedButNotSaved) {
  auto form = StartWithTable({MakeRow({"1"})});
  WriteBytes("shared.csv", std::string(kHeader) + "2;\r\n");
  testsupport::HeldByProbe other(kProbe, "hold-read", PathOf("shared.csv"));
  ASSERT_EQ(other.Answer(), "held");
  host_.QueueConfirm(true);
  SaveAs(*form, "shared.csv");
  EXPECT_EQ(host_.Texts(DialogKind::kShowError), std::vector<std::u16string>{u"E/A-Fehler 32."});
  LoadDiscarding(*form, "shared.csv");
  EXPECT_EQ(TableRows(*form), Rows{MakeRow({"2"})});
}

// A pipe without a writer would hold the window for good, /dev/zero fill the memory. The probe
// reads each as the load does first, so that a reader that waits or runs on fails the test
// instead of holding it.
TEST_F(CsvCommandsTest, LoadOfAPipeOrADeviceShowsTheBoxAndTouchesNothing) {
  auto form = StartWithTable({MakeRow({"1"})});
  ASSERT_EQ(::mkfifo(PathOf("pipe.csv").c_str(), 0600), 0);
  for (const std::u16string& name : {NameOf("pipe.csv"), std::u16string(u"/dev/zero")}) {
    ASSERT_EQ(testsupport::RunProbe(kProbe, {"read", QString::fromStdU16String(name)}),
              "not a regular file\n");
    host_.ClearCalls();
    host_.QueueConfirm(false);  // "Save data table ?"
    host_.QueueOpenDialog(name);
    form->Open1->trigger();
    EXPECT_EQ(host_.Calls().back(),
              (DialogCall{DialogKind::kShowError, u"File " + name + u" is not a regular file!"}));
  }
  EXPECT_EQ(TableRows(*form), Rows{MakeRow({"1"})});
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
  EXPECT_TRUE(form->TableMain.Active());
}

// The database takes back the load's open transaction, as on a full disk.
TEST_F(CsvCommandsTest, LoadEndedByADatabaseErrorKeepsEveryRowStoredBeforeIt) {
  auto form = StartWithTable({MakeRow({"old"})});
  ASSERT_EQ(
      sqlite3_exec(
          form->DatabaseZarel.Connection([](sqlite3*) {}),
          "CREATE TEMP TRIGGER full BEFORE INSERT ON main.measurements "
          "WHEN CAST(NEW.No AS TEXT) = 'boom' BEGIN SELECT RAISE(ROLLBACK, 'disk full'); END;",
          nullptr, nullptr, nullptr),
      SQLITE_OK);
  std::string bytes = kHeader;
  for (int i = 1; i <= 6000; ++i) bytes += (i == 5000 ? "boom" : std::to_string(i)) + ";\r\n";
  WriteBytes("in.csv", bytes);

  LoadDiscarding(*form, "in.csv");

  EXPECT_EQ(host_.Texts(DialogKind::kShowError),
            std::vector<std::u16string>{u"TableMain: disk full."});
  EXPECT_EQ(form->TableMain.RecordCount(), 4999);
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
  // The refused row is gone from the table too, so the rows stored can still be saved.
  SaveAs(*form, "out.csv");
  EXPECT_EQ(host_.Texts(DialogKind::kShowError).size(), 1U);
  const std::string saved = Bytes("out.csv");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1 + 4999);
  form.reset();
  EXPECT_EQ(RowsInFile(), 4999);
}

}  // namespace
