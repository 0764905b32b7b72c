#pragma once
// Finds the COM port of the instrument's USB-to-serial bridge in the registry.

#include <cstdint>
#include <string>

#include "platform/registry/Registry.h"

// The COM port number (1 to 99) that the registry gives the USB device, or 0 when none is found.
// Reads "PortName" under the interface key first, then under the device key; any error of the
// look-up counts as no port.
[[nodiscard]] int32_t FindUsbComPort(const std::u16string& vendor, const std::u16string& product,
                                     const std::u16string& instance,
                                     const platform::RegistryFactory& openRegistry);
