/*
 * Copies each program into the temporary folder and opens both the folder and the copies to every
 * user.
 */
#include "tests/support/ProgramCopies.h"

#include <QFileInfo>
#include <filesystem>

namespace fs = std::filesystem;

ProgramCopies::ProgramCopies(const QStringList& programs) {
  fs::permissions(folder_.Path(), kOpenToEveryUser);
  for (const QString& program : programs) {
    // The copy keeps the program's file name, so two programs with one name clash, and copy_file
    // throws.
    const fs::path copy = Of(program).toStdString();
    fs::copy_file(program.toStdString(), copy);
    fs::permissions(copy, kOpenToEveryUser);
  }
}

QString ProgramCopies::Folder() const { return QString::fromStdString(folder_.Path().string()); }

QString ProgramCopies::In(const QString& folder, const QString& program) {
  return folder + u'/' + QFileInfo(program).fileName();
}
