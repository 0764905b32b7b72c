/*
 * Parses registry-export text into a table of keys and their values. The text is split into
 * logical lines with backslash continuations joined, and comments, blank lines and export headers
 * are skipped. A bracketed line picks the current key, and each value line after it goes through
 * ParseValueLine and ParseData; anything malformed is dropped one line at a time. ReadRegFile
 * converts the file's UTF-8 bytes and hands the text to ParseRegText.
 */
#include "platform/registry/RegFile.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Utf8.h"

namespace platform::registry {
namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr std::size_t kMaxDwordDigits = 8;
constexpr std::u16string_view kWhitespace = u" \t";
constexpr std::u16string_view kExportHeaders[] = {u"Windows Registry Editor Version 5.00",
                                                  u"REGEDIT4"};

std::u16string_view Trim(std::u16string_view text) {
  const std::size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::u16string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kWhitespace);
  return text.substr(first, last - first + 1);
}

// Lines without their line breaks, with continued lines joined.
std::vector<std::u16string> LogicalLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  bool continued = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(u'\n', pos);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string_view line = Trim(text.substr(pos, end - pos));
    // A CRLF line still ends with \r after the first trim, so the \r is removed and the rest is
    // trimmed again.
    if (line.ends_with(u'\r')) line = Trim(line.substr(0, line.size() - 1));
    pos = end + 1;
    if (continued) {
      // continued is only set after a line has been pushed, so back() exists here; the joined part
      // is trimmed, so "hex:01,\" followed by "  02" becomes "hex:01,02".
      lines.back() += line;
    } else {
      lines.emplace_back(line);
    }
    // A comment line never continues, even when it ends with a backslash.
    continued = !lines.back().starts_with(u';') && lines.back().ends_with(u'\\');
    if (continued) lines.back().pop_back();
  }
  return lines;
}

int HexDigit(char16_t ch) {
  if (ch >= u'0' && ch <= u'9') return ch - u'0';
  if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
  if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
  return -1;
}

// A hex number of 1 to maxDigits digits, the whole text.
std::optional<std::uint32_t> ParseHex(std::u16string_view text, std::size_t maxDigits) {
  // Callers pass 2 or 8 as the digit limit, so the number always fits in 32 bits.
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  std::uint32_t number = 0;
  for (char16_t ch : text) {
    const int digit = HexDigit(ch);
    if (digit < 0) return std::nullopt;
    number = number * 16 + static_cast<std::uint32_t>(digit);
  }
  return number;
}

// A quoted string at the start of text; on success text is left behind its closing quote.
std::optional<std::u16string> TakeQuoted(std::u16string_view& text) {
  if (!text.starts_with(u'"')) return std::nullopt;
  std::u16string result;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'"') {
      text.remove_prefix(i + 1);
      return result;
    }
    if (ch == u'\\') {
      if (i + 1 == text.size() || (text[i + 1] != u'"' && text[i + 1] != u'\\')) {
        return std::nullopt;
      }
      ++i;
    }
    result += text[i];
  }
  // Reaching the end without a closing quote rejects the string.
  return std::nullopt;
}

// Comma-separated bytes of one or two hex digits each; nothing at all is no bytes.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  if (Trim(text).empty()) return bytes;
  std::size_t pos = 0;
  // The <= runs one more field after a trailing comma, so "01," fails on an empty field; "01,02"
  // reads fields at 0 and 3 and stops at pos 6.
  while (pos <= text.size()) {
    std::size_t end = text.find(u',', pos);
    if (end == std::u16string_view::npos) end = text.size();
    const auto byte = ParseHex(Trim(text.substr(pos, end - pos)), 2);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*byte));
    pos = end + 1;
  }
  return bytes;
}

// The value after "=": a string, dword:, hex: or hex(type):.
std::optional<RegistryValue> ParseData(std::u16string_view data) {
  if (data.starts_with(u'"')) {
    auto text = TakeQuoted(data);
    // Only whitespace may follow the closing quote.
    if (!text || !Trim(data).empty()) return std::nullopt;
    return StringValue(*text);
  }
  const std::size_t colon = data.find(u':');
  if (colon == std::u16string_view::npos) return std::nullopt;
  const std::u16string kind = FoldCase(Trim(data.substr(0, colon)));
  const std::u16string_view rest = Trim(data.substr(colon + 1));
  // The kind is compared in its folded form, against upper-case names.
  if (kind == u"DWORD") {
    auto number = ParseHex(rest, kMaxDwordDigits);
    if (!number) return std::nullopt;
    return DwordValue(*number);
  }
  std::optional<std::uint32_t> type;
  if (kind == u"HEX") {
    type = kRegBinary;
  } else if (kind.starts_with(u"HEX(") && kind.ends_with(u')')) {
    // For a folded kind of "HEX(4)", the digits are the size-5 characters from position 4, that is
    // "4".
    type = ParseHex(std::u16string_view(kind).substr(4, kind.size() - 5), kMaxDwordDigits);
  }
  if (!type) return std::nullopt;
  auto bytes = ParseHexBytes(rest);
  if (!bytes) return std::nullopt;
  // A hex(n) type keeps its raw bytes; nothing here ties their count to the type.
  return RegistryValue{*type, std::move(*bytes)};
}

// "name"=data or @=data into the key; a line of another form is left out.
void ParseValueLine(std::u16string_view line, KeyValues& key) {
  std::u16string name;
  if (line.starts_with(u'@')) {
    line.remove_prefix(1);
  } else if (auto quoted = TakeQuoted(line)) {
    name = std::move(*quoted);
  } else {
    return;
  }
  line = Trim(line);
  if (!line.starts_with(u'=')) return;
  // The name is stored folded, so a later value that differs only in case replaces the earlier
  // one; a value that fails to parse leaves any earlier one in place.
  if (auto value = ParseData(Trim(line.substr(1)))) key[FoldCase(name)] = std::move(*value);
}

bool IsIgnorable(std::u16string_view line) {
  if (line.empty() || line.starts_with(u';')) return true;
  for (auto header : kExportHeaders) {
    if (line == header) return true;
  }
  return false;
}

}  // namespace

KeyTable ParseRegText(std::u16string_view text) {
  // A single leading byte order mark is dropped.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(1);
  KeyTable table;
  KeyValues* current = nullptr;
  for (const std::u16string& line : LogicalLines(text)) {
    if (IsIgnorable(line)) continue;
    if (line.starts_with(u'[')) {
      // The closing bracket must end the line: "[A]x" gives an empty path, and so no key.
      const std::size_t close = line.rfind(u']');
      const std::u16string path =
          close == line.size() - 1
              ? NormalizeKeyPath(std::u16string_view(line).substr(1, close - 1))
              : std::u16string();
      // A deletion entry ("[-...]") or an unusable line: its values go nowhere.
      current = path.empty() || path.starts_with(u'-') ? nullptr : &table[path];
      continue;
    }
    // Value lines before the first key line, or under a dropped key line, go nowhere.
    if (current != nullptr) ParseValueLine(line, *current);
  }
  return table;
}

KeyTable ReadRegFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  // A missing or unreadable file gives an empty table, not an error.
  if (!stream) return {};
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return ParseRegText(FromUtf8(bytes.str()));
}

}  // namespace platform::registry
