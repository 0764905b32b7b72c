#include "app/InstrumentLink.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <memory>
#include <utility>

#include "app/FindUsbComPort.h"
#include "common/Funcs.h"
#include "common/divdialogs.h"
#include "platform/RuntimeErrors.h"

namespace {

constexpr uint8_t kCarriageReturn = 13;

// Watches the open port's descriptor so that the wait can sleep in the event loop until a byte
// or a timer tick arrives. Follows the port when a command run inside the wait reopens it.
class PortWatch {
 public:
  explicit PortWatch(const TSerial& port) : port_(port) { Follow(); }

  // True when the wait may block until the next event: an arriving byte wakes it, or no byte
  // can arrive because the port is closed.
  [[nodiscard]] bool CanBlock() {
    Follow();
    return notifier_ != nullptr || !port_.ComOpen;
  }

 private:
  void Follow() {
    int descriptor = port_.ReadNotifyDescriptor();
    if (descriptor == descriptor_) return;
    notifier_.reset();
    descriptor_ = descriptor;
    if (descriptor_ >= 0) {
      notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    }
  }

  const TSerial& port_;
  int descriptor_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

InstrumentLink::InstrumentLink(platform::CommApi& comm, platform::RegistryFactory openRegistry)
    : Rs232(comm), openRegistry_(std::move(openRegistry)) {}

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
}

void InstrumentLink::CloseCom() { Rs232.Close(); }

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
  AwaitAnswer();
  if (TimeOut == 0) TdaError = true;
}

// Reads at most one byte per pass and handles the pending window messages after each, so that
// Timer1 counts the time-out down and the window stays responsive.
void InstrumentLink::AwaitAnswer() {
  PortWatch watch(Rs232);
  for (;;) {
    bool byteRead = false;
    if (Rs232.DataAvail()) {
      Answerbyte = Rs232.GetByte();
      if (Answerbyte == kCarriageReturn) return;
      Answer.push_back(static_cast<char16_t>(Answerbyte));
      byteRead = true;
    }
    bool block = !byteRead && watch.CanBlock();
    QCoreApplication::processEvents(block ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    if (TimeOut == 0) return;
  }
}

void InstrumentLink::Timer1Timer() {
  if (TimeOut > 0) --TimeOut;
}
