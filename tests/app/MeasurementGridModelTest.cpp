#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/MeasurementGridModel.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Table.h"
#include "platform/dataset/WorkingDatabase.h"
#include "tests/support/TempFolder.h"

namespace {

// Another program changes the working database behind the table's back.
void DropMeasurements(const std::filesystem::path& file) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "DROP TABLE measurements", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
}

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
  MeasurementGridModel model(table);
  ASSERT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "2");

  DropMeasurements(file);

  QVariant cell;
  EXPECT_NO_THROW(cell = model.data(model.index(0, 0), Qt::DisplayRole));
  EXPECT_TRUE(cell.toString().isEmpty());
}

}  // namespace
