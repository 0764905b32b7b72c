#pragma once
// The CSV file and the clipboard text of the measurement table: a header line of the field
// names and one line per row, every text followed by ";", no quoting, lines ended by CR LF; the
// file in the ANSI code page, the clipboard text in Unicode.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::u16string_view kCsvLineEnd = u"\r\n";

// The texts, each followed by ";", and the line end: a line of the clipboard text.
[[nodiscard]] std::u16string CsvTextLine(std::span<const std::u16string> texts);

// The same line of values in the ANSI code page, as the file holds it.
[[nodiscard]] std::string CsvFileLine(std::span<const std::string> values);

// The lines of a file's bytes: a line ends at LF, with or without CR before it; a CR that no
// LF follows is dropped; the last line needs no line end; byte 26 ends the file.
[[nodiscard]] std::vector<std::string> CsvFileLines(std::string_view bytes);

// The field of line that starts at the 1-based position, up to the next ";" or the line's end;
// the position moves behind that ";" (or one beyond the end). At or beyond the end: an empty
// text, and the position still moves on by 1.
[[nodiscard]] std::u16string NextCsvField(const std::u16string& line, int32_t& position);
