/*
 * Packs the settings into options and lets the current host run the save or open dialog, which
 * fills FileName.
 */
#include "app/FileDialog.h"

bool FileDialog::Execute() {
  const FileDialogOptions options{InitialDir, Filter, DefaultExt};
  DialogHost& host = CurrentDialogHost();
  return kind_ == Kind::kSave ? host.RunSaveDialog(options, FileName)
                              : host.RunOpenDialog(options, FileName);
}
