#pragma once
// A sysfs tree in a temporary folder, laid out as Linux lays out USB devices: the device and
// interface folders below devices/, reached through symbolic links in bus/usb/devices/.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

struct FakeUsbInterface {
  int number = 0;
  std::string tty;  // "ttyUSB<n>" sits in the interface folder, "ttyACM<n>" below tty/; "": none
};

struct FakeUsbDevice {
  std::string name;  // the bus path, e.g. "1-1"
  std::string vendor;
  std::string product;
  std::string serial;  // "": the device has no serial number
  std::vector<FakeUsbInterface> interfaces;
};

class FakeSysfs {
 public:
  // Every tree holds a root hub and a dangling link, which the registry must pass over.
  FakeSysfs();

  void AddDevice(const FakeUsbDevice& device);

  [[nodiscard]] const std::filesystem::path& Root() const { return folder_.Path(); }

 private:
  void LinkIntoBus(const std::filesystem::path& target, const std::string& name) const;

  TempFolder folder_;
};
