#pragma once
// A pseudo-terminal that stands for COM<n> in tests: the test talks on the master side while the
// code under test opens the slave through <prefix>/ports/COM<n>. For its lifetime ZAREL_PREFIX
// names a fresh temporary prefix folder.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "tests/support/ScopedPrefix.h"
#include "tests/support/TempFolder.h"

class PtyPort {
 public:
  explicit PtyPort(int comPort);
  ~PtyPort();
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  [[nodiscard]] const std::filesystem::path& Prefix() const { return prefix_.Path(); }
  [[nodiscard]] const std::filesystem::path& SlavePath() const { return slavePath_; }

  // Writes all bytes on the master side; false on failure.
  bool WriteToMaster(std::string_view bytes);
  // Reads on the master side until `count` bytes have come or kPatience has passed.
  [[nodiscard]] std::string ReadFromMaster(size_t count);
  // Closes the master side: the slave hangs up, as the port of an unplugged USB adapter does.
  void HangUp();

 private:
  int master_ = -1;
  std::filesystem::path slavePath_;
  TempFolder prefix_;
  ScopedPrefix scopedPrefix_{prefix_.Path()};
};

// How long a test waits for bytes that must come: generous, since machines are shared.
inline constexpr std::chrono::seconds kPatience{10};

// Waits until `condition` holds, at most kPatience; returns whether it came to hold.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition);
