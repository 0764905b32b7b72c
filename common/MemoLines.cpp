/*
 * Converts between a plain-text memo and a list of lines: it reads the document's blocks, and
 * appends text through a cursor at the document's end.
 */
#include "common/MemoLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

std::vector<std::u16string> MemoLinesOf(const QPlainTextEdit& memo) {
  std::vector<std::u16string> lines;
  for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
    lines.push_back(block.text().toStdU16String());
  }
  // A final empty block is the piece after the last break: "a" plus a break gives the blocks "a"
  // and "", which is one line.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void AppendMemoLine(QPlainTextEdit& memo, std::u16string_view line) {
  QString text = QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size()));
  // CR LF pairs are replaced first, so each pair becomes one break rather than two.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar(u'\r'), QChar(u'\n'));
  QTextCursor cursor(memo.document());
  cursor.movePosition(QTextCursor::End);
  if (!memo.document()->lastBlock().text().isEmpty()) cursor.insertText(QString(u'\n'));
  cursor.insertText(text + u'\n');
}

std::u16string JoinLines(const std::vector<std::u16string>& lines, std::u16string_view separator) {
  std::u16string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += separator;
    text += lines[i];
  }
  return text;
}
