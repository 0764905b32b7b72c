// The machine's registry: the registry file of the prefix folder, then sysfs. Both are read
// afresh at each opening, so that an adapter plugged in meanwhile is found.

#include <optional>
#include <utility>

#include "platform/Prefix.h"
#include "platform/Utf8.h"
#include "platform/registry/RegFile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SysfsUsbKeys.h"

namespace platform {
namespace {

using registry::KeyTable;
using registry::KeyValues;

std::u16string_view NameOfRoot(RegistryRoot root) {
  // Any root other than the local machine maps to the current user's name.
  return root == RegistryRoot::HKEY_LOCAL_MACHINE ? registry::kLocalMachineName
                                                  : registry::kCurrentUserName;
}

class SystemRegistry final : public Registry {
 public:
  SystemRegistry(std::optional<std::filesystem::path> registryFile, std::filesystem::path sysfsRoot)
      : registryFile_(std::move(registryFile)), sysfsRoot_(std::move(sysfsRoot)) {}

  void SetRootKey(RegistryRoot root) override {
    // Changing the root closes the open key, so the next relative open starts from the new root.
    CloseKey();
    root_ = root;
  }

  [[nodiscard]] RegistryRoot RootKey() const override { return root_; }

  [[nodiscard]] bool OpenKeyReadOnly(std::u16string_view key) override {
    // A key starting with a backslash, or any key while none is open, is taken from the root.
    // Otherwise it is relative to the open key: with HKEY_LOCAL_MACHINE\SYSTEM open, "Enum"
    // becomes HKEY_LOCAL_MACHINE\SYSTEM\ENUM.
    const bool fromRoot = !openPath_ || key.starts_with(u'\\');
    const std::u16string base = fromRoot ? registry::FoldCase(NameOfRoot(root_)) : *openPath_;
    const std::u16string path = registry::JoinKeyPaths(base, registry::NormalizeKeyPath(key));
    auto values = ValuesOfKey(path);
    // On failure the key that was open before stays open, unchanged.
    if (!values) return false;
    openPath_ = path;
    openValues_ = std::move(*values);
    return true;
  }

  [[nodiscard]] std::u16string ReadString(std::u16string_view name) override {
    auto it = openValues_.find(registry::FoldCase(name));
    // A missing or empty value reads as empty text, with no type check.
    if (it == openValues_.end() || it->second.data.empty()) return {};
    const registry::RegistryValue& value = it->second;
    if (value.type != registry::kRegSz && value.type != registry::kRegExpandSz) {
      // Any other type, such as a DWORD, raises.
      throw ERegistryException("Ungültiger Datentyp für '" + ToUtf8(name) + "'");
    }
    return registry::TextOfStringValue(value);
  }

  void CloseKey() override {
    openPath_.reset();
    openValues_.clear();
  }

 private:
  // The values of an existing key; a key the file names holds the file's values only.
  [[nodiscard]] std::optional<KeyValues> ValuesOfKey(const std::u16string& path) const {
    const KeyTable fileKeys = registryFile_ ? registry::ReadRegFile(*registryFile_) : KeyTable();
    // The file wins: an exact match there is returned before sysfs is even read.
    if (auto it = fileKeys.find(path); it != fileKeys.end()) return it->second;
    const KeyTable usbKeys = registry::UsbKeysFromSysfs(sysfsRoot_);
    if (auto it = usbKeys.find(path); it != usbKeys.end()) return it->second;
    // A path that is only a prefix of stored keys exists with no values of its own. An example is
    // HKEY_LOCAL_MACHINE\SYSTEM when only deeper keys are stored.
    if (registry::KeyExists(fileKeys, path) || registry::KeyExists(usbKeys, path)) {
      return KeyValues();
    }
    return std::nullopt;
  }

  std::optional<std::filesystem::path> registryFile_;
  std::filesystem::path sysfsRoot_;
  RegistryRoot root_ = RegistryRoot::HKEY_CURRENT_USER;
  std::optional<std::u16string> openPath_;  // folded full path of the open key
  KeyValues openValues_;
};

}  // namespace

std::unique_ptr<Registry> CreateSystemRegistry(const std::filesystem::path& sysfsRoot) {
  std::optional<std::filesystem::path> registryFile;
  // Without a prefix folder no file is read, and only sysfs supplies keys.
  if (auto prefix = PrefixFolder()) registryFile = *prefix / kRegistryFileName;
  return std::make_unique<SystemRegistry>(std::move(registryFile), sysfsRoot);
}

}  // namespace platform
