/*
 * Runs FindUsbComPort against a registry file written under a temporary prefix. Each case puts
 * port-name lines under the interface key and the device key, runs the look-up over an empty sysfs
 * root, and checks both the port number and how many keys were read. A COM100 or COM0 value falls
 * through to the second key, and a non-string value ends the look-up with 0. A last test leaves
 * the registry empty and finds the adapter in a fake sysfs tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/FindUsbComPort.h"
#include "tests/support/FakeSysfs.h"
#include "tests/support/InstrumentPort.h"
#include "tests/support/ScopedPrefix.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::kDeviceKey;
using testsupport::kInterfaceKey;

struct LookUpCase {
  const char* name;
  std::string interfaceValue;  // the line under the first key; "" for no key
  std::string deviceValue;     // the line under the second key; "" for no key
  // Zero when neither key gives a port name that the look-up accepts.
  int32_t expectedPort;
  // One when the first key decides; two once the look-up goes on to the second key.
  int expectedKeysRead;
};

void PrintTo(const LookUpCase& c, std::ostream* out) { *out << c.name; }

class FindUsbComPortTest : public ::testing::TestWithParam<LookUpCase> {
 protected:
  // Counts the registry accessors made: the look-up makes one per key it reads.
  int32_t LookUp(const std::filesystem::path& sysfsRoot) {
    // Each call of the factory builds a fresh registry accessor over the given root and counts it,
    // so keysRead_ tells how many keys the look-up went through.
    return FindUsbComPort(u"10C4", u"830F", u"0001", [this, sysfsRoot] {
      ++keysRead_;
      return platform::CreateSystemRegistry(sysfsRoot);
    });
  }

  TempFolder prefix_;
  // Declared after prefix_, so prefix_ is built first and its path is ready when this member is
  // initialized from it.
  ScopedPrefix scopedPrefix_{prefix_.Path()};
  TempFolder emptySysfs_;
  int keysRead_ = 0;
};

TEST_P(FindUsbComPortTest, ReadsTheKeysInOrder) {
  const LookUpCase& c = GetParam();
  std::string file;
  // An empty value leaves its key out of the file: in NeitherKey nothing is written, both keys are
  // tried and the result is 0.
  if (!c.interfaceValue.empty()) file += kInterfaceKey + c.interfaceValue + "\n";
  if (!c.deviceValue.empty()) file += kDeviceKey + c.deviceValue + "\n";
  prefix_.WriteFile("registry.reg", file);

  EXPECT_EQ(LookUp(emptySysfs_.Path()), c.expectedPort);
  EXPECT_EQ(keysRead_, c.expectedKeysRead);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindUsbComPortTest,
    ::testing::Values(
        LookUpCase{"FirstKeyWins", "\"PortName\"=\"COM7\"", "\"PortName\"=\"COM9\"", 7, 1},
        LookUpCase{"TwoDigits", "\"PortName\"=\"COM12\"", "", 12, 1},
        LookUpCase{"Port99", "\"PortName\"=\"COM99\"", "", 99, 1},
        LookUpCase{"Com100FallsToSecondKey", "\"PortName\"=\"COM100\"", "\"PortName\"=\"COM9\"", 9,
                   2},
        LookUpCase{"Com0FallsToSecondKey", "\"PortName\"=\"COM0\"", "\"PortName\"=\"COM3\"", 3, 2},
        LookUpCase{"OnlySecondKey", "", "\"PortName\"=\"COM5\"", 5, 2},
        LookUpCase{"NeitherKey", "", "", 0, 2},
        LookUpCase{"NoDigits", "\"PortName\"=\"COMX\"", "", 0, 2},
        LookUpCase{"ShorterThanFourCharacters", "\"PortName\"=\"COM\"", "", 0, 2},
        LookUpCase{"OnlyFourCharactersRead", "\"PortName\"=\"COM00012\"", "", 1, 1},
        LookUpCase{"MissingValueReadsEmpty", "\"Other\"=\"COM4\"", "\"PortName\"=\"COM6\"", 6, 2},
        LookUpCase{"NonStringValueEndsTheLookUp", "\"PortName\"=dword:00000007",
                   "\"PortName\"=\"COM9\"", 0, 1},
        LookUpCase{"EmptyNonStringValueReadsEmpty", "\"PortName\"=hex(4):", "\"PortName\"=\"COM9\"",
                   9, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindUsbComPortSysfsTest, FindsTheAdapterInSysfs) {
  TempFolder prefix;
  ScopedPrefix scopedPrefix(prefix.Path());
  FakeSysfs sysfs;
  sysfs.AddDevice({"1-1", "10c4", "830f", "0001", {{0, "ttyUSB2"}}});

  EXPECT_EQ(FindUsbComPort(u"10C4", u"830F", u"0001",
                           [&] { return platform::CreateSystemRegistry(sysfs.Root()); }),
            35);
}

}  // namespace
