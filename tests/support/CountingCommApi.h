#pragma once
// A comm layer that passes every call on to another one (the system's, say) and counts what went
// through: the bytes each way, and the status queries that the wait for an answer makes once per
// pass.

#include <cstdint>
#include <string>

#include "platform/comm/CommApi.h"

class CountingCommApi final : public platform::CommApi {
 public:
  explicit CountingCommApi(platform::CommApi& inner) : inner_(inner) {}

  uint64_t bytesWritten = 0;
  uint64_t bytesRead = 0;
  uint64_t statusQueries = 0;
  uint64_t failedStatusQueries = 0;

  platform::CommHandle CreateFile(const std::u16string& name) override {
    return inner_.CreateFile(name);
  }
  bool SetupComm(platform::CommHandle handle, uint32_t inQueue, uint32_t outQueue) override {
    return inner_.SetupComm(handle, inQueue, outQueue);
  }
  bool SetCommState(platform::CommHandle handle, const platform::DCB& dcb) override {
    return inner_.SetCommState(handle, dcb);
  }
  bool WriteFile(platform::CommHandle handle, const void* data, uint32_t size, uint32_t* written,
                 platform::OVERLAPPED* overlapped) override {
    uint32_t done = 0;
    const bool result = inner_.WriteFile(handle, data, size, &done, overlapped);
    bytesWritten += done;
    if (written != nullptr) *written = done;
    return result;
  }
  bool ReadFile(platform::CommHandle handle, void* data, uint32_t size, uint32_t* read,
                platform::OVERLAPPED* overlapped) override {
    uint32_t done = 0;
    const bool result = inner_.ReadFile(handle, data, size, &done, overlapped);
    bytesRead += done;
    if (read != nullptr) *read = done;
    return result;
  }
  bool ClearCommError(platform::CommHandle handle, uint32_t* errors,
                      platform::COMSTAT* stat) override {
    ++statusQueries;
    const bool result = inner_.ClearCommError(handle, errors, stat);
    if (!result) ++failedStatusQueries;
    return result;
  }
  bool CloseHandle(platform::CommHandle handle) override { return inner_.CloseHandle(handle); }
  bool GetDefaultCommConfig(const std::u16string& name, void* config, uint32_t* size) override {
    return inner_.GetDefaultCommConfig(name, config, size);
  }
  int ReadNotifyDescriptor(platform::CommHandle handle) const override {
    return inner_.ReadNotifyDescriptor(handle);
  }
  bool HungUp(platform::CommHandle handle) const override { return inner_.HungUp(handle); }

 private:
  platform::CommApi& inner_;
};
