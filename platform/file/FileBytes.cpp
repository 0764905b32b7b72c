/*
 * Writes all bytes through ReplacingFile and then commits; a throw before Commit leaves the old
 * file as it was.
 */
#include "platform/file/FileBytes.h"

#include "platform/file/TextFile.h"

namespace platform {

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  ReplacingFile file(path);
  file.Write(bytes);
  file.Commit();
}

}  // namespace platform
