// The CSV commands' dialogs, questions and boxes, the clipboard, and a table that is closed
// because the working database was missing at start-up.
#include <QAction>
#include <QToolButton>

#include "tests/app/CsvFixture.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;

// The overwrite question's text for a full path, as the confirm call carries it.
std::u16string Exists(const std::u16string& name) {
  return u"File " + name + u" exists! Overwrite ?";
}

// Save cancelled, save to a.csv, save cancelled, open cancelled: the third dialog is offered the
// name just saved, and the open asks no save question because the save left the table unmodified.
TEST_F(CsvCommandsTest, EachDialogStartsInTheProgramFolderUntilAFileWasChosenInIt) {
  auto form = StartWithTable({MakeRow({"1"})});
  const std::u16string& progpfad = TFormMainProbe::Progpfad(*form);
  host_.QueueSaveDialog(std::nullopt);
  form->MnSave->trigger();
  SaveAs(*form, "a.csv");
  host_.QueueSaveDialog(std::nullopt);
  form->MnSave->trigger();
  host_.QueueOpenDialog(std::nullopt);
  form->Open1->trigger();

  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kSaveDialog, u""},
                                                    {DialogKind::kSaveDialog, u""},
                                                    {DialogKind::kSaveDialog, NameOf("a.csv")},
                                                    {DialogKind::kOpenDialog, u""}}));
  // All four calls carry the same options, whatever name was chosen before.
  for (const DialogCall& call : host_.Calls()) {
    EXPECT_EQ(call.options.initialDir, progpfad);
    EXPECT_EQ(call.options.filter, u"CSV file|*.csv|All files|*.*");
    EXPECT_EQ(call.options.defaultExtension, u".CSV");
    // The save command asks itself before it replaces a file.
    EXPECT_FALSE(call.options.confirmOverwrite);
  }
  // A cancelled dialog leaves the name of the last confirmed one.
  EXPECT_EQ(TFormMainProbe::Filename(*form), NameOf("a.csv"));
}

// The cancelled save dialog writes nothing; the load is then let through with No to the save
// question and its dialog cancelled, so name, flag and rows all stay as they were.
TEST_F(CsvCommandsTest, CancelledDialogsDoNothing) {
  auto form = StartWithTable({MakeRow({"1"})});
  host_.QueueSaveDialog(std::nullopt);
  form->MnSave->trigger();
  host_.QueueConfirm(false);  // "Save data table ?"
  host_.QueueOpenDialog(std::nullopt);
  form->Open1->trigger();
  EXPECT_TRUE(TFormMainProbe::Filename(*form).empty());
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
  EXPECT_EQ(TableRows(*form), Rows{MakeRow({"1"})});
  EXPECT_TRUE(Files().empty());
}

TEST_F(CsvCommandsTest, OverwriteQuestionNoKeepsTheFileYesReplacesIt) {
  auto form = StartWithTable({MakeRow({"1"})});
  // The first save answers No to the overwrite question, the second Yes; the replaced file holds
  // the header and the row, whose 19 fields each end with a semicolon.
  WriteBytes("old.csv", "old");
  host_.QueueConfirm(false);
  SaveAs(*form, "old.csv");
  EXPECT_EQ(Bytes("old.csv"), "old");
  EXPECT_TRUE(TFormMainProbe::Modified(*form));

  host_.QueueConfirm(true);
  SaveAs(*form, "old.csv");
  EXPECT_EQ(Bytes("old.csv"), std::string(kHeader) + "1;;;;;;;;;;;;;;;;;;;\r\n");
  EXPECT_FALSE(TFormMainProbe::Modified(*form));
  EXPECT_EQ(host_.Texts(DialogKind::kConfirmYesNo),
            (std::vector<std::u16string>{Exists(NameOf("old.csv")), Exists(NameOf("old.csv"))}));
  EXPECT_EQ(Files(), std::vector<std::string>{"old.csv"});
}

// No overwrite question comes between the dialog and the error box, and Modified stays set.
TEST_F(CsvCommandsTest, FolderOfTheNameIsNoFileToAskAboutAndCannotBeWritten) {
  auto form = StartWithTable({MakeRow({"1"})});
  std::filesystem::create_directory(PathOf("folder"));
  SaveAs(*form, "folder");
  EXPECT_EQ(host_.Calls(),
            (std::vector<DialogCall>{{DialogKind::kSaveDialog, u""},
                                     {DialogKind::kShowError, u"Dateizugriff verweigert."}}));
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
}

TEST_F(CsvCommandsTest, MissingFileOrFolderToLoadShowsTheBoxAndTouchesNothing) {
  auto form = StartWithTable({MakeRow({"1"})});
  std::filesystem::create_directory(PathOf("folder"));
  // Each name gets No to the save question first, since the rows stay unsaved through both tries.
  for (const char* name : {"missing.csv", "folder"}) {
    LoadDiscarding(*form, name);
    EXPECT_EQ(host_.Calls().back(),
              (DialogCall{DialogKind::kShowError, u"File " + NameOf(name) + u" does not exist!"}));
  }
  EXPECT_EQ(TableRows(*form), Rows{MakeRow({"1"})});
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
}

TEST_F(CsvCommandsTest, CopyPutsTheUnicodeTextOnTheClipboardAndMovesToTheFirstRow) {
  // The second value is code-page bytes that must reach the clipboard as the Unicode characters
  // expected below; Last moves away from row 0 so the move back is seen.
  auto form = StartWithTable({MakeRow({"1", "\xE4\x80"}), MakeRow({"2", "", "K"})});
  form->TableMain.Last();
  form->btClipboard->click();
  ASSERT_EQ(clipboard_.Texts().size(), 1u);
  EXPECT_EQ(clipboard_.Texts()[0],
            u"No;DateTime;CustomerNo;IdleSpeed;IdleCO;IdleNO;IdleNOx;"
            u"IdleNO2;HighSpeed;HighCO;HighNO;HighNOx;HighNO2;LoadSpeed;"
            u"LoadCO;LoadNO;LoadNOx;LoadNO2;Barometer;\r\n"
            u"1;\u00E4\u20AC;;;;;;;;;;;;;;;;;;\r\n"
            u"2;;K;;;;;;;;;;;;;;;;;\r\n");
  EXPECT_EQ(form->TableMain.CurrentRow(), 0);
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
  // Copying neither sets nor clears Modified, shown from both starting values.
  TFormMainProbe::SetModified(*form, false);
  form->btClipboard->click();
  EXPECT_FALSE(TFormMainProbe::Modified(*form));
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(CsvCommandsTest, CopyOfAnEmptyTableIsTheHeaderLine) {
  auto form = StartWithTable({});
  form->btClipboard->click();
  // Without rows the text is only the header line, widened from Latin-1.
  EXPECT_EQ(clipboard_.Texts(),
            std::vector<std::u16string>{QString::fromLatin1(kHeader).toStdU16String()});
}

TEST_F(CsvCommandsTest, ClipboardHeldElsewhereShowsTheBoxAndLeavesTheTable) {
  auto form = StartWithTable({MakeRow({"1"}), MakeRow({"2"})});
  // With two rows, Last puts the cursor on row 1; it must still be there after the failed copy.
  form->TableMain.Last();
  clipboard_.HoldElsewhere("Zugriff verweigert");
  form->btClipboard->click();
  EXPECT_EQ(host_.Calls(),
            (std::vector<DialogCall>{
                {DialogKind::kShowError,
                 u"Zwischenablage Zugriff verweigert kann nicht geöffnet werden."}}));
  EXPECT_TRUE(clipboard_.Texts().empty());
  EXPECT_EQ(form->TableMain.CurrentRow(), 1);
}

// No database is created before Start, so each test begins with a closed table; ClearCalls drops
// the boxes of start-up so the tests see only their own calls.
class ClosedTableTest : public CsvCommandsTest {
 protected:
  // The working database is missing: the window starts with the table closed.
  void SetUp() override {
    form_ = Start();
    ASSERT_FALSE(form_->TableMain.Active());
    host_.ClearCalls();
  }

  std::unique_ptr<TFormMain> form_;
  // The error the closed table raises for each operation tried on it.
  const std::u16string closedText_ =
      u"TableMain: Operation bei geschlossener Datenmenge nicht ausführbar.";
};

TEST_F(ClosedTableTest, SaveStopsWithTheTablesErrorAndKeepsTheOldFile) {
  WriteBytes("old.csv", "old");
  // new.csv does not exist and is saved without a question; old.csv needs Yes to the overwrite
  // question; both stop with the same error and neither file is written.
  SaveAs(*form_, "new.csv");
  host_.QueueConfirm(true);
  SaveAs(*form_, "old.csv");
  EXPECT_EQ(host_.Texts(DialogKind::kShowError),
            (std::vector<std::u16string>{closedText_, closedText_}));
  EXPECT_EQ(Bytes("old.csv"), "old");
  EXPECT_EQ(Files(), std::vector<std::string>{"old.csv"});
}

TEST_F(ClosedTableTest, LoadStopsWithTheDatabaseError) {
  WriteBytes("in.csv", std::string(kHeader) + "1;\r\n");
  // Modified is set so the test can see that the failed load leaves it set.
  TFormMainProbe::SetModified(*form_, true);
  LoadFrom(*form_, "in.csv");
  EXPECT_EQ(host_.Texts(DialogKind::kShowError),
            std::vector<std::u16string>{u"DatabaseZarel: Database file '" +
                                        DatabaseFile().u16string() + u"' does not exist."});
  EXPECT_TRUE(TFormMainProbe::Modified(*form_));
  EXPECT_FALSE(form_->TableMain.Active());
}

TEST_F(ClosedTableTest, CopyStopsWithTheTablesError) {
  // Copying fails before the clipboard is touched.
  form_->btClipboard->click();
  EXPECT_EQ(host_.Texts(DialogKind::kShowError), std::vector<std::u16string>{closedText_});
  EXPECT_TRUE(clipboard_.Texts().empty());
}

TEST_F(ClosedTableTest, CloseAsksNothing) {
  // Even with Modified set, closing a closed table asks no question and succeeds.
  TFormMainProbe::SetModified(*form_, true);
  EXPECT_TRUE(form_->close());
  EXPECT_TRUE(host_.Calls().empty());
}

}  // namespace
