// "Get data" when the working database stops taking rows in the middle of the records: another
// program holds it locked, or the disk is full. The rows posted before stay in the table and the
// file, the program shows one box and goes on, and the link is closed. A database that is
// read-only can only be so from the start: a file open for writing keeps its right to write when
// its mode changes, and its file system refuses to be remounted read-only while it is open.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "tests/app/DownloadFixture.h"
#include "tests/support/ChildRun.h"
#include "tests/support/DiskFiller.h"
#include "tests/support/SqliteWriteLock.h"

namespace download_test {
namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;

// The third record is asked for: two rows are posted.
constexpr char kThirdRecordRequest[] = "R302    2";
constexpr int kSmallDiskKibibytes = 2048;

enum class DatabaseFault { kLockedByAnotherProgram, kDiskFull };

struct DatabaseFaultCase {
  const char* name;
  DatabaseFault fault;
  std::u16string box;
};

void PrintTo(const DatabaseFaultCase& c, std::ostream* out) { *out << c.name; }

class DatabaseFaultTest : public DownloadTest,
                          public ::testing::WithParamInterface<DatabaseFaultCase> {
 protected:
  void TearDown() override { Lift(); }

  void Inject() {
    if (GetParam().fault == DatabaseFault::kLockedByAnotherProgram) {
      lock_.Take(DatabaseFile());
      return;
    }
    ASSERT_EQ(testsupport::FillDisk(folder_.Path() / "filler"), ENOSPC);
  }

  void Lift() {
    lock_.Release();
    std::filesystem::remove(folder_.Path() / "filler");
  }

  testsupport::SqliteWriteLock lock_;
};

TEST_P(DatabaseFaultTest, RowsPostedBeforeStayAndTheProgramGoesOn) {
  if (GetParam().fault == DatabaseFault::kDiskFull && testsupport::ChildValue().isEmpty()) {
    testsupport::RerunCurrentTestOnSmallDisk(QString::fromStdString(folder_.Path().string()),
                                             kSmallDiskKibibytes);
    return;
  }
  StartInstrument(Memory(sim::Variant::kTQ750E));
  TFormMain& form = StartWindow();
  watched_.onCommand = [this](const std::string& line) {
    if (line == kThirdRecordRequest) Inject();
  };

  GetData();

  EXPECT_EQ(host_.Calls(), Errors({GetParam().box}));
  EXPECT_EQ(TableRows(), NumberedRows(1, 2));
  EXPECT_EQ(GridNumbers(form), (std::vector<std::string>{"1", "2"}))
      << "the row the file did not take is not shown";
  const Log log = Concat({Preparation(), CustomerRequests(3), RecordRequests(3)});
  EXPECT_EQ(InstrumentLog(log.size()), log) << "no record asked for after the failure";
  EXPECT_FALSE(TFormMainProbe::Link(form).Rs232.ComOpen);
  EXPECT_TRUE(TFormMainProbe::Modified(form));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(form.pb->value(), 0);
  EXPECT_TRUE(form.BtGetData->isEnabled());

  Lift();
  EXPECT_EQ(RowsInFile(), 2);
  watched_.onCommand = nullptr;
  host_.ClearCalls();
  host_.QueueConfirm(true);
  GetData();

  EXPECT_EQ(
      host_.Calls(),
      (std::vector<DialogCall>{{DialogKind::kConfirmYesNo, u"Append data to exisiting table ?"}}));
  Rows rows = NumberedRows(1, 2);
  for (const auto& row : NumberedRows(3)) rows.push_back(row);
  EXPECT_EQ(TableRows(), rows) << "numbered on from the rows kept";
  EXPECT_EQ(RowsInFile(), 5);
}

INSTANTIATE_TEST_SUITE_P(Faults, DatabaseFaultTest,
                         ::testing::Values(DatabaseFaultCase{"LockedByAnotherProgram",
                                                             DatabaseFault::kLockedByAnotherProgram,
                                                             u"TableMain: database is locked."},
                                           DatabaseFaultCase{
                                               "DiskFull", DatabaseFault::kDiskFull,
                                               u"TableMain: database or disk is full."}),
                         [](const ::testing::TestParamInfo<DatabaseFaultCase>& info) {
                           return std::string(info.param.name);
                         });

// Run by a user other than root, to whom permissions apply.
TEST_F(DownloadTest, ReadOnlyDatabaseIsNamedAtTheStartAndTheDownloadEndsWithOneBox) {
  if (testsupport::RerunCurrentTestAsNonRoot()) return;
  StartInstrument(Memory(sim::Variant::kTQ750E));
  CreateDatabase();
  std::filesystem::permissions(DatabaseFile(), std::filesystem::perms::owner_read);
  TFormMain& form = StartWindowOnFolder();
  const std::u16string file = QString::fromStdString(DatabaseFile().string()).toStdU16String();
  ASSERT_EQ(host_.Calls(), Errors({u"DatabaseZarel: Database file '" + file +
                                   u"' cannot be written: Permission denied."}));
  host_.ClearCalls();

  GetData();

  EXPECT_EQ(host_.Calls(),
            Errors({u"TableMain: Operation bei geschlossener Datenmenge nicht ausführbar."}));
  EXPECT_FALSE(TFormMainProbe::Link(form).Rs232.ComOpen);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(instrument_->Memory().records.size(), 3u) << "a download never clears the instrument";
}

}  // namespace
}  // namespace download_test
