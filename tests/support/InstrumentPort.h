#pragma once
// Where the program looks for the instrument's port in a prefix folder: the registry keys of the
// USB bridge and the entry ports/COM<n>.

#include <filesystem>
#include <string>

namespace testsupport {

// The section lines of the bridge's two registry keys, as a registry file writes them.
inline constexpr const char* kInterfaceKey =
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F&Mi_00\\0001_00"
    "\\Device Parameters]\n";
inline constexpr const char* kDeviceKey =
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F\\0001"
    "\\Device Parameters]\n";

// Makes COM<comPort> of the prefix folder a link to `device` and the registry file name it as
// the bridge's port.
void PutInstrumentPort(const std::filesystem::path& prefix, int comPort,
                       const std::filesystem::path& device);

}  // namespace testsupport
