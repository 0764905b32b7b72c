#pragma once
// Read-only access to the registry in the roles the program needs: choose a root, open a key,
// read string values, close the key. Key paths compare case-insensitively; empty segments
// (leading, trailing or doubled backslashes) are ignored.

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A registry access that failed, with the runtime's German message. what() is UTF-8.
class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class RegistryRoot { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

class Registry {
 public:
  virtual ~Registry() = default;

  // Closes the open key. A new accessor starts at HKEY_CURRENT_USER.
  virtual void SetRootKey(RegistryRoot root) = 0;
  [[nodiscard]] virtual RegistryRoot RootKey() const = 0;

  // Opens an existing key: from the root when the path starts with a backslash or no key is
  // open, else below the open key. On failure the open key stays as it was.
  [[nodiscard]] virtual bool OpenKeyReadOnly(std::u16string_view key) = 0;

  // The value of the open key: empty when there is no such value (or no open key) and for an
  // empty value of any type. A non-empty value that is not a string raises ERegistryException.
  [[nodiscard]] virtual std::u16string ReadString(std::u16string_view name) = 0;

  virtual void CloseKey() = 0;
};

using RegistryFactory = std::function<std::unique_ptr<Registry>()>;

inline constexpr std::string_view kDefaultSysfsRoot = "/sys";
inline constexpr std::string_view kRegistryFileName = "registry.reg";

// The machine's registry: keys of the registry file in the prefix folder first, then the USB
// serial adapters found in sysfs below sysfsRoot.
[[nodiscard]] std::unique_ptr<Registry> CreateSystemRegistry(
    const std::filesystem::path& sysfsRoot = kDefaultSysfsRoot);

}  // namespace platform
