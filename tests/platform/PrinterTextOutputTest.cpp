// The printer text output drawn into a PDF file and read back.
#include <gtest/gtest.h>

#include <QFont>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/RuntimeErrors.h"
#include "platform/printer/PrinterTextOutput.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScopedFileSizeLimit.h"

namespace {

class PrinterTextOutputTest : public ::testing::Test {
 protected:
  PrinterTextOutputTest() {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
  }

  QStringList Print(const std::function<void(platform::PrinterTextOutput&)>& write) {
    platform::PrinterTextOutput output(printer);
    output.Rewrite();
    QFont font("Courier New", 8);
    font.setStyleHint(QFont::TypeWriter);
    output.SetFont(font);
    write(output);
    output.Close();
    return PdfPages(dir.filePath("out.pdf"));
  }

  QTemporaryDir dir;
  QPrinter printer;
};

TEST_F(PrinterTextOutputTest, LinesGoDownThePageInOrder) {
  const QStringList pages = Print([](auto& out) {
    out.WriteLine(u"first");
    out.WriteLine(u"");
    out.WriteLine(u"third");
  });
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(PageLines(pages[0]), (QStringList{"first", "third"}));
  EXPECT_TRUE(pages[0].contains(QRegularExpression("first\\s*\\n\\s*\\n\\s*third")));
}

TEST_F(PrinterTextOutputTest, LineWiderThanThePageGoesOnInTheNextLine) {
  const std::u16string longLine(400, u'x');
  const QStringList pages = Print([&](auto& out) { out.WriteLine(longLine); });
  ASSERT_EQ(pages.size(), 1);
  const QStringList lines = PageLines(pages[0]);
  ASSERT_GT(lines.size(), 1);
  EXPECT_EQ(lines.join("").trimmed(), QString(400, u'x'));
}

TEST_F(PrinterTextOutputTest, FullPageGoesOnOnANewPage) {
  const QStringList pages = Print([](auto& out) {
    for (int i = 0; i < 200; ++i) out.WriteLine(u"line " + QString::number(i).toStdU16String());
  });
  ASSERT_GT(pages.size(), 1);
  QStringList all;
  for (const QString& page : pages) all += PageLines(page);
  ASSERT_EQ(all.size(), 200);
  EXPECT_EQ(all.first(), "line 0");
  EXPECT_EQ(all.last(), "line 199");
}

// A page begun by NewPage right after a page filled by lines must not stay empty.
TEST_F(PrinterTextOutputTest, NewPageStartsAtTheTopOfTheNextPage) {
  int linesOnFirstPage = 0;
  {
    const QStringList pages = Print([](auto& out) {
      for (int i = 0; i < 300; ++i) out.WriteLine(u"x");
    });
    ASSERT_GT(pages.size(), 1);
    linesOnFirstPage = static_cast<int>(PageLines(pages[0]).size());
  }
  const QStringList pages = Print([&](auto& out) {
    for (int i = 0; i < linesOnFirstPage; ++i) out.WriteLine(u"x");
    out.NewPage();
    out.WriteLine(u"after");
  });
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(PageLines(pages[1]).value(0).trimmed(), "after");
}

// A failure between the start and the end of a job leaves it to the destructor, which aborts
// it where the printer can (a PDF file cannot) and never leaves it open.
TEST_F(PrinterTextOutputTest, JobCutShortIsNotLeftOpen) {
  {
    platform::PrinterTextOutput output(printer);
    output.Rewrite();
    output.WriteLine(u"cut short");
  }
  EXPECT_NE(printer.printerState(), QPrinter::Active);
}

// A full disk fails the first write, the PDF file's header at the start of the job.
TEST_F(PrinterTextOutputTest, FullDiskFailsTheStartOfTheJob) {
  printer.setOutputFileName("/dev/full");
  platform::PrinterTextOutput output(printer);
  try {
    output.Rewrite();
    ADD_FAILURE() << "the job started on a full disk";
  } catch (const platform::EInOutError& error) {
    EXPECT_STREQ(error.what(), "E/A-Fehler 112");
  }
}

// A job of three pages; each page is written out when the next begins, the last one with the
// fonts and the index at the end.
struct JobStep {
  const char* name;
  std::function<void(platform::PrinterTextOutput&)> run;
};

const JobStep kThreePageJob[] = {
    {"start", [](auto& out) { out.Rewrite(); }},
    {"first line", [](auto& out) { out.WriteLine(u"page one"); }},
    {"second page", [](auto& out) { out.NewPage(); }},
    {"second line", [](auto& out) { out.WriteLine(u"page two"); }},
    {"third page", [](auto& out) { out.NewPage(); }},
    {"third line", [](auto& out) { out.WriteLine(u"page three"); }},
    {"end", [](auto& out) { out.Close(); }},
};

// A write that fails later in the job fails the step that makes it, with the disk's error:
// the file may take no more bytes than it held before that step.
TEST_F(PrinterTextOutputTest, WriteFailureLaterInTheJobFailsThatStep) {
  const std::filesystem::path file = dir.filePath("out.pdf").toStdString();
  std::map<std::string, std::uintmax_t> sizeBefore;
  {
    platform::PrinterTextOutput output(printer);
    for (const JobStep& step : kThreePageJob) {
      sizeBefore[step.name] = std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0;
      step.run(output);
    }
  }
  ASSERT_EQ(PdfPages(dir.filePath("out.pdf")).size(), 3);
  ASSERT_LT(sizeBefore["second page"], sizeBefore["third page"]);
  ASSERT_LT(sizeBefore["third page"], sizeBefore["end"]);

  for (const char* failing : {"second page", "third page", "end"}) {
    SCOPED_TRACE(failing);
    std::string failedAt = "(nowhere)";
    std::string message;
    {
      const ScopedFileSizeLimit limit(sizeBefore[failing]);
      platform::PrinterTextOutput output(printer);
      for (const JobStep& step : kThreePageJob) {
        try {
          step.run(output);
        } catch (const platform::EInOutError& error) {
          failedAt = step.name;
          message = error.what();
          break;
        }
      }
    }
    EXPECT_EQ(failedAt, failing);
    EXPECT_EQ(message, "E/A-Fehler 112");
  }
}

TEST_F(PrinterTextOutputTest, JobThatCannotStartRaisesInOutError) {
  printer.setOutputFileName(dir.filePath("missing/out.pdf"));
  platform::PrinterTextOutput output(printer);
  EXPECT_THROW(output.Rewrite(), platform::EInOutError);
}

}  // namespace
