#pragma once
// A DialogHost for programs that run without a user (a benchmark, a helper program of a test):
// every question is answered Yes, every file dialog chooses FileName, every box is printed and
// counted, print dialogs are cancelled.

#include <QString>
#include <iostream>
#include <string>

#include "common/DialogHost.h"

namespace testsupport {

class UnattendedDialogHost final : public DialogHost {
 public:
  std::u16string FileName;
  int Boxes = 0;

  bool ConfirmYesNo(const std::u16string&) override { return true; }
  void ShowError(const std::u16string& text) override { Print(text); }
  void ShowInfo(const std::u16string& text) override { Print(text); }
  bool RunSaveDialog(const FileDialogOptions&, std::u16string& fileName) override {
    return Choose(fileName);
  }
  bool RunOpenDialog(const FileDialogOptions&, std::u16string& fileName) override {
    return Choose(fileName);
  }
  bool RunPrintDialog(QPrinter&) override { return false; }

 private:
  void Print(const std::u16string& text) {
    ++Boxes;
    std::cout << "box: " << QString::fromStdU16String(text).toStdString() << std::endl;
  }
  bool Choose(std::u16string& fileName) const {
    fileName = FileName;
    return true;
  }
};

}  // namespace testsupport
