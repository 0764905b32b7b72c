// What the measurement table and the working database refuse, with their exact messages.

#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "tests/platform/DatasetFixture.h"
#include "tests/support/ChildRun.h"
#include "tests/support/NotOurFiles.h"

namespace {

using ::testing::ElementsAre;

// Every operation on a closed table must fail with exactly this text, because the tests compare
// whole messages.
constexpr char kClosed[] = "TableMain: Operation bei geschlossener Datenmenge nicht ausführbar";

using DatasetErrorTest = DatasetFixture;

TEST_F(DatasetErrorTest, ClosedTableRefusesMovingAppendingDeletingAndPosting) {
  table_.Open();
  AppendRow("1");
  table_.Close();
  // Wrapping each member pointer in a std::function taking the table lets all six operations be
  // called the same way in one loop.
  const std::pair<const char*, std::function<void(platform::Table&)>> operations[] = {
      {"First", &platform::Table::First},   {"Next", &platform::Table::Next},
      {"Last", &platform::Table::Last},     {"Append", &platform::Table::Append},
      {"Delete", &platform::Table::Delete}, {"Post", &platform::Table::Post},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    // Before C++20 a lambda cannot capture a structured binding, so operation is bound again here
    // through an init-capture.
    EXPECT_EQ(ErrorOf([&, &operation = operation] { operation(table_); }), kClosed);
  }
  // After the refusals the closed table reports no records and an empty field, although the file
  // still holds row "1", as reopening shows.
  EXPECT_EQ(table_.RecordCount(), 0);
  EXPECT_EQ(Field(0).AsString(), u"");
  // A second Close on an already closed table raises no error.
  table_.Close();  // nothing happens
  table_.Open();
  EXPECT_THAT(Numbers(), ElementsAre("1"));
}

TEST_F(DatasetErrorTest, EmptyTableOnTheOpenTableIsRefusedAndDeletesNothing) {
  table_.Open();
  AppendRow("1");
  // EmptyTable needs a closed table; on an open one it throws the opened-dataset message and the
  // posted row stays, so the count is still 1.
  EXPECT_EQ(ErrorOf([&] { table_.EmptyTable(); }),
            "TableMain: Operation bei geöffneter Datenmenge nicht ausführbar");
  EXPECT_EQ(table_.RecordCount(), 1);
}

TEST_F(DatasetErrorTest, DeleteOnAnEmptyTableIsRefused) {
  table_.Open();
  EXPECT_EQ(ErrorOf([&] { table_.Delete(); }),
            "TableMain: Operation bei leerer Datenmenge nicht ausführbar");
}

TEST_F(DatasetErrorTest, WritingOrPostingWithoutAnAppendedRowIsRefused) {
  constexpr char kNotEditing[] = "TableMain: Datenmenge nicht im Bearbeitungs- oder Einfügemodus";
  // A field cannot be written even before Open; after AppendRow no row is left in edit, so the
  // writes and the Post that follow are refused too.
  EXPECT_EQ(ErrorOf([&] { Field(0).SetAsString(u"1"); }), kNotEditing);
  table_.Open();
  AppendRow("1");
  EXPECT_EQ(ErrorOf([&] { Field(0).SetAsString(u"2"); }), kNotEditing);
  EXPECT_EQ(ErrorOf([&] { table_.Post(); }), kNotEditing);
  EXPECT_THAT(Numbers(), ElementsAre("1"));
}

TEST_F(DatasetErrorTest, MissingFileIsReportedAndNeverCreated) {
  // One case is a path that does not exist, inside an existing Data folder; the other is a folder
  // named like a database file. Both must be reported as "does not exist".
  const std::filesystem::path missing = folder_.Path() / "Data" / "Zarel_750_e.abs";
  std::filesystem::create_directory(folder_.Path() / "Data");
  std::filesystem::create_directory(folder_.Path() / "Folder.abs");
  struct Case {
    const char* what;
    std::filesystem::path file;
  };
  const Case cases[] = {
      {"no such file", missing},
      {"a folder of that name", folder_.Path() / "Folder.abs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected =
        "DatabaseZarel: Database file '" + c.file.string() + "' does not exist";
    platform::Database database("DatabaseZarel");
    database.SetDatabaseFileName(c.file);
    platform::Table table("TableMain", database, platform::MeasurementsTable());
    EXPECT_EQ(ErrorOf([&] { table.Open(); }), expected);
    EXPECT_FALSE(table.Active());
    // EmptyTable checks the file the same way and gives the same message, while First still finds
    // the table closed.
    EXPECT_EQ(ErrorOf([&] { table.EmptyTable(); }), expected);
    EXPECT_EQ(ErrorOf([&] { table.First(); }), kClosed);
  }
  // Only these three entries are present afterwards, so neither failed Open created a file.
  EXPECT_THAT(folder_.Entries(),
              ::testing::UnorderedElementsAre("Zarel_750_e.abs", "Data", "Folder.abs"));
}

TEST_F(DatasetErrorTest, FileWithoutTheTableOrItsFieldsCannotBeOpened) {
  struct Case {
    const char* what;
    const char* sql;
    const char* message;
  };
  const Case cases[] = {
      {"no table", "DROP TABLE measurements", "TableMain: Table 'measurements' does not exist"},
      {"a field missing", "ALTER TABLE measurements DROP COLUMN Barometer",
       "TableMain: Table 'measurements' does not have the expected fields"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new file made by CreateDatabaseFile, then changes it through a raw
    // sqlite3 connection so the table is gone or lacks the Barometer column.
    std::filesystem::remove(file_);
    platform::CreateDatabaseFile(file_, platform::MeasurementsTable());
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &connection), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(connection, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    // The raw connection is closed before platform::Database opens the same file.
    sqlite3_close(connection);
    platform::Database database("DatabaseZarel");
    database.SetDatabaseFileName(file_);
    platform::Table table("TableMain", database, platform::MeasurementsTable());
    EXPECT_EQ(ErrorOf([&] { table.Open(); }), c.message);
    // EmptyTable checks the same schema and fails with the same message as Open.
    EXPECT_EQ(ErrorOf([&] { table.EmptyTable(); }), c.message);
  }
}

TEST_F(DatasetErrorTest, FileThatIsNoDatabaseIsTheDatabasesError) {
  std::filesystem::remove(file_);
  // Text that looks like CSV is not an SQLite file, so the database's own error comes back,
  // prefixed with the database name.
  std::ofstream(file_) << "No;DateTime;\r\n1;2024-05-01 10:30;\r\n";
  EXPECT_EQ(ErrorOf([&] { table_.Open(); }), "DatabaseZarel: file is not a database");
  EXPECT_FALSE(table_.Active());
}

// The file is looked at read-only first: one that is not a working database keeps every byte,
// and no log or index file appears beside it.
TEST_F(DatasetErrorTest, FileThatIsNoWorkingDatabaseIsNeverChanged) {
  // Snapshots of the folder taken before and after show that neither the failed Open nor the
  // failed EmptyTable changed a byte or added a file.
  const auto expectUnchanged = [this](const std::string& message) {
    const auto before = testsupport::FolderSnapshot(folder_.Path());
    platform::Database database("DatabaseZarel");
    database.SetDatabaseFileName(file_);
    platform::Table table("TableMain", database, platform::MeasurementsTable());
    EXPECT_EQ(ErrorOf([&] { table.Open(); }), message);
    EXPECT_EQ(ErrorOf([&] { table.EmptyTable(); }), message);
    EXPECT_EQ(testsupport::FolderSnapshot(folder_.Path()), before);
  };
  for (const testsupport::NotOurFile& notOurs : testsupport::kNotOurFiles) {
    SCOPED_TRACE(notOurs.what);
    std::filesystem::remove(file_);
    notOurs.make(file_);
    // Each of these files gives the missing-table message rather than a database error.
    expectUnchanged("TableMain: Table 'measurements' does not exist");
  }
  std::filesystem::remove(file_);
  std::ofstream(file_) << "No;DateTime;\r\n";
  expectUnchanged("DatabaseZarel: file is not a database");
}

// Run by a user other than root, to whom permissions apply.
TEST_F(DatasetErrorTest, FileWithoutPermissionNamesTheFileAndTheReason) {
  // When the helper returns true this process stops here; otherwise the cases below run in this
  // process.
  if (testsupport::RerunCurrentTestAsNonRoot()) return;
  const std::filesystem::path folder = folder_.Path() / "Data";
  const std::filesystem::path file = folder / "Zarel_750_e.abs";
  const std::string named = "DatabaseZarel: Database file '" + file.string() + "' ";
  using std::filesystem::perms;
  struct Case {
    const char* what;
    perms folderPermissions;
    perms filePermissions;
    std::string message;
  };
  const Case cases[] = {
      {"file not readable", perms::owner_all, perms::none,
       named + "cannot be read: Permission denied"},
      {"file read-only", perms::owner_all, perms::owner_read,
       named + "cannot be written: Permission denied"},
      {"folder not searchable", perms::none, perms::owner_all,
       named + "cannot be read: Permission denied"},
      // The log and its index beside the file cannot be made.
      {"folder read-only", perms::owner_read | perms::owner_exec, perms::owner_all,
       named + "cannot be written: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(folder);
    // The folder's permissions are restored first, because the previous case may have left it
    // unsearchable or read-only, which would block removing and recreating the file.
    std::filesystem::permissions(folder, perms::owner_all);
    std::filesystem::remove(file);
    platform::CreateDatabaseFile(file, platform::MeasurementsTable());
    // The file's permissions are set before the folder's, because a chmod on the file needs search
    // permission on the folder, which the "folder not searchable" case takes away.
    std::filesystem::permissions(file, c.filePermissions);
    std::filesystem::permissions(folder, c.folderPermissions);
    platform::Database database("DatabaseZarel");
    database.SetDatabaseFileName(file);
    platform::Table table("TableMain", database, platform::MeasurementsTable());
    EXPECT_EQ(ErrorOf([&] { table.Open(); }), c.message);
    EXPECT_FALSE(table.Active());
  }
  // Full permissions are given back so the temporary folder can be removed afterwards.
  std::filesystem::permissions(folder, perms::owner_all);
}

TEST_F(DatasetErrorTest, FileOnAReadOnlyMountNamesTheFileAndTheReason) {
  // An empty value means no read-only folder was handed in, so the test asks to be rerun with one
  // and returns.
  const QString readOnlyFolder = testsupport::ChildValue();
  if (readOnlyFolder.isEmpty()) {
    testsupport::RerunCurrentTestWithReadOnlyFolder(QString::fromStdString(folder_.Path()));
    return;
  }
  const std::filesystem::path file = readOnlyFolder.toStdString() + "/Zarel_750_e.abs";
  const auto before = testsupport::FolderSnapshot(file.parent_path());
  platform::Database database("DatabaseZarel");
  database.SetDatabaseFileName(file);
  platform::Table table("TableMain", database, platform::MeasurementsTable());
  // The reason is the system's text for a write refused on a read-only mount.
  EXPECT_EQ(ErrorOf([&] { table.Open(); }), "DatabaseZarel: Database file '" + file.string() +
                                                "' cannot be written: Read-only file system");
  // An unchanged snapshot shows that no log or index file was created on the read-only mount.
  EXPECT_EQ(testsupport::FolderSnapshot(file.parent_path()), before);
}

TEST_F(DatasetErrorTest, DatabaseFileCannotChangeUnderAnOpenTable) {
  table_.Open();
  // The file name cannot change while a table of this database is open; the refusal carries the
  // database's name, not the table's.
  EXPECT_EQ(ErrorOf([&] { database_.SetDatabaseFileName(folder_.Path() / "other.abs"); }),
            "DatabaseZarel: Operation bei geöffneter Datenmenge nicht ausführbar");
  table_.Close();
  database_.SetDatabaseFileName(folder_.Path() / "other.abs");
  // Once the table is closed the new name takes effect, so Open now looks for other.abs, which was
  // never created.
  EXPECT_THAT(ErrorOf([&] { table_.Open(); }), ::testing::HasSubstr("other.abs' does not exist"));
}

}  // namespace
