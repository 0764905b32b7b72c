// Start-up: the main window first, so that it is the application's main window, then the hidden
// info window; the message loop shows the main window and runs until it has closed. Before
// anything touches the working database, the program takes its lock, or ends when another
// program runs on it; the window holds it for as long as it has that file open.

#include "app/Main.h"

#include <QApplication>
#include <cstdlib>
#include <utility>

#include "app/WorkingDatabaseLock.h"
#include "common/error.h"
#include "platform/dataset/WorkingDatabase.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  WorkingDatabaseLock workingDatabaseLock;
  if (!workingDatabaseLock.Take(platform::WorkingDatabasePath())) return EXIT_FAILURE;
  TFormMain formMain(platform::SystemCommApi(), std::move(workingDatabaseLock));
  FormMain = &formMain;
  TFormError formError(&formMain);
  FormError = &formError;
  formMain.show();
  return application.exec();
}
