/*
 * Builds registry-style key entries for USB devices by walking the sysfs USB device folders. For
 * each device folder, ReadDevice reads the vendor, product and serial attributes and the interface
 * folders, each with its interface number and the COM number of its first tty. AddKeysOf then adds
 * a Device Parameters key for the device and, when the device counts as composite, one per
 * interface. Devices lacking a vendor, product or serial, or whose serial holds a backslash, add
 * nothing. Keys are normalized paths, and an existing entry is never replaced.
 */
#include "platform/registry/SysfsUsbKeys.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Utf8.h"
#include "platform/comm/ComPortNames.h"

namespace platform::registry {
namespace {

namespace fs = std::filesystem;

constexpr std::u16string_view kUsbEnumKey = u"SYSTEM\\CurrentControlSet\\Enum\\USB";
constexpr std::u16string_view kDeviceParameters = u"Device Parameters";
constexpr std::u16string_view kPortName = u"PortName";
constexpr std::string_view kTtyClassFolder = "tty";  // where a CDC ACM interface keeps its tty

struct UsbInterface {
  int number = 0;
  std::optional<int> comPort;
};

struct UsbDevice {
  std::u16string vendor;
  std::u16string product;
  std::u16string serial;
  std::vector<UsbInterface> interfaces;
  std::optional<int> interfaceCount;
};

// A sysfs attribute without surrounding white space; empty when it cannot be read.
std::string ReadAttribute(const fs::path& file) {
  std::ifstream stream(file);
  if (!stream) return {};
  std::ostringstream content;
  content << stream.rdbuf();
  const std::string text = content.str();
  constexpr std::string_view kSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string::npos) return {};
  // The length spans the first to the last non-space character inclusive, so " 1a\n" gives "1a".
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::optional<int> ParseNumber(std::string_view text, int base) {
  int number = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  // The whole text must be a number: "1a" in base 16 gives 26, while "", "1 " or "x1" give
  // nothing.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return number;
}

// Entries of a folder by name, symbolic links followed; none when it cannot be read.
std::vector<fs::path> SortedEntries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(it->path());
  }
  // Sorted so that devices, interfaces and ttys are visited in name order, which decides which
  // device wins a shared key and which tty counts as first.
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The COM number of the first tty in an interface folder: ttyUSB<n> right there, or
// tty/ttyACM<n>.
std::optional<int> ComPortOfInterface(const fs::path& interfaceFolder) {
  for (const fs::path& entry : SortedEntries(interfaceFolder)) {
    const std::string name = entry.filename().string();
    if (auto port = ComPortOfTty(name)) return port;
    if (name == kTtyClassFolder) {
      for (const fs::path& tty : SortedEntries(entry)) {
        if (auto port = ComPortOfTty(tty.filename().string())) return port;
      }
    }
  }
  return std::nullopt;
}

// Interface folders are named "<device>:<configuration>.<interface>".
std::vector<UsbInterface> InterfacesOf(const fs::path& deviceFolder) {
  std::vector<UsbInterface> interfaces;
  const std::string prefix = deviceFolder.filename().string() + ":";
  for (const fs::path& entry : SortedEntries(deviceFolder)) {
    // Device 1-2 takes the folders 1-2:1.0 and 1-2:1.1 as interfaces, but not attribute files or a
    // child device folder such as 1-2.3.
    if (!entry.filename().string().starts_with(prefix)) continue;
    // bInterfaceNumber is read as hex, so "0a" is 10. A folder whose number does not parse is left
    // out.
    auto number = ParseNumber(ReadAttribute(entry / "bInterfaceNumber"), 16);
    if (number) interfaces.push_back({*number, ComPortOfInterface(entry)});
  }
  return interfaces;
}

std::optional<UsbDevice> ReadDevice(const fs::path& deviceFolder) {
  UsbDevice device{FromUtf8(ReadAttribute(deviceFolder / "idVendor")),
                   FromUtf8(ReadAttribute(deviceFolder / "idProduct")),
                   FromUtf8(ReadAttribute(deviceFolder / "serial")),
                   {},
                   ParseNumber(ReadAttribute(deviceFolder / "bNumInterfaces"), 10)};
  // A backslash would split the instance into several key levels.
  if (device.vendor.empty() || device.product.empty() || device.serial.empty() ||
      device.serial.find(u'\\') != std::u16string::npos) {
    return std::nullopt;
  }
  device.interfaces = InterfacesOf(deviceFolder);
  return device;
}

std::u16string TwoHexDigits(int number) {
  constexpr std::u16string_view kDigits = u"0123456789ABCDEF";
  // Two upper-case hex digits of the low byte, so 10 gives "0A".
  return {kDigits[(number >> 4) & 0xF], kDigits[number & 0xF]};
}

KeyValues ParametersFor(std::optional<int> comPort) {
  KeyValues values;
  if (comPort) {
    values[FoldCase(kPortName)] = StringValue(u"COM" + FromUtf8(std::to_string(*comPort)));
  }
  return values;
}

std::u16string ParametersKey(const UsbDevice& device, const std::u16string& hardwareSuffix,
                             const std::u16string& instanceSuffix) {
  std::u16string path(kLocalMachineName);
  path += u'\\';
  path += kUsbEnumKey;
  path += u"\\Vid_" + device.vendor + u"&Pid_" + device.product + hardwareSuffix;
  path += u'\\' + device.serial + instanceSuffix;
  path += u'\\';
  path += kDeviceParameters;
  return NormalizeKeyPath(path);
}

void AddKeysOf(const UsbDevice& device, KeyTable& table) {
  // The device's own bNumInterfaces decides, with the number of interfaces found as the fallback.
  // With bNumInterfaces 2, the device is composite even if only one interface folder was read.
  const int count = device.interfaceCount.value_or(static_cast<int>(device.interfaces.size()));
  const bool composite = count > 1;
  std::optional<int> devicePort;
  // Only a non-composite device carries the port of its first interface in its own key. A
  // composite device's key gets no PortName.
  if (!composite && !device.interfaces.empty()) devicePort = device.interfaces.front().comPort;
  // Of two devices with the same key (adapters that share a serial number) the first counts.
  table.try_emplace(ParametersKey(device, u"", u""), ParametersFor(devicePort));
  if (!composite) return;
  for (const UsbInterface& usbInterface : device.interfaces) {
    const std::u16string nn = TwoHexDigits(usbInterface.number);
    // Interface 2 of Vid_1234&Pid_5678 with serial X gives the key
    // ...\Vid_1234&Pid_5678&Mi_02\X_02\Device Parameters, folded.
    table.try_emplace(ParametersKey(device, u"&Mi_" + nn, u"_" + nn),
                      ParametersFor(usbInterface.comPort));
  }
}

}  // namespace

KeyTable UsbKeysFromSysfs(const fs::path& sysfsRoot) {
  KeyTable table;
  // A missing folder yields no entries, so the table stays empty.
  for (const fs::path& entry : SortedEntries(sysfsRoot / "bus" / "usb" / "devices")) {
    if (auto device = ReadDevice(entry)) AddKeysOf(*device, table);
  }
  return table;
}

}  // namespace platform::registry
