/*
 * Passes each CommApi call, with the same arguments, to the inner layer and returns its result
 * unchanged. Only a reference to the inner layer is kept, so it must outlive the forwarder. A
 * derived layer can override a single call, such as WriteFile, and call the base version to reach
 * the inner layer.
 */
#pragma once
// A comm layer that passes every call on to another one (the system's, say). Test layers that
// watch or count what goes through derive from it and override only the calls they look at.

#include <cstdint>
#include <string>

#include "platform/comm/CommApi.h"

class ForwardingCommApi : public platform::CommApi {
 public:
  // With no argument the forwarder wraps the system's layer, so the calls reach the real port.
  explicit ForwardingCommApi(platform::CommApi& inner = platform::SystemCommApi())
      : inner_(inner) {}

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
    return inner_.WriteFile(handle, data, size, written, overlapped);
  }
  bool ReadFile(platform::CommHandle handle, void* data, uint32_t size, uint32_t* read,
                platform::OVERLAPPED* overlapped) override {
    return inner_.ReadFile(handle, data, size, read, overlapped);
  }
  bool ClearCommError(platform::CommHandle handle, uint32_t* errors,
                      platform::COMSTAT* stat) override {
    return inner_.ClearCommError(handle, errors, stat);
  }
  bool PurgeComm(platform::CommHandle handle, uint32_t flags) override {
    return inner_.PurgeComm(handle, flags);
  }
  bool CloseHandle(platform::CommHandle handle) override { return inner_.CloseHandle(handle); }
  bool GetDefaultCommConfig(const std::u16string& name, void* config, uint32_t* size) override {
    return inner_.GetDefaultCommConfig(name, config, size);
  }
  // The const queries are forwarded through the same reference and leave the forwarder's state
  // alone.
  [[nodiscard]] int ReadNotifyDescriptor(platform::CommHandle handle) const override {
    return inner_.ReadNotifyDescriptor(handle);
  }
  [[nodiscard]] bool HungUp(platform::CommHandle handle) const override {
    return inner_.HungUp(handle);
  }

 private:
  // Not owned; it is never reseated.
  platform::CommApi& inner_;
};
