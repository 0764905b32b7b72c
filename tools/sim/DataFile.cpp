/*
 * Reads a line-oriented text file into an InstrumentMemory. ParseDataFile feeds each line, minus a
 * trailing carriage return, to a Parser. The Parser starts from the default TQ750 E memory and
 * lets an opening "variant" line replace it. After that each keyword sets a field or appends a
 * customer entry or record. Structured records and customers go through the RecordLine builders,
 * while raw keywords and text fields go through DecodeEscapes so they can hold any byte. Parsing
 * errors are std::invalid_argument inside and leave as DataFileError with the source name and line
 * number.
 */
#include "tools/sim/DataFile.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <vector>

#include "tools/sim/RecordLine.h"

namespace sim {
namespace {

constexpr int kMinCount = -9999;  // what still fits the five places of an R301 count
// Also the upper bound for a record's customer reference, though BuildRecordLine allows only four
// digits for a TQ750 E.
constexpr int kMaxCount = 99999;

// Either case is accepted; -1 marks any other byte, and DecodeEscapes uses it to reject an escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Runs of blanks are skipped, so "a  b " gives "a" and "b"; tabs do not separate words.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while ((pos = text.find_first_not_of(' ', pos)) != std::string_view::npos) {
    const auto end = std::min(text.find(' ', pos), text.size());
    words.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

int ParseInt(std::string_view text, int low, int high, std::string_view what) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must use up the whole text and the value must lie in [low, high], so "12x", "" and
  // "+5" throw (from_chars takes no plus sign).
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    throw std::invalid_argument(std::string(what) + " \"" + std::string(text) +
                                "\" is not a number from " + std::to_string(low) + " to " +
                                std::to_string(high));
  }
  return value;
}

Variant ParseVariant(std::string_view text) {
  for (Variant variant : {Variant::kTQ750E, Variant::kTQ750PlusE}) {
    // Only the exact names are accepted, with their single blank, since the value is everything
    // after the keyword's blank.
    if (text == VariantName(variant)) return variant;
  }
  throw std::invalid_argument("unknown variant \"" + std::string(text) +
                              "\" (TQ750 E or TQ750Plus E)");
}

// "3:820,0.12,15,3,18" (flag and the five values) or "0" (a flag alone, blank values).
Stage ParseStage(std::string_view text) {
  // The flag can be any byte, but anything after it must start with a colon.
  if (text.empty() || (text.size() > 1 && text[1] != ':')) {
    throw std::invalid_argument("stage \"" + std::string(text) +
                                "\" is not FLAG or FLAG:speed,CO,NO,NO2,NOx");
  }
  Stage stage;
  stage.flag = text[0];
  if (text.size() == 1) return stage;
  std::string_view values = text.substr(2);
  for (std::size_t i = 0; i < stage.values.size(); ++i) {
    const auto comma = values.find(',');
    // Every value but the fifth needs a comma after it and the fifth none: "1,2,3,4" throws at the
    // fourth and "1,2,3,4,5,6" at the fifth. Empty pieces are allowed and become blanks.
    if ((comma == std::string_view::npos) != (i + 1 == stage.values.size())) {
      throw std::invalid_argument("stage \"" + std::string(text) + "\" needs exactly five values");
    }
    stage.values[i] = std::string(values.substr(0, comma));
    // After the last value the rest becomes empty rather than a substr from npos.
    values = comma == std::string_view::npos ? std::string_view() : values.substr(comma + 1);
  }
  return stage;
}

RecordFields ParseRecord(std::string_view text) {
  static constexpr std::string_view kStageKeys[] = {"idle", "high", "load"};
  RecordFields fields;
  // Keys come in any order and a repeated key overwrites the earlier one. A stage not given keeps
  // flag '0' with blank values, and a missing date stays empty, which BuildRecordLine rejects.
  for (std::string_view word : Words(text)) {
    const auto equals = word.find('=');
    if (equals == std::string_view::npos) {
      throw std::invalid_argument("\"" + std::string(word) + "\" is not KEY=VALUE");
    }
    const auto key = word.substr(0, equals);
    const auto value = word.substr(equals + 1);
    if (key == "customer") {
      fields.customer = ParseInt(value, 0, kMaxCount, "customer");
    } else if (key == "date") {
      fields.dateTime = std::string(value);
    } else if (key == "baro") {
      fields.barometer = std::string(value);
    } else {
      std::size_t stage = 0;
      while (stage < kStageCount && kStageKeys[stage] != key) ++stage;
      if (stage == kStageCount) {
        throw std::invalid_argument("unknown record key \"" + std::string(key) + "\"");
      }
      fields.stages[stage] = ParseStage(value);
    }
  }
  return fields;
}

class Parser {
 public:
  // One line without its end; throws std::invalid_argument.
  void TakeLine(std::string_view line) {
    // Empty lines, all-blank lines and lines starting with '#' are skipped without counting as
    // content, so they may come before "variant".
    if (line.empty() || line.front() == '#' || line.find_first_not_of(' ') == line.npos) return;
    const auto blank = line.find(' ');
    const auto keyword = line.substr(0, blank);
    // The value is everything after the first blank, further blanks kept; a keyword alone gives an
    // empty value.
    const auto value = blank == line.npos ? std::string_view() : line.substr(blank + 1);
    if (keyword == "variant") {
      if (sawContent_) throw std::invalid_argument("variant must come before every other line");
      // Replaces the whole memory, resetting name, firmware and serial to that variant's defaults.
      memory_ = DefaultMemory(ParseVariant(value));
    } else if (keyword == "name") {
      memory_.name = DecodeEscapes(value);
    } else if (keyword == "firmware") {
      memory_.firmware = DecodeEscapes(value);
    } else if (keyword == "serial") {
      memory_.serial = DecodeEscapes(value);
    } else if (keyword == "count3") {
      memory_.count3 = ParseInt(value, kMinCount, kMaxCount, "count3");
    } else if (keyword == "count4") {
      memory_.count4 = ParseInt(value, kMinCount, kMaxCount, "count4");
    } else if (keyword == "customer") {
      TakeCustomer(value);
    } else if (keyword == "customer-raw") {
      memory_.customerEntries.push_back(DecodeEscapes(value));
    } else if (keyword == "record") {
      // Built for the variant in force at this line, which is why "variant" must come first.
      memory_.records.push_back(BuildRecordLine(memory_.variant, ParseRecord(value)));
    } else if (keyword == "record-raw") {
      memory_.records.push_back(DecodeEscapes(value));
    } else {
      throw std::invalid_argument("unknown keyword \"" + std::string(keyword) + "\"");
    }
    // Set by "variant" as well, so a second variant line throws.
    sawContent_ = true;
  }

  // Moves the memory out; call it once, after the last line.
  [[nodiscard]] InstrumentMemory Take() { return std::move(memory_); }

 private:
  // "customer NUMBER [TEXT]"
  void TakeCustomer(std::string_view value) {
    const auto start = value.find_first_not_of(' ');
    if (start == value.npos) throw std::invalid_argument("customer needs a number");
    value = value.substr(start);
    // The number runs up to the next blank, and blanks before the text are dropped, so "  12
    // Smith" gives "12" and "Smith"; blanks inside the text stay.
    const auto end = std::min(value.find(' '), value.size());
    auto text = value.substr(end);
    text = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    // A TQ750 E entry with any text makes BuildCustomerEntry throw.
    memory_.customerEntries.push_back(BuildCustomerEntry(
        memory_.variant, DecodeEscapes(value.substr(0, end)), DecodeEscapes(text)));
  }

  // Used when the file has no "variant" line.
  InstrumentMemory memory_ = DefaultMemory(Variant::kTQ750E);
  bool sawContent_ = false;
};

}  // namespace

std::string DecodeEscapes(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '%') {
      bytes += '%';
      ++i;
    } else if (i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      throw std::invalid_argument("\"%\" must be followed by two hex digits or \"%\"");
    }
  }
  return bytes;
}

std::string EncodeEscapes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  // Going through unsigned char keeps bytes of 0x80 and above positive, so byte >> 4 indexes kHex
  // within bounds.
  for (const unsigned char byte : bytes) {
    if (byte == '%') {
      text += "%%";
    } else if (byte >= ' ' && byte < 0x7F) {
      text += static_cast<char>(byte);
    } else {
      text += '%';
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    }
  }
  return text;
}

InstrumentMemory ParseDataFile(std::istream& in, std::string_view sourceName) {
  Parser parser;
  std::string line;
  // Numbering counts every line, skipped ones included, so messages point at the file's own line.
  for (int number = 1; std::getline(in, line); ++number) {
    // Files with CRLF line ends parse like LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      parser.TakeLine(line);
    } catch (const std::invalid_argument& error) {
      throw DataFileError(std::string(sourceName) + ":" + std::to_string(number) + ": " +
                          error.what());
    }
  }
  return parser.Take();
}

InstrumentMemory LoadDataFile(const std::filesystem::path& path) {
  // Binary mode does no newline translation; ParseDataFile strips the carriage returns itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataFileError(path.string() + ": cannot be opened");
  return ParseDataFile(in, path.string());
}

}  // namespace sim
