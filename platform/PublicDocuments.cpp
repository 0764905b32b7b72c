/*
 * Picks the shared documents folder from the prefix folder or the environment, read afresh on each
 * call.
 */
#include "platform/PublicDocuments.h"

#include <cstdlib>

#include "platform/Prefix.h"

namespace platform {
namespace {

std::filesystem::path Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::filesystem::path() : std::filesystem::path(value);
}

}  // namespace

std::filesystem::path PublicDocumentsFolder() {
  if (const auto prefix = PrefixFolder()) return *prefix / "public";
  // A relative XDG_DATA_HOME is passed over, as is an unset one, whose empty path is not absolute.
  std::filesystem::path dataHome = Variable("XDG_DATA_HOME");
  if (dataHome.is_absolute()) return dataHome;
  const std::filesystem::path home = Variable("HOME");
  if (home.empty()) return {};
  return home / ".local" / "share";
}

}  // namespace platform
