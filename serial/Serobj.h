#pragma once
// One numbered COM port: line settings as public fields, opened in two steps (Open, Init),
// synchronous byte I/O, waiting-byte counts. Reports failures through Error and results only.

#include <cstdint>
#include <string>

#include "platform/comm/CommApi.h"

enum class THandshake : uint8_t { none, XOnXOff, CTSRTS, DSRDTR };

inline constexpr uint32_t DtrEnableMask = 0x10;
inline constexpr uint32_t RtsEnableMask = 0x1000;

class TSerial {
 public:
  // Create. The comm layer is the system's unless a test passes its own.
  explicit TSerial(platform::CommApi& comm = platform::SystemCommApi());

  bool ComOpen = false;
  bool Error = false;
  uint32_t ComHandle = 0;
  int32_t ComPort = 1;
  int32_t Baud = 9600;
  uint16_t BitPerByte = 8;
  uint16_t Paritybit = 0;
  uint16_t StopBit = 0;
  THandshake HandShake = THandshake::none;
  uint16_t BiosPort = 0;
  int32_t InQueue = 2048;
  int32_t OutQueue = 2048;
  bool BinaryMode = true;
  uint32_t LastInQueue = 0;
  platform::DCB dcb{};
  platform::OVERLAPPED ovT{};
  platform::OVERLAPPED ovR{};

  [[nodiscard]] bool Exists();
  [[nodiscard]] bool Avail();
  void Open();
  void Init();
  void Transmitt(const void* Data, uint32_t Size);
  uint32_t Receive(void* Data, uint32_t Size);
  [[nodiscard]] uint32_t GetTransmittBuffer();
  [[nodiscard]] uint32_t GetReceiveBuffer();
  void Close();
  void SendByte(uint8_t b);
  void SendString(const std::u16string& S);
  void SetRts(bool RTSOn);
  void SetDTR(bool DTROn);
  [[nodiscard]] bool GetCTS() const;
  [[nodiscard]] bool DataAvail();
  [[nodiscard]] uint8_t GetByte();
  // Drops every byte waiting in the receive queue; only while the port is open. Leaves Error as
  // it is.
  void PurgeInQueue();

  // The descriptor that becomes readable when bytes arrive while the port is open, else -1;
  // lets a caller wait for input without polling.
  [[nodiscard]] int ReadNotifyDescriptor() const;
  // True while the port is open but no byte can come any more: its device has hung up or gone
  // away. Only Close helps then.
  [[nodiscard]] bool HungUp() const;

 private:
  [[nodiscard]] std::u16string PortName() const;
  [[nodiscard]] platform::COMSTAT QueueStatus();
  void SwitchLine(uint32_t mask, bool on);

  platform::CommApi& comm_;
  // A handle from Open is held (ComOpen may still be false after a failed Init).
  bool portHeld_ = false;
};
