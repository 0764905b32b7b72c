#pragma once
// A DialogHost that runs a hook as each box or dialog comes, while the code that asks for it
// waits, and then hands the call on to another host (a RecordingDialogHost, say) that answers it.
// The hook sees the program as the user would then: the screen cursor, say; or it runs the event
// loop as a box left open for a while does.

#include <functional>
#include <string>
#include <utility>

#include "common/DialogHost.h"
#include "tests/support/RecordingDialogHost.h"

namespace testsupport {

class HookedDialogHost final : public DialogHost {
 public:
  using Hook = std::function<void(DialogKind kind, const std::u16string& text)>;

  HookedDialogHost(DialogHost& answering, Hook hook)
      : answering_(answering), hook_(std::move(hook)) {}

  bool ConfirmYesNo(const std::u16string& text) override {
    hook_(DialogKind::kConfirmYesNo, text);
    return answering_.ConfirmYesNo(text);
  }
  void ShowError(const std::u16string& text) override {
    hook_(DialogKind::kShowError, text);
    answering_.ShowError(text);
  }
  void ShowInfo(const std::u16string& text) override {
    hook_(DialogKind::kShowInfo, text);
    answering_.ShowInfo(text);
  }
  bool RunSaveDialog(const FileDialogOptions& options, std::u16string& fileName) override {
    hook_(DialogKind::kSaveDialog, fileName);
    return answering_.RunSaveDialog(options, fileName);
  }
  bool RunOpenDialog(const FileDialogOptions& options, std::u16string& fileName) override {
    hook_(DialogKind::kOpenDialog, fileName);
    return answering_.RunOpenDialog(options, fileName);
  }
  bool RunPrintDialog(QPrinter& printer) override {
    hook_(DialogKind::kPrintDialog, {});
    return answering_.RunPrintDialog(printer);
  }

 private:
  DialogHost& answering_;
  Hook hook_;
};

}  // namespace testsupport
