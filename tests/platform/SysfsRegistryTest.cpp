// The USB adapters in a fake sysfs tree, as the registry answers for them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "tests/platform/RegistryTestKeys.h"
#include "tests/support/FakeSysfs.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using platform::RegistryRoot;

// The key of interface 1 of a composite adapter; the interface number appears twice, after Mi_ and
// after the serial.
constexpr std::u16string_view kSecondInterfaceKey =
    u"\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F&Mi_01\\0001_01\\Device "
    u"Parameters\\";

// The fields are name, vendor, product, serial and the list of interface number and tty pairs;
// kDualAdapter has the same ids with two interfaces.
const FakeUsbDevice kAdapter{"1-1", "10c4", "830f", "0001", {{0, "ttyUSB0"}}};
const FakeUsbDevice kDualAdapter{"1-2", "10c4", "830f", "0001", {{0, "ttyUSB0"}, {1, "ttyUSB1"}}};

// Returns a copy with one string member replaced through a member pointer, so a case states only
// what differs from kAdapter.
FakeUsbDevice With(FakeUsbDevice device, std::string FakeUsbDevice::*field, std::string value) {
  device.*field = std::move(value);
  return device;
}

// Changes only the tty of the first interface.
FakeUsbDevice WithTty(FakeUsbDevice device, std::string tty) {
  device.interfaces.front().tty = std::move(tty);
  return device;
}

struct SysfsCase {
  const char* name;
  std::vector<FakeUsbDevice> devices;
  std::u16string_view key;
  std::optional<std::u16string> portName;  // nothing: the key does not open
};

// The expected names follow ttyUSBn as COM(33+n) and ttyACMn as COM(65+n): ttyUSB3 gives COM36 and
// ttyACM3 gives COM68, while ttyUSB40 gives an empty name. A key that opens without a port reads
// as empty, and a key that matches no adapter does not open at all.
const SysfsCase kCases[] = {
    {"single adapter, device key", {kAdapter}, kSecondKey, u"COM33"},
    {"single adapter, interface key", {kAdapter}, kFirstKey, std::nullopt},
    {"composite adapter, interface 0", {kDualAdapter}, kFirstKey, u"COM33"},
    {"composite adapter, interface 1", {kDualAdapter}, kSecondInterfaceKey, u"COM34"},
    {"composite adapter, device key has no port", {kDualAdapter}, kSecondKey, u""},
    {"ACM tty", {WithTty(kAdapter, "ttyACM3")}, kSecondKey, u"COM68"},
    {"no tty", {WithTty(kAdapter, "")}, kSecondKey, u""},
    {"tty beyond the COM ranges", {WithTty(kAdapter, "ttyUSB40")}, kSecondKey, u""},
    {"upper-case ids",
     {With(With(kAdapter, &FakeUsbDevice::vendor, "10C4"), &FakeUsbDevice::product, "830F")},
     kSecondKey,
     u"COM33"},
    {"other vendor", {With(kAdapter, &FakeUsbDevice::vendor, "10c5")}, kSecondKey, std::nullopt},
    {"other product", {With(kAdapter, &FakeUsbDevice::product, "8310")}, kSecondKey, std::nullopt},
    {"other serial", {With(kAdapter, &FakeUsbDevice::serial, "0002")}, kSecondKey, std::nullopt},
    {"no serial", {With(kAdapter, &FakeUsbDevice::serial, "")}, kSecondKey, std::nullopt},
    {"serial with a backslash",
     {With(kAdapter, &FakeUsbDevice::serial, "0001\\x")},
     u"\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F\\0001\\x\\Device Parameters",
     std::nullopt},
    {"first of two adapters with one serial",
     {WithTty(kAdapter, "ttyUSB3"), With(kAdapter, &FakeUsbDevice::name, "2-1")},
     kSecondKey,
     u"COM36"},
    {"no devices", {}, kSecondKey, std::nullopt},
};

TEST(SysfsRegistryTest, AdapterKeys) {
  // The prefix variable is removed so that no registry file joins in and only the fake sysfs tree
  // answers.
  ScopedEnvironment withoutPrefix;
  withoutPrefix.Set("ZAREL_PREFIX", std::nullopt);
  for (const auto& c : kCases) {
    // Each case gets a fresh tree and registry, so the devices of one case never show under
    // another.
    FakeSysfs sysfs;
    for (const auto& device : c.devices) sysfs.AddDevice(device);
    auto registry = platform::CreateSystemRegistry(sysfs.Root());
    registry->SetRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
    const bool opened = registry->OpenKeyReadOnly(c.key);
    ASSERT_EQ(opened, c.portName.has_value()) << c.name;
    if (opened) {
      EXPECT_EQ(registry->ReadString(u"PortName"), *c.portName) << c.name;
    }
  }
}

TEST(SysfsRegistryTest, InterfaceNumbersAreTwoHexDigits) {
  ScopedEnvironment withoutPrefix;
  withoutPrefix.Set("ZAREL_PREFIX", std::nullopt);
  FakeSysfs sysfs;
  // Interface 10 is written as 0A, in upper-case hex, in both places of the key, and its ttyUSB2
  // gives COM35.
  sysfs.AddDevice({"1-1", "10c4", "830f", "0001", {{0, ""}, {10, "ttyUSB2"}}});
  auto registry = platform::CreateSystemRegistry(sysfs.Root());
  registry->SetRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry->OpenKeyReadOnly(
      u"\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F&Mi_0A\\0001_0A\\Device "
      u"Parameters"));
  EXPECT_EQ(registry->ReadString(u"PortName"), u"COM35");
}

TEST(SysfsRegistryTest, MissingSysfsOpensNothing) {
  ScopedEnvironment withoutPrefix;
  withoutPrefix.Set("ZAREL_PREFIX", std::nullopt);
  // With a sysfs root that does not exist, not even the top key \SYSTEM opens.
  auto registry = platform::CreateSystemRegistry("/nonexistent/zarel/sys");
  registry->SetRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(registry->OpenKeyReadOnly(kSecondKey));
  EXPECT_FALSE(registry->OpenKeyReadOnly(u"\\SYSTEM"));
}

}  // namespace
