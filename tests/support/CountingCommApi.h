#pragma once
// A comm layer that passes every call on to another one (the system's, say) and counts what went
// through: the bytes each way, and the status queries that the wait for an answer makes once per
// pass.

#include <cstdint>

#include "tests/support/ForwardingCommApi.h"

class CountingCommApi final : public ForwardingCommApi {
 public:
  using ForwardingCommApi::ForwardingCommApi;

  uint64_t bytesWritten = 0;
  uint64_t bytesRead = 0;
  uint64_t statusQueries = 0;
  uint64_t failedStatusQueries = 0;

  bool WriteFile(platform::CommHandle handle, const void* data, uint32_t size, uint32_t* written,
                 platform::OVERLAPPED* overlapped) override {
    uint32_t done = 0;
    const bool result = ForwardingCommApi::WriteFile(handle, data, size, &done, overlapped);
    bytesWritten += done;
    if (written != nullptr) *written = done;
    return result;
  }
  bool ReadFile(platform::CommHandle handle, void* data, uint32_t size, uint32_t* read,
                platform::OVERLAPPED* overlapped) override {
    uint32_t done = 0;
    const bool result = ForwardingCommApi::ReadFile(handle, data, size, &done, overlapped);
    bytesRead += done;
    if (read != nullptr) *read = done;
    return result;
  }
  bool ClearCommError(platform::CommHandle handle, uint32_t* errors,
                      platform::COMSTAT* stat) override {
    ++statusQueries;
    const bool result = ForwardingCommApi::ClearCommError(handle, errors, stat);
    if (!result) ++failedStatusQueries;
    return result;
  }
};
