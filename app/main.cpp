// Start-up: the main window first, so that it is the application's main window, then the hidden
// info window; the message loop shows the main window and runs until it has closed.

#include "app/Main.h"

#include <QApplication>

#include "common/error.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  TFormMain formMain;
  FormMain = &formMain;
  TFormError formError(&formMain);
  FormError = &formError;
  formMain.show();
  return application.exec();
}
