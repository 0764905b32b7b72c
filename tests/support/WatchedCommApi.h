#pragma once
// The system's serial calls with a watcher on what the program writes: each command line (the
// bytes up to a carriage return) is handed to onCommand just before its carriage return goes out,
// so that a test can look at the window as each command is sent, or throw from the middle of a
// command as a failing driver would.

#include <functional>
#include <string>

#include "tests/support/ForwardingCommApi.h"

class WatchedCommApi final : public ForwardingCommApi {
 public:
  std::function<void(const std::string& line)> onCommand;

  platform::CommHandle CreateFile(const std::u16string& name) override {
    pending_.clear();
    return ForwardingCommApi::CreateFile(name);
  }
  bool WriteFile(platform::CommHandle handle, const void* data, uint32_t size, uint32_t* written,
                 platform::OVERLAPPED* overlapped) override {
    const auto* bytes = static_cast<const char*>(data);
    for (uint32_t i = 0; i < size; ++i) {
      if (bytes[i] != '\r') {
        pending_.push_back(bytes[i]);
        continue;
      }
      const std::string line = std::move(pending_);
      pending_.clear();
      if (onCommand) onCommand(line);
    }
    return ForwardingCommApi::WriteFile(handle, data, size, written, overlapped);
  }

 private:
  std::string pending_;
};
