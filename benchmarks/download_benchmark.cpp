// "Get data" in the shown main window against the stand-in instrument in a process of its own
// (build/tools/tq750-sim), so that this process holds what the program's process holds during a
// download: the main window with its table, grid and instrument link, and Qt's own threads. Of
// its own it adds only a comm layer that counts the bytes on the line. Run it with the window on
// an X server, e.g. `xvfb-run -a build/benchmarks/download_benchmark`; it names the Qt platform
// it ran on.
//
// Paced: the stand-in answers at the pace of a 9600 baud line (tq750-sim --paced), commands
// included. Each run sets the download's time beside the line's own time for the bytes that
// crossed the line in that run (commands and answers at 960 bytes a second, plus the fixed pause
// of 300 ms), and gives the processor time of the download as a share of one core: of this whole
// process (user and system time of all its threads) and of the window's thread, which runs the
// download. The runs' mean and spread (lowest to highest) follow.
// Unpaced: the stand-in answers at once; records per second into the shown window.
//
// download_benchmark [PACED_RECORDS [RUNS [UNPACED_RECORDS]]]   (default 200, 3 and 10000; runs
// in a temporary prefix folder)

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Main.h"
#include "benchmarks/BenchmarkRecords.h"
#include "platform/dataset/WorkingDatabase.h"
#include "tests/support/CountingCommApi.h"
#include "tests/support/InstrumentPort.h"
#include "tests/support/ScopedPrefix.h"
#include "tests/support/TempFolder.h"
#include "tools/sim/DataFile.h"
#include "tools/sim/RecordLine.h"

extern char** environ;

namespace {

using benchmark::Clock;
using benchmark::Seconds;

constexpr int kDefaultPacedRecords = 200;
constexpr int kDefaultRuns = 3;
constexpr int kDefaultUnpacedRecords = 10000;
constexpr int kCustomers = 20;
constexpr int kComPort = 7;
constexpr double kLineBytesPerSecond = 960.0;  // 9600 baud, ten bits a byte
constexpr double kPreparationPause = 0.3;

double CpuSeconds(clockid_t clock) {
  timespec time{};
  clock_gettime(clock, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// A TQ750 E with customers and records whose stages are all present, as in a busy workshop.
void WriteDataFile(const std::filesystem::path& path, int records) {
  std::ofstream out(path);
  for (int i = 1; i <= kCustomers; ++i) {
    out << "customer-raw "
        << sim::EncodeEscapes(
               sim::BuildCustomerEntry(sim::Variant::kTQ750E, std::to_string(10000 + i)))
        << '\n';
  }
  for (int i = 0; i < records; ++i) {
    out << "record-raw "
        << sim::EncodeEscapes(sim::BuildRecordLine(
               sim::Variant::kTQ750E, {i % kCustomers + 1,
                                       "2401151030",
                                       {sim::PresentStage("820", "0.02", "145", "25", "170"),
                                        sim::PresentStage("2480", "0.01", "310", "42", "352"),
                                        sim::PresentStage("1820", "0.04", "455", "61", "516")},
                                       "1013"}))
        << '\n';
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// tq750-sim serving a data file, from the moment it names its device until destruction.
class StandInProcess {
 public:
  StandInProcess(const std::filesystem::path& dataFile, bool paced) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string program = ZAREL_TQ750_SIM;
    const std::string data = dataFile.string();
    std::vector<char*> args = {const_cast<char*>(program.c_str()), const_cast<char*>("--data"),
                               const_cast<char*>(data.c_str())};
    if (paced) args.push_back(const_cast<char*>("--paced"));
    args.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
      close(pipeFds[0]);
      throw std::runtime_error("cannot start " + program);
    }
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') device_ += c;
    close(pipeFds[0]);
    if (device_.empty()) throw std::runtime_error(program + " named no device");
  }
  ~StandInProcess() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  StandInProcess(const StandInProcess&) = delete;
  StandInProcess& operator=(const StandInProcess&) = delete;

  [[nodiscard]] const std::string& Device() const { return device_; }

 private:
  pid_t pid_ = -1;
  std::string device_;
};

struct Run {
  double seconds = 0;
  double lineSeconds = 0;
  double threadCpu = 0;
  double processCpu = 0;
  int rows = 0;

  [[nodiscard]] double Ratio() const { return seconds / lineSeconds; }
  [[nodiscard]] double ProcessShare() const { return 100.0 * processCpu / seconds; }
  [[nodiscard]] double ThreadShare() const { return 100.0 * threadCpu / seconds; }
};

// One download into the emptied table of the shown window.
Run Download(TFormMain& form, CountingCommApi& comm, const std::filesystem::path& prefix,
             int records, bool paced) {
  const std::filesystem::path dataFile = prefix / "instrument.txt";
  WriteDataFile(dataFile, records);
  const StandInProcess instrument(dataFile, paced);
  std::filesystem::remove(prefix / "ports" / ("COM" + std::to_string(kComPort)));
  testsupport::PutInstrumentPort(prefix, kComPort, instrument.Device());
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
  run.lineSeconds = static_cast<double>(comm.bytesRead + comm.bytesWritten) / kLineBytesPerSecond +
                    kPreparationPause;
  run.rows = form.TableMain.RecordCount();
  return run;
}

// "mean (lowest to highest)" of one figure over the runs.
template <typename Figure>
void PrintSpread(const char* name, const std::vector<Run>& runs, Figure figure,
                 const char* format) {
  std::vector<double> values;
  for (const Run& run : runs) values.push_back(std::invoke(figure, run));
  double sum = 0;
  for (double value : values) sum += value;
  const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
  std::printf("  %s: ", name);
  std::printf(format, sum / static_cast<double>(values.size()));
  std::printf(" (");
  std::printf(format, *lowest);
  std::printf(" to ");
  std::printf(format, *highest);
  std::printf(")\n");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const int pacedRecords = argc > 1 ? std::atoi(argv[1]) : kDefaultPacedRecords;
  const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : kDefaultRuns);
  const int unpacedRecords = argc > 3 ? std::atoi(argv[3]) : kDefaultUnpacedRecords;
  const TempFolder folder;
  const ScopedPrefix prefix(folder.Path());
  platform::CreateDatabaseFile(platform::WorkingDatabasePath(), platform::MeasurementsTable());

  CountingCommApi comm(platform::SystemCommApi());
  TFormMain form(comm);
  form.show();
  QApplication::processEvents();
  const QString platformName = QGuiApplication::platformName();
  std::printf("window on Qt platform \"%s\"%s\n", qPrintable(platformName),
              platformName == "xcb" ? "" : " (not an X server: the goals count only there)");

  bool complete = true;
  std::vector<Run> paced;
  std::printf("paced at 9600 baud: %d records, %d runs\n", pacedRecords, runs);
  for (int i = 0; i < runs; ++i) {
    const Run run = Download(form, comm, folder.Path(), pacedRecords, true);
    complete = complete && run.rows == pacedRecords;
    paced.push_back(run);
    std::printf(
        "  run %d: download %.3f s, line's own time %.3f s, ratio %.3f; processor: process "
        "%.2f%%, window thread %.2f%% of one core\n",
        i + 1, run.seconds, run.lineSeconds, run.Ratio(), run.ProcessShare(), run.ThreadShare());
  }
  PrintSpread("ratio to the line (goal <= 1.05)", paced, &Run::Ratio, "%.3f");
  PrintSpread("process, % of one core (goal <= 5)", paced, &Run::ProcessShare, "%.2f");
  PrintSpread("window thread, % of one core", paced, &Run::ThreadShare, "%.2f");

  const Run unpaced = Download(form, comm, folder.Path(), unpacedRecords, false);
  complete = complete && unpaced.rows == unpacedRecords;
  std::printf(
      "unpaced into the shown window: %d records in %.3f s, %.0f records per second "
      "(%.0f without the 300 ms pause)\n",
      unpaced.rows, unpaced.seconds, unpaced.rows / unpaced.seconds,
      unpaced.rows / (unpaced.seconds - kPreparationPause));
  return complete ? EXIT_SUCCESS : EXIT_FAILURE;
}
