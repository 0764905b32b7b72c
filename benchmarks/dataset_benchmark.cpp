// Appends and posts rows one by one as a download does, then walks them as the CSV save does,
// and prints the times.
//
// dataset_benchmark [ROWS]   (default 100000; the database is made in a temporary folder)

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "benchmarks/BenchmarkRecords.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Table.h"
#include "platform/dataset/WorkingDatabase.h"
#include "tests/support/TempFolder.h"

namespace {

using benchmark::AppendRecord;
using benchmark::Clock;
using benchmark::Seconds;

constexpr int kDefaultRows = 100000;

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : kDefaultRows;
  const TempFolder folder;
  const std::filesystem::path file = folder.Path() / "Zarel_750_e.abs";
  // The file gets the measurements table's layout before the table below is bound to it and
  // opened.
  platform::CreateDatabaseFile(file, platform::MeasurementsTable());

  platform::Database database("DatabaseZarel");
  database.SetDatabaseFileName(file);
  platform::Table table("TableMain", database, platform::MeasurementsTable());
  // The table must be open before rows can be appended to it.
  table.Open();

  // Each call appends one row and posts it, so the time covers both; 100000 rows in 2.5 s print as
  // 25.00 us per append and post.
  const Clock::time_point appendStart = Clock::now();
  for (int i = 1; i <= rows; ++i) AppendRecord(table, i);
  const Clock::duration appendTime = Clock::now() - appendStart;

  const Clock::time_point walkStart = Clock::now();
  std::size_t bytes = 0;
  int walked = 0;
  // Walks from the first row to Eof, reading every field of each row as text; the summed lengths
  // are printed, so each read has a visible use.
  for (table.First(); !table.Eof(); table.Next()) {
    for (int i = 0; i < table.Fields().Count(); ++i) {
      bytes += table.Fields().GetField(i).AsString().size();
    }
    ++walked;
  }
  const Clock::duration walkTime = Clock::now() - walkStart;

  // Times closing the table and opening it again with all appended rows in the file.
  const Clock::time_point reopenStart = Clock::now();
  table.Close();
  table.Open();
  const Clock::duration reopenTime = Clock::now() - reopenStart;

  std::printf("rows appended and posted: %d in %.3f s, %.2f us per append and post\n", rows,
              Seconds(appendTime), Seconds(appendTime) * 1e6 / rows);
  std::printf(
      "rows walked (First/Next, all 19 fields read): %d in %.3f s, %.2f us per row "
      "(%zu characters)\n",
      walked, Seconds(walkTime), Seconds(walkTime) * 1e6 / walked, bytes);
  std::printf("close and open again with %d rows: %.3f s\n", table.RecordCount(),
              Seconds(reopenTime));

  table.Close();
  // The run succeeds only when the walk met as many rows as were appended.
  return walked == rows ? EXIT_SUCCESS : EXIT_FAILURE;
}
