/*
 * Tests MeasurementGridModel on its own, against a table on a working database in a temporary
 * folder. Rows posted to the table reach the views only after a pass of the event loop, as one
 * insertion, and the header mark and CurrentRowMoved follow. The fixture leaves rows 1 and 2 shown
 * and row 3 waiting, then records inserted ranges and moves. Each case changes the table while row
 * 3 waits and checks what the views see before and after the loop runs. A last test drops the
 * table from outside and checks that a cell read still gives an empty value.
 */
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/MeasurementGridModel.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Table.h"
#include "platform/dataset/WorkingDatabase.h"
#include "tests/support/TempFolder.h"

namespace {

// Another program changes the working database behind the table's back.
void DropMeasurements(const std::filesystem::path& file) {
  // Opens a separate sqlite3 connection, not the table's own, and drops the measurements table
  // through it.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "DROP TABLE measurements", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
}

using Numbers = std::vector<std::string>;
using RowRange = std::pair<int, int>;

// Starts a row and sets only "No"; whether it is posted is left to the caller.
void AppendRow(platform::Table& table, const std::string& number) {
  table.Append();
  table.Fields().GetField(0).SetAsAnsiString(number);
}

// Rows "1" and "2", shown by the views, and row "3" appended and posted after them, which waits;
// the views' notices are recorded from then on.
class WaitingRowsTest : public ::testing::Test {
 protected:
  // Rows 1 and 2 are posted and the loop runs until the model has told the views, so they start
  // out shown; row 3 is posted afterwards and waits. Recording starts only then, so only notices
  // caused by each test are kept.
  WaitingRowsTest() {
    platform::CreateDatabaseFile(file_, platform::MeasurementsTable());
    database_.SetDatabaseFileName(file_);
    table_.Open();
    for (const char* number : {"1", "2"}) {
      AppendRow(table_, number);
      table_.Post();
    }
    WaitForViews();
    AppendRow(table_, "3");
    table_.Post();
    QObject::connect(
        &model_, &QAbstractItemModel::rowsInserted,
        [this](const QModelIndex&, int first, int last) { inserted_.emplace_back(first, last); });
    QObject::connect(&model_, &MeasurementGridModel::CurrentRowMoved,
                     [this](int row) { moves_.push_back(row); });
  }

  void WaitForViews() {
    constexpr int kPatienceMs = 10000;
    // Runs the event loop for at most 10 s, until the model has no rows waiting.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !model_.RowsWaiting(); }, kPatienceMs));
  }

  // "No" of every row as the views see it.
  [[nodiscard]] Numbers ViewNumbers() const {
    Numbers numbers;
    for (int row = 0; row < model_.rowCount(); ++row) {
      numbers.push_back(model_.index(row, 0).data().toString().toStdString());
    }
    return numbers;
  }

  // The row whose header carries the mark, -1 for none.
  [[nodiscard]] int MarkedRow() const {
    for (int row = 0; row < model_.rowCount(); ++row) {
      // Only the current row's header has text, so the first header that isn't empty is the marked
      // one.
      if (!model_.headerData(row, Qt::Vertical, Qt::DisplayRole).toString().isEmpty()) return row;
    }
    return -1;
  }

  // Members are built in the order declared: the folder before the file path, the database before
  // the table and the table before the model, each built from the one before.
  TempFolder folder_;
  std::filesystem::path file_ = folder_.Path() / "Zarel_750_e.abs";
  platform::Database database_{"DatabaseZarel"};
  platform::Table table_{"TableMain", database_, platform::MeasurementsTable()};
  MeasurementGridModel model_{table_};
  std::vector<RowRange> inserted_;
  std::vector<int> moves_;
};

TEST_F(WaitingRowsTest, AppendedRowsReachTheViewsTogetherAndTheMarkAndTheMoveFollow) {
  // Row 4 now waits along with row 3. Before the loop the views still see 1 and 2 with the mark on
  // row 1; after it both rows arrive in one insertion of 2 to 3, and the mark and a single move go
  // to row 3.
  AppendRow(table_, "4");
  table_.Post();

  EXPECT_EQ(ViewNumbers(), (Numbers{"1", "2"})) << "told only after a pass of the event loop";
  EXPECT_EQ(MarkedRow(), 1);
  EXPECT_TRUE(moves_.empty());

  WaitForViews();

  EXPECT_EQ(inserted_, (std::vector<RowRange>{{2, 3}}));
  EXPECT_EQ(ViewNumbers(), (Numbers{"1", "2", "3", "4"}));
  EXPECT_EQ(MarkedRow(), 3);
  EXPECT_EQ(moves_, (std::vector<int>{3}));
}

struct WaitingCase {
  const char* name;
  void (*act)(platform::Table&);  // while row "3" waits
  Numbers viewsBefore;            // the rows the views know right after `act`
  std::vector<RowRange> inserted;
  Numbers viewsAfter;  // once told: every row the table holds
  int markedRow;
  std::vector<int> moves;
};

void PrintTo(const WaitingCase& c, std::ostream* out) { *out << c.name; }

class WaitingRowsCaseTest : public WaitingRowsTest,
                            public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingRowsCaseTest, ViewsFollowTheTableWhileRowsWait) {
  const WaitingCase& c = GetParam();
  c.act(table_);
  EXPECT_EQ(ViewNumbers(), c.viewsBefore);

  WaitForViews();

  EXPECT_EQ(inserted_, c.inserted);
  EXPECT_EQ(ViewNumbers(), c.viewsAfter);
  Numbers tableNumbers;
  // The views must match the table row by row, so no row is lost or shown twice.
  for (int row = 0; row < table_.RowCount(); ++row) tableNumbers.push_back(table_.RowAt(row)[0]);
  EXPECT_EQ(ViewNumbers(), tableNumbers);
  EXPECT_EQ(MarkedRow(), c.markedRow);
  EXPECT_EQ(moves_, c.moves);
}

// Each case's name is used as the instance name.
INSTANTIATE_TEST_SUITE_P(
    Changes, WaitingRowsCaseTest,
    ::testing::Values(
        WaitingCase{
            "Nothing", [](platform::Table&) {}, {"1", "2"}, {{2, 2}}, {"1", "2", "3"}, 2, {2}},
        // The appended row that is dropped again never reaches the views.
        WaitingCase{"RowAppendedAndDropped",
                    [](platform::Table& table) {
                      // Row 4 is appended and deleted without being posted, so only the waiting
                      // row 3 arrives.
                      AppendRow(table, "4");
                      table.Delete();
                    },
                    {"1", "2"},
                    {{2, 2}},
                    {"1", "2", "3"},
                    2,
                    {2}},
        // A move to a row the views have shows at once and is not undone by the waiting row.
        WaitingCase{"MovedToAShownRow",
                    [](platform::Table& table) { table.First(); },
                    {"1", "2"},
                    {{2, 2}},
                    {"1", "2", "3"},
                    0,
                    {0}},
        WaitingCase{"ShownRowDeleted",
                    [](platform::Table& table) {
                      // Deleting the shown row 1 shows at once and leaves 2; the waiting row 3
                      // then arrives as one insertion at index 1, and the mark ends on row 0.
                      table.First();
                      table.Delete();
                    },
                    {"2"},
                    {{1, 1}},
                    {"2", "3"},
                    0,
                    {0, 0}},
        WaitingCase{"Emptied",
                    [](platform::Table& table) {
                      // Closing, emptying and reopening drops every row from the views at once,
                      // waiting row 3 included, so no insertion follows, no row is marked and -1
                      // is signalled twice.
                      table.Close();
                      table.EmptyTable();
                      table.Open();
                    },
                    {},
                    {},
                    {},
                    -1,
                    {-1, -1}}),
    [](const ::testing::TestParamInfo<WaitingCase>& info) { return std::string(info.param.name); });

TEST(MeasurementGridModelTest, AFailedReadShowsAnEmptyCellInsteadOfThrowing) {
  TempFolder folder;
  const auto file = folder.Path() / "Zarel_750_e.abs";
  platform::CreateDatabaseFile(file, platform::MeasurementsTable());
  platform::Database database("DatabaseZarel");
  database.SetDatabaseFileName(file);
  platform::Table table("TableMain", database, platform::MeasurementsTable());
  table.Open();
  for (const char* number : {"1", "2", "3"}) {
    table.Append();
    table.Fields().GetField(0).SetAsAnsiString(number);
    table.Post();
  }
  // This first read gives "2", so the model reads through the table before the drop.
  MeasurementGridModel model(table);
  ASSERT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "2");

  DropMeasurements(file);

  QVariant cell;
  // After the drop, the read must neither throw nor give text; an empty value is shown instead.
  EXPECT_NO_THROW(cell = model.data(model.index(0, 0), Qt::DisplayRole));
  EXPECT_TRUE(cell.toString().isEmpty());
}

}  // namespace
