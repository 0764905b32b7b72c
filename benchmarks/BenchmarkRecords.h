#pragma once
// What both timing programs share: the clock and a row filled like a downloaded record.

#include <chrono>
#include <string>

#include "platform/dataset/Table.h"

namespace benchmark {

using Clock = std::chrono::steady_clock;

[[nodiscard]] inline double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// Appends and posts a row with every field filled through the 8-bit access.
inline void AppendRecord(platform::Table& table, int number) {
  table.Append();
  platform::FieldList& fields = table.Fields();
  fields.GetField(0).SetAsAnsiString(std::to_string(number));
  fields.GetField(1).SetAsAnsiString("2024-05-01 10:30");
  fields.GetField(2).SetAsAnsiString("WOB-AB 1234");
  for (int i = 3; i < fields.Count(); ++i) fields.GetField(i).SetAsAnsiString("12.5");
  table.Post();
}

}  // namespace benchmark
