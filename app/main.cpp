// Start-up: the main window first, so that it is the application's main window, then the hidden
// info window; the message loop shows the main window and runs until it has closed. Before
// anything touches the working database, the program takes its lock for the whole run, or ends
// when another program runs on it.

#include "app/Main.h"

#include <QApplication>
#include <cstdlib>
#include <optional>

#include "app/WorkingDatabaseLock.h"
#include "common/error.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Goes after the windows, whose table is closed by then.
  const std::optional<platform::ProgramLock> workingDatabaseLock = LockWorkingDatabase();
  if (!workingDatabaseLock) return EXIT_FAILURE;
  TFormMain formMain;
  FormMain = &formMain;
  TFormError formError(&formMain);
  FormError = &formError;
  formMain.show();
  return application.exec();
}
