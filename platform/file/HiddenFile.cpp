/*
 * Creates a new file under a random hidden name in a folder, trying up to 100 names while each one
 * turns out to be taken.
 */
#include "platform/file/HiddenFile.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

namespace platform {
namespace {

constexpr int kNameAttempts = 100;

std::string HiddenName() {
  static std::mt19937 generator{std::random_device{}()};
  char name[32];
  std::snprintf(name, sizeof name, ".zarel-%08x.tmp", static_cast<unsigned>(generator()));
  return name;
}

}  // namespace

HiddenFile CreateHiddenFile(const std::filesystem::path& folder) {
  for (int attempt = 1;; ++attempt) {
    std::filesystem::path path = folder / HiddenName();
    // O_EXCL makes open fail on a name that is already taken, rather than open that file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, std::move(path)};
    // Any other error ends the search at once, with errno still set by open.
    if (errno != EEXIST || attempt == kNameAttempts) return {};
  }
}

}  // namespace platform
