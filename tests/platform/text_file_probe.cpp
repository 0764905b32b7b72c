// A second program on the text files of the tests: another instance of the program that reads,
// writes or holds a file, or one that runs under limits the test process cannot take on itself
// (another user, a file size limit). Prints "ok", the bytes read, or "<code> <message>".
//
//   text_file_probe [--fsize BYTES] write PATH TEXT   replaces the file by TEXT
//   text_file_probe read PATH                        prints "ok " and the file's bytes, or "not
//                                                    a regular file"; ends with "memory limit"
//                                                    should the reading take more than 256 MiB
//   text_file_probe hold-write PATH                  writes PATH, uncommitted, until stdin ends
//   text_file_probe hold-read PATH                   reads PATH, holding it, until stdin ends
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "platform/RuntimeErrors.h"
#include "platform/file/TextFile.h"

namespace {

void WaitForStdinToEnd() {
  std::cout << "held" << std::endl;
  std::string ignored;
  while (std::getline(std::cin, ignored)) {
  }
}

// The resident memory in bytes.
long ResidentBytes() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// A reader that runs on without end (a device that never ends) is stopped before it takes the
// machine's memory.
void EndOnMemoryLimit() {
  constexpr long kLimit = 256L << 20;
  const long start = ResidentBytes();
  std::thread([start] {
    while (ResidentBytes() - start < kLimit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::cout << "memory limit" << std::endl;
    std::_Exit(7);
  }).detach();
}

int Usage() {
  std::cerr
      << "usage: text_file_probe [--fsize BYTES] write|read|hold-write|hold-read PATH [TEXT]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  if (argc > arg + 1 && std::string(argv[arg]) == "--fsize") {
    // Past the limit a write fails with EFBIG instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = std::strtoull(argv[arg + 1], nullptr, 10);
    const rlimit fsize{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &fsize) != 0) return 3;
    arg += 2;
  }
  if (argc < arg + 2) return Usage();
  const std::string command = argv[arg];
  const std::filesystem::path path = argv[arg + 1];
  try {
    if (command == "write" && argc == arg + 3) {
      platform::ReplacingFile file(path);
      file.Write(argv[arg + 2]);
      file.Commit();
      std::cout << "ok" << std::endl;
    } else if (command == "read") {
      EndOnMemoryLimit();
      const std::string bytes = platform::ReadFileBytes(path);
      std::cout << "ok " << bytes << std::flush;
    } else if (command == "hold-write") {
      platform::ReplacingFile file(path);
      file.Write("unfinished");
      WaitForStdinToEnd();
    } else if (command == "hold-read") {
      // As an instance that is still reading the file.
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::flock(fd, LOCK_SH | LOCK_NB) != 0) return 4;
      WaitForStdinToEnd();
      ::close(fd);
    } else {
      return Usage();
    }
  } catch (const platform::EInOutError& error) {
    std::cout << error.ErrorCode << ' ' << error.what() << std::endl;
  } catch (const platform::ENotRegularFile&) {
    std::cout << "not a regular file" << std::endl;
  }
  return 0;
}
