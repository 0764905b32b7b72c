/*
 * Builds CSV lines for both character types from one template, splits a file's bytes into lines,
 * and walks a line field by field with a 1-based position that the caller keeps between calls.
 */
#include "app/CsvFormat.h"

#include <algorithm>
#include <limits>

#include "platform/RuntimeErrors.h"

namespace {

constexpr char16_t kSeparator = u';';
constexpr char kEndOfFile = 26;  // Ctrl-Z: nothing after it is read

template <typename Char>
std::basic_string<Char> CsvLine(std::span<const std::basic_string<Char>> texts) {
  // Reserves room for each text, its separator and the line end, so the appends below do not
  // reallocate.
  std::size_t size = kCsvLineEnd.size();
  for (const auto& text : texts) size += text.size() + 1;
  std::basic_string<Char> line;
  line.reserve(size);
  for (const auto& text : texts) {
    line += text;
    line += static_cast<Char>(kSeparator);
  }
  for (const char16_t end : kCsvLineEnd) line += static_cast<Char>(end);
  return line;
}

}  // namespace

std::u16string CsvTextLine(std::span<const std::u16string> texts) { return CsvLine(texts); }

std::string CsvFileLine(std::span<const std::string> values) { return CsvLine(values); }

std::vector<std::string> CsvFileLines(std::string_view bytes) {
  // Without a Ctrl-Z, find gives npos and substr keeps every byte.
  bytes = bytes.substr(0, bytes.find(kEndOfFile));
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    // A last line without an LF ends at the buffer's end; after a final LF the buffer is empty, so
    // no empty line is added.
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    std::string line(bytes.substr(0, end));
    // Every CR in the line is dropped, not only the one before the LF.
    std::erase(line, '\r');
    lines.push_back(std::move(line));
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
  }
  return lines;
}

std::u16string NextCsvField(const std::u16string& line, int32_t& position) {
  if (position < 1) throw platform::ERangeError();
  std::size_t index = static_cast<std::size_t>(position) - 1;
  const std::size_t start = std::min(index, line.size());
  index = std::min(line.find(kSeparator, start), line.size());
  std::u16string field = line.substr(start, index - start);
  // Behind the ";", or one beyond the line's end; a position beyond the end moves on by 1.
  const std::size_t next = std::max(index, static_cast<std::size_t>(position) - 1) + 2;
  // The next position must still fit the int32_t the caller holds.
  if (next > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    throw platform::EIntOverflow();
  }
  position = static_cast<int32_t>(next);
  return field;
}
