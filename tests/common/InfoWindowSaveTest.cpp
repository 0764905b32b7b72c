// Saving the info window's lines as a text file; the save dialog is answered by the
// recording host.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <string>
#include <vector>

#include "common/error.h"
#include "tests/support/RecordingDialogHost.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;
using testsupport::RecordingDialogHost;
using testsupport::ScopedDialogHost;

// Every click opens the save dialog with "*.TXT" as the preset name, and the host records that
// preset for each call.
const DialogCall kSaveDialogCall{DialogKind::kSaveDialog, u"*.TXT"};

class InfoWindowSaveTest : public ::testing::Test {
 protected:
  // host is declared before installed, so it already exists when installed takes it. form is built
  // last, after the recording host is in place.
  InfoWindowSaveTest() : installed(host) {}

  // The answer is queued before the click, because the click opens the dialog and the host hands
  // it the queued name.
  void ClickSaveAs(const QString& path) {
    host.QueueSaveDialog(path.toStdU16String());
    form.BtSave->click();
  }

  // A file that cannot be opened yields "(missing)", so a missing file fails the comparison with a
  // readable value instead of matching empty content.
  QByteArray FileBytes(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }

  QTemporaryDir dir;
  // dir is declared before path, so the folder exists when path is built from it.
  const QString path = dir.filePath("info.txt");
  RecordingDialogHost host;
  ScopedDialogHost installed;
  TFormError form;
};

// Lines are joined by CR LF with none after the last, so both no lines and one empty line give an
// empty file. ü, ß and € are each written as a single Windows-1252 byte.
TEST_F(InfoWindowSaveTest, WritesLinesInWindows1252WithCrLfBetweenThem) {
  const struct {
    const char* name;
    std::vector<std::u16string> lines;
    QByteArray bytes;
  } cases[] = {
      {"two letters", {u"A", u"B"}, "A\r\nB"},
      {"nothing", {}, ""},
      {"one empty line", {u""}, ""},
      {"empty lines kept", {u"", u"x", u""}, "\r\nx\r\n"},
      {"umlauts and euro",
       {u"Grüße", u"5 €"},
       "Gr\xFC\xDF"
       "e\r\n5 \x80"},
      {"separator", {u"\x10"}, "\x10----------------"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The form keeps its lines between cases, so each case clears it first. The same path is
    // written again in every case.
    form.Clear();
    for (const std::u16string& line : c.lines) form.Append(line);
    ClickSaveAs(path);
    EXPECT_EQ(FileBytes(path), c.bytes);
  }
  // There is one save dialog per case, all with the same preset, and no error box appears anywhere
  // in the loop.
  EXPECT_EQ(host.Calls(), std::vector<DialogCall>(std::size(cases), kSaveDialogCall));
}

// The dialog asks before it takes the name of an existing file; a name it took is written.
TEST_F(InfoWindowSaveTest, SavesTheUsersEditsAndReplacesAnExistingFileTheDialogAskedAbout) {
  // Because the old content is longer than the new, the check shows the file is truncated and not
  // just overwritten at its start.
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older and much longer content");
  old.close();
  form.Append(u"appended");
  // setPlainText replaces the appended line, so only the typed lines are saved.
  form.MemoAus->setPlainText("typed\nlines");
  ClickSaveAs(path);
  EXPECT_EQ(FileBytes(path), "typed\r\nlines");
  ASSERT_EQ(host.Calls(), std::vector<DialogCall>{kSaveDialogCall});
  // The window does not ask the overwrite question itself; it only requests it from the dialog
  // through confirmOverwrite.
  EXPECT_TRUE(host.Calls()[0].options.confirmOverwrite);
}

TEST_F(InfoWindowSaveTest, NameIsPresetOnEveryClickAndUsedAsConfirmed) {
  form.Append(u"A");
  // The confirmed name is used exactly as given, with no extension added. The second click shows
  // the preset again rather than the name chosen before.
  ClickSaveAs(dir.filePath("no extension"));
  ClickSaveAs(dir.filePath("second.log"));
  EXPECT_EQ(FileBytes(dir.filePath("no extension")), "A");
  EXPECT_EQ(FileBytes(dir.filePath("second.log")), "A");
  EXPECT_EQ(host.Calls(), (std::vector<DialogCall>{kSaveDialogCall, kSaveDialogCall}));
}

TEST_F(InfoWindowSaveTest, CancelledDialogWritesAndShowsNothing) {
  form.Append(u"A");
  host.QueueSaveDialog(std::nullopt);
  form.BtSave->click();
  // An empty folder shows that no file was created, not even an empty one.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  EXPECT_EQ(host.Calls(), std::vector<DialogCall>{kSaveDialogCall});
}

// Names that fail for root too: a folder that does not exist, a file taken for a folder.
TEST_F(InfoWindowSaveTest, UnwritableNameReachesTheErrorBoxAndLeavesTheMemo) {
  // The existing plain file makes "file.txt/sub.txt" fail just as the missing folder does.
  QFile file(dir.filePath("file.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  for (const char* name : {"missing/info.txt", "file.txt/sub.txt"}) {
    SCOPED_TRACE(name);
    host.ClearCalls();
    form.Clear();
    form.Append(u"kept");
    ClickSaveAs(dir.filePath(name));
    EXPECT_EQ(host.Calls(),
              (std::vector<DialogCall>{kSaveDialogCall,
                                       {DialogKind::kShowError, u"Ungültiger Dateiname."}}));
    // The failure leaves the memo's lines exactly as they were.
    EXPECT_EQ(form.MemoAus->toPlainText(), "kept\n");
  }
}

}  // namespace
