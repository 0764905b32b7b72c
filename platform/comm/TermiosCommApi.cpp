// The comm layer over termios. Every file descriptor, ioctl and termios setting of the program's
// serial line lives in this file; the rest sees handles only.

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/comm/ComPortNames.h"
#include "platform/comm/CommApi.h"
#include "platform/comm/DcbFlags.h"

namespace platform {
namespace {

constexpr std::u16string_view kDevicePrefix = u"\\\\.\\";
constexpr std::u16string_view kComPrefix = u"COM";
constexpr uint16_t kCommConfigVersion = 1;
constexpr uint32_t kProviderSubTypeRs232 = 1;

// The layout of a Windows COMMCONFIG; only its size and the leading fields are filled.
struct CommConfig {
  uint32_t dwSize = kCommConfigSize;
  uint16_t wVersion = kCommConfigVersion;
  uint16_t wReserved = 0;
  DCB dcb{};
  uint32_t dwProviderSubType = kProviderSubTypeRs232;
  uint32_t dwProviderOffset = 0;
  uint32_t dwProviderSize = 0;
  char16_t wcProviderData[2] = {};
};
static_assert(sizeof(CommConfig) == kCommConfigSize);

// The number of "COM<n>", written as the decimal text of n and nothing else.
std::optional<int> ComPortNumberOfName(std::u16string_view name) {
  if (!name.starts_with(kComPrefix)) return std::nullopt;
  std::string digits;
  for (char16_t c : name.substr(kComPrefix.size())) {
    if (c > 0x7F) return std::nullopt;
    digits += static_cast<char>(c);
  }
  int number = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (std::to_string(number) != digits) return std::nullopt;  // no "+", no leading zeros
  return number;
}

std::optional<speed_t> SpeedOfBaudRate(uint32_t baudRate) {
  static const std::map<uint32_t, speed_t> kSpeeds = {
      {50, B50},           {75, B75},           {110, B110},         {134, B134},
      {150, B150},         {200, B200},         {300, B300},         {600, B600},
      {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
      {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
      {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
      {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
      {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
      {3500000, B3500000}, {4000000, B4000000}};
  auto it = kSpeeds.find(baudRate);
  if (it == kSpeeds.end()) return std::nullopt;
  return it->second;
}

std::optional<tcflag_t> CharacterSizeOf(uint8_t byteSize) {
  switch (byteSize) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    case 8:
      return CS8;
    default:
      return std::nullopt;
  }
}

// Parity codes 0 none, 1 odd, 2 even, 3 mark, 4 space.
std::optional<tcflag_t> ParityFlagsOf(uint8_t parity) {
  switch (parity) {
    case 0:
      return 0;
    case 1:
      return PARENB | PARODD;
    case 2:
      return PARENB;
    case 3:
      return PARENB | CMSPAR | PARODD;
    case 4:
      return PARENB | CMSPAR;
    default:
      return std::nullopt;
  }
}

// Stop-bit codes 0 one, 1 one and a half, 2 two. The UART sends one and a half stop bits when
// asked for two with five data bits, so 1.5 exists only with five data bits and 2 only with more.
std::optional<tcflag_t> StopBitFlagsOf(uint8_t stopBits, uint8_t byteSize) {
  constexpr uint8_t kFiveDataBits = 5;
  switch (stopBits) {
    case 0:
      return 0;
    case 1:
      return byteSize == kFiveDataBits ? std::optional<tcflag_t>(CSTOPB) : std::nullopt;
    case 2:
      return byteSize != kFiveDataBits ? std::optional<tcflag_t>(CSTOPB) : std::nullopt;
    default:
      return std::nullopt;
  }
}

// Raw mode (no line editing, no character translation) with the DCB's line settings; a read
// returns at once with what is waiting.
std::optional<termios> TermiosOf(const DCB& dcb) {
  auto speed = SpeedOfBaudRate(dcb.BaudRate);
  auto size = CharacterSizeOf(dcb.ByteSize);
  auto parity = ParityFlagsOf(dcb.Parity);
  auto stopBits = StopBitFlagsOf(dcb.StopBits, dcb.ByteSize);
  if (!speed || !size || !parity || !stopBits) return std::nullopt;

  termios tio{};
  // HUPCL drops DTR and RTS when the port is closed, as the port's owner expects of a release.
  tio.c_cflag = CLOCAL | CREAD | HUPCL | *size | *parity | *stopBits;
  if (dcb.Flags & kDcbOutxCtsFlow) tio.c_cflag |= CRTSCTS;
  // Parity errors read as 0 bytes: termios has no replacement character, so fErrorChar and
  // ErrorChar have no counterpart; nor have DSR flow control and DSR sensitivity.
  if (dcb.Flags & kDcbParity) tio.c_iflag |= INPCK;
  if (dcb.Flags & kDcbOutX) tio.c_iflag |= IXON;
  if (dcb.Flags & kDcbInX) tio.c_iflag |= IXOFF;
  tio.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
  tio.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, *speed) != 0 || cfsetospeed(&tio, *speed) != 0) return std::nullopt;
  return tio;
}

// Whether a line-control field leaves the line raised. Linux drives neither a DTR handshake nor
// an RTS toggle; the nearest is a raised line (with CRTSCTS the kernel lowers RTS itself when its
// input queue fills), so 2 and 3 raise the line like 1.
bool LineRaised(LineControl control) { return control != LineControl::kDisable; }

// A pseudo-terminal has no modem lines and refuses their ioctls; that is no failure here.
bool ModemIoctl(int fd, unsigned long request, int lines) {
  if (lines == 0) return true;
  if (ioctl(fd, request, &lines) == 0) return true;
  return errno == ENOTTY || errno == EINVAL;
}

bool ApplyModemLines(int fd, uint32_t flags) {
  int raise = 0;
  int lower = 0;
  (LineRaised(LineControlOf(flags, kDcbDtrControlShift)) ? raise : lower) |= TIOCM_DTR;
  (LineRaised(LineControlOf(flags, kDcbRtsControlShift)) ? raise : lower) |= TIOCM_RTS;
  return ModemIoctl(fd, TIOCMBIS, raise) && ModemIoctl(fd, TIOCMBIC, lower);
}

bool WriteAll(int fd, const uint8_t* data, uint32_t size, uint32_t* written) {
  uint32_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<uint32_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      // The descriptor is non-blocking; wait until the driver takes more, as a blocking write
      // would.
      pollfd pfd{fd, POLLOUT, 0};
      if (poll(&pfd, 1, -1) < 0 && errno != EINTR) break;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (written != nullptr) *written = done;
  return done == size;
}

class TermiosCommApi final : public CommApi {
 public:
  CommHandle CreateFile(const std::u16string& name) override {
    if (!std::u16string_view(name).starts_with(kDevicePrefix)) return kInvalidHandleValue;
    auto device = DeviceOfName(std::u16string_view(name).substr(kDevicePrefix.size()));
    if (!device) return kInvalidHandleValue;
    // Non-blocking, so that neither the open (carrier) nor a read ever waits.
    int fd = open(device->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return kInvalidHandleValue;
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return kInvalidHandleValue;
    }
    // The lock keeps out every program that asks for it, root included; TIOCEXCL also keeps
    // out those that do not (unless they run as root).
    ioctl(fd, TIOCEXCL);
    std::lock_guard lock(mutex_);
    do {
      ++lastHandle_;
    } while (lastHandle_ == 0 || lastHandle_ == kInvalidHandleValue || fds_.contains(lastHandle_));
    fds_.emplace(lastHandle_, fd);
    return lastHandle_;
  }

  // The kernel's queues have fixed sizes.
  bool SetupComm(CommHandle handle, uint32_t, uint32_t) override { return FdOf(handle) >= 0; }

  bool SetCommState(CommHandle handle, const DCB& dcb) override {
    int fd = FdOf(handle);
    if (fd < 0) return false;
    auto tio = TermiosOf(dcb);
    if (!tio || tcsetattr(fd, TCSANOW, &*tio) != 0) return false;
    return ApplyModemLines(fd, dcb.Flags);
  }

  bool WriteFile(CommHandle handle, const void* data, uint32_t size, uint32_t* written,
                 OVERLAPPED*) override {
    if (written != nullptr) *written = 0;
    int fd = FdOf(handle);
    if (fd < 0) return false;
    return WriteAll(fd, static_cast<const uint8_t*>(data), size, written);
  }

  bool ReadFile(CommHandle handle, void* data, uint32_t size, uint32_t* read,
                OVERLAPPED*) override {
    if (read != nullptr) *read = 0;
    int fd = FdOf(handle);
    if (fd < 0) return false;
    if (size == 0) return true;
    ssize_t n;
    do {
      n = ::read(fd, data, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno == EAGAIN;  // nothing waiting
    if (read != nullptr) *read = static_cast<uint32_t>(n);
    return true;
  }

  bool ClearCommError(CommHandle handle, uint32_t* errors, COMSTAT* stat) override {
    if (errors != nullptr) *errors = 0;
    if (stat != nullptr) *stat = COMSTAT{};
    int fd = FdOf(handle);
    if (fd < 0) return false;
    int inQueue = 0;
    int outQueue = 0;
    if (ioctl(fd, FIONREAD, &inQueue) != 0 || ioctl(fd, TIOCOUTQ, &outQueue) != 0) return false;
    if (stat != nullptr) {
      stat->cbInQue = static_cast<uint32_t>(inQueue);
      stat->cbOutQue = static_cast<uint32_t>(outQueue);
    }
    return true;
  }

  bool PurgeComm(CommHandle handle, uint32_t flags) override {
    const int fd = FdOf(handle);
    if (fd < 0 || flags != kPurgeRxClear) return false;
    return tcflush(fd, TCIFLUSH) == 0;
  }

  bool CloseHandle(CommHandle handle) override {
    int fd;
    {
      std::lock_guard lock(mutex_);
      auto it = fds_.find(handle);
      if (it == fds_.end()) return false;
      fd = it->second;
      fds_.erase(it);
    }
    // A pseudo-terminal keeps its exclusive flag while the master side stays open.
    ioctl(fd, TIOCNXCL);
    return close(fd) == 0;
  }

  bool GetDefaultCommConfig(const std::u16string& name, void* config, uint32_t* size) override {
    if (size == nullptr) return false;
    auto device = DeviceOfName(name);
    std::error_code ec;
    if (!device || !std::filesystem::is_character_file(*device, ec)) return false;
    if (config == nullptr || *size < kCommConfigSize) {
      *size = kCommConfigSize;
      return false;
    }
    CommConfig defaults;
    defaults.dcb.DCBlength = sizeof(DCB);
    defaults.dcb.BaudRate = 9600;
    defaults.dcb.Flags = kDcbBinary;
    defaults.dcb.ByteSize = 8;
    std::memcpy(config, &defaults, sizeof defaults);
    *size = kCommConfigSize;
    return true;
  }

  int ReadNotifyDescriptor(CommHandle handle) const override { return FdOf(handle); }

  // A terminal whose device went away is hung up by the kernel: poll reports it, and its
  // ioctls fail from then on.
  bool HungUp(CommHandle handle) const override {
    const int fd = FdOf(handle);
    if (fd < 0) return true;
    pollfd pfd{fd, 0, 0};  // hang-ups and errors are reported without being asked for
    if (poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    int inQueue = 0;
    return ioctl(fd, FIONREAD, &inQueue) != 0;
  }

 private:
  static std::optional<std::filesystem::path> DeviceOfName(std::u16string_view name) {
    auto number = ComPortNumberOfName(name);
    if (!number) return std::nullopt;
    return DeviceOfComPort(*number);
  }

  int FdOf(CommHandle handle) const {
    std::lock_guard lock(mutex_);
    auto it = fds_.find(handle);
    return it == fds_.end() ? -1 : it->second;
  }

  mutable std::mutex mutex_;
  std::map<CommHandle, int> fds_;
  CommHandle lastHandle_ = 0;
};

}  // namespace

CommApi& SystemCommApi() {
  static TermiosCommApi api;
  return api;
}

}  // namespace platform
