#pragma once
// The one way to the instrument: finds the USB bridge's COM port, opens it, makes one
// command/answer exchange at a time and latches every failure in TdaError.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/registry/Registry.h"
#include "serial/Serobj.h"

class QSocketNotifier;
class QTimer;

// Timer ticks an answer line may take.
inline constexpr int32_t kAnswerTicks = 10;
// The longest answer line taken. Within its time-out a 9600 baud line brings fewer than 1000
// bytes after what its 2048-byte queue held; a longer line comes from no instrument, and a port
// that pours bytes in without end would otherwise fill the memory.
inline constexpr std::size_t kMostAnswerChars = 4096;

// The owner calls Timer1Timer every 100 ms for the whole run: SendCommand's wait relies on it.
class InstrumentLink {
 public:
  // The serial calls and the registry are the system's unless a test passes its own.
  explicit InstrumentLink(
      platform::CommApi& comm = platform::SystemCommApi(),
      platform::RegistryFactory openRegistry = [] { return platform::CreateSystemRegistry(); });
  ~InstrumentLink();

  // Opens and sets up the port unless it is open, and empties its receive queue; may show an
  // error box and set the latch.
  void OpenCom();
  // Closes the port when it is open.
  void CloseCom();
  // Sends Command and a carriage return and waits for the answer line: it is left in Answer, a
  // missing or incomplete line sets TdaError. A line longer than kMostAnswerChars sets it too,
  // and Answer keeps its first kMostAnswerChars characters. Skipped while TdaError is set.
  void SendCommand(const std::u16string& Command);
  // One tick of the 100 ms answer time-out.
  void Timer1Timer();

  TSerial Rs232;
  int32_t comport = 0;
  int32_t TimeOut = 0;
  int32_t Baudrate = 9600;
  bool TdaError = true;
  std::u16string Answer;
  uint8_t Answerbyte = 0;

 private:
  // False when the line was longer than kMostAnswerChars: the bytes beyond were dropped.
  [[nodiscard]] bool AwaitAnswer();
  // True when the wait may sleep until the next event: a byte arriving on the open port wakes
  // it, or no byte can arrive because the port is closed or hung up.
  [[nodiscard]] bool WatchPort();
  // After bytes came: like WatchPort, but while the line is likely to go on the wait may sleep
  // for a few bytes' time with no byte waking it, so that they are taken with one wake-up.
  [[nodiscard]] bool GatherBytes();
  void StopWatchingPort();

  platform::RegistryFactory openRegistry_;
  // Watches the open port while a wait runs. Shared by the waits of commands run inside another
  // one's wait, and dropped before the port is closed, so that it never watches a closed (or
  // reused) descriptor.
  std::unique_ptr<QSocketNotifier> portNotifier_;
  uint32_t watchedHandle_ = 0;
  // Runs while the wait gathers bytes with the port's notifier switched off.
  std::unique_ptr<QTimer> gatherTimer_;
  // Characters of the latest line that came whole.
  std::size_t lastLineChars_ = 0;
};
