#pragma once
// The DialogHost of the running program: Qt message boxes, file and print dialogs.

#include "common/DialogHost.h"

class QtDialogHost final : public DialogHost {
 public:
  bool ConfirmYesNo(const std::u16string& text) override;
  void ShowError(const std::u16string& text) override;
  void ShowInfo(const std::u16string& text) override;
  bool RunSaveDialog(const FileDialogOptions& options, std::u16string& fileName) override;
  bool RunOpenDialog(const FileDialogOptions& options, std::u16string& fileName) override;
  bool RunPrintDialog(QPrinter& printer) override;
};
