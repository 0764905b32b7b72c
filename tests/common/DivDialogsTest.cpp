/*
 * Checks that the dialog functions hand their text to whichever dialog host is current, unchanged
 * and in call order, and that scoped hosts nest and restore. RecordingDialogHost records each
 * call's kind and text and answers confirmations from a queue. ScopedDialogHost installs a host
 * for the enclosing block.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/DialogHost.h"
#include "common/divdialogs.h"
#include "tests/support/RecordingDialogHost.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;
using testsupport::RecordingDialogHost;
using testsupport::ScopedDialogHost;

// Placeholders, markup, "&", line breaks and umlauts must all reach the host as they are.
const std::u16string kAwkwardText =
    u"%s 100% {0} <b>fett</b> &Ja\r\nZeile 2 \u00C4\u00D6\u00DC\u00DF";

TEST(DivDialogsTest, ForwardTextUnchangedInOrder) {
  RecordingDialogHost host;
  ScopedDialogHost installed(host);
  // Queued answers are used in order: the first ConfirmYesNo gets true and the second gets false,
  // so the two checks below also prove the queue is used in sequence.
  host.QueueConfirm(true);
  host.QueueConfirm(false);

  EXPECT_TRUE(ConfirmYesNo(kAwkwardText));
  ShowError(u"Fehler 1");
  ShowInfo(kAwkwardText);
  // An empty text is still forwarded and recorded, not skipped.
  EXPECT_FALSE(ConfirmYesNo(u""));

  const std::vector<DialogCall> expected = {{DialogKind::kConfirmYesNo, kAwkwardText},
                                            {DialogKind::kShowError, u"Fehler 1"},
                                            {DialogKind::kShowInfo, kAwkwardText},
                                            {DialogKind::kConfirmYesNo, u""}};
  EXPECT_EQ(host.Calls(), expected);
}

TEST(DivDialogsTest, ScopedHostsNestAndRestore) {
  DialogHost& original = CurrentDialogHost();
  RecordingDialogHost outer;
  {
    ScopedDialogHost installOuter(outer);
    RecordingDialogHost inner;
    {
      ScopedDialogHost installInner(inner);
      ShowInfo(u"inner");
    }
    // Once the inner scope ends, calls go to outer again, so inner keeps only its one text.
    ShowInfo(u"outer");
    EXPECT_EQ(inner.Texts(DialogKind::kShowInfo), std::vector<std::u16string>{u"inner"});
  }
  EXPECT_EQ(outer.Texts(DialogKind::kShowInfo), std::vector<std::u16string>{u"outer"});
  // After both scopes end, the host that was current before the test is back, compared by address.
  EXPECT_EQ(&CurrentDialogHost(), &original);
}

}  // namespace
