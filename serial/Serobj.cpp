/*
 * Drives one COM port through the comm layer passed in. Open takes the handle and sets the queue
 * sizes; Init then builds the DCB from the public fields and marks the port open only when the
 * comm layer accepts the state. Receive, receive counts, purging and line switching do nothing
 * while ComOpen is false, but Transmitt does not check it. Close releases the handle whether Init
 * succeeded or not, using portHeld_ to tell.
 */
#include "serial/Serobj.h"

#include <array>

#include "platform/RuntimeErrors.h"
#include "platform/comm/DcbFlags.h"

namespace {

constexpr uint32_t kDcbLength = sizeof(platform::DCB);
constexpr uint32_t kMaxLastInQueue = 87380;  // so that XonLim and XoffLim fit 16 bits
constexpr uint16_t kMaxByteField = 255;
constexpr char kXonChar = 17;    // DC1
constexpr char kXoffChar = 19;   // DC3
constexpr char kErrorChar = 63;  // '?'
constexpr char kEofChar = 26;
constexpr char kEvtChar = 0;
constexpr size_t kSendStringBufferSize = 1264;

std::u16string DecimalText(int32_t number) {
  std::u16string text;
  // to_string gives only ASCII digits and a minus sign, so widening each char is exact.
  for (char c : std::to_string(number)) text += static_cast<char16_t>(c);
  return text;
}

uint32_t HandshakeFlags(THandshake handShake) {
  using platform::LineControl;
  using platform::LineControlBits;
  switch (handShake) {
    case THandshake::none:
      return 0;
    case THandshake::XOnXOff:
      return platform::kDcbOutX | platform::kDcbInX;
    case THandshake::CTSRTS:
      return platform::kDcbOutxCtsFlow |
             LineControlBits(LineControl::kHandshake, platform::kDcbRtsControlShift);
    case THandshake::DSRDTR:
      return platform::kDcbOutxDsrFlow | platform::kDcbDsrSensitivity |
             LineControlBits(LineControl::kHandshake, platform::kDcbDtrControlShift);
  }
  return 0;
}

}  // namespace

TSerial::TSerial(platform::CommApi& comm) : comm_(comm) {}

// ComPort 3 gives \\.\COM3.
std::u16string TSerial::PortName() const { return u"\\\\.\\COM" + DecimalText(ComPort); }

bool TSerial::Exists() {
  std::array<uint8_t, platform::kCommConfigSize> config{};
  uint32_t size = platform::kCommConfigSize;
  // Only asks the comm layer for the port's default configuration; the port is not opened.
  return comm_.GetDefaultCommConfig(u"COM" + DecimalText(ComPort), config.data(), &size);
}

bool TSerial::Avail() {
  platform::CommHandle handle = comm_.CreateFile(PortName());
  if (handle == platform::kInvalidHandleValue) return false;
  comm_.CloseHandle(handle);
  return true;
}

void TSerial::Open() {
  Error = false;
  // A port that Init failed to set up is still held: opening again is refused like opening an
  // open port, so that Close can still release it.
  if (ComOpen || portHeld_) {
    Error = true;
    return;
  }
  if (InQueue < 0 || OutQueue < 0) throw platform::ERangeError();
  ComHandle = comm_.CreateFile(PortName());
  if (ComHandle == platform::kInvalidHandleValue) {
    // A failed open leaves ComHandle at 0 rather than the invalid-handle value.
    ComHandle = 0;
    Error = true;
  } else {
    portHeld_ = true;
    comm_.SetupComm(ComHandle, static_cast<uint32_t>(InQueue), static_cast<uint32_t>(OutQueue));
  }
  // Recorded even when the open failed. Init takes XonLim and XoffLim from it.
  LastInQueue = static_cast<uint32_t>(InQueue);
}

void TSerial::Init() {
  if (Baud < 0 || BitPerByte > kMaxByteField || Paritybit > kMaxByteField ||
      StopBit > kMaxByteField || LastInQueue > kMaxLastInQueue) {
    throw platform::ERangeError();
  }
  dcb.DCBlength = kDcbLength;
  dcb.BaudRate = static_cast<uint32_t>(Baud);
  dcb.Flags = platform::kDcbBinary | HandshakeFlags(HandShake);
  if (Paritybit != 0) dcb.Flags |= platform::kDcbParity;
  if (!BinaryMode) dcb.Flags |= platform::kDcbErrorChar;
  // LastInQueue 2048 gives XonLim 512 and XoffLim 1536. At the 87380 cap, XoffLim is 87380 - 21845
  // = 65535.
  dcb.XonLim = static_cast<uint16_t>(LastInQueue / 4);
  dcb.XoffLim = static_cast<uint16_t>(LastInQueue - LastInQueue / 4);
  dcb.ByteSize = static_cast<uint8_t>(BitPerByte);
  dcb.Parity = static_cast<uint8_t>(Paritybit);
  dcb.StopBits = static_cast<uint8_t>(StopBit);
  dcb.XonChar = kXonChar;
  dcb.XoffChar = kXoffChar;
  dcb.ErrorChar = kErrorChar;
  dcb.EofChar = kEofChar;
  dcb.EvtChar = kEvtChar;
  Error = !comm_.SetCommState(ComHandle, dcb);
  // Error without ComOpen means the handle is still held, and Open refuses until Close is called.
  if (!Error) ComOpen = true;
}

void TSerial::Transmitt(const void* Data, uint32_t Size) {
  ovT.hEvent = 0;
  uint32_t written = 0;
  // Error reflects only WriteFile's result; the written count is not checked.
  Error = !comm_.WriteFile(ComHandle, Data, Size, &written, &ovT);
}

uint32_t TSerial::Receive(void* Data, uint32_t Size) {
  if (!ComOpen) return 0;
  ovR.hEvent = 0;
  uint32_t read = 0;
  // ReadFile's result is ignored and Error is left alone. read starts at 0, so a call that reports
  // nothing returns 0.
  comm_.ReadFile(ComHandle, Data, Size, &read, &ovR);
  return read;
}

uint32_t TSerial::GetTransmittBuffer() { return QueueStatus().cbOutQue; }

uint32_t TSerial::GetReceiveBuffer() {
  if (!ComOpen) return 0;
  return QueueStatus().cbInQue;
}

platform::COMSTAT TSerial::QueueStatus() {
  uint32_t errors = 0;
  platform::COMSTAT stat{};
  comm_.ClearCommError(ComHandle, &errors, &stat);
  return stat;
}

void TSerial::Close() {
  // Nothing happens when no handle is held, so calling Close twice is harmless.
  if (!ComOpen && !portHeld_) return;
  comm_.CloseHandle(ComHandle);
  ComOpen = false;
  portHeld_ = false;
}

void TSerial::SendByte(uint8_t b) { Transmitt(&b, 1); }

void TSerial::SendString(const std::u16string& S) {
  std::array<uint8_t, kSendStringBufferSize> buffer{};
  // Strings longer than the 1264-byte buffer raise before anything is sent.
  if (S.size() > buffer.size()) throw platform::ERangeError();
  for (size_t i = 0; i < S.size(); ++i) {
    // Each character must fit a byte: u'é' (0xE9) passes, but u'€' raises. The string is sent as
    // one byte per character.
    if (S[i] > kMaxByteField) throw platform::ERangeError();
    buffer[i] = static_cast<uint8_t>(S[i]);
  }
  Transmitt(buffer.data(), static_cast<uint32_t>(S.size()));
}

void TSerial::SetRts(bool RTSOn) { SwitchLine(RtsEnableMask, RTSOn); }

void TSerial::SetDTR(bool DTROn) { SwitchLine(DtrEnableMask, DTROn); }

void TSerial::SwitchLine(uint32_t mask, bool on) {
  if (!ComOpen) return;
  if (on) {
    dcb.Flags |= mask;
  } else {
    // The changed flags live only in dcb, so a later Init rebuilds Flags and drops them.
    dcb.Flags &= ~mask;
  }
  Error = !comm_.SetCommState(ComHandle, dcb);
}

bool TSerial::GetCTS() const { return false; }

bool TSerial::DataAvail() { return GetReceiveBuffer() > 0; }

uint8_t TSerial::GetByte() {
  uint8_t b = 0;
  Receive(&b, 1);
  // Returns 0 when no byte came, the same as when the byte 0 is received.
  return b;
}

void TSerial::PurgeInQueue() {
  if (ComOpen) comm_.PurgeComm(ComHandle, platform::kPurgeRxClear);
}

int TSerial::ReadNotifyDescriptor() const {
  return ComOpen ? comm_.ReadNotifyDescriptor(ComHandle) : -1;
}

bool TSerial::HungUp() const { return ComOpen && comm_.HungUp(ComHandle); }
