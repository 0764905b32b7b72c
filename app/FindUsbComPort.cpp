/*
 * Builds the device's registry path from the vendor, product and instance IDs and reads PortName
 * under the interface key first; only when that gives no usable number does it read the device
 * key. Each read opens its own registry object from the factory. The digits after "COM" become the
 * port number, limited to 1 to 99.
 */
#include "app/FindUsbComPort.h"

#include <exception>

#include "common/Funcs.h"

namespace {

constexpr int32_t kHighestPort = 99;

std::u16string ReadPortName(const platform::RegistryFactory& openRegistry,
                            const std::u16string& key) {
  auto registry = openRegistry();
  registry->SetRootKey(platform::RegistryRoot::HKEY_LOCAL_MACHINE);
  std::u16string value;
  // A key that cannot be opened leaves the value empty, which gives port 0.
  if (registry->OpenKeyReadOnly(key)) {
    value = registry->ReadString(u"PortName");
    registry->CloseKey();
  }
  return value;
}

// "COM12" gives 12: the number is read from at most four characters behind "COM".
int32_t PortNumberOf(const std::u16string& portName) {
  // A name of three characters or fewer, such as "COM", holds no number.
  if (portName.size() <= 3) return 0;
  int32_t number = StrToIntLenient(portName.substr(3, 4));
  // For example, "COM100" reads 100, which is beyond 99, so the result is 0.
  return number >= 1 && number <= kHighestPort ? number : 0;
}

}  // namespace

int32_t FindUsbComPort(const std::u16string& vendor, const std::u16string& product,
                       const std::u16string& instance,
                       const platform::RegistryFactory& openRegistry) {
  const std::u16string device =
      u"\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_" + vendor + u"&Pid_" + product;
  int32_t number = 0;
  try {
    number = PortNumberOf(
        ReadPortName(openRegistry, device + u"&Mi_00\\" + instance + u"_00\\Device Parameters\\"));
    if (number == 0) {
      number = PortNumberOf(
          ReadPortName(openRegistry, device + u"\\" + instance + u"\\Device Parameters\\"));
    }
  } catch (const std::exception&) {
    // A failed look-up means no port; the caller reports that.
  }
  return number;
}
