#pragma once
// Builds test-record lines and customer entries in the instrument's layout, so that tests and data
// files give values instead of counted columns.
//
// Record line: [customer prefix] body. The prefix is the customer reference zero-filled to 4
// digits (TQ750Plus E: 5) and a "\"; a record without customer has none. The body (86 bytes):
//   1-3 "M01" (not read by the tool), 4-13 date and time YYMMDDhhmm,
//   three stage blocks of 23 bytes (idle at 14, high speed at 37, load at 60): the flag, two
//   blanks, then speed, CO, NO, NO2, NOx, each right-aligned in 4 bytes,
//   83-86 the barometer, right-aligned in 4 bytes.
// Every builder throws std::invalid_argument for a value that does not fit its place.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "tools/sim/InstrumentMemory.h"

namespace sim {

inline constexpr int kValueWidth = 4;
inline constexpr int kValuesPerStage = 5;
inline constexpr int kStageCount = 3;
inline constexpr char kStagePresent = '3';  // the flag of a stage whose values are present

struct Stage {
  char flag = '0';
  // In the instrument's order: speed, CO, NO, NO2, NOx. Empty values give blanks.
  std::array<std::string, kValuesPerStage> values;
};

struct RecordFields {
  std::optional<int> customer;  // 1-based reference into the customer list; none: no prefix
  std::string dateTime;         // ten digits YYMMDDhhmm
  std::array<Stage, kStageCount> stages;  // idle, high speed, load
  std::string barometer;
};

// A present stage (flag "3") with the five values in the instrument's order.
[[nodiscard]] Stage PresentStage(std::string speed, std::string co, std::string no, std::string no2,
                                 std::string nox);

[[nodiscard]] std::string BuildRecordLine(Variant variant, const RecordFields& fields);

// TQ750 E: the number left-aligned in 15 bytes (text must be empty);
// TQ750Plus E: the number, "\" and the text.
[[nodiscard]] std::string BuildCustomerEntry(Variant variant, std::string_view number,
                                             std::string_view text = {});

}  // namespace sim
