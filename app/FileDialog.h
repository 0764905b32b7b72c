#pragma once
// A file dialog of a window, kept as a component: its settings, and the name last chosen in it,
// which it opens with the next time. It runs through the current DialogHost.

#include <string>

#include "common/DialogHost.h"

class FileDialog {
 public:
  enum class Kind { kSave, kOpen };

  explicit FileDialog(Kind kind) : kind_(kind) {}

  std::u16string DefaultExt;
  std::u16string Filter;
  std::u16string InitialDir;
  std::u16string FileName;  // full path once a name was chosen

  // Runs the dialog; true when the user confirmed a name, which FileName then holds.
  [[nodiscard]] bool Execute();

 private:
  Kind kind_;
};
