#pragma once
// The entry ports/COM<n> of a prefix folder as a symbolic link to a device, for as long as the
// object lives. An older entry of the same name is replaced.

#include <filesystem>

class PortLink {
 public:
  // Throws std::filesystem::filesystem_error.
  PortLink(const std::filesystem::path& prefix, int comPort, const std::filesystem::path& device);
  ~PortLink();
  PortLink(const PortLink&) = delete;
  PortLink& operator=(const PortLink&) = delete;

 private:
  std::filesystem::path link_;
  std::filesystem::path device_;
};
