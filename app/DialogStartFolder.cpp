/*
 * Checks write access to the program folder with access() and falls back to Qt's home path.
 */
#include "app/DialogStartFolder.h"

#include <unistd.h>

#include <QDir>

#include "platform/file/NativePath.h"

std::u16string DialogStartFolder(const std::u16string& Progpfad) {
  if (::access(platform::NativePath(Progpfad).c_str(), W_OK) == 0) return Progpfad;
  return (QDir::homePath() + u'/').toStdU16String();
}
