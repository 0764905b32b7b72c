/*
 * Checks RunHandler's handling of exceptions. An exception escaping the handler becomes exactly
 * one error box, and a handler that returns normally shows nothing. A recording host, installed
 * for each check, captures each box's kind and text.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/EventHandler.h"
#include "platform/RuntimeErrors.h"
#include "tests/support/RecordingDialogHost.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;
using testsupport::RecordingDialogHost;
using testsupport::ScopedDialogHost;

TEST(EventHandlerTest, EscapingExceptionIsShownWithAFullStop) {
  // A full stop is added unless the message already ends with one. Other final punctuation still
  // gets one, so "Ende!" is shown as "Ende!.".
  const struct {
    const char* message;
    std::u16string shown;
  } cases[] = {
      {"Dateizugriff verweigert", u"Dateizugriff verweigert."},
      {"E/A-Fehler 112", u"E/A-Fehler 112."},
      {"Already ends.", u"Already ends."},
      {"Ende!", u"Ende!."},
  };
  for (const auto& c : cases) {
    // A fresh host for each case means each check sees only that case's box.
    RecordingDialogHost host;
    ScopedDialogHost installed(host);
    RunHandler([&] { throw std::runtime_error(c.message); });
    EXPECT_EQ(host.Calls(), (std::vector<DialogCall>{{DialogKind::kShowError, c.shown}}));
  }
}

TEST(EventHandlerTest, RuntimeErrorsKeepTheirGermanText) {
  RecordingDialogHost host;
  ScopedDialogHost installed(host);
  // The error's own text reaches the box unchanged. It already ends with a full stop, so nothing
  // is added.
  RunHandler([] { throw platform::ERangeError(); });
  EXPECT_EQ(host.Texts(DialogKind::kShowError),
            std::vector<std::u16string>{u"Fehler bei Bereichsprüfung."});
}

TEST(EventHandlerTest, HandlerThatEndsNormallyShowsNothing) {
  RecordingDialogHost host;
  ScopedDialogHost installed(host);
  bool ran = false;
  RunHandler([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(host.Calls().empty());
}

}  // namespace
