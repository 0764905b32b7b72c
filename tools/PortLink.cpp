#include "tools/PortLink.h"

#include <string>

namespace fs = std::filesystem;

PortLink::PortLink(const fs::path& prefix, int comPort, const fs::path& device)
    : link_(prefix / "ports" / ("COM" + std::to_string(comPort))), device_(device) {
  fs::create_directories(link_.parent_path());
  fs::remove(link_);
  fs::create_symlink(device_, link_);
}

PortLink::~PortLink() {
  // Leave the entry alone when someone else has put another one there meanwhile.
  std::error_code ec;
  if (fs::read_symlink(link_, ec) == device_) fs::remove(link_, ec);
}
