// "Get data" against the stand-in instrument, in the shown main window.
//
// Paced: the stand-in answers at the pace of a 9600 baud line, commands included. The download's
// time is set beside the line's own time for the same bytes (commands and answers at 960 bytes a
// second, plus the fixed pause of 300 ms) and the processor time the download took, as a share
// of one core: of the window's thread, which runs the whole download, and of the whole process,
// which also holds the stand-in's thread.
// Unpaced: the stand-in answers at once; records per second into the shown window.
//
// download_benchmark [PACED_RECORDS [UNPACED_RECORDS]]   (default 500 and 10000; runs in a
// temporary prefix folder)

#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Main.h"
#include "benchmarks/BenchmarkRecords.h"
#include "platform/dataset/WorkingDatabase.h"
#include "tests/support/CountingCommApi.h"
#include "tests/support/InstrumentPort.h"
#include "tests/support/ScopedPrefix.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/RecordLine.h"
#include "tools/sim/StandInInstrument.h"

namespace {

using benchmark::Clock;
using benchmark::Seconds;

constexpr int kDefaultPacedRecords = 500;
constexpr int kDefaultUnpacedRecords = 10000;
constexpr int kCustomers = 20;
constexpr double kLineBytesPerSecond = 960.0;  // 9600 baud, ten bits a byte
constexpr double kPreparationPause = 0.3;

double CpuSeconds(clockid_t clock) {
  timespec time{};
  clock_gettime(clock, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// A TQ750 E with customers and records whose stages are all present, as in a busy workshop.
sim::InstrumentMemory Memory(int records) {
  sim::InstrumentMemory memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  for (int i = 1; i <= kCustomers; ++i) {
    memory.customerEntries.push_back(
        sim::BuildCustomerEntry(sim::Variant::kTQ750E, std::to_string(10000 + i)));
  }
  for (int i = 0; i < records; ++i) {
    memory.records.push_back(sim::BuildRecordLine(
        sim::Variant::kTQ750E, {i % kCustomers + 1,
                                "2401151030",
                                {sim::PresentStage("820", "0.02", "145", "25", "170"),
                                 sim::PresentStage("2480", "0.01", "310", "42", "352"),
                                 sim::PresentStage("1820", "0.04", "455", "61", "516")},
                                "1013"}));
  }
  return memory;
}

struct Run {
  double seconds = 0;
  double threadCpu = 0;
  double processCpu = 0;
  uint64_t lineBytes = 0;
  int rows = 0;
};

// One download into the emptied table of the shown window.
Run Download(TFormMain& form, CountingCommApi& comm, const std::filesystem::path& prefix,
             int records, bool paced) {
  sim::StandInInstrument instrument(Memory(records), {.pacedAt9600 = paced});
  std::filesystem::remove(prefix / "ports" / "COM7");
  testsupport::PutInstrumentPort(prefix, 7, instrument.DevicePath());
  form.TableMain.Close();
  form.TableMain.EmptyTable();
  form.TableMain.Open();
  QApplication::processEvents();

  comm.bytesRead = comm.bytesWritten = 0;
  const double threadCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const Clock::time_point start = Clock::now();
  form.BtGetData->click();
  QApplication::processEvents();
  Run run;
  run.seconds = Seconds(Clock::now() - start);
  run.threadCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadCpu;
  run.processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpu;
  run.lineBytes = comm.bytesRead + comm.bytesWritten;
  run.rows = form.TableMain.RecordCount();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const int pacedRecords = argc > 1 ? std::atoi(argv[1]) : kDefaultPacedRecords;
  const int unpacedRecords = argc > 2 ? std::atoi(argv[2]) : kDefaultUnpacedRecords;
  const TempFolder folder;
  const ScopedPrefix prefix(folder.Path());
  platform::CreateDatabaseFile(platform::WorkingDatabasePath(), platform::MeasurementsTable());

  CountingCommApi comm(platform::SystemCommApi());
  TFormMain form(comm);
  form.show();
  QApplication::processEvents();

  const Run paced = Download(form, comm, folder.Path(), pacedRecords, true);
  const double lineSeconds =
      static_cast<double>(paced.lineBytes) / kLineBytesPerSecond + kPreparationPause;
  std::printf("paced at 9600 baud: %d records, %llu bytes on the line\n", paced.rows,
              static_cast<unsigned long long>(paced.lineBytes));
  std::printf("  download %.3f s, line's own time %.3f s, ratio %.3f (goal <= 1.05)\n",
              paced.seconds, lineSeconds, paced.seconds / lineSeconds);
  std::printf("  processor: window thread %.2f%%, whole process %.2f%% of one core (goal <= 5%%)\n",
              100.0 * paced.threadCpu / paced.seconds, 100.0 * paced.processCpu / paced.seconds);

  const Run unpaced = Download(form, comm, folder.Path(), unpacedRecords, false);
  std::printf(
      "unpaced into the shown window: %d records in %.3f s, %.0f records per second "
      "(%.0f without the 300 ms pause)\n",
      unpaced.rows, unpaced.seconds, unpaced.rows / unpaced.seconds,
      unpaced.rows / (unpaced.seconds - kPreparationPause));
  return paced.rows == pacedRecords && unpaced.rows == unpacedRecords ? EXIT_SUCCESS : EXIT_FAILURE;
}
