#pragma once
// A stand-in xdg-open, put first on PATH for the object's lifetime. It writes its arguments, one
// a line, to the file "args" in its folder, then runs the shell commands given (in its folder),
// which decide how it ends: "exit 3", say, or waiting for a file to appear.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

class StandInXdgOpen {
 public:
  StandInXdgOpen(const QString& folder, const QByteArray& then)
      : folder_(folder), savedPath_(qgetenv("PATH")) {
    QFile script(QDir(folder).filePath("xdg-open"));
    script.open(QIODevice::WriteOnly);
    script.write(
        "#!/bin/sh\ncd \"$(dirname \"$0\")\"\nprintf '%s\\n' \"$@\" > args.tmp\n"
        "mv args.tmp args\n" +
        then + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", folder.toUtf8() + ":" + savedPath_);
  }
  ~StandInXdgOpen() {
    qputenv("PATH", savedPath_);
    QFile::remove(QDir(folder_).filePath("xdg-open"));
  }
  StandInXdgOpen(const StandInXdgOpen&) = delete;
  StandInXdgOpen& operator=(const StandInXdgOpen&) = delete;

 private:
  QString folder_;
  QByteArray savedPath_;
};
