/*
 * Answers the instrument's command lines from an InstrumentMemory. CommandOfLine cuts a received
 * line down to its command. AnswerCommand matches that command against the fixed command set,
 * reading the memory or changing it. R302 and R303 each read their five-character index by their
 * own rule and share ListItem, which answers an unreadable index with the unknown-command line and
 * an index past the end with the list-end line.
 */
#include "tools/sim/CommandAnswers.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace sim {
namespace {

constexpr std::size_t kIndexWidth = 5;

// Accumulates digits left to right, so "017" gives 17; empty text or any non-digit byte gives
// nothing, which rejects blanks after or between the digits.
std::optional<std::size_t> DigitsValue(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::size_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

// "    0", "   12": blanks, then digits without a leading zero.
std::optional<std::size_t> BlankAlignedIndex(std::string_view argument) {
  if (argument.size() != kIndexWidth) return std::nullopt;
  // Skips the leading blanks; for all blanks find_first_not_of gives npos, clamped to the size, so
  // the digits are empty and DigitsValue refuses them.
  const auto digits = argument.substr(std::min(argument.find_first_not_of(' '), argument.size()));
  // A lone "0" passes, but "  012" is refused.
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  return DigitsValue(digits);
}

// "00000", "00017": exactly five digits.
std::optional<std::size_t> ZeroFilledIndex(std::string_view argument) {
  if (argument.size() != kIndexWidth) return std::nullopt;
  // Leading zeros are accepted here: "00017" gives 17, while "   17" fails on its blanks.
  return DigitsValue(argument);
}

std::string ListItem(const std::vector<std::string>& list, std::optional<std::size_t> index) {
  if (!index) return std::string(kUnknownCommand);
  // A readable index at or past the size, such as 3 for a list of three, answers the list-end
  // line.
  return *index < list.size() ? list[*index] : std::string(kListEndLine);
}

std::string Counts(const InstrumentMemory& memory) {
  const long long counts[] = {static_cast<long long>(memory.records.size()),
                              static_cast<long long>(memory.customerEntries.size()), memory.count3,
                              memory.count4};
  std::string answer;
  for (long long count : counts) {
    char piece[32];
    // Each count is right-aligned in five places, so 7 gives "    7"; a wider number widens its
    // piece.
    std::snprintf(piece, sizeof piece, "%5lld", count);
    answer += piece;
  }
  return answer;
}

}  // namespace

std::optional<std::string_view> CommandOfLine(std::string_view line) {
  // The first R or W may sit anywhere; everything from it on, trailing bytes included, is the
  // command.
  const auto letter = line.find_first_of("RW");
  if (letter == std::string_view::npos) return std::nullopt;
  return line.substr(letter);
}

std::string AnswerCommand(InstrumentMemory& memory, std::string_view command) {
  if (command == "R001") return memory.name;
  if (command == "R002") return memory.firmware;
  if (command == "R004") return memory.serial;
  if (command == "R301") return Counts(memory);
  if (command.starts_with("R302")) {
    return ListItem(memory.records, BlankAlignedIndex(command.substr(4)));
  }
  if (command.starts_with("R303")) {
    return ListItem(memory.customerEntries, ZeroFilledIndex(command.substr(4)));
  }
  if (command == "W908" || command == "W3071") return std::string(kAcknowledge);
  if (command.starts_with("W304")) {
    // Only the exact clear code clears; "W304" alone or with any other text leaves the memory
    // untouched.
    if (command.substr(4) != kClearCode) return std::string(kUnknownCommand);
    memory.records.clear();
    memory.customerEntries.clear();
    return std::string(kAcknowledge);
  }
  if (command.starts_with("W303")) {
    // Whatever follows W303, even nothing, is appended unchanged as a new entry.
    memory.customerEntries.emplace_back(command.substr(4));
    return std::string(kAcknowledge);
  }
  return std::string(kUnknownCommand);
}

}  // namespace sim
