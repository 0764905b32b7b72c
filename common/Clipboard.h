#pragma once
// The system's clipboard as the program uses it: taken, then given one text that replaces its
// whole content. The program uses the current Clipboard, so that tests can put a fake in place;
// the default one is Qt's.

#include <stdexcept>
#include <string>

// The clipboard cannot be had; the message names the system's reason.
class EClipboardException : public std::runtime_error {
 public:
  explicit EClipboardException(const std::string& reason)
      : std::runtime_error("Zwischenablage " + reason + " kann nicht geöffnet werden") {}
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // Takes the clipboard for a copy; raises EClipboardException when it cannot be had.
  virtual void Open() = 0;
  // Empties the clipboard and gives it the text in its Unicode text format.
  virtual void SetAsText(const std::u16string& text) = 0;
};

// The clipboard in use: the one last installed, or Qt's.
[[nodiscard]] Clipboard& CurrentClipboard();
// Installs a clipboard (nullptr: back to Qt's); the caller keeps ownership.
void SetClipboard(Clipboard* clipboard);
