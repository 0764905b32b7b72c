// Printing the info window through the real Qt printer into a PDF file, read back with
// pdftotext; the print dialog is answered by the recording host.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>
#include <vector>

#include "common/error.h"
#include "tests/support/PdfText.h"
#include "tests/support/RecordingDialogHost.h"
#include "tests/support/ScopedFileSizeLimit.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;
using testsupport::RecordingDialogHost;
using testsupport::ScopedDialogHost;

constexpr rlim_t kRoomForTheHeader = 64;

// Where a word stands on its page, in lines and characters of the printed font.
struct Place {
  int page;
  int row;
  int column;
  QString text;
  bool operator==(const Place&) const = default;
};

void PrintTo(const Place& place, std::ostream* out) {
  *out << "page " << place.page << " row " << place.row << " column " << place.column << " \""
       << place.text.toStdString() << "\"";
}

class InfoWindowPrintTest : public ::testing::Test {
 protected:
  InfoWindowPrintTest() : installed(host) {}

  // Clicks the print button with the print dialog confirmed for a PDF file.
  void ClickPrint() {
    host.QueuePrintDialog([this](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdfPath);
      paintRect = printer.pageLayout().paintRectPoints();
    });
    form.BtDrucken->click();
  }

  // The printed words; a monospaced word's width over its length gives the character width.
  std::vector<Place> PrintedPlaces() const {
    std::vector<Place> places;
    for (const PdfWord& word : PdfWords(pdfPath)) {
      const double charWidth = (word.xMax - word.xMin) / word.text.size();
      const double lineHeight = word.yMax - word.yMin;
      places.push_back(
          {word.page, static_cast<int>(std::lround((word.yMin - paintRect.top()) / lineHeight)),
           static_cast<int>(std::lround((word.xMin - paintRect.left()) / charWidth)), word.text});
    }
    return places;
  }

  QTemporaryDir dir;
  const QString pdfPath = dir.filePath("info.pdf");
  QRect paintRect;
  RecordingDialogHost host;
  ScopedDialogHost installed;
  TFormError form;
};

TEST_F(InfoWindowPrintTest, EmptyMemoPrintsOnlyBlankLines) {
  ClickPrint();
  EXPECT_EQ(PdfPages(pdfPath).size(), 1);
  EXPECT_TRUE(PrintedPlaces().empty());
  EXPECT_EQ(host.Calls(), (std::vector<DialogCall>{{DialogKind::kPrintDialog, u""}}));
}

// Three blank lines, then each line after five blanks; the separator begins a new page, on
// whose top the next line lands, and prints nothing itself.
TEST_F(InfoWindowPrintTest, SeparatorLineStartsANewPageAndPrintsNothing) {
  for (const char16_t* text : {u"A", u"\x10", u"B"}) form.Append(text);
  ClickPrint();
  EXPECT_EQ(PdfPages(pdfPath).size(), 2);
  EXPECT_FALSE(PdfPages(pdfPath).join("").contains('-'));
  EXPECT_EQ(PrintedPlaces(), (std::vector<Place>{{0, 3, 5, "A"}, {1, 0, 5, "B"}}));
  EXPECT_EQ(host.Calls(), (std::vector<DialogCall>{{DialogKind::kPrintDialog, u""}}));
}

TEST_F(InfoWindowPrintTest, PrintsTheLinesAsTheyStandWithTheUsersEdits) {
  form.Append(u"appended");
  form.MemoAus->setPlainText("typed\n\nagain");
  ClickPrint();
  EXPECT_EQ(PrintedPlaces(), (std::vector<Place>{{0, 3, 5, "typed"}, {0, 5, 5, "again"}}));
}

TEST_F(InfoWindowPrintTest, CancelledDialogPrintsAndShowsNothing) {
  form.Append(u"A");
  host.QueuePrintDialog(std::nullopt);
  form.BtDrucken->click();
  EXPECT_FALSE(QFile::exists(pdfPath));
  EXPECT_EQ(host.Calls(), (std::vector<DialogCall>{{DialogKind::kPrintDialog, u""}}));
}

TEST_F(InfoWindowPrintTest, PrinterFailureReachesTheErrorBoxAndLeavesTheMemo) {
  form.Append(u"A");
  host.QueuePrintDialog([this](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("missing/info.pdf"));
  });
  form.BtDrucken->click();
  EXPECT_EQ(host.Calls(),
            (std::vector<DialogCall>{{DialogKind::kPrintDialog, u""},
                                     {DialogKind::kShowError, u"Datei nicht gefunden."}}));
  EXPECT_EQ(form.MemoAus->toPlainText(), "A\n");
}

// A full disk at the start of the job, and a disk that fills up while the page is written at
// its end: both reach the error box, and the memo stays as it was.
TEST_F(InfoWindowPrintTest, DiskFullAnywhereInTheJobReachesTheErrorBox) {
  for (const char16_t* text : {u"A", u"\x10", u"B"}) form.Append(text);
  const std::vector<DialogCall> failed = {{DialogKind::kPrintDialog, u""},
                                          {DialogKind::kShowError, u"E/A-Fehler 112."}};
  host.QueuePrintDialog([](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName("/dev/full");
  });
  form.BtDrucken->click();
  EXPECT_EQ(host.Calls(), failed);

  host.ClearCalls();
  {
    // Room for the file's header, not for the first page.
    const ScopedFileSizeLimit limit(kRoomForTheHeader);
    ClickPrint();
  }
  EXPECT_EQ(host.Calls(), failed);
  EXPECT_GT(QFileInfo(pdfPath).size(), 0);
  EXPECT_EQ(form.MemoAus->toPlainText(), "A\n\x10----------------\nB\n");
}

}  // namespace
