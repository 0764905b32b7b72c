#include "app/InstrumentLink.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

#include "app/FindUsbComPort.h"
#include "common/Funcs.h"
#include "common/divdialogs.h"
#include "platform/RuntimeErrors.h"

namespace {

constexpr uint8_t kCarriageReturn = 13;

// Start bit, eight data bits, stop bit.
constexpr int64_t kBitsPerByte = 10;
// The most bytes' time gathered at once: a line shorter than the one before it ends at most this
// much before the wait notices.
constexpr std::size_t kMostGatheredBytes = 8;
// The last bytes of a line as long as the one before it wake the wait one by one, so that its
// carriage return is taken at once, though the gathering's timer may fire late.
constexpr std::size_t kBytesWatchedAtTheEnd = 3;

}  // namespace

InstrumentLink::InstrumentLink(platform::CommApi& comm, platform::RegistryFactory openRegistry)
    : Rs232(comm), openRegistry_(std::move(openRegistry)) {}

InstrumentLink::~InstrumentLink() = default;

void InstrumentLink::OpenCom() {
  if (Rs232.ComOpen) return;
  comport = FindUsbComPort(u"10C4", u"830F", u"0001", openRegistry_);
  if (comport == 0) {
    ShowError(u"TQ750 USB driver not installed !");
    return;
  }
  Rs232.ComPort = comport;
  Rs232.Baud = Baudrate;
  Rs232.BinaryMode = true;
  Rs232.Open();
  if (Rs232.Error) {
    TdaError = true;
    return;
  }
  Rs232.Init();
  if (Rs232.Error) {
    ShowError(u"Error at initilizing COM" + IntToStrWidth(comport, 0));
    TdaError = true;
    return;
  }
  Rs232.SetDTR(true);
  Rs232.SetRts(true);
  // Bytes that came after an earlier command had given up on its answer (a late answer, kept
  // by a port that does not drop them at its closing) would be taken as this command's answers.
  Rs232.PurgeInQueue();
}

void InstrumentLink::CloseCom() {
  StopWatchingPort();
  Rs232.Close();
}

void InstrumentLink::SendCommand(const std::u16string& Command) {
  if (TdaError) {
    Answer.clear();
    return;
  }
  OpenCom();
  if (Rs232.ComOpen) {
    for (char16_t ch : Command) {
      if (ch > 0xFF) throw platform::ERangeError();
      Rs232.SendByte(static_cast<uint8_t>(ch));
    }
    Rs232.SendByte(kCarriageReturn);
  }
  Answerbyte = 0;
  Answer.clear();
  TimeOut = kAnswerTicks;
  const bool whole = AwaitAnswer();
  if (TimeOut == 0 || !whole) TdaError = true;
}

// Reads at most one byte per pass and handles the pending window messages after each, so that
// Timer1 counts the time-out down and the window stays responsive. Once bytes have come, the rest
// of the line follows at the line's pace: instead of waking for each byte, the wait then sleeps
// with the port unwatched (GatherBytes) and takes together what came meanwhile.
bool InstrumentLink::AwaitAnswer() {
  bool whole = true;
  bool bytesCame = false;  // since the wait last slept
  for (;;) {
    bool byteRead = false;
    if (Rs232.DataAvail()) {
      Answerbyte = Rs232.GetByte();
      if (Answerbyte == kCarriageReturn) {
        lastLineChars_ = Answer.size();
        break;
      }
      if (Answer.size() < kMostAnswerChars) {
        Answer.push_back(static_cast<char16_t>(Answerbyte));
      } else {
        whole = false;
      }
      byteRead = bytesCame = true;
    }
    const bool block = !byteRead && (bytesCame ? GatherBytes() : WatchPort());
    QCoreApplication::processEvents(block ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    if (block) bytesCame = false;
    if (TimeOut == 0) break;
  }
  // Outside a wait nobody reads the port: a notifier left on would fire for every waiting byte.
  StopWatchingPort();
  return whole;
}

// Lines of one kind follow each other (the records of a download, say), so the line before this
// one tells how many bytes are still to come: the wait sleeps through their time but for the last
// few, which it watches the port for. Past that length it watches the port for every byte.
bool InstrumentLink::GatherBytes() {
  const std::size_t lineBytes = lastLineChars_ + 1;  // with its carriage return
  const std::size_t bytesLeft = lineBytes > Answer.size() ? lineBytes - Answer.size() : 0;
  if (!portNotifier_ || Rs232.Baud <= 0 || bytesLeft <= kBytesWatchedAtTheEnd) return WatchPort();
  if (gatherTimer_ && gatherTimer_->isActive()) return true;
  const std::size_t gathered = std::min(bytesLeft - kBytesWatchedAtTheEnd, kMostGatheredBytes);
  const std::chrono::milliseconds gatherTime(static_cast<int64_t>(gathered) * kBitsPerByte * 1000 /
                                             Rs232.Baud);
  if (gatherTime.count() == 0) return WatchPort();
  portNotifier_->setEnabled(false);
  if (!gatherTimer_) {
    gatherTimer_ = std::make_unique<QTimer>();
    gatherTimer_->setSingleShot(true);
    gatherTimer_->setTimerType(Qt::PreciseTimer);
  }
  gatherTimer_->start(gatherTime);
  return true;
}

bool InstrumentLink::WatchPort() {
  if (gatherTimer_ && gatherTimer_->isActive()) return true;  // the gathering's end wakes the wait
  // A hung-up port would be reported readable on every pass and turn the wait at full speed,
  // though no byte can come any more.
  if (!Rs232.ComOpen || Rs232.HungUp()) {
    StopWatchingPort();
    return true;
  }
  // The handle tells a reopened port from the one watched, even on the same descriptor number.
  const int descriptor = Rs232.ReadNotifyDescriptor();
  if (!portNotifier_ || portNotifier_->socket() != descriptor ||
      watchedHandle_ != Rs232.ComHandle) {
    StopWatchingPort();
    if (descriptor < 0) return false;
    portNotifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    watchedHandle_ = Rs232.ComHandle;
  }
  portNotifier_->setEnabled(true);
  return true;
}

void InstrumentLink::StopWatchingPort() {
  portNotifier_.reset();
  if (gatherTimer_) gatherTimer_->stop();
}

void InstrumentLink::Timer1Timer() {
  if (TimeOut > 0) --TimeOut;
}
