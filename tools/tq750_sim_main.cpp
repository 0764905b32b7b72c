// tq750-sim: serves a stand-in TQ750 E / TQ750Plus E on a pseudo-terminal until SIGINT or
// SIGTERM. Prints the device path as the only line on stdout; everything else goes to stderr.
// Usage: see kUsage and tools/README.md.

#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/PortLink.h"
#include "tools/sim/DataFile.h"
#include "tools/sim/StandInInstrument.h"

namespace {

constexpr std::string_view kUsage =
    "usage: tq750-sim --data FILE [--prefix DIR --com N] [--log FILE]\n"
    "                 [--silent-from N] [--half-line-at N] [--hang-up-at N] [--lf-after-cr]\n"
    "                 [--extra-after N:BYTES] [--babble-from N] [--late-answer-at N[:MS]]\n"
    "                 [--paced]\n";
// Exit status for bad command lines, which main reports with the usage text after the message.
constexpr int kUsageExit = 2;
// Exit status for every other exception, such as an unreadable data file or log file.
constexpr int kFailureExit = 1;

// Filled by ParseOptions, which ensures that prefix and comPort are either both set or both
// absent.
struct Options {
  std::string dataFile;
  std::optional<std::string> prefix;
  std::optional<int> comPort;
  std::optional<std::string> logFile;
  sim::FaultPlan faults;
};

// A separate type so that main can tell command-line mistakes from runtime failures and print
// kUsage only for these.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The default type fits the fault counts; int is used for the COM number and the delay.
template <typename Number = std::size_t>
Number PositiveNumber(std::string_view text, std::string_view option) {
  Number value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse and be at least 1. For example, "12x" fails because end stops at
  // 'x', and "0" fails the sign test. Overflow sets an error, and for the unsigned default a
  // leading '-' is not parsed.
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) {
    throw UsageError(std::string(option) + " needs a number from 1 on, not \"" + std::string(text) +
                     "\"");
  }
  return value;
}

// "N:BYTES", the bytes with %XX escapes.
sim::ExtraBytes ParseExtraBytes(std::string_view text) {
  // Only the first colon splits the text, so the escaped bytes may contain colons themselves.
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) throw UsageError("--extra-after needs N:BYTES");
  // A UsageError from the count passes straight through. An invalid_argument, as from decoding the
  // escapes, is rethrown as a UsageError so that the usage text follows it.
  try {
    return {PositiveNumber(text.substr(0, colon), "--extra-after"),
            sim::DecodeEscapes(text.substr(colon + 1))};
  } catch (const std::invalid_argument& error) {
    throw UsageError(std::string("--extra-after: ") + error.what());
  }
}

// "N" or "N:MS".
sim::LateAnswer ParseLateAnswer(std::string_view text) {
  constexpr std::string_view kOption = "--late-answer-at";
  const auto colon = text.find(':');
  // Without a colon, substr(0, npos) is the whole text: "7" sets only the line number, and delay
  // keeps its default. "7:250" also sets a 250 ms delay.
  sim::LateAnswer late{PositiveNumber(text.substr(0, colon), kOption)};
  if (colon != std::string_view::npos) {
    late.delay = std::chrono::milliseconds(PositiveNumber<int>(text.substr(colon + 1), kOption));
  }
  return late;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    // Advances i past the value, so that the value is never read as an option. An option that ends
    // the command line throws instead.
    auto value = [&]() -> std::string_view {
      if (i + 1 >= argc) throw UsageError(std::string(option) + " needs a value");
      return argv[++i];
    };
    // A repeated option overwrites the earlier value, so the last one given wins.
    if (option == "--data") {
      options.dataFile = value();
    } else if (option == "--prefix") {
      options.prefix = std::string(value());
    } else if (option == "--com") {
      options.comPort = PositiveNumber<int>(value(), option);
    } else if (option == "--log") {
      options.logFile = std::string(value());
    } else if (option == "--silent-from") {
      options.faults.silentFrom = PositiveNumber(value(), option);
    } else if (option == "--half-line-at") {
      options.faults.halfLineAt = PositiveNumber(value(), option);
    } else if (option == "--hang-up-at") {
      options.faults.hangUpAt = PositiveNumber(value(), option);
    } else if (option == "--extra-after") {
      options.faults.extraAfter = ParseExtraBytes(value());
    } else if (option == "--babble-from") {
      options.faults.babbleFrom = PositiveNumber(value(), option);
    } else if (option == "--late-answer-at") {
      options.faults.lateAnswer = ParseLateAnswer(value());
    } else if (option == "--lf-after-cr") {
      options.faults.lineFeedAfterEveryCr = true;
    } else if (option == "--paced") {
      options.faults.pacedAt9600 = true;
    } else {
      throw UsageError("unknown option \"" + std::string(option) + "\"");
    }
  }
  // This also rejects an explicitly empty "--data" value.
  if (options.dataFile.empty()) throw UsageError("--data is required");
  if (options.prefix.has_value() != options.comPort.has_value()) {
    throw UsageError("--prefix and --com go together");
  }
  return options;
}

// "> " and the command, then "< " and its answer when one is given, each a line with the bytes
// escaped as in the data file; written at once, so that a test can follow it while we run.
void LogExchanges(sim::StandInInstrument& instrument, const std::string& file) {
  // Held through a shared_ptr because std::function needs a copyable callable and ofstream cannot
  // be copied. The stream lives as long as the observer does. The file is emptied on opening.
  auto log = std::make_shared<std::ofstream>(file, std::ios::binary | std::ios::trunc);
  if (!*log) throw std::runtime_error(file + ": cannot be written");
  instrument.SetExchangeObserver([log](const std::string& command, const std::string& answer) {
    // One write for both lines: a reader never finds the command without its answer.
    std::string lines = "> " + sim::EncodeEscapes(command) + '\n';
    if (!answer.empty()) lines += "< " + sim::EncodeEscapes(answer) + '\n';
    *log << lines << std::flush;
  });
}

int Run(const Options& options) {
  // Blocked before the serving thread starts, so that only sigwait below takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Failures to load the data or to get a pseudo-terminal throw here, so main returns
  // kFailureExit.
  sim::StandInInstrument instrument(sim::LoadDataFile(options.dataFile), options.faults);
  if (options.logFile) LogExchanges(instrument, *options.logFile);
  // Declared after instrument, so it is destroyed first when Run returns.
  std::unique_ptr<PortLink> link;
  if (options.prefix) {
    link = std::make_unique<PortLink>(*options.prefix, *options.comPort, instrument.DevicePath());
  }
  // std::endl flushes, so a process reading stdout gets the path at once. It is printed only after
  // the log and link are set up.
  std::cout << instrument.DevicePath() << std::endl;

  int signal = 0;
  // Blocks until SIGINT or SIGTERM arrives. On return, link and then instrument are destroyed.
  sigwait(&stopSignals, &signal);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Parsing runs inside the try, so bad options reach the UsageError handler.
    return Run(ParseOptions(argc, argv));
  } catch (const UsageError& error) {
    std::cerr << "tq750-sim: " << error.what() << "\n" << kUsage;
    return kUsageExit;
  } catch (const std::exception& error) {
    std::cerr << "tq750-sim: " << error.what() << "\n";
    return kFailureExit;
  }
}
