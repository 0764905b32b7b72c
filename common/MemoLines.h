#pragma once
// The lines of a memo as a list of strings, the way a Windows memo counts them: every line
// ends with a line break, and the empty piece after the last break is no line. An empty memo
// has no lines; a memo holding one line break has one empty line.

#include <string>
#include <string_view>
#include <vector>

class QPlainTextEdit;

[[nodiscard]] std::vector<std::u16string> MemoLinesOf(const QPlainTextEdit& memo);

// Adds line at the end, behind a line break that is put first if the memo lacks one.
// Carriage returns and line feeds within line (alone or as a pair) break it into more lines.
void AppendMemoLine(QPlainTextEdit& memo, std::u16string_view line);

// The lines with separator between them and none after the last.
[[nodiscard]] std::u16string JoinLines(const std::vector<std::u16string>& lines,
                                       std::u16string_view separator);
