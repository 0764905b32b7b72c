#include "common/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace {

// The clipboard of the display the program runs on.
class QtClipboard final : public Clipboard {
 public:
  // Qt keeps the clipboard open for the program's whole run; it is missing only without a
  // display connection, for which Linux gives no error text of its own.
  void Open() override {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
      throw EClipboardException("(keine Anzeige)");
    }
  }

  void SetAsText(const std::u16string& text) override {
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(text), QClipboard::Clipboard);
  }
};

Clipboard* installedClipboard = nullptr;

}  // namespace

Clipboard& CurrentClipboard() {
  static QtClipboard qtClipboard;
  if (installedClipboard != nullptr) return *installedClipboard;
  return qtClipboard;
}

void SetClipboard(Clipboard* clipboard) { installedClipboard = clipboard; }
