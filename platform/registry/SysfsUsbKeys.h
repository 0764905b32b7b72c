#pragma once
// The registry keys of the USB serial adapters that sysfs shows, as Windows keeps them under
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USB:
//   Vid_<vendor>&Pid_<product>\<serial>\Device Parameters                 the device
//   Vid_<vendor>&Pid_<product>&Mi_<NN>\<serial>_<NN>\Device Parameters     interface NN of a
//                                                                          composite device
// with "PortName" = "COM<n>" where the device (when it has one interface) or the interface has
// a tty. Devices without a serial number cannot be named by such a key and are left out.

#include <filesystem>

#include "platform/registry/RegistryKeys.h"

namespace platform::registry {

// The keys of the devices under <sysfsRoot>/bus/usb/devices; none when that folder is missing.
[[nodiscard]] KeyTable UsbKeysFromSysfs(const std::filesystem::path& sysfsRoot);

}  // namespace platform::registry
