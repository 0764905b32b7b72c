// The leak checker's suppressions, built into every program of the sanitizer build: Qt's own
// allocations at exit, and those of the libraries under it, are not ours to chase. Built in
// rather than read from a file, so that a program run by another user (the tests run some as
// "nobody") needs nothing from the checkout, wherever it lies.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6\n"
         "leak:libfontconfig\n"
         "leak:libdbus\n";
}
