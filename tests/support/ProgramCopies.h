#pragma once
// Copies of programs of the build in a fresh folder that every user may enter, each of them
// startable by every user; removed with the folder at the end. A user other than the one who
// built them cannot reach the programs in the build itself when the checkout lies in a folder
// that only its owner may enter (root's home, a folder made by mktemp -d).

#include <QString>
#include <QStringList>

#include "tests/support/TempFolder.h"

class ProgramCopies {
 public:
  explicit ProgramCopies(const QStringList& programs);

  // The folder that holds the copies.
  [[nodiscard]] QString Folder() const;
  // The copy of program, which is one of those given.
  [[nodiscard]] QString Of(const QString& program) const { return In(Folder(), program); }
  // Where the copy of program lies in a folder of copies.
  [[nodiscard]] static QString In(const QString& folder, const QString& program);

 private:
  TempFolder folder_;
};
