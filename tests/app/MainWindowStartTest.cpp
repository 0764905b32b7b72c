/*
 * Checks what starting and closing the main window do. Start-up empties rows left in the working
 * database, sets the link's and the form's first values, and shows errors for a missing,
 * unreadable or foreign database file through the recording dialog host. The timer counts the
 * link's TimeOut down. Closing stores the window placement in a settings file, and the next start
 * uses it. Help either shows an error or hands the manual to a recording shell. Every file the
 * tests make lies under the fixture's temporary prefix folder, so settings and database files from
 * one test never reach another.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/WindowPlacement.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/ChildRun.h"
#include "tests/support/NotOurFiles.h"
#include "tests/support/PdfText.h"
#include "tests/support/RecordingShell.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;

// Goes through QString, so that paths in expected messages are built from the same UTF-16 text the
// window produces.
std::u16string U16(const std::string& text) {
  return QString::fromStdString(text).toStdU16String();
}

TEST_F(MainWindowTest, StartUpEmptiesRowsLeftByAnEarlierRun) {
  CreateDatabase();
  LeaveRowsInFile({"1", "2", "3"});

  auto form = Start();

  EXPECT_TRUE(form->TableMain.Active());
  EXPECT_EQ(form->TableMain.RecordCount(), 0);
  EXPECT_EQ(form->Grid->model()->rowCount(), 0);
  // Emptying at start-up counts as no change: Modified stays false and no dialog is shown.
  EXPECT_FALSE(TFormMainProbe::Modified(*form));
  EXPECT_TRUE(host_.Calls().empty());
  // The file is counted only after the form is destroyed, so the check covers what the window left
  // on disk.
  form.reset();
  EXPECT_EQ(RowsInFile(), 0);
}

TEST_F(MainWindowTest, StartUpSetsTheInitialValues) {
  CreateDatabase();
  auto form = Start();

  InstrumentLink& link = TFormMainProbe::Link(*form);
  // A fresh link starts in its error state on port 0 at 9600 baud with no open port and no
  // time-out running.
  EXPECT_TRUE(link.TdaError);
  EXPECT_EQ(link.comport, 0);
  EXPECT_EQ(link.Baudrate, 9600);
  EXPECT_EQ(link.TimeOut, 0);
  EXPECT_FALSE(link.Rs232.ComOpen);
  EXPECT_EQ(TFormMainProbe::KundennrZahl(*form), 0);
  EXPECT_FALSE(TFormMainProbe::bTQ750PlusE(*form));
  EXPECT_TRUE(TFormMainProbe::Sernr(*form).empty());
  EXPECT_TRUE(TFormMainProbe::Filename(*form).empty());
  // Progpfad is the running program's folder with a trailing slash, so file names can be appended
  // to it directly.
  EXPECT_EQ(TFormMainProbe::Progpfad(*form),
            (QCoreApplication::applicationDirPath() + u'/').toStdU16String());
  EXPECT_EQ(form->DatabaseZarel.DatabaseFileName(), DatabaseFile());
}

TEST_F(MainWindowTest, MissingDatabaseShowsOneErrorAndLeavesTheTableClosed) {
  const std::u16string missingFile =
      u"DatabaseZarel: Database file '" + U16(DatabaseFile().string()) + u"' does not exist.";
  // No CreateDatabase here, so the file is missing: start-up reports it once, leaves the table
  // closed and disables both navigation buttons.
  auto form = Start();

  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kShowError, missingFile}}));
  EXPECT_FALSE(form->TableMain.Active());
  EXPECT_EQ(form->Grid->model()->rowCount(), 0);
  EXPECT_FALSE(form->dbSBtnFirst->isEnabled());
  EXPECT_FALSE(form->dbSBtnLast->isEnabled());
  host_.ClearCalls();

  // Emptying needs the file, so "Clear table" meets the missing file again; deleting meets the
  // closed table. Nothing else happens.
  host_.QueueConfirm(true);
  // Clear asks first, and the queued Yes lets it go on to the missing file; Delete asks nothing
  // and fails at once on the closed table.
  form->BtClear->click();
  form->btDelete->click();
  EXPECT_EQ(host_.Calls(),
            (std::vector<DialogCall>{
                {DialogKind::kConfirmYesNo, u"Do you really want to clear the table ?"},
                {DialogKind::kShowError, missingFile},
                {DialogKind::kShowError,
                 u"TableMain: Operation bei geschlossener Datenmenge nicht ausführbar."}}));
  EXPECT_FALSE(TFormMainProbe::Modified(*form));
  EXPECT_FALSE(form->TableMain.Active());
  // Neither action makes the missing file.
  EXPECT_FALSE(std::filesystem::exists(DatabaseFile()));
}

// Run by a user other than root, to whom permissions apply.
TEST_F(MainWindowTest, UnreadableDatabaseIsNamedWithTheReason) {
  // A true result ends this run here; the test is meant for a non-root user, to whom the
  // permissions set below apply.
  if (testsupport::RerunCurrentTestAsNonRoot()) return;
  CreateDatabase();
  // Takes every permission off the file, so opening it fails and the message carries the system's
  // reason.
  std::filesystem::permissions(DatabaseFile(), std::filesystem::perms::none);

  auto form = Start();

  EXPECT_EQ(
      host_.Calls(),
      (std::vector<DialogCall>{{DialogKind::kShowError,
                                u"DatabaseZarel: Database file '" + U16(DatabaseFile().string()) +
                                    u"' cannot be read: Permission denied."}}));
  EXPECT_FALSE(form->TableMain.Active());
}

// Start-up reports a file that is not a working database and leaves every byte of it.
TEST_F(MainWindowTest, StartUpLeavesAFileThatIsNoWorkingDatabaseUnchanged) {
  const std::filesystem::path folder = DatabaseFile().parent_path();
  for (const testsupport::NotOurFile& notOurs : testsupport::kNotOurFiles) {
    SCOPED_TRACE(notOurs.what);
    // Each kind of foreign file gets a fresh folder, so the leftovers of one case can't change the
    // next snapshot.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    notOurs.make(DatabaseFile());
    const auto before = testsupport::FolderSnapshot(folder);
    host_.ClearCalls();

    auto form = Start();
    // The form is destroyed before the comparison, so anything written on shutdown is caught as
    // well.
    form.reset();

    // The file exists, so the error comes from the table's step rather than from the file check,
    // and it is the only dialog.
    EXPECT_EQ(host_.Calls(),
              (std::vector<DialogCall>{
                  {DialogKind::kShowError, u"TableMain: Table 'measurements' does not exist."}}));
    EXPECT_EQ(testsupport::FolderSnapshot(folder), before);
  }
}

TEST_F(MainWindowTest, TimerCountsTheLinksTimeOutDown) {
  CreateDatabase();
  auto form = Start();
  // Timer1 ticks every 100 ms; a TimeOut of 2 reaches 0 within the 10 s limit only if the ticks
  // lower it.
  EXPECT_EQ(form->Timer1->interval(), 100);
  EXPECT_TRUE(form->Timer1->isActive());
  InstrumentLink& link = TFormMainProbe::Link(*form);
  link.TimeOut = 2;
  QTRY_COMPARE_WITH_TIMEOUT(link.TimeOut, 0, 10000);
}

TEST_F(MainWindowTest, FirstStartHasTheDesignedClientAreaAndLaterStartsTheStoredPlacement) {
  CreateDatabase();
  const QRect moved(QPoint(40, 30), QSize(900, 500));
  {
    auto form = Start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->centralWidget()->size(), QSize(1391, 664));
    form->setGeometry(moved);
    form->close();
  }
  // The settings file lies under the prefix folder, and the window writes only the Main group into
  // it.
  const QSettings stored(
      QString::fromStdString((folder_.Path() / "settings/Software/Zarel_750_e.ini").string()),
      QSettings::IniFormat);
  EXPECT_EQ(stored.childGroups(), QStringList{QStringLiteral("Main")});

  auto form = Start();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // The second start takes the stored geometry instead of the designed size.
  EXPECT_EQ(form->geometry(), moved);
}

TEST_F(MainWindowTest, PlacementKeepsTheMaximisedState) {
  CreateDatabase();
  {
    auto form = Start();
    form->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->close();
  }
  auto form = Start();
  form->show();
  // A window closed while maximised starts maximised again, even through a plain show().
  EXPECT_TRUE(form->isMaximized());
}

// One way to close the window: a name for the test output and a function that triggers the control
// on the form.
struct ExitCase {
  const char* name;
  void (*trigger)(TFormMain&);
};

// Lets googletest print a case by its name.
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class ExitTest : public MainWindowTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, ClosesTheWindowAndStoresThePlacement) {
  CreateDatabase();
  auto form = Start();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // Either control hides the window, writes the settings file and shows no dialog.
  GetParam().trigger(*form);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "settings/Software/Zarel_750_e.ini"));
  EXPECT_TRUE(host_.Calls().empty());
}

// Each instance is named after the control it triggers.
INSTANTIATE_TEST_SUITE_P(
    Controls, ExitTest,
    ::testing::Values(ExitCase{"ExitButton", [](TFormMain& form) { form.BtExit->click(); }},
                      ExitCase{"ExitMenuItem", [](TFormMain& form) { form.Exit1->trigger(); }}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, HelpWithoutTheDocumentShowsOnlyTheShellOpeningBox) {
  CreateDatabase();
  testsupport::RecordingShell shell;
  testsupport::ScopedShell installedShell(shell);
  auto form = Start();

  form->Help1->trigger();

  // Progpfad is the test program's folder, where the assertion below makes sure no manual lies, so
  // Help shows one error naming the full path and never calls the shell.
  const std::u16string document = TFormMainProbe::Progpfad(*form) + u"ZAREL_750_E.pdf";
  ASSERT_FALSE(std::filesystem::exists(QString::fromStdU16String(document).toStdString()));
  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kShowError,
                                                     u"Datei " + document + u" nicht gefunden!"}}));
  EXPECT_TRUE(shell.targets.empty());
}

// The build renders the manual into the program's folder; Help hands that file to the shell.
TEST_F(MainWindowTest, HelpHandsTheShippedManualToTheShell) {
  // ZAREL_PROGRAM_DIR comes from the build and names the folder the manual is rendered into.
  const QString programFolder = QStringLiteral(ZAREL_PROGRAM_DIR "/");
  const QString manual = programFolder + "ZAREL_750_E.pdf";
  ASSERT_TRUE(QFile::exists(manual));
  // The pages are joined into one text, so each listed phrase is found wherever it falls in the
  // manual.
  const QString text = PdfPages(manual).join("");
  for (const char* part :
       {"The buttons", "Get data", "The working database", "Zarel_750_e.abs",
        "Connecting a real instrument on Linux", "10c4:830f", "99-tq750.rules", "dialout",
        "NO2 before NOx", "Windows-1252", "clipboard manager", "What the program does not do"}) {
    EXPECT_TRUE(text.contains(part)) << part;
  }

  CreateDatabase();
  testsupport::RecordingShell shell;
  testsupport::ScopedShell installedShell(shell);
  auto form = Start();
  // Points Progpfad at the folder that holds the manual, since the test program's own folder has
  // none.
  TFormMainProbe::SetProgpfad(*form, programFolder.toStdU16String());
  form->Help1->trigger();

  EXPECT_TRUE(host_.Calls().empty());
  // The shell gets exactly one target: the manual's path wrapped in double quotes.
  EXPECT_EQ(shell.targets, std::vector<std::u16string>{u"\"" + manual.toStdU16String() + u"\""});
}

}  // namespace
