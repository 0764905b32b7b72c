#pragma once
// Every modal question, message and file or print dialog of the program goes through the
// current DialogHost, so that tests can answer them. The default host shows Qt dialogs.

#include <string>

class QPrinter;

struct FileDialogOptions {
  std::u16string initialDir;        // empty: the dialog's own choice
  std::u16string filter;            // "Description|pattern|Description|pattern"; empty: none
  std::u16string defaultExtension;  // with or without the leading ".", empty: none
  // The save dialog asks before the name of an existing file is taken, as the name stands in
  // the dialog (before a default extension is added); otherwise the caller asks, if it will.
  bool confirmOverwrite = false;
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;

  // Message boxes with the German titles and captions.
  virtual bool ConfirmYesNo(const std::u16string& text) = 0;
  virtual void ShowError(const std::u16string& text) = 0;
  virtual void ShowInfo(const std::u16string& text) = 0;

  // File dialogs: fileName is preset on entry and holds the chosen name on a confirmed return.
  // A preset or typed name with wildcards ("*.TXT") lists the files it matches instead. Both
  // take the name of a file that does not exist; only a save dialog with confirmOverwrite asks
  // before one is replaced.
  virtual bool RunSaveDialog(const FileDialogOptions& options, std::u16string& fileName) = 0;
  virtual bool RunOpenDialog(const FileDialogOptions& options, std::u16string& fileName) = 0;

  // The print dialog; true when the user confirmed, printer then set up as chosen.
  virtual bool RunPrintDialog(QPrinter& printer) = 0;
};

// The host in use: the one last installed, or the Qt host.
[[nodiscard]] DialogHost& CurrentDialogHost();
// Installs a host (nullptr: back to the Qt host); the caller keeps ownership.
void SetDialogHost(DialogHost* host);
