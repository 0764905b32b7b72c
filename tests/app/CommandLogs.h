#pragma once
// What the instrument commands send, as the stand-in instrument's command log holds it.

#include <initializer_list>
#include <string>
#include <vector>

namespace command_logs {

using Log = std::vector<std::string>;

inline Log Concat(std::initializer_list<Log> parts) {
  Log log;
  for (const Log& part : parts) log.insert(log.end(), part.begin(), part.end());
  return log;
}

// The download's commands up to and including "R301".
inline Log Preparation() { return {"R004", "W908", "W3071", "R004", "R002", "R301"}; }

// The clearing commands' exchanges before the customer entries: the two "R001" and "R301".
inline Log ClearingOpening() { return {"R001", "R001", "R301"}; }

// "R303" for the first `count` customer entries.
inline Log CustomerRequests(int count) {
  Log log;
  for (int i = 0; i < count; ++i)
    log.push_back("R303" + std::string(5 - std::to_string(i).size(), '0') + std::to_string(i));
  return log;
}

// "R302" for the first `count` records.
inline Log RecordRequests(int count) {
  Log log;
  for (int i = 0; i < count; ++i) {
    log.push_back("R302" + std::string(5 - std::to_string(i).size(), ' ') + std::to_string(i));
  }
  return log;
}

// "W303" with each customer entry, as they are written back.
inline Log EntryWrites(const std::vector<std::string>& entries) {
  Log log;
  for (const std::string& entry : entries) log.push_back("W303" + entry);
  return log;
}

}  // namespace command_logs
