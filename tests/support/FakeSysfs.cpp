/*
 * Writes the fake USB tree into the temporary folder: each device gets a folder of attribute files
 * below the host controller, each interface a subfolder named after its device, and every such
 * folder gets a relative link in bus/usb/devices. The constructor adds the root hub usb1 with one
 * interface and no tty, then a link 1-9 whose target is never made. Adding one name twice throws,
 * since its link already exists.
 */
#include "tests/support/FakeSysfs.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace {

const fs::path kHostController = "devices/pci0000:00/0000:00:14.0";
const fs::path kBusDevices = "bus/usb/devices";

// Device "1-1" with number 2 gives "1-1:1.2".
std::string InterfaceFolderName(const std::string& device, int number) {
  return device + ":1." + std::to_string(number);
}

// Number 10 gives "0a".
std::string TwoHexDigits(int number) {
  char text[3];
  std::snprintf(text, sizeof text, "%02x", number);
  return text;
}

std::string Padded(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%2d", number);  // sysfs writes bNumInterfaces so
  return text;
}

}  // namespace

FakeSysfs::FakeSysfs() {
  AddDevice({"usb1", "1d6b", "0002", "0000:00:14.0", {{0, ""}}});
  fs::create_directories(Root() / kBusDevices);
  fs::create_directory_symlink(Root() / "devices/gone/1-9", Root() / kBusDevices / "1-9");
}

void FakeSysfs::AddDevice(const FakeUsbDevice& device) {
  const fs::path relative = kHostController / device.name;
  folder_.WriteFile(relative / "idVendor", device.vendor + "\n");
  folder_.WriteFile(relative / "idProduct", device.product + "\n");
  if (!device.serial.empty()) folder_.WriteFile(relative / "serial", device.serial + "\n");
  folder_.WriteFile(relative / "bNumInterfaces",
                    Padded(static_cast<int>(device.interfaces.size())) + "\n");
  LinkIntoBus(relative, device.name);
  for (const FakeUsbInterface& usbInterface : device.interfaces) {
    const std::string name = InterfaceFolderName(device.name, usbInterface.number);
    const fs::path interfaceFolder = relative / name;
    folder_.WriteFile(interfaceFolder / "bInterfaceNumber",
                      TwoHexDigits(usbInterface.number) + "\n");
    // An ACM port gets tty/<name>/dev below the interface; any other non-empty name gets its own
    // folder with port_number.
    if (usbInterface.tty.starts_with("ttyACM")) {
      folder_.WriteFile(interfaceFolder / "tty" / usbInterface.tty / "dev", "166:0\n");
    } else if (!usbInterface.tty.empty()) {
      folder_.WriteFile(interfaceFolder / usbInterface.tty / "port_number", "0\n");
    }
    LinkIntoBus(interfaceFolder, name);
  }
}

void FakeSysfs::LinkIntoBus(const fs::path& target, const std::string& name) const {
  fs::create_directories(Root() / kBusDevices);
  // Three levels up lead from bus/usb/devices back to the root, so the link resolves inside the
  // tree wherever the folder lies.
  fs::create_directory_symlink(fs::path("../../..") / target, Root() / kBusDevices / name);
}
