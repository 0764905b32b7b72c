// markdown-to-pdf INPUT.md OUTPUT.pdf
// Renders a Markdown text into a PDF file on A4 pages; the build makes the user manual with it.
// Exit codes: 0 written, 1 the text could not be read or the PDF not written, 2 wrong arguments.

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/RuntimeErrors.h"
#include "platform/file/CheckedFileDevice.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kResolution = 300;
constexpr qreal kMarginMillimetres = 20;

int Render(const QString& input, const char* output) {
  QFile source(input);
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "markdown-to-pdf: %s: %s\n", qPrintable(input),
                 qPrintable(source.errorString()));
    return EXIT_FAILURE;
  }
  QTextDocument document;
  document.setMarkdown(QString::fromUtf8(source.readAll()));

  platform::CheckedFileDevice file(output);
  {
    QPdfWriter pdf(&file);
    pdf.setResolution(kResolution);
    pdf.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter));
    pdf.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
    document.print(&pdf);
  }
  file.close();
  if (file.Error() != 0) {
    std::fprintf(stderr, "markdown-to-pdf: %s: %s\n", output, std::strerror(file.Error()));
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: markdown-to-pdf INPUT.md OUTPUT.pdf\n");
    return kExitUsage;
  }
  // Rendering needs fonts, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  try {
    return Render(QString::fromLocal8Bit(argv[1]), argv[2]);
  } catch (const platform::EInOutError& error) {
    std::fprintf(stderr, "markdown-to-pdf: %s: %s\n", argv[2], error.what());
    return EXIT_FAILURE;
  }
}
