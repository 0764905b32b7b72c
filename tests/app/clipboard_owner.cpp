// The program copying its table to the clipboard of the display it runs on, for a test that
// reads the clipboard back from another program. It starts on a working database of its own with
// two rows, copies, prints "copied", and keeps the clipboard until its standard input ends (on
// X11 the clipboard's text stays with the program that copied it).
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QToolButton>
#include <cstdio>
#include <iostream>

#include "app/Main.h"
#include "common/DialogHost.h"
#include "platform/dataset/WorkingDatabase.h"
#include "tests/support/ScopedPrefix.h"
#include "tests/support/TempFolder.h"

namespace {

// A box would wait for a user; its text goes to the output instead, where the test sees it.
class PrintingDialogHost final : public DialogHost {
 public:
  bool ConfirmYesNo(const std::u16string& text) override { return Print(text); }
  void ShowError(const std::u16string& text) override { Print(text); }
  void ShowInfo(const std::u16string& text) override { Print(text); }
  bool RunSaveDialog(const FileDialogOptions&, std::u16string&) override { return false; }
  bool RunOpenDialog(const FileDialogOptions&, std::u16string&) override { return false; }
  bool RunPrintDialog(QPrinter&) override { return false; }

 private:
  static bool Print(const std::u16string& text) {
    std::cout << "box: " << QString::fromStdU16String(text).toStdString() << std::endl;
    return false;
  }
};

void AppendRow(platform::Table& table, const std::vector<std::u16string>& values) {
  table.Append();
  for (std::size_t i = 0; i < values.size(); ++i) {
    table.Fields().GetField(static_cast<int>(i)).SetAsString(values[i]);
  }
  table.Post();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  PrintingDialogHost host;
  SetDialogHost(&host);
  TempFolder folder;
  ScopedPrefix prefix(folder.Path());
  platform::CreateDatabaseFile(platform::WorkingDatabasePath(), platform::MeasurementsTable());

  TFormMain form;
  AppendRow(form.TableMain, {u"1", u"2024-05-01 10:30", u"Grüße €"});
  AppendRow(form.TableMain, {u"2", u"", u"", u"12"});
  form.btClipboard->click();
  std::cout << "copied" << std::endl;

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[256];
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
  });
  const int result = QApplication::exec();
  SetDialogHost(nullptr);
  return result;
}
