// Posts that share one transaction: faster fills that keep every posted row, also when the
// database fails a row or takes back the whole transaction.
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/DatasetFixture.h"

namespace {

using ::testing::ElementsAre;

enum Fault { kNone = 0, kFailRow = 1, kRollBack = 2 };

class DatasetBatchTest : public DatasetFixture {
 protected:
  void SetUp() override {
    DatasetFixture::SetUp();
    table_.Open();
  }

  // From now on every insert asks decide (by the row's "No") whether it fails, and how: the
  // failing row alone, or the whole transaction taken back as on a full disk.
  void InjectFaults(std::function<Fault(const std::string&)> decide) {
    decide_ = std::move(decide);
    sqlite3* connection = database_.Connection([](sqlite3*) {});
    ASSERT_EQ(
        sqlite3_create_function_v2(connection, "test_fault", 1, SQLITE_UTF8, this,
                                   &DatasetBatchTest::FaultFunction, nullptr, nullptr, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(connection,
                           "CREATE TEMP TRIGGER fault BEFORE INSERT ON main.measurements BEGIN "
                           "SELECT CASE test_fault(NEW.No) WHEN 1 THEN RAISE(ABORT, 'row failed') "
                           "WHEN 2 THEN RAISE(ROLLBACK, 'disk full') END; END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }

  // Posts rows "1" to "count" in one batch; the message of the error that ends it, if any.
  std::string FillInBatch(int count) {
    return ErrorOf([&] {
      platform::Table::Batch batch(table_);
      for (int i = 1; i <= count; ++i) AppendRow(std::to_string(i));
      batch.Commit();
    });
  }

  // The rows of the file as a second program sees them.
  [[nodiscard]] std::vector<std::string> NumbersInFile() const {
    platform::Database database("Database");
    database.SetDatabaseFileName(file_);
    platform::Table table("Table", database, platform::MeasurementsTable());
    table.Open();
    std::vector<std::string> numbers;
    for (table.First(); !table.Eof(); table.Next()) {
      numbers.push_back(table.Fields().GetField(0).AsAnsiString());
    }
    return numbers;
  }

  static std::vector<std::string> Range(int from, int to) {
    std::vector<std::string> numbers;
    for (int i = from; i <= to; ++i) numbers.push_back(std::to_string(i));
    return numbers;
  }

 private:
  static void FaultFunction(sqlite3_context* context, int, sqlite3_value** values) {
    auto* self = static_cast<DatasetBatchTest*>(sqlite3_user_data(context));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    sqlite3_result_int(context, self->decide_(text != nullptr ? text : ""));
  }

  std::function<Fault(const std::string&)> decide_;
};

TEST_F(DatasetBatchTest, RowsOfABatchAreStoredInOrderAcrossSeveralTransactions) {
  EXPECT_EQ(FillInBatch(10'000), "(no error)");
  EXPECT_EQ(table_.RecordCount(), 10'000);
  EXPECT_EQ(Numbers(), Range(1, 10'000));
  EXPECT_EQ(NumbersInFile(), Range(1, 10'000));
}

TEST_F(DatasetBatchTest, OtherProgramsSeeTheRowsOnceTheBatchCommits) {
  platform::Table::Batch batch(table_);
  AppendRow("1");
  AppendRow("2");
  EXPECT_TRUE(NumbersInFile().empty());
  batch.Commit();
  EXPECT_THAT(NumbersInFile(), ElementsAre("1", "2"));
}

struct FaultCase {
  const char* name;
  Fault fault;
  int failingRow;  // beyond the first transaction of 4096 rows
  friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
};

class DatasetBatchFaultTest : public DatasetBatchTest,
                              public ::testing::WithParamInterface<FaultCase> {};

// Every row posted before the error is still in the table and the file afterwards.
TEST_P(DatasetBatchFaultTest, RowsPostedBeforeTheErrorStay) {
  const FaultCase& c = GetParam();
  InjectFaults([&](const std::string& number) {
    return number == std::to_string(c.failingRow) ? c.fault : kNone;
  });
  EXPECT_NE(FillInBatch(c.failingRow + 10), "(no error)");
  EXPECT_EQ(table_.RecordCount(), c.failingRow - 1);
  EXPECT_EQ(NumbersInFile(), Range(1, c.failingRow - 1));
  // The failed row is still being edited, and the batch has ended.
  EXPECT_EQ(table_.RowCount(), c.failingRow);
  // Dropped, it leaves the table as the file holds it.
  table_.Cancel();
  EXPECT_EQ(table_.RowCount(), c.failingRow - 1);
  EXPECT_EQ(table_.CurrentRow(), c.failingRow - 2);
  table_.Close();
  EXPECT_EQ(NumbersInFile(), Range(1, c.failingRow - 1));
}

INSTANTIATE_TEST_SUITE_P(Faults, DatasetBatchFaultTest,
                         ::testing::Values(FaultCase{"FirstRowFails", kFailRow, 1},
                                           FaultCase{"RowFails", kFailRow, 5000},
                                           FaultCase{"TransactionTakenBack", kRollBack, 5000},
                                           FaultCase{"FirstTransactionTakenBack", kRollBack, 7}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.name);
                         });

// When the taken-back rows cannot be stored again either, the table shows what the file holds.
TEST_F(DatasetBatchTest, RowsThatCannotBeStoredAgainLeaveTheTable) {
  bool diskFull = false;
  InjectFaults([&](const std::string& number) {
    if (number == "5000") diskFull = true;
    if (!diskFull) return kNone;
    return number == "5000" ? kRollBack : kFailRow;
  });
  EXPECT_EQ(FillInBatch(5010), "TableMain: disk full");
  EXPECT_EQ(table_.RecordCount(), 4096);
  EXPECT_EQ(NumbersInFile(), Range(1, 4096));
  table_.Delete();  // the failed row, still being edited
  EXPECT_EQ(Numbers(), Range(1, 4096));
}

TEST_F(DatasetBatchTest, DeletedRowIsNotStoredAgain) {
  InjectFaults([](const std::string& number) { return number == "4" ? kRollBack : kNone; });
  platform::Table::Batch batch(table_);
  AppendRow("1");
  AppendRow("2");
  AppendRow("3");
  table_.Delete();  // "3"
  EXPECT_NE(ErrorOf([&] { AppendRow("4"); }), "(no error)");
  EXPECT_THAT(NumbersInFile(), ElementsAre("1", "2"));
  table_.Delete();  // the failed row, still being edited
  EXPECT_THAT(Numbers(), ElementsAre("1", "2"));
}

// A view reads everything again once, instead of following every row.
TEST_F(DatasetBatchTest, ListenersHearOfTheBatchOnceAsAReset) {
  std::vector<platform::TableChangeKind> heard;
  const int token = table_.AddChangeListener(
      [&](const platform::TableChange& change) { heard.push_back(change.kind); });
  {
    platform::Table::Batch batch(table_);
    AppendRow("1");
    AppendRow("2");
    table_.First();
    EXPECT_TRUE(heard.empty());
    batch.Commit();
  }
  EXPECT_THAT(heard, ElementsAre(platform::TableChangeKind::kReset));
  EXPECT_EQ(table_.CurrentRow(), 0);

  heard.clear();
  InjectFaults([](const std::string& number) { return number == "4" ? kFailRow : kNone; });
  EXPECT_NE(ErrorOf([&] {
              platform::Table::Batch batch(table_);
              AppendRow("3");
              AppendRow("4");
            }),
            "(no error)");
  EXPECT_THAT(heard, ElementsAre(platform::TableChangeKind::kReset));
  table_.RemoveChangeListener(token);
}

TEST_F(DatasetBatchTest, ClosingTheTableEndsTheBatchWithItsRowsStored) {
  platform::Table::Batch batch(table_);
  AppendRow("1");
  table_.Close();
  EXPECT_THAT(NumbersInFile(), ElementsAre("1"));
  batch.Commit();
}

}  // namespace
