#pragma once
// A DialogHost for tests: records every message box and dialog in order and answers them from
// scripted queues. A question or dialog asked with nothing scripted fails the test and answers
// No / Cancel; answers still scripted when the host is destroyed fail the test too, as the code
// under test skipped a question that the test expected.
//
//   RecordingDialogHost host;
//   ScopedDialogHost installed(host);
//   host.QueueConfirm(true);
//   host.QueueSaveDialog(u"/tmp/out.csv");   // std::nullopt: the user cancels
//   ... run the code under test ...
//   EXPECT_EQ(host.Calls(), (std::vector<DialogCall>{{DialogKind::kConfirmYesNo, u"Save?"}}));

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/DialogHost.h"
#include "tests/support/Utf16Printing.h"

namespace testsupport {

enum class DialogKind {
  kConfirmYesNo,
  kShowError,
  kShowInfo,
  kSaveDialog,
  kOpenDialog,
  kPrintDialog
};

// One call to the host. text is the message, or for a file dialog the preset file name;
// options are those of a file dialog and empty otherwise.
struct DialogCall {
  DialogKind kind;
  std::u16string text;
  FileDialogOptions options = {};

  // Kind and text only: most tests check what was asked, not how the file dialog was set up.
  bool operator==(const DialogCall& other) const {
    return kind == other.kind && text == other.text;
  }
};

inline const char* KindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::kConfirmYesNo:
      return "ConfirmYesNo";
    case DialogKind::kShowError:
      return "ShowError";
    case DialogKind::kShowInfo:
      return "ShowInfo";
    case DialogKind::kSaveDialog:
      return "SaveDialog";
    case DialogKind::kOpenDialog:
      return "OpenDialog";
    case DialogKind::kPrintDialog:
      return "PrintDialog";
  }
  return "?";
}

inline void PrintTo(const DialogCall& call, std::ostream* out) {
  *out << KindName(call.kind) << "(\"" << Escaped(call.text) << "\")";
}

class RecordingDialogHost final : public DialogHost {
 public:
  // Sets up the printer as the user would in the print dialog (e.g. a PDF output file).
  using PrinterSetUp = std::function<void(QPrinter&)>;

  RecordingDialogHost() = default;
  RecordingDialogHost(const RecordingDialogHost&) = delete;
  RecordingDialogHost& operator=(const RecordingDialogHost&) = delete;

  ~RecordingDialogHost() override {
    if (!confirmAnswers_.empty() || !saveResults_.empty() || !openResults_.empty() ||
        !printResults_.empty()) {
      ADD_FAILURE() << "RecordingDialogHost destroyed with unused answers: "
                    << confirmAnswers_.size() << " confirm, " << saveResults_.size() << " save, "
                    << openResults_.size() << " open, " << printResults_.size() << " print";
    }
  }

  // Scripting, each a queue answered in order.
  void QueueConfirm(bool yes) { confirmAnswers_.push_back(yes); }
  // The chosen file name; std::nullopt when the user cancels.
  void QueueSaveDialog(std::optional<std::u16string> chosen) {
    saveResults_.push_back(std::move(chosen));
  }
  void QueueOpenDialog(std::optional<std::u16string> chosen) {
    openResults_.push_back(std::move(chosen));
  }
  // Confirmed print dialogs run setUp on the printer first; std::nullopt when the user cancels.
  void QueuePrintDialog(std::optional<PrinterSetUp> setUp) {
    printResults_.push_back(std::move(setUp));
  }

  [[nodiscard]] const std::vector<DialogCall>& Calls() const { return calls_; }
  // The texts of the calls of one kind, in order.
  [[nodiscard]] std::vector<std::u16string> Texts(DialogKind kind) const {
    std::vector<std::u16string> texts;
    for (const DialogCall& call : calls_) {
      if (call.kind == kind) texts.push_back(call.text);
    }
    return texts;
  }
  void ClearCalls() { calls_.clear(); }

  bool ConfirmYesNo(const std::u16string& text) override {
    calls_.push_back({DialogKind::kConfirmYesNo, text});
    return TakeAnswer(confirmAnswers_, "ConfirmYesNo").value_or(false);
  }

  void ShowError(const std::u16string& text) override {
    calls_.push_back({DialogKind::kShowError, text});
  }

  void ShowInfo(const std::u16string& text) override {
    calls_.push_back({DialogKind::kShowInfo, text});
  }

  bool RunSaveDialog(const FileDialogOptions& options, std::u16string& fileName) override {
    calls_.push_back({DialogKind::kSaveDialog, fileName, options});
    return ChooseFile(TakeAnswer(saveResults_, "RunSaveDialog"), fileName);
  }

  bool RunOpenDialog(const FileDialogOptions& options, std::u16string& fileName) override {
    calls_.push_back({DialogKind::kOpenDialog, fileName, options});
    return ChooseFile(TakeAnswer(openResults_, "RunOpenDialog"), fileName);
  }

  bool RunPrintDialog(QPrinter& printer) override {
    calls_.push_back({DialogKind::kPrintDialog, {}});
    const std::optional<PrinterSetUp> setUp =
        TakeAnswer(printResults_, "RunPrintDialog").value_or(std::nullopt);
    if (!setUp) return false;
    if (*setUp) (*setUp)(printer);
    return true;
  }

 private:
  // The next scripted answer; an empty queue fails the test and gives std::nullopt.
  template <typename T>
  static std::optional<T> TakeAnswer(std::deque<T>& queue, const char* what) {
    if (queue.empty()) {
      ADD_FAILURE() << what << " called with no scripted answer";
      return std::nullopt;
    }
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
  }

  static bool ChooseFile(std::optional<std::optional<std::u16string>> result,
                         std::u16string& fileName) {
    if (!result || !*result) return false;
    fileName = std::move(**result);
    return true;
  }

  std::vector<DialogCall> calls_;
  std::deque<bool> confirmAnswers_;
  std::deque<std::optional<std::u16string>> saveResults_;
  std::deque<std::optional<std::u16string>> openResults_;
  std::deque<std::optional<PrinterSetUp>> printResults_;
};

// Installs a host for the guard's lifetime and then restores the one in use before.
class ScopedDialogHost {
 public:
  explicit ScopedDialogHost(DialogHost& host) : previous_(&CurrentDialogHost()) {
    SetDialogHost(&host);
  }
  ~ScopedDialogHost() { SetDialogHost(previous_); }
  ScopedDialogHost(const ScopedDialogHost&) = delete;
  ScopedDialogHost& operator=(const ScopedDialogHost&) = delete;

 private:
  DialogHost* previous_;
};

}  // namespace testsupport
