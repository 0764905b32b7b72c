// The file and print dialog half of QtDialogHost.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QString>
#include <QStringList>

#include "common/QtDialogHost.h"

namespace {

// "Desc|*.a;*.b|Desc|*.c" becomes Qt's "Desc (*.a *.b);;Desc (*.c)".
QString QtFilter(const std::u16string& filter) {
  const QStringList parts = QString::fromStdU16String(filter).split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    entries << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

// The preset name, placed in the initial folder unless it is an absolute path.
QString StartPath(const FileDialogOptions& options, const std::u16string& fileName) {
  const QString name = QString::fromStdU16String(fileName);
  if (options.initialDir.empty() || QFileInfo(name).isAbsolute()) return name;
  return QDir(QString::fromStdU16String(options.initialDir)).filePath(name);
}

QString WithDefaultExtension(const QString& name, const std::u16string& defaultExtension) {
  QString extension = QString::fromStdU16String(defaultExtension);
  if (extension.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
  if (!extension.startsWith(QLatin1Char('.'))) extension.prepend(QLatin1Char('.'));
  return name + extension;
}

using FileDialogFunction = QString (*)(QWidget*, const QString&, const QString&, const QString&,
                                       QString*, QFileDialog::Options);

// The chosen name; empty when the user cancelled. The dialog never asks before an existing
// file is replaced: the callers that want that question ask it themselves.
QString RunFileDialog(FileDialogFunction dialog, const FileDialogOptions& options,
                      const std::u16string& fileName) {
  return dialog(QApplication::activeWindow(), QString(), StartPath(options, fileName),
                QtFilter(options.filter), nullptr, QFileDialog::DontConfirmOverwrite);
}

}  // namespace

bool QtDialogHost::RunSaveDialog(const FileDialogOptions& options, std::u16string& fileName) {
  const QString chosen = RunFileDialog(&QFileDialog::getSaveFileName, options, fileName);
  if (chosen.isEmpty()) return false;
  fileName = WithDefaultExtension(chosen, options.defaultExtension).toStdU16String();
  return true;
}

// The open dialog only offers existing files, so their names stay as they are.
bool QtDialogHost::RunOpenDialog(const FileDialogOptions& options, std::u16string& fileName) {
  const QString chosen = RunFileDialog(&QFileDialog::getOpenFileName, options, fileName);
  if (chosen.isEmpty()) return false;
  fileName = chosen.toStdU16String();
  return true;
}

bool QtDialogHost::RunPrintDialog(QPrinter& printer) {
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}
