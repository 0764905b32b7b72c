// The references of the start-up benchmark: a bare Qt program that shows one main window of the
// program's size and runs its message loop; with --text the window shows one line of text, so
// that the font system's start (fontconfig) is part of it too.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstring>

namespace {

constexpr int kWidth = 1391;
constexpr int kHeight = 664;

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.resize(kWidth, kHeight);
  if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
    window.setCentralWidget(new QLabel(QStringLiteral("Zarel for TQ750 E/TQ750Plus E")));
  }
  window.show();
  return application.exec();
}
