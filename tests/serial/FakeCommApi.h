/*
 * Stands in for platform::CommApi. Each override returns one of the public answer fields, which a
 * test sets before acting, and appends its arguments to the public record vectors, which the test
 * reads afterwards. Calls that take a handle go through Record, so calls and handles grow together
 * for them, while CreateFile and GetDefaultCommConfig log a name instead. ReadNotifyDescriptor and
 * HungUp log nothing. ReadFile drains pendingBytes, so bytes handed out once are gone for later
 * reads.
 */
#pragma once
// A comm layer that answers as told and records every call, for tests of its users.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/comm/CommApi.h"

class FakeCommApi : public platform::CommApi {
 public:
  // Answers.
  platform::CommHandle createResult = 42;
  bool setCommStateResult = true;
  bool writeResult = true;
  bool defaultConfigResult = true;
  uint32_t inQueue = 0;
  uint32_t outQueue = 0;
  std::vector<uint8_t> pendingBytes;  // handed out by ReadFile, front first
  int notifyDescriptor = 7;
  bool hungUp = false;

  // Records.
  std::vector<std::string> calls;  // the names of the calls, in order
  // Filled by both CreateFile and GetDefaultCommConfig, so the two kinds of name interleave in
  // call order.
  std::vector<std::u16string> names;
  std::vector<platform::CommHandle> handles;  // the handle of every call that takes one
  std::vector<uint32_t> queueSizes;           // SetupComm's in and out sizes
  std::vector<platform::DCB> appliedDcbs;
  std::vector<std::vector<uint8_t>> writes;
  std::vector<uint32_t> configSizes;
  std::vector<uint32_t> purgeFlags;

  platform::CommHandle CreateFile(const std::u16string& name) override {
    calls.push_back("CreateFile");
    names.push_back(name);
    return createResult;
  }
  bool SetupComm(platform::CommHandle handle, uint32_t in, uint32_t out) override {
    Record("SetupComm", handle);
    // Two entries per call, in then out: SetupComm(h, 2048, 2048) adds {2048, 2048}.
    queueSizes.insert(queueSizes.end(), {in, out});
    return true;
  }
  bool SetCommState(platform::CommHandle handle, const platform::DCB& dcb) override {
    Record("SetCommState", handle);
    appliedDcbs.push_back(dcb);
    return setCommStateResult;
  }
  bool WriteFile(platform::CommHandle handle, const void* data, uint32_t size, uint32_t* written,
                 platform::OVERLAPPED*) override {
    Record("WriteFile", handle);
    const auto* bytes = static_cast<const uint8_t*>(data);
    writes.emplace_back(bytes, bytes + size);
    *written = writeResult ? size : 0;
    return writeResult;
  }
  bool ReadFile(platform::CommHandle handle, void* data, uint32_t size, uint32_t* read,
                platform::OVERLAPPED*) override {
    Record("ReadFile", handle);
    uint32_t count = 0;
    auto* bytes = static_cast<uint8_t*>(data);
    // Hands out at most size bytes, front first, and returns true even with none: with {0x41,
    // 0xFF} and size 1, read is 1 and {0xFF} stays.
    while (count < size && !pendingBytes.empty()) {
      bytes[count++] = pendingBytes.front();
      pendingBytes.erase(pendingBytes.begin());
    }
    *read = count;
    return true;
  }
  bool ClearCommError(platform::CommHandle handle, uint32_t* errors,
                      platform::COMSTAT* stat) override {
    Record("ClearCommError", handle);
    *errors = 0;
    stat->cbInQue = inQueue;
    stat->cbOutQue = outQueue;
    return true;
  }
  // pendingBytes stand for bytes that come after the purge: they stay.
  bool PurgeComm(platform::CommHandle handle, uint32_t flags) override {
    Record("PurgeComm", handle);
    purgeFlags.push_back(flags);
    return true;
  }
  bool CloseHandle(platform::CommHandle handle) override {
    Record("CloseHandle", handle);
    return true;
  }
  bool GetDefaultCommConfig(const std::u16string& name, void*, uint32_t* size) override {
    calls.push_back("GetDefaultCommConfig");
    names.push_back(name);
    configSizes.push_back(*size);
    return defaultConfigResult;
  }
  // No Record here, so tests that count calls never see these queries.
  int ReadNotifyDescriptor(platform::CommHandle) const override { return notifyDescriptor; }
  bool HungUp(platform::CommHandle) const override { return hungUp; }

 private:
  void Record(const char* call, platform::CommHandle handle) {
    calls.push_back(call);
    handles.push_back(handle);
  }
};
