// The CSV format on any bytes: cutting them into lines loses nothing but line ends, CRs and
// what follows a byte 26; NextCsvField walks every line field by field, over each ";" in turn;
// and the lines' texts, split at ";" into rows of the table's fields, written as a file by the
// program's line functions and read back as loading reads it, give the same rows.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/CsvFormat.h"
#include "fuzz/FuzzCheck.h"
#include "platform/AnsiCodePage.h"
#include "platform/dataset/TableSchema.h"

namespace {

constexpr char kEndOfFile = 26;
using Row = std::vector<std::string>;

// The lines joined again with LF: the bytes before the first byte 26 without their CRs.
void CheckLines(std::string_view bytes, const std::vector<std::string>& lines) {
  bytes = bytes.substr(0, bytes.find(kEndOfFile));
  std::string expected(bytes);
  std::erase(expected, '\r');
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Check(lines[i].find_first_of(std::string("\r\n") + kEndOfFile) == std::string::npos,
          "a line holds no CR, LF or byte 26");
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  if (!bytes.empty() && bytes.back() == '\n') joined += '\n';
  Check(joined == expected, "the lines hold every byte but line ends, CRs and the end after 26");
}

void CheckFieldWalk(const std::u16string& line) {
  const auto end = static_cast<int32_t>(line.size()) + 1;  // the position behind the last
  int32_t position = 1;
  while (position < end) {
    const int32_t start = position;
    const std::u16string field = NextCsvField(line, position);
    Check(line.compare(static_cast<std::size_t>(start) - 1, field.size(), field) == 0,
          "a field is the text at its position");
    Check(field.find(u';') == std::u16string::npos, "a field holds no \";\"");
    Check(position == start + static_cast<int32_t>(field.size()) + 1,
          "the position moves over the field and one character more");
    Check(position > end || line[static_cast<std::size_t>(position) - 2] == u';',
          "a field ends at a \";\" or at the line's end");
  }
  Check(position == end || position == end + 1, "the walk ends just beyond the line");
  const int32_t beyond = position;
  Check(NextCsvField(line, position).empty() && position == beyond + 1,
        "beyond the end: an empty text, the position moves on by 1");
}

// The line's texts split at ";", as many as the table has fields.
Row RowOf(std::string_view line, std::size_t fieldCount) {
  Row row;
  for (std::size_t end; row.size() < fieldCount && (end = line.find(';')) != line.npos;) {
    row.emplace_back(line.substr(0, end));
    line.remove_prefix(end + 1);
  }
  if (row.size() < fieldCount) row.emplace_back(line);
  row.resize(fieldCount);
  return row;
}

void CheckRoundTrip(const std::vector<Row>& rows, std::span<const platform::FieldDef> fields) {
  std::vector<std::u16string> names;
  for (const platform::FieldDef& field : fields) {
    names.push_back(platform::FromAnsi(field.name));
  }
  std::string file = platform::ToAnsi(CsvTextLine(names));
  for (const Row& row : rows) {
    const std::string line = CsvFileLine(row);
    std::vector<std::u16string> texts;
    for (const std::string& value : row) texts.push_back(platform::FromAnsi(value));
    Check(platform::ToAnsi(CsvTextLine(texts)) == line,
          "the clipboard line is the file line in Unicode");
    file += line;
  }

  const std::vector<std::string> lines = CsvFileLines(file);
  Check(lines.size() == rows.size() + 1, "a file read back has the header and every row");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::u16string line = platform::FromAnsi(lines[i + 1]);
    int32_t position = 1;
    for (const std::string& value : rows[i]) {
      Check(platform::ToAnsi(NextCsvField(line, position)) == value,
            "a field read back is the text written");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = CsvFileLines(bytes);
  CheckLines(bytes, lines);

  const auto fields = platform::MeasurementsTable().fields;
  std::vector<Row> rows;
  for (const std::string& line : lines) {
    CheckFieldWalk(platform::FromAnsi(line));
    rows.push_back(RowOf(line, fields.size()));
  }
  CheckRoundTrip(rows, fields);
  return 0;
}
