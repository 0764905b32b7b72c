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

// "Desc|*.a;*.b|Desc|*.c" becomes Qt's "Desc (*.a *.b)", "Desc (*.c)". "*.*" means every
// file, also one without an extension, which Qt writes "*".
QStringList QtFilters(const std::u16string& filter) {
  const QStringList parts = QString::fromStdU16String(filter).split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
    }
    entries << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return entries;
}

bool HasWildcard(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The preset name, placed in the initial folder unless it is an absolute path.
QString StartPath(const FileDialogOptions& options, const std::u16string& fileName) {
  QString name = QString::fromStdU16String(fileName);
  if (name.isEmpty() || options.initialDir.empty() || QFileInfo(name).isAbsolute()) return name;
  return QDir(QString::fromStdU16String(options.initialDir)).filePath(name);
}

// Shows the files of folder/pattern only, pattern as the first filter and chosen, and no name:
// a name with wildcards is a pattern to list files by, never a file to write.
void ListByPattern(QFileDialog& dialog, const QString& path) {
  const QFileInfo info(path);
  if (!info.path().isEmpty()) dialog.setDirectory(info.path());
  QStringList filters = dialog.nameFilters();
  filters.removeAll(info.fileName());
  dialog.setNameFilters(QStringList{info.fileName()} + filters);
  dialog.selectNameFilter(info.fileName());
  dialog.selectFile(QString());
}

void Preset(QFileDialog& dialog, const FileDialogOptions& options, const std::u16string& fileName) {
  const QStringList filters = QtFilters(options.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!options.initialDir.empty()) {
    dialog.setDirectory(QString::fromStdU16String(options.initialDir));
  }
  const QString start = StartPath(options, fileName);
  if (HasWildcard(QFileInfo(start).fileName())) {
    ListByPattern(dialog, start);
  } else if (!start.isEmpty()) {
    dialog.selectFile(start);
  }
}

// The name with the default extension added when it has none; an open dialog keeps the name
// of an existing file as it is.
QString WithDefaultExtension(const QString& name, const std::u16string& defaultExtension,
                             QFileDialog::AcceptMode mode) {
  QString extension = QString::fromStdU16String(defaultExtension);
  const QFileInfo info(name);
  if (extension.isEmpty() || !info.suffix().isEmpty()) return name;
  if (mode == QFileDialog::AcceptOpen && info.exists()) return name;
  if (!extension.startsWith(QLatin1Char('.'))) extension.prepend(QLatin1Char('.'));
  return name + extension;
}

// Runs the dialog until the user chooses a name or cancels. Both dialogs take the name of a
// file that does not exist; the save dialog asks before an existing file is replaced only when
// told to, for callers that do not check and ask themselves.
bool RunFileDialog(QFileDialog::AcceptMode mode, const FileDialogOptions& options,
                   std::u16string& fileName) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
  Preset(dialog, options, fileName);
  for (;;) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (!HasWildcard(QFileInfo(chosen).fileName())) {
      fileName = WithDefaultExtension(chosen, options.defaultExtension, mode).toStdU16String();
      return true;
    }
    ListByPattern(dialog, chosen);
  }
}

}  // namespace

bool QtDialogHost::RunSaveDialog(const FileDialogOptions& options, std::u16string& fileName) {
  return RunFileDialog(QFileDialog::AcceptSave, options, fileName);
}

bool QtDialogHost::RunOpenDialog(const FileDialogOptions& options, std::u16string& fileName) {
  return RunFileDialog(QFileDialog::AcceptOpen, options, fileName);
}

bool QtDialogHost::RunPrintDialog(QPrinter& printer) {
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  // Every line is printed: a page range or a selection would be offered and then ignored.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  return dialog.exec() == QDialog::Accepted;
}
