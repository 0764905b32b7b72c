// The program tq750-sim as scripts use it: one line on stdout, the port entry in the prefix
// folder while it runs, a clean end on SIGTERM.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/PtyPort.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/PtyClient.h"

namespace sim_test {
namespace {

namespace fs = std::filesystem;

// Everything a pipe gives until its end, or until the deadline.
std::string ReadUntil(int fd, std::optional<char> stopAt) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd pfd{fd, POLLIN, 0};
    // The 100 ms poll lets the loop check the deadline even when nothing arrives.
    if (poll(&pfd, 1, 100) <= 0) continue;
    char c;
    // A read of nothing means every writer has closed the pipe, such as when the program has
    // ended.
    if (read(fd, &c, 1) != 1) break;
    text += c;
    // With no stop byte this comparison is never true, so reading goes on to the end of the pipe
    // or the deadline.
    if (stopAt == c) break;
  }
  return text;
}

class SimProcess {
 public:
  // The program is found in ZAREL_TOOLS_DIR, or else the current folder. The path is put in front
  // as argv[0].
  explicit SimProcess(std::vector<std::string> args) {
    const char* toolsDir = std::getenv("ZAREL_TOOLS_DIR");
    args.insert(args.begin(), std::string(toolsDir ? toolsDir : ".") + "/tq750-sim");
    int out[2];
    int err[2];
    // O_CLOEXEC keeps the pipe ends out of the child. The dup2 copies on descriptors 1 and 2 do
    // not carry the flag.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // If the spawn fails, pid_ is -1, so Wait reports -1 and the destructor kills nothing.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write ends so that the pipes end once the child is gone, and ReadUntil
    // then stops.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~SimProcess() {
    if (pid_ > 0) {
      // Kills and reaps a program that the test has not already waited for.
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }

  int Out() const { return out_; }
  // The device it serves: its first line on stdout, without the line end.
  std::string ReadDevice() const {
    const std::string line = ReadUntil(out_, '\n');
    // Drops the final newline, e.g. "/dev/pts/3\n" becomes "/dev/pts/3".
    return line.substr(0, line.size() - 1);
  }
  int Err() const { return err_; }
  void Signal(int signal) const { kill(pid_, signal); }
  // The exit code, or -1 when it did not exit by itself.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    // Reset so that the destructor does not signal a process that is already reaped.
    pid_ = -1;
    // A death by signal gives -1, so an exit code of 0 after SIGTERM shows that the program
    // handled the signal itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

class Tq750SimProgramTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  // Bound to folder_, which is declared above and so is built first.
  const fs::path& prefix_ = folder_.Path();
  const std::string demoData_ = ZAREL_SOURCE_DIR "/tools/demo-data.txt";
};

TEST_F(Tq750SimProgramTest, ServesBehindThePortEntryUntilTerminated) {
  const auto link = prefix_ / "ports" / "COM7";
  fs::create_directories(link.parent_path());
  // The program must replace this entry with its own.
  fs::create_symlink("/dev/null", link);  // left over from an earlier run
  SimProcess sim({"--data", demoData_, "--prefix", prefix_.string(), "--com", "7"});
  const auto device = sim.ReadDevice();
  ASSERT_TRUE(device.starts_with("/dev/pts/")) << device;
  EXPECT_EQ(fs::read_symlink(link), device);
  {
    PtyClient client(link.string());
    EXPECT_EQ(client.Exchange("R001"), "TQ750 E");
    EXPECT_EQ(client.Exchange("R301"), "    6    4    0    0");
  }
  sim.Signal(SIGTERM);
  EXPECT_EQ(sim.Wait(), 0);
  // symlink_status looks at the entry itself, so even a dangling link would count as still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  // The pipe has ended with the exit, so an empty result shows there was no output besides the
  // device line.
  EXPECT_EQ(ReadUntil(sim.Out(), std::nullopt), "");  // nothing but the device line
}

TEST_F(Tq750SimProgramTest, FaultOptionsReachTheStandIn) {
  SimProcess sim(
      {"--data", demoData_, "--lf-after-cr", "--extra-after", "2:%00%FF", "--hang-up-at", "3"});
  const auto device = sim.ReadDevice();
  PtyClient client(device);
  // With a line feed after each carriage return, the "\n" left over from this answer starts the
  // next line.
  EXPECT_EQ(client.Exchange("R004"), "0750318");
  EXPECT_EQ(client.Exchange("R001"), "\nTQ750 E");
  // The second answer's line feed, then the two bytes that %00%FF adds after answer 2.
  EXPECT_EQ(client.ReadBytes(3), std::string("\n\0\xff", 3));
  client.Send("R001\r");
  // The third command hangs up, so the device entry is expected to disappear.
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(device); })) << "the device went away";
  sim.Signal(SIGINT);
  EXPECT_EQ(sim.Wait(), 0);
}

TEST_F(Tq750SimProgramTest, BabbleOptionReachesTheStandIn) {
  SimProcess sim({"--data", demoData_, "--babble-from", "2"});
  const auto device = sim.ReadDevice();
  PtyClient client(device);
  EXPECT_EQ(client.Exchange("R004"), "0750318");
  client.Send("R004\r");
  // From the second command on, the answer is bytes starting 00 01 02 03 instead of a line.
  EXPECT_EQ(client.ReadBytes(4), std::string("\0\x01\x02\x03", 4));
  sim.Signal(SIGINT);
  EXPECT_EQ(sim.Wait(), 0);
}

// The answer can only come later than its delay, so nothing within a shorter time is safe to ask.
TEST_F(Tq750SimProgramTest, LateAnswerOptionReachesTheStandIn) {
  SimProcess sim({"--data", demoData_, "--late-answer-at", "2:500"});
  const auto device = sim.ReadDevice();
  PtyClient client(device);
  EXPECT_EQ(client.Exchange("R004"), "0750318");
  client.Send("R001\r");
  // The 100 ms read must come back empty, since the 500 ms delay has not run out.
  EXPECT_EQ(client.ReadLine(std::chrono::milliseconds(100)), std::nullopt);
  EXPECT_EQ(client.ReadLine(), "TQ750 E");
  sim.Signal(SIGTERM);
  EXPECT_EQ(sim.Wait(), 0);
}

TEST_F(Tq750SimProgramTest, LogHoldsEveryCommandAndItsAnswer) {
  const auto log = prefix_ / "exchanges.log";
  SimProcess sim({"--data", demoData_, "--log", log.string(), "--silent-from", "3"});
  const auto device = sim.ReadDevice();
  PtyClient client(device);
  EXPECT_EQ(client.Exchange("R30300000"), "10023          ");
  EXPECT_EQ(client.Exchange("R9%"), "?");
  client.Send("R001\r");
  // Commands follow "> " and answers follow "< ". A carriage return is written as %0D and a
  // percent sign is doubled, as "R9%" shows. The third command, from --silent-from, gets no answer
  // line.
  const std::string expected =
      "> R30300000\n< 10023          %0D\n"
      "> R9%%\n< ?%0D\n"
      "> R001\n";
  std::string text;
  // The log is written as the program goes, so the whole file is reread until it matches.
  EXPECT_TRUE(WaitUntil([&] {
    std::ifstream in(log, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return text == expected;
  })) << text;
  sim.Signal(SIGTERM);
  EXPECT_EQ(sim.Wait(), 0);
}

TEST_F(Tq750SimProgramTest, BadDataFileEndsWithTheLineOnStderr) {
  const auto file = prefix_ / "bad.txt";
  {
    std::FILE* out = std::fopen(file.c_str(), "w");
    std::fputs("name x\nrecord date=24\n", out);
    std::fclose(out);
  }
  SimProcess sim({"--data", file.string()});
  EXPECT_EQ(sim.Wait(), 1);
  EXPECT_NE(ReadUntil(sim.Err(), std::nullopt).find(file.string() + ":2:"), std::string::npos);
  EXPECT_EQ(ReadUntil(sim.Out(), std::nullopt), "");
}

TEST_F(Tq750SimProgramTest, UsageErrors) {
  // Each case must end with exit 2 and the usage text. The cases are: no arguments, --com without
  // --prefix, a port number too large or negative, zero counts or delays, values that are missing
  // or not numbers, and an unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--data", demoData_, "--com", "7"},
      {"--data", demoData_, "--prefix", prefix_.string(), "--com", "4294967303"},
      {"--data", demoData_, "--prefix", prefix_.string(), "--com", "-7"},
      {"--data", demoData_, "--silent-from", "0"},
      {"--data", demoData_, "--hang-up-at", "x"},
      {"--data", demoData_, "--extra-after", "2"},
      {"--data", demoData_, "--late-answer-at", "0"},
      {"--data", demoData_, "--late-answer-at", "2:"},
      {"--data", demoData_, "--late-answer-at", "2:0"},
      {"--data", demoData_, "--late-answer-at", "2:x"},
      {"--data", demoData_, "--log"},
      {"--data", demoData_, "--colour"},
  };
  for (const auto& args : cases) {
    SimProcess sim(args);
    EXPECT_EQ(sim.Wait(), 2);
    EXPECT_NE(ReadUntil(sim.Err(), std::nullopt).find("usage: tq750-sim"), std::string::npos);
  }
}

}  // namespace
}  // namespace sim_test
