// Fills the shown main window's table row by row as the CSV load does, walks it as the CSV save
// does and empties it, each without a pass of the event loop until it is done, as those commands
// run; then times one pass that shows the result and one that follows a single move, as the
// grid does between the exchanges of a download.
//
// grid_benchmark [ROWS]   (default 100000; runs in a temporary prefix folder)

#include <stdlib.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Main.h"
#include "benchmarks/BenchmarkRecords.h"
#include "platform/dataset/WorkingDatabase.h"
#include "tests/support/ScopedPrefix.h"
#include "tests/support/TempFolder.h"

namespace {

using benchmark::AppendRecord;
using benchmark::Clock;
using benchmark::Seconds;

constexpr int kDefaultRows = 100000;

template <typename Step>
Clock::duration Timed(Step&& step) {
  const Clock::time_point start = Clock::now();
  step();
  QApplication::processEvents();
  return Clock::now() - start;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : kDefaultRows;
  const TempFolder folder;
  const ScopedPrefix prefix(folder.Path());
  platform::CreateDatabaseFile(platform::WorkingDatabasePath(), platform::MeasurementsTable());

  int walked = 0;
  {
    TFormMain form;
    form.show();
    QApplication::processEvents();
    platform::Table& table = form.TableMain;

    const Clock::duration appendTime = Timed([&] {
      for (int i = 1; i <= rows; ++i) AppendRecord(table, i);
    });
    const Clock::duration walkTime = Timed([&] {
      for (table.First(); !table.Eof(); table.Next()) {
        if (table.Fields().GetField(0).AsAnsiString().empty()) break;
        ++walked;
      }
    });
    const Clock::duration moveTime = Timed([&] { table.First(); });
    const Clock::duration emptyTime = Timed([&] {
      table.Close();
      table.EmptyTable();
      table.Open();
    });

    std::printf("grid rows appended and posted: %d in %.3f s, %.2f us per row\n", rows,
                Seconds(appendTime), Seconds(appendTime) * 1e6 / rows);
    std::printf("grid rows walked (First/Next): %d in %.3f s, %.2f us per row\n", walked,
                Seconds(walkTime), Seconds(walkTime) * 1e6 / walked);
    std::printf("table emptied under the grid: %.3f s\n", Seconds(emptyTime));
    std::printf("one move shown by the grid: %.2f ms\n", Seconds(moveTime) * 1e3);
  }
  return walked == rows ? EXIT_SUCCESS : EXIT_FAILURE;
}
