#pragma once
// The system's serial calls with a watcher on what the program writes: each command line (the
// bytes up to a carriage return) is handed to onCommand just before its carriage return goes out,
// so that a test can look at the window as each command is sent, or throw from the middle of a
// command as a failing driver would.

#include <functional>
#include <string>

#include "platform/comm/CommApi.h"

class WatchedCommApi final : public platform::CommApi {
 public:
  std::function<void(const std::string& line)> onCommand;

  platform::CommHandle CreateFile(const std::u16string& name) override {
    pending_.clear();
    return system_.CreateFile(name);
  }
  bool SetupComm(platform::CommHandle handle, uint32_t inQueue, uint32_t outQueue) override {
    return system_.SetupComm(handle, inQueue, outQueue);
  }
  bool SetCommState(platform::CommHandle handle, const platform::DCB& dcb) override {
    return system_.SetCommState(handle, dcb);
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
    return system_.WriteFile(handle, data, size, written, overlapped);
  }
  bool ReadFile(platform::CommHandle handle, void* data, uint32_t size, uint32_t* read,
                platform::OVERLAPPED* overlapped) override {
    return system_.ReadFile(handle, data, size, read, overlapped);
  }
  bool ClearCommError(platform::CommHandle handle, uint32_t* errors,
                      platform::COMSTAT* stat) override {
    return system_.ClearCommError(handle, errors, stat);
  }
  bool CloseHandle(platform::CommHandle handle) override { return system_.CloseHandle(handle); }
  bool GetDefaultCommConfig(const std::u16string& name, void* config, uint32_t* size) override {
    return system_.GetDefaultCommConfig(name, config, size);
  }
  [[nodiscard]] int ReadNotifyDescriptor(platform::CommHandle handle) const override {
    return system_.ReadNotifyDescriptor(handle);
  }

 private:
  platform::CommApi& system_ = platform::SystemCommApi();
  std::string pending_;
};
