/*
 * Program names in UTF-16 pass through QString to the bytes that QFile::encodeName gives for the
 * file-name encoding.
 */
#include "platform/file/NativePath.h"

#include <QFile>
#include <QString>

namespace platform {

std::filesystem::path NativePath(std::u16string_view name) {
  const QByteArray bytes =
      QFile::encodeName(QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
  return std::filesystem::path(bytes.constData());
}

}  // namespace platform
