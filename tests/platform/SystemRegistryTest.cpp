// The registry with a registry file in the prefix folder and a fake sysfs tree.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/registry/Registry.h"
#include "tests/platform/RegistryTestKeys.h"
#include "tests/support/FakeSysfs.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedPrefix.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::ERegistryException;
using platform::Registry;
using platform::RegistryRoot;

// The key lines of kFirstKey and kSecondKey as a registry file writes them: prefixed with
// HKEY_LOCAL_MACHINE and without the trailing backslash.
constexpr std::string_view kFirstKeyLine =
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F&Mi_00\\0001_00"
    "\\Device Parameters]\n";
constexpr std::string_view kSecondKeyLine =
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F\\0001"
    "\\Device Parameters]\n";

class SystemRegistryTest : public ::testing::Test {
 protected:
  // Each registry created after this call reads the file anew;
  // FileKeyOverridesTheSameSysfsKeyWholly relies on that when it rewrites the file between reads.
  void WriteRegistryFile(std::string_view text) const { prefix_.WriteFile("registry.reg", text); }

  // A new registry starts under HKEY_CURRENT_USER, where the file's keys do not open, so the
  // helper switches to the local machine first.
  [[nodiscard]] std::unique_ptr<Registry> LocalMachine() const {
    auto registry = platform::CreateSystemRegistry(sysfs_.Root());
    registry->SetRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
    return registry;
  }

  // The value read under the key, or nothing when the key does not open.
  [[nodiscard]] std::optional<std::u16string> ValueAt(std::u16string_view key,
                                                      std::u16string_view name = u"PortName") {
    // Each call creates a new registry, so it sees a rewritten file and no key stays open from an
    // earlier call.
    auto registry = LocalMachine();
    if (!registry->OpenKeyReadOnly(key)) return std::nullopt;
    return registry->ReadString(name);
  }

  TempFolder prefix_;
  // prefix_ is declared before this member, so the folder exists when its path is taken. Members
  // are destroyed in reverse order, so the prefix scope ends before the folder is removed.
  ScopedPrefix scopedPrefix_{prefix_.Path()};
  FakeSysfs sysfs_;
};

TEST_F(SystemRegistryTest, FirstKeyFromTheFileSecondFromSysfs) {
  // The file answers kFirstKey and sysfs answers kSecondKey, where ttyUSB1 gives COM34, so the two
  // sources serve side by side.
  WriteRegistryFile(std::string(kFirstKeyLine) + "\"PortName\"=\"COM7\"\n");
  sysfs_.AddDevice({"1-1", "10c4", "830f", "0001", {{0, "ttyUSB1"}}});
  EXPECT_EQ(ValueAt(kFirstKey), u"COM7");
  EXPECT_EQ(ValueAt(kSecondKey), u"COM34");
}

TEST_F(SystemRegistryTest, FileKeyOverridesTheSameSysfsKeyWholly) {
  sysfs_.AddDevice({"1-1", "10c4", "830f", "0001", {{0, "ttyUSB0"}}});
  WriteRegistryFile(std::string(kSecondKeyLine) + "\"PortName\"=\"COM5\"\n");
  // The file's key replaces the sysfs key of the same path as a whole, not value by value, as the
  // next step shows.
  EXPECT_EQ(ValueAt(kSecondKey), u"COM5");
  // Naming the key without the value hides the adapter's port.
  WriteRegistryFile(std::string(kSecondKeyLine) + "\"Other\"=\"x\"\n");
  EXPECT_EQ(ValueAt(kSecondKey), u"");
}

TEST_F(SystemRegistryTest, WithoutPrefixTheFileIsNotRead) {
  WriteRegistryFile(std::string(kFirstKeyLine) + "\"PortName\"=\"COM7\"\n");
  ScopedEnvironment withoutPrefix;
  withoutPrefix.Set("ZAREL_PREFIX", std::nullopt);
  // Once the prefix variable is removed, the file written before is not read and the key does not
  // open at all.
  EXPECT_EQ(ValueAt(kFirstKey), std::nullopt);
}

struct ReadCase {
  const char* name;
  std::u16string valueName;
  std::optional<std::u16string> expected;  // nothing: ReadString raises
};

// Only string types read as text, and a missing value, an empty dword or an empty binary reads as
// empty; a dword, binary or other type that holds data raises. String data in hex is UTF-16
// little-endian: 41,00,42,00,00,00 reads as AB, and Nul stops at its first null character, giving
// A.
const ReadCase kReadCases[] = {
    {"string", u"PortName", u"COM7"},
    {"value names ignore case", u"portname", u"COM7"},
    {"escapes", u"Quoted", u"a\"b\\c"},
    {"empty string", u"Empty", u""},
    {"default value", u"", u"unnamed"},
    {"expandable string", u"Expand", u"AB"},
    {"string up to its null character", u"Nul", u"A"},
    {"missing value", u"Missing", u""},
    {"dword", u"Number", std::nullopt},
    {"zero dword", u"Zero", std::nullopt},
    {"empty dword", u"NoNumber", u""},
    {"binary", u"Blob", std::nullopt},
    {"empty binary", u"NoBlob", u""},
    {"other type", u"Multi", std::nullopt},
};

TEST_F(SystemRegistryTest, ReadStringByValueType) {
  WriteRegistryFile(std::string(kFirstKeyLine) +
                    "\"PortName\"=\"COM7\"\n"
                    "\"Quoted\"=\"a\\\"b\\\\c\"\n"
                    "\"Empty\"=\"\"\n"
                    "@=\"unnamed\"\n"
                    "\"Expand\"=hex(2):41,00,42,00,00,00\n"
                    "\"Nul\"=hex(1):41,00,00,00,42,00\n"
                    "\"Number\"=dword:00000007\n"
                    "\"Zero\"=dword:00000000\n"
                    "\"NoNumber\"=hex(4):\n"
                    "\"Blob\"=hex:01,02,03\n"
                    "\"NoBlob\"=hex:\n"
                    "\"Multi\"=hex(7):41,00,00,00,00,00\n");
  auto registry = LocalMachine();
  ASSERT_TRUE(registry->OpenKeyReadOnly(kFirstKey));
  for (const auto& c : kReadCases) {
    if (c.expected) {
      EXPECT_EQ(registry->ReadString(c.valueName), *c.expected) << c.name;
    } else {
      EXPECT_THROW((void)registry->ReadString(c.valueName), ERegistryException) << c.name;
    }
  }
}

TEST_F(SystemRegistryTest, WrongTypeMessageNamesTheValue) {
  WriteRegistryFile(std::string(kFirstKeyLine) + "\"PortName\"=dword:00000007\n");
  auto registry = LocalMachine();
  ASSERT_TRUE(registry->OpenKeyReadOnly(kFirstKey));
  try {
    (void)registry->ReadString(u"PortName");
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    // The message is compared byte for byte, including its German words and the quoted value name.
    EXPECT_STREQ(e.what(), "Ungültiger Datentyp für 'PortName'");
  }
}

struct SpellingCase {
  const char* name;
  std::u16string_view key;
  bool opens;
};

// Every spelling is matched against the file's single key. Separators may be doubled or missing at
// the ends, case is ignored, and a key above opens because it is a leading run of whole segments.
// A key below, part of a segment, slashes and a changed segment do not open.
const SpellingCase kSpellings[] = {
    {"as built", kFirstKey, true},
    {"no outer backslashes",
     u"SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F&Mi_00\\0001_00\\Device Parameters",
     true},
    {"doubled backslashes",
     u"\\\\SYSTEM\\\\CurrentControlSet\\Enum\\\\USB\\Vid_10C4&Pid_830F&Mi_00\\0001_00\\\\Device "
     u"Parameters\\\\",
     true},
    {"other case",
     u"\\system\\currentcontrolset\\ENUM\\usb\\VID_10c4&PID_830f&MI_00\\0001_00\\DEVICE "
     u"parameters",
     true},
    {"a key above", u"\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F&Mi_00", true},
    {"a key below",
     u"\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F&Mi_00\\0001_00\\"
     u"Device Parameters\\Sub",
     false},
    {"a leading part of a segment", u"\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4", false},
    {"slashes are not separators",
     u"/SYSTEM/CurrentControlSet/Enum/USB/Vid_10C4&Pid_830F&Mi_00/0001_00/Device Parameters",
     false},
    {"blank inside a segment",
     u"\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F&Mi_00\\0001_00\\DeviceParameters",
     false},
};

TEST_F(SystemRegistryTest, KeySpellings) {
  WriteRegistryFile(std::string(kFirstKeyLine) + "\"PortName\"=\"COM7\"\n");
  for (const auto& c : kSpellings) {
    // Each spelling gets a new registry so that it is opened from the root and not relative to a
    // key the previous one left open.
    auto registry = LocalMachine();
    EXPECT_EQ(registry->OpenKeyReadOnly(c.key), c.opens) << c.name;
  }
}

TEST_F(SystemRegistryTest, RootKeySelectsTheKeys) {
  WriteRegistryFile(std::string(kFirstKeyLine) + "\"PortName\"=\"COM7\"\n");
  auto registry = platform::CreateSystemRegistry(sysfs_.Root());
  // A new registry starts under HKEY_CURRENT_USER, where the local machine's file key does not
  // open.
  EXPECT_EQ(registry->RootKey(), RegistryRoot::HKEY_CURRENT_USER);
  EXPECT_FALSE(registry->OpenKeyReadOnly(kFirstKey));
  registry->SetRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry->OpenKeyReadOnly(kFirstKey));
  registry->SetRootKey(RegistryRoot::HKEY_CURRENT_USER);
  EXPECT_EQ(registry->ReadString(u"PortName"), u"") << "changing the root closes the key";
}

TEST_F(SystemRegistryTest, OpenKeyIsTheBaseOfRelativePaths) {
  sysfs_.AddDevice({"1-1", "10c4", "830f", "0001", {{0, "ttyUSB0"}}});
  auto registry = LocalMachine();
  // Reading with no key open gives an empty string instead of raising.
  EXPECT_EQ(registry->ReadString(u"PortName"), u"") << "no key open";
  ASSERT_TRUE(registry->OpenKeyReadOnly(u"\\SYSTEM\\CurrentControlSet\\Enum\\USB"));
  // A path without a leading backslash is taken relative to the key opened just before.
  ASSERT_TRUE(registry->OpenKeyReadOnly(u"Vid_10C4&Pid_830F\\0001\\Device Parameters"));
  EXPECT_EQ(registry->ReadString(u"PortName"), u"COM33");
  EXPECT_FALSE(registry->OpenKeyReadOnly(u"Missing")) << "relative to Device Parameters";
  EXPECT_EQ(registry->ReadString(u"PortName"), u"COM33") << "a failed opening keeps the key";
  registry->CloseKey();
  EXPECT_EQ(registry->ReadString(u"PortName"), u"");
  // After CloseKey a relative path starts at the root again, where Vid_10C4&Pid_830F is no key.
  EXPECT_FALSE(registry->OpenKeyReadOnly(u"Vid_10C4&Pid_830F")) << "from the root again";
}

TEST_F(SystemRegistryTest, UnreadableFilesOpenNothingAndDoNotStopSysfs) {
  sysfs_.AddDevice({"1-1", "10c4", "830f", "0001", {{0, "ttyUSB0"}}});
  // The explicit length keeps the embedded null bytes, which the string would otherwise stop at.
  const std::string binary("\xFF\xFE\x00\x01[\x80\x00\n\"\\", 11);
  WriteRegistryFile(binary);
  EXPECT_EQ(ValueAt(kFirstKey), std::nullopt);
  EXPECT_EQ(ValueAt(kSecondKey), u"COM33");
  std::filesystem::remove(prefix_.Path() / "registry.reg");
  // A folder where the file should be is another unreadable file, and the sysfs keys still open.
  std::filesystem::create_directory(prefix_.Path() / "registry.reg");
  EXPECT_EQ(ValueAt(kSecondKey), u"COM33");
}

}  // namespace
