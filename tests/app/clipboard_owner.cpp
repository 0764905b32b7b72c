// The program copying its table to the clipboard of the display it runs on, for a test that
// reads the clipboard back from another program. It starts on a working database of its own with
// two rows, copies, prints "copied", and keeps the clipboard until its standard input ends (on
// X11 the clipboard's text stays with the program that copied it).
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QToolButton>
#include <iostream>

#include "app/Main.h"
#include "common/DialogHost.h"
#include "platform/dataset/WorkingDatabase.h"
#include "tests/support/ScopedPrefix.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnattendedDialogHost.h"

namespace {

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
  // A box would wait for a user; its text goes to the output, where the test sees it.
  testsupport::UnattendedDialogHost host;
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
