#pragma once
// Reads back the text of a PDF file with pdftotext (poppler-utils), page by page, keeping
// the layout, so that tests can check what a print job put on which page.

#include <QProcess>
#include <QString>
#include <QStringList>

// The pages of the PDF file; each page's text as pdftotext lays it out.
inline QStringList PdfPages(const QString& pdfPath) {
  QProcess process;
  process.start("pdftotext", {"-layout", "-enc", "UTF-8", pdfPath, "-"});
  if (!process.waitForFinished(-1) || process.exitCode() != 0) return {};
  QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
  if (!pages.isEmpty() && pages.last().isEmpty()) pages.removeLast();
  return pages;
}

// The non-empty lines of a page, leading blanks kept, trailing blanks removed.
inline QStringList PageLines(const QString& page) {
  QStringList lines;
  for (QString line : page.split(u'\n')) {
    while (line.endsWith(u' ')) line.chop(1);
    if (!line.isEmpty()) lines.append(line);
  }
  return lines;
}
