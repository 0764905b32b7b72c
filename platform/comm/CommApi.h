#pragma once
// The serial-communication layer: the roles of the Windows comm calls, over termios.
// Ports are named "\\.\COM<n>" (for GetDefaultCommConfig "COM<n>"); see DeviceOfComPort for
// the device each number stands for.

#include <cstdint>
#include <string>

namespace platform {

using CommHandle = uint32_t;
inline constexpr CommHandle kInvalidHandleValue = 0xFFFFFFFF;

// Device-control block: 28 bytes, with the flag word's bits as the Windows one.
struct DCB {
  uint32_t DCBlength = 0;
  uint32_t BaudRate = 0;
  uint32_t Flags = 0;
  uint16_t wReserved = 0;
  uint16_t XonLim = 0;
  uint16_t XoffLim = 0;
  uint8_t ByteSize = 0;
  uint8_t Parity = 0;
  uint8_t StopBits = 0;
  char XonChar = 0;
  char XoffChar = 0;
  char ErrorChar = 0;
  char EofChar = 0;
  char EvtChar = 0;
  uint16_t wReserved1 = 0;
};
static_assert(sizeof(DCB) == 28);

// The size of the default configuration (a Windows COMMCONFIG) that GetDefaultCommConfig fills.
inline constexpr uint32_t kCommConfigSize = 52;

struct OVERLAPPED {
  uint64_t Internal = 0;
  uint64_t InternalHigh = 0;
  uint64_t Offset = 0;
  uint64_t hEvent = 0;
};

// PurgeComm's flag that drops every byte waiting in the receive queue.
inline constexpr uint32_t kPurgeRxClear = 0x0008;

struct COMSTAT {
  uint32_t Flags = 0;
  uint32_t cbInQue = 0;
  uint32_t cbOutQue = 0;
};

class CommApi {
 public:
  virtual ~CommApi() = default;
  // Opens an existing port for reading and writing, exclusively; kInvalidHandleValue when the
  // port is missing, unknown or held by anyone else.
  virtual CommHandle CreateFile(const std::u16string& name) = 0;
  virtual bool SetupComm(CommHandle handle, uint32_t inQueue, uint32_t outQueue) = 0;
  virtual bool SetCommState(CommHandle handle, const DCB& dcb) = 0;
  virtual bool WriteFile(CommHandle handle, const void* data, uint32_t size, uint32_t* written,
                         OVERLAPPED* overlapped) = 0;
  virtual bool ReadFile(CommHandle handle, void* data, uint32_t size, uint32_t* read,
                        OVERLAPPED* overlapped) = 0;
  virtual bool ClearCommError(CommHandle handle, uint32_t* errors, COMSTAT* stat) = 0;
  // Drops what waits in the queues that flags name; kPurgeRxClear is the only flag taken.
  virtual bool PurgeComm(CommHandle handle, uint32_t flags) = 0;
  virtual bool CloseHandle(CommHandle handle) = 0;
  virtual bool GetDefaultCommConfig(const std::u16string& name, void* config, uint32_t* size) = 0;
  // A file descriptor that becomes readable when bytes arrive on the port, or -1.
  [[nodiscard]] virtual int ReadNotifyDescriptor(CommHandle handle) const = 0;
  // True when no byte can come any more: the port's device has hung up or gone away (an
  // unplugged USB adapter, say), its state can no longer be asked, or the handle is unknown.
  [[nodiscard]] virtual bool HungUp(CommHandle handle) const = 0;
};

// The process's termios-backed layer.
[[nodiscard]] CommApi& SystemCommApi();

}  // namespace platform
