// Where the working database lives, and the set-up program that creates it.

#include <gtest/gtest.h>

#include <QProcess>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/PublicDocuments.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Table.h"
#include "platform/dataset/WorkingDatabase.h"
#include "tests/support/ChildRun.h"
#include "tests/support/DiskFiller.h"
#include "tests/support/LockingProgram.h"
#include "tests/support/NotOurFiles.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SetUpProgram.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr char kDatabaseTail[] = "/Orlix/Zarel_E/Data/Zarel_750_e.abs";

TEST(WorkingDatabasePath, FollowsThePrefixThenXdgDataHomeThenHome) {
  struct Case {
    const char* what;
    std::optional<std::string> prefix;
    std::optional<std::string> dataHome;
    std::optional<std::string> home;
    std::string documents;
  };
  const Case cases[] = {
      {"prefix wins", "/tmp/pre", "/data", "/home/u", "/tmp/pre/public"},
      {"XDG_DATA_HOME", std::nullopt, "/data", "/home/u", "/data"},
      {"empty prefix counts as unset", "", "/data", "/home/u", "/data"},
      {"relative XDG_DATA_HOME is ignored", std::nullopt, "data", "/home/u",
       "/home/u/.local/share"},
      {"HOME only", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share"},
      {"nothing: from the root", std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnvironment environment;
    environment.Set("ZAREL_PREFIX", c.prefix);
    environment.Set("XDG_DATA_HOME", c.dataHome);
    environment.Set("HOME", c.home);
    EXPECT_EQ(platform::PublicDocumentsFolder().string(), c.documents);
    EXPECT_EQ(platform::WorkingDatabasePath().string(), c.documents + kDatabaseTail);
  }
}

int RowsIn(const std::filesystem::path& file) {
  platform::Database database("DatabaseZarel");
  database.SetDatabaseFileName(file);
  platform::Table table("TableMain", database, platform::MeasurementsTable());
  table.Open();
  return table.RecordCount();
}

TEST(CreateDatabaseFile, MakesTheFoldersAndAnEmptyTableButNeverTouchesAFile) {
  TempFolder folder;
  const std::filesystem::path file = folder.Path() / "a" / "b" / "Zarel_750_e.abs";
  platform::CreateDatabaseFile(file, platform::MeasurementsTable());
  {
    platform::Database database("DatabaseZarel");
    database.SetDatabaseFileName(file);
    platform::Table table("TableMain", database, platform::MeasurementsTable());
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
    table.Append();
    table.Post();
  }
  EXPECT_THROW(platform::CreateDatabaseFile(file, platform::MeasurementsTable()),
               std::runtime_error);
}

// Log files beside the name belong to another database: the new one never meets them. They are
// refused, or removed where asked, which still puts the new file over no file.
TEST(CreateDatabaseFile, RefusesOrRemovesLogFilesBesideTheNameAsAsked) {
  TempFolder folder;
  const std::filesystem::path file = folder.Path() / "Zarel_750_e.abs";
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    SCOPED_TRACE(suffix);
    folder.WriteFile(file.filename().string() + suffix, "left by a killed program");
    const auto before = testsupport::FolderSnapshot(folder.Path());
    EXPECT_THROW(platform::CreateDatabaseFile(file, platform::MeasurementsTable()),
                 std::runtime_error);
    EXPECT_EQ(testsupport::FolderSnapshot(folder.Path()), before);

    platform::CreateDatabaseFile(file, platform::MeasurementsTable(),
                                 platform::ExistingFile::kRemoveLogs);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{file.filename().string()});
    EXPECT_THROW(platform::CreateDatabaseFile(file, platform::MeasurementsTable(),
                                              platform::ExistingFile::kRemoveLogs),
                 std::runtime_error);
    EXPECT_EQ(RowsIn(file), 0);
    std::filesystem::remove(file);
  }
}

// Once the file is in place, a failing sync of its folder must not read as if nothing was made.
TEST(CreateDatabaseFile, SaysTheFileIsInPlaceWhenItsFolderCannotBeSynced) {
  TempFolder folder;
  const std::filesystem::path file = folder.Path() / "Zarel_750_e.abs";
  const platform::SyncCall failingSync = [](int) {
    errno = EIO;
    return -1;
  };
  try {
    platform::CreateDatabaseFile(file, platform::MeasurementsTable(), platform::ExistingFile::kKeep,
                                 failingSync);
    ADD_FAILURE() << "the failing sync went unnoticed";
  } catch (const platform::FolderNotSynced& error) {
    EXPECT_EQ(std::string(error.what()),
              "Created the working database " + file.string() +
                  ", but its folder could not be synced (" + std::generic_category().message(EIO) +
                  "): the file is in place but may not survive a power loss.");
  }
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{file.filename().string()});
  EXPECT_EQ(RowsIn(file), 0);
}

// Ends without closing its connection to the database, so that its log files stay beside it.
void RunAbandoningWriter(const QStringList& arguments) {
  QProcess writer;
  writer.start(SQLITE_ABANDONING_WRITER, arguments);
  ASSERT_TRUE(writer.waitForFinished(30000));
  ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
}

// A working database whose program was killed: its last rows are in its log only.
void MakeKilledWorkingDatabase(const std::filesystem::path& file) {
  platform::CreateDatabaseFile(file, platform::MeasurementsTable());
  constexpr int kRowsInLog = 5;
  RunAbandoningWriter({"wal", QString::fromStdString(file.string()), QString::number(kRowsInLog)});
  ASSERT_GT(std::filesystem::file_size(file.string() + "-wal"), 0U);
}

// A database of another program in rollback mode, whose writer was killed in the middle of a
// transaction: its journal is hot.
void MakeKilledForeignDatabase(const std::filesystem::path& file) {
  RunAbandoningWriter({"journal", QString::fromStdString(file.string())});
  ASSERT_GT(std::filesystem::file_size(file.string() + "-journal"), 0U);
}

// Runs the set-up program with a prefix folder as its documents root.
class SetUpProgramTest : public ::testing::Test {
 protected:
  using Result = testsupport::SetUpRun;

  Result Run(const QStringList& arguments) {
    return testsupport::RunSetUpProgram(CREATE_WORKING_DATABASE, folder_.Path(), arguments);
  }

  void AddRowTo(const std::filesystem::path& file) {
    platform::Database database("DatabaseZarel");
    database.SetDatabaseFileName(file);
    platform::Table table("TableMain", database, platform::MeasurementsTable());
    table.Open();
    table.Append();
    table.Fields().GetField(0).SetAsString(u"1");
    table.Post();
  }

  // The given file made by make in a folder of its own, which holds nothing else.
  void MakeGivenFile(void (*make)(const std::filesystem::path&)) {
    std::filesystem::remove_all(givenFolder_);
    std::filesystem::create_directories(givenFolder_);
    make(givenFile_);
  }

  // --force leaves an empty working database with nothing beside it, which its next run and the
  // table find so.
  void ExpectForceLeavesOnlyAnEmptyWorkingDatabase() {
    const QString file = QString::fromStdString(givenFile_.string());
    const Result forced = Run({"--force", file});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    std::vector<std::string> files;
    for (const auto& entry : testsupport::FolderSnapshot(givenFolder_)) {
      files.push_back(entry.first);
    }
    EXPECT_EQ(files, std::vector<std::string>{givenFile_.filename().string()});
    const Result again = Run({file});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("is in place and empty"), std::string::npos) << again.out;
    EXPECT_EQ(RowsIn(givenFile_), 0);
  }

  TempFolder folder_;
  std::filesystem::path expectedFile_ = folder_.Path().string() + "/public" + kDatabaseTail;
  std::filesystem::path givenFolder_ = folder_.Path() / "given";
  std::filesystem::path givenFile_ = givenFolder_ / "Zarel_750_e.abs";
};

TEST_F(SetUpProgramTest, CreatesAnEmptyDatabaseWhereTheProgramLooksForIt) {
  const Result result = Run({});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(RowsIn(expectedFile_), 0);
  AddRowTo(expectedFile_);
  EXPECT_EQ(RowsIn(expectedFile_), 1);
}

TEST_F(SetUpProgramTest, LeavesADatabaseWithRowsAloneUnlessForced) {
  const std::string file = (folder_.Path() / "given.abs").string();
  ASSERT_EQ(Run({QString::fromStdString(file)}).exitCode, 0);
  AddRowTo(file);

  const Result refused = Run({QString::fromStdString(file)});
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_EQ(refused.err, "create-working-database: " + file +
                             " already holds 1 row; run with --force to replace it by an empty "
                             "database.\n");
  EXPECT_EQ(RowsIn(file), 1);

  EXPECT_EQ(Run({"--force", QString::fromStdString(file)}).exitCode, 0);
  EXPECT_EQ(RowsIn(file), 0);
}

// A program running on the database keeps it, also from --force.
TEST_F(SetUpProgramTest, LeavesADatabaseThatARunningProgramHoldsAlone) {
  const std::string file = (folder_.Path() / "held.abs").string();
  ASSERT_EQ(Run({QString::fromStdString(file)}).exitCode, 0);
  AddRowTo(file);
  testsupport::LockingProgram running(PROGRAM_LOCK_PROBE, file);
  ASSERT_EQ(running.Answer(), "held");

  for (const QStringList& arguments : {QStringList{}, QStringList{"--force"}}) {
    const Result refused = Run(arguments + QStringList{QString::fromStdString(file)});
    EXPECT_EQ(refused.exitCode, 3) << arguments.join(' ').toStdString();
    EXPECT_EQ(refused.err, "create-working-database: " + file +
                               " is in use by a running program; end it first.\n");
    EXPECT_EQ(RowsIn(file), 1);
  }

  running.End();
  EXPECT_EQ(Run({"--force", QString::fromStdString(file)}).exitCode, 0);
  EXPECT_EQ(RowsIn(file), 0);
}

// The new database is made whole beside the old one and put in its place only then: a
// replacement that fails half-way (the disk is full) leaves the old database as it was.
TEST_F(SetUpProgramTest, ReplacementThatFailsKeepsTheOldDatabase) {
  if (testsupport::ChildValue().isEmpty()) {
    constexpr int kSmallDiskKibibytes = 1024;
    testsupport::RerunCurrentTestOnSmallDisk(QString::fromStdString(folder_.Path().string()),
                                             kSmallDiskKibibytes);
    return;
  }
  const std::string file = (folder_.Path() / "full.abs").string();
  ASSERT_EQ(Run({QString::fromStdString(file)}).exitCode, 0);
  AddRowTo(file);
  ASSERT_EQ(testsupport::FillDisk(folder_.Path() / "filler"), ENOSPC);

  const Result failed = Run({"--force", QString::fromStdString(file)});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.err.find("full"), std::string::npos) << failed.err;
  std::filesystem::remove(folder_.Path() / "filler");
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"full.abs"});
  EXPECT_EQ(RowsIn(file), 1);
}

TEST_F(SetUpProgramTest, LeavesAnEmptyDatabaseInPlace) {
  ASSERT_EQ(Run({}).exitCode, 0);
  const Result again = Run({});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("is in place and empty"), std::string::npos);
}

TEST_F(SetUpProgramTest, ReplacesAFileThatIsNoWorkingDatabaseOnlyWhenForced) {
  const std::filesystem::path file = folder_.Path() / "notes.txt";
  std::ofstream(file) << "not a database";
  const Result refused = Run({QString::fromStdString(file.string())});
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_NE(refused.err.find("is not a working database"), std::string::npos) << refused.err;
  EXPECT_EQ(Run({"--force", QString::fromStdString(file.string())}).exitCode, 0);
  EXPECT_EQ(RowsIn(file), 0);
}

// Refusing such a file means leaving it as it was, byte for byte and without log files.
TEST_F(SetUpProgramTest, LeavesAFileThatIsNoWorkingDatabaseUnchangedUnlessForced) {
  std::vector<testsupport::NotOurFile> notOurFiles(std::begin(testsupport::kNotOurFiles),
                                                   std::end(testsupport::kNotOurFiles));
  // Its hot journal is its writer's to roll back.
  notOurFiles.push_back({"a database of another program whose writer was killed in a transaction",
                         MakeKilledForeignDatabase});
  for (const testsupport::NotOurFile& notOurs : notOurFiles) {
    SCOPED_TRACE(notOurs.what);
    ASSERT_NO_FATAL_FAILURE(MakeGivenFile(notOurs.make));
    const auto before = testsupport::FolderSnapshot(givenFolder_);
    const Result refused = Run({QString::fromStdString(givenFile_.string())});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.err.find("is not a working database"), std::string::npos) << refused.err;
    EXPECT_EQ(testsupport::FolderSnapshot(givenFolder_), before);
  }
}

// A killed program left the last rows of a database in its log files, and the database was moved
// aside (or deleted) without them. A new database under the name would take those rows in at its
// first opening, so the set-up program leaves the log files alone until --force removes them.
TEST_F(SetUpProgramTest, LeavesLogFilesOfAMissingDatabaseAloneUnlessForced) {
  const struct {
    const char* what;
    void (*make)(const std::filesystem::path&);
    bool moved;
    std::vector<std::string> logs;
  } cases[] = {
      {"working database moved aside", MakeKilledWorkingDatabase, true, {"-wal", "-shm"}},
      {"working database deleted", MakeKilledWorkingDatabase, false, {"-wal", "-shm"}},
      {"database in rollback mode moved aside", MakeKilledForeignDatabase, true, {"-journal"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(MakeGivenFile(c.make));
    if (c.moved) {
      std::filesystem::rename(givenFile_, folder_.Path() / "moved.abs");
    } else {
      std::filesystem::remove(givenFile_);
    }
    const auto before = testsupport::FolderSnapshot(givenFolder_);

    const Result refused = Run({QString::fromStdString(givenFile_.string())});
    EXPECT_EQ(refused.exitCode, 3);
    std::string logs;
    for (const std::string& suffix : c.logs) {
      logs += (logs.empty() ? "" : ", ") + givenFile_.string() + suffix;
    }
    EXPECT_EQ(refused.err,
              "create-working-database: " + givenFile_.string() +
                  " is missing, but log files of a database are left beside it: " + logs +
                  "; they may hold the last rows of a database that was moved. Move "
                  "them with it, or run with --force to remove them.\n");
    EXPECT_EQ(testsupport::FolderSnapshot(givenFolder_), before);

    ExpectForceLeavesOnlyAnEmptyWorkingDatabase();
  }
}

// --force replaces a database whose writer was killed, together with its log files: nothing of
// them comes back into the new database.
TEST_F(SetUpProgramTest, ReplacesADatabaseWithTheLogFilesOfAKilledWriter) {
  const struct {
    const char* what;
    void (*make)(const std::filesystem::path&);
  } cases[] = {
      {"working database with rows in its log", MakeKilledWorkingDatabase},
      {"database of another program with a hot journal", MakeKilledForeignDatabase},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(MakeGivenFile(c.make));
    ExpectForceLeavesOnlyAnEmptyWorkingDatabase();
  }
}

TEST_F(SetUpProgramTest, WrongArgumentsShowTheUsage) {
  const Result result = Run({"--overwrite"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("Usage: create-working-database [--force] [FILE]"), std::string::npos);
}

}  // namespace
