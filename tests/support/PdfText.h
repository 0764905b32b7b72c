#pragma once
// Reads back the text of a PDF file with pdftotext (poppler-utils), page by page, keeping
// the layout, or word by word with positions, so that tests can check what a print job put
// where.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

// The pages of the PDF file; each page's text as pdftotext lays it out.
inline QString PdfToText(const QStringList& options, const QString& pdfPath) {
  QProcess process;
  process.start("pdftotext", options + QStringList{"-enc", "UTF-8", pdfPath, "-"});
  if (!process.waitForFinished(-1) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline QStringList PdfPages(const QString& pdfPath) {
  QStringList pages = PdfToText({"-layout"}, pdfPath).split(u'\f');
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

// One word of a PDF page with its box, in points from the page's top left corner.
struct PdfWord {
  int page;  // from 0
  double xMin, yMin, xMax, yMax;
  QString text;
};

inline std::vector<PdfWord> PdfWords(const QString& pdfPath) {
  static const QRegularExpression kPageOrWord(
      "<page |<word xMin=\"([^\"]+)\" yMin=\"([^\"]+)\" xMax=\"([^\"]+)\" "
      "yMax=\"([^\"]+)\">([^<]*)</word>");
  std::vector<PdfWord> words;
  int page = -1;
  for (const auto& match : kPageOrWord.globalMatch(PdfToText({"-bbox"}, pdfPath))) {
    if (match.captured(0) == "<page ") {
      ++page;
      continue;
    }
    words.push_back({page, match.captured(1).toDouble(), match.captured(2).toDouble(),
                     match.captured(3).toDouble(), match.captured(4).toDouble(),
                     match.captured(5)});
  }
  return words;
}
