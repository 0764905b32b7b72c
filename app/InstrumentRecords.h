#pragma once
// The instrument's answers that carry stored data: the customer entry (answer to "R303") and the
// test-record line (answer to "R302"), and the date text of a record. An answer holds one
// character per received byte, codes 0 to 255.
//
// Record line: an optional customer prefix, then the body. The prefix is the customer reference
// in 4 characters (TQ750Plus E: 5) followed by "\". Body positions, from 1:
//   4-13 date and time YYMMDDhhmm; three stage blocks of 23 characters with their flags at 14
//   (idle), 37 (high speed) and 60 (load): the flag, two characters not read, then speed, CO,
//   NO, NO2 and NOx in four characters each; 83-86 the barometer.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Characters of a stored customer entry.
inline constexpr std::size_t kCustomerEntryLength = 15;

// The values of a row filled from a record line: every field of the measurement table after
// "No", in the table's order (DateTime, CustomerNo, IdleSpeed, ..., Barometer), in the ANSI code
// page. A field that the line does not set is empty.
inline constexpr std::size_t kRecordValueCount = 18;
using RecordValues = std::array<std::string, kRecordValueCount>;

// An answer whose first character is "\" follows the last customer entry or record.
[[nodiscard]] bool IsListEndLine(std::u16string_view answer);

// The customer entry stored for an answer to "R303": the customer number trimmed of blanks (on a
// TQ750Plus E the part before the first "\", empty when there is none), in the ANSI code page and
// cut to kCustomerEntryLength characters.
[[nodiscard]] std::string CustomerEntry(std::u16string_view answer, bool tq750PlusE);

// "20YY-MM-DD hh:mm" of a record's digits YYMMDDhhmm, each two-character piece read leniently and
// written with two digits; no calendar check.
[[nodiscard]] std::u16string MeasDateTimeText(std::u16string_view text);

// The values of the row for a record line. `customers` are the stored customer entries; the
// line's customer reference counts into them from 1, and one outside them names no customer.
[[nodiscard]] RecordValues ReadRecordLine(std::u16string_view line, bool tq750PlusE,
                                          std::span<const std::string> customers);
