// A second program on the lock of the program-lock tests. Takes the lock on PATH and prints
// "held", "held by another program" or "not held"; with a PROGRAM, it then starts that program
// (which inherits what a child inherits) and prints its process id. It keeps the lock until
// stdin ends, or until it is killed.
//
//   program_lock_probe PATH [PROGRAM ARGUMENTS...]
#include <spawn.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "platform/file/ProgramLock.h"

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: program_lock_probe PATH [PROGRAM ARGUMENTS...]\n";
    return 2;
  }
  const platform::ProgramLock lock(argv[1]);
  std::cout << (lock.Held()                   ? "held"
                : lock.HeldByAnotherProgram() ? "held by another program"
                                              : "not held")
            << std::endl;
  if (argc > 2) {
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0) return 3;
    std::cout << child << std::endl;
  }
  std::string ignored;
  while (std::getline(std::cin, ignored)) {
  }
  return 0;
}
