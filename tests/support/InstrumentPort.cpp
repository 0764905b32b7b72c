/*
 * Makes a COM link to a device and writes the registry entry that names it.
 */
#include "tests/support/InstrumentPort.h"

#include <fstream>

namespace testsupport {

void PutInstrumentPort(const std::filesystem::path& prefix, int comPort,
                       const std::filesystem::path& device) {
  const std::string name = "COM" + std::to_string(comPort);
  std::filesystem::create_directories(prefix / "ports");
  std::filesystem::create_symlink(device, prefix / "ports" / name);
  // The ofstream truncates, so the file then holds only this one entry.
  std::ofstream(prefix / "registry.reg") << kInterfaceKey << "\"PortName\"=\"" << name << "\"\n";
}

}  // namespace testsupport
