#pragma once
// The stand-in instrument: serves the instrument's command set (see CommandAnswers.h) on the slave
// side of a pseudo-terminal, from a background thread, with faults on demand (FaultPlan.h).
// A command is every byte up to a carriage return; each is logged, carried out and answered in
// the order it arrives. Clients may open and close the slave as often as they like. All public
// members may be called from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/sim/FaultPlan.h"
#include "tools/sim/InstrumentMemory.h"
#include "tools/sim/PseudoTerminal.h"

namespace sim {

class StandInInstrument {
 public:
  // Throws std::system_error when no pseudo-terminal can be had.
  explicit StandInInstrument(InstrumentMemory memory = DefaultMemory(Variant::kTQ750E),
                             FaultPlan faults = {});
  ~StandInInstrument();
  StandInInstrument(const StandInInstrument&) = delete;
  StandInInstrument& operator=(const StandInInstrument&) = delete;

  // The port that clients open, e.g. /dev/pts/5.
  [[nodiscard]] const std::string& DevicePath() const { return pty_.SlavePath(); }

  [[nodiscard]] InstrumentMemory Memory() const;
  void SetMemory(InstrumentMemory memory);
  [[nodiscard]] FaultPlan Faults() const;
  void SetFaults(FaultPlan faults);

  // Told of every command line as it came and of the answer given to it, framed as it goes out
  // (empty when none is given), once it has gone out (a babble: before it begins). Called on the
  // serving thread, one exchange after the other.
  using ExchangeObserver =
      std::function<void(const std::string& command, const std::string& answer)>;
  void SetExchangeObserver(ExchangeObserver observer);

  // Every line received so far, without its carriage return, exactly as it came.
  [[nodiscard]] std::vector<std::string> CommandLog() const;
  [[nodiscard]] std::size_t BytesReceived() const;
  // Waits until the log holds at least `count` lines; false when the time ran out first.
  [[nodiscard]] bool WaitForCommandCount(std::size_t count,
                                         std::chrono::milliseconds timeout) const;

 private:
  void Serve();
  void TakeBytes(const char* data, std::size_t size);
  void HandleLine(const std::string& line);
  // Paced, the answer begins once the command's bytes would have crossed the line. False when
  // the bytes could not all go out: the client came or went, or the stand-in stops.
  bool Send(const std::string& bytes, bool paced, std::size_t commandBytes);
  // Waits for the time given; false when the stand-in is to stop meanwhile.
  bool Pause(std::chrono::milliseconds duration);
  // Sends bytes without a carriage return until the client comes or goes, or the stand-in stops.
  void Babble(bool paced, std::size_t commandBytes);
  bool WriteAll(const char* data, std::size_t size);

  PseudoTerminal pty_;
  int stopFd_ = -1;

  mutable std::mutex mutex_;
  mutable std::condition_variable logged_;
  InstrumentMemory memory_;
  FaultPlan faults_;
  std::vector<std::string> log_;
  ExchangeObserver observer_;
  std::size_t bytesReceived_ = 0;

  std::string pendingLine_;  // serving thread only
  bool stopping_ = false;    // serving thread only
  bool hungUp_ = false;      // serving thread only: the device has gone away
  std::thread server_;
};

}  // namespace sim
