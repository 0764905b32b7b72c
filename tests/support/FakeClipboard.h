#pragma once
// A Clipboard for tests: keeps the texts given to it, and can be held by "another program" so
// that opening it fails. Installed for the lifetime of a ScopedClipboard.

#include <optional>
#include <string>
#include <vector>

#include "common/Clipboard.h"

namespace testsupport {

class FakeClipboard final : public Clipboard {
 public:
  // Opening fails with the reason from now on.
  void HoldElsewhere(std::string reason) { heldBy_ = std::move(reason); }

  [[nodiscard]] const std::vector<std::u16string>& Texts() const { return texts_; }

  void Open() override {
    if (heldBy_) throw EClipboardException(*heldBy_);
  }
  void SetAsText(const std::u16string& text) override { texts_.push_back(text); }

 private:
  std::optional<std::string> heldBy_;
  std::vector<std::u16string> texts_;
};

class ScopedClipboard {
 public:
  explicit ScopedClipboard(Clipboard& clipboard) : previous_(&CurrentClipboard()) {
    SetClipboard(&clipboard);
  }
  ~ScopedClipboard() { SetClipboard(previous_); }
  ScopedClipboard(const ScopedClipboard&) = delete;
  ScopedClipboard& operator=(const ScopedClipboard&) = delete;

 private:
  Clipboard* previous_;
};

}  // namespace testsupport
