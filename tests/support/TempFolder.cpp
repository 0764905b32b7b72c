/*
 * Makes a uniquely named folder under the system temporary folder, writes files into it and lists
 * its contents, and removes the whole tree when the object ends.
 */
#include "tests/support/TempFolder.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zarel-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the path of the folder it
  // created.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::WriteFile(const std::filesystem::path& relative, std::string_view content) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream stream(file, std::ios::binary);
  stream << content;
  if (!stream) throw std::runtime_error("cannot write " + file.string());
}

std::vector<std::string> TempFolder::Entries() const {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    entries.push_back(std::filesystem::relative(entry.path(), path_).string());
  }
  return entries;
}
