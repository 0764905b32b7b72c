// The test host itself: other tests trust it to answer as scripted and to report what it was
// not prepared for.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QPrinter>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/RecordingDialogHost.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;
using testsupport::RecordingDialogHost;

// Answers are queued per dialog kind and taken in queue order. Each call is logged with the file
// name it was handed, before the answer replaces that name.
TEST(RecordingDialogHostTest, AnswersFileAndPrintDialogsAsScripted) {
  RecordingDialogHost host;
  host.QueueSaveDialog(u"/tmp/chosen.csv");
  host.QueueSaveDialog(std::nullopt);
  host.QueueOpenDialog(u"/tmp/opened.csv");
  bool printerSetUp = false;
  // A print answer is a callback that the host runs on the printer passed to RunPrintDialog;
  // nullopt queues a cancel.
  host.QueuePrintDialog([&](QPrinter&) { printerSetUp = true; });
  host.QueuePrintDialog(std::nullopt);

  const FileDialogOptions options{u"/tmp", u"CSV|*.csv", u"csv"};
  std::u16string fileName = u"preset.csv";
  EXPECT_TRUE(host.RunSaveDialog(options, fileName));
  EXPECT_EQ(fileName, u"/tmp/chosen.csv");
  EXPECT_FALSE(host.RunSaveDialog(options, fileName));
  EXPECT_EQ(fileName, u"/tmp/chosen.csv");  // a cancelled dialog leaves the name alone
  EXPECT_TRUE(host.RunOpenDialog({}, fileName));
  EXPECT_EQ(fileName, u"/tmp/opened.csv");

  QPrinter printer;
  EXPECT_TRUE(host.RunPrintDialog(printer));
  EXPECT_TRUE(printerSetUp);
  EXPECT_FALSE(host.RunPrintDialog(printer));

  // Print dialogs log an empty name. The open dialog logs the name left by the first save, since
  // the cancelled save changed nothing.
  const std::vector<DialogCall> expected = {{DialogKind::kSaveDialog, u"preset.csv"},
                                            {DialogKind::kSaveDialog, u"/tmp/chosen.csv"},
                                            {DialogKind::kOpenDialog, u"/tmp/chosen.csv"},
                                            {DialogKind::kPrintDialog, u""},
                                            {DialogKind::kPrintDialog, u""}};
  EXPECT_EQ(host.Calls(), expected);
  EXPECT_EQ(host.Calls()[0].options.filter, u"CSV|*.csv");
  EXPECT_EQ(host.Calls()[0].options.initialDir, u"/tmp");
}

// An unscripted question records a nonfatal failure mentioning "no scripted answer" and answers
// false, so the code under test carries on.
TEST(RecordingDialogHostTest, UnscriptedQuestionFailsAndAnswersNo) {
  RecordingDialogHost host;
  bool answer = true;
  EXPECT_NONFATAL_FAILURE(answer = host.ConfirmYesNo(u"Sicher?"), "no scripted answer");
  EXPECT_FALSE(answer);
  std::u16string fileName;
  EXPECT_NONFATAL_FAILURE(answer = host.RunSaveDialog({}, fileName), "no scripted answer");
  EXPECT_FALSE(answer);
}

// Answers queued but never taken are reported as a nonfatal failure when the host is destroyed.
TEST(RecordingDialogHostTest, UnusedAnswerFailsOnDestruction) {
  EXPECT_NONFATAL_FAILURE(
      {
        RecordingDialogHost host;
        host.QueueConfirm(true);
      },
      "unused answers");
}

}  // namespace
