// Saves, loads and copies the measurement table through the main window's commands, and beside
// them, in the same run, lets the sqlite3 command-line tool import and export the same rows as
// CSV. Prints the times (best of several runs) and the ratios; the goal is our save and our load
// each within twice sqlite3's export and import.
//
// csv_benchmark [ROWS]   (default 100000; everything in a temporary folder)

#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "app/Main.h"
#include "benchmarks/BenchmarkRecords.h"
#include "common/DialogHost.h"
#include "platform/dataset/WorkingDatabase.h"
#include "tests/support/ScopedPrefix.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnattendedDialogHost.h"

namespace {

using benchmark::Clock;
using benchmark::Seconds;

constexpr int kDefaultRows = 100000;
constexpr int kRuns = 3;

// The best time of the runs; each run is prepared by prepare, untimed.
double Best(const std::function<void()>& prepare, const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < kRuns; ++i) {
    prepare();
    const Clock::time_point start = Clock::now();
    run();
    best = std::min(best, Seconds(Clock::now() - start));
  }
  return best;
}

bool Sqlite3(const std::filesystem::path& database, const QStringList& commands) {
  QProcess process;
  process.start(QStringLiteral("sqlite3"),
                QStringList{QString::fromStdString(database.string())} + commands);
  if (!process.waitForFinished(600000) || process.exitCode() != 0) {
    std::fprintf(stderr, "sqlite3 failed: %s\n", process.readAllStandardError().constData());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : kDefaultRows;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const TempFolder folder;
  const ScopedPrefix prefix(folder.Path());
  testsupport::UnattendedDialogHost host;
  SetDialogHost(&host);
  platform::CreateDatabaseFile(platform::WorkingDatabasePath(), platform::MeasurementsTable());

  TFormMain form;
  {
    platform::Table::Batch batch(form.TableMain);
    for (int i = 1; i <= rows; ++i) benchmark::AppendRecord(form.TableMain, i);
    batch.Commit();
  }
  const std::filesystem::path ours = folder.Path() / "ours.csv";
  host.FileName = ours.u16string();

  const double save = Best([] {}, [&] { form.MnSave->trigger(); });
  const double load = Best([] {}, [&] { form.Open1->trigger(); });
  const double copy = Best([] {}, [&] { form.btClipboard->click(); });
  const int loaded = form.TableMain.RecordCount();

  // The same file into a table of sqlite3's own: the 19 fields and the empty value after the
  // last ";".
  const std::filesystem::path reference = folder.Path() / "reference.db";
  const std::filesystem::path exported = folder.Path() / "exported.csv";
  QString columns;
  for (const platform::FieldDef& field : platform::MeasurementsTable().fields) {
    columns += QString::fromLatin1(field.name.data(), static_cast<qsizetype>(field.name.size())) +
               QStringLiteral(" TEXT, ");
  }
  const QString createTable = QStringLiteral("CREATE TABLE m (") + columns + "tail TEXT);";
  bool sqliteOk = true;
  const double import = Best(
      [&] {
        std::filesystem::remove(reference);
        sqliteOk = Sqlite3(reference, {createTable}) && sqliteOk;
      },
      [&] {
        sqliteOk = Sqlite3(reference,
                           {".mode csv", ".separator ;",
                            ".import --skip 1 " + QString::fromStdString(ours.string()) + " m"}) &&
                   sqliteOk;
      });
  const double exportTime =
      Best([] {},
           [&] {
             sqliteOk = Sqlite3(reference, {".mode csv", ".separator ;", ".headers on",
                                            ".once " + QString::fromStdString(exported.string()),
                                            "SELECT * FROM m;"}) &&
                        sqliteOk;
           });

  std::printf("%d rows, best of %d runs, file of %ju bytes\n", rows, kRuns,
              static_cast<std::uintmax_t>(std::filesystem::file_size(ours)));
  std::printf("our save   %.3f s   sqlite3 export %.3f s   ratio %.2f (goal <= 2)\n", save,
              exportTime, save / exportTime);
  std::printf("our load   %.3f s   sqlite3 import %.3f s   ratio %.2f (goal <= 2)\n", load, import,
              load / import);
  std::printf("our copy   %.3f s   (to the clipboard, against sqlite3 export: ratio %.2f)\n", copy,
              copy / exportTime);
  SetDialogHost(nullptr);
  const bool ok = sqliteOk && host.Boxes == 0 && loaded == rows;
  if (!ok) std::fprintf(stderr, "failed: %d boxes, %d rows loaded\n", host.Boxes, loaded);
  return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
