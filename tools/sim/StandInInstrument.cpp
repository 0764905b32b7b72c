#include "tools/sim/StandInInstrument.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tools/sim/CommandAnswers.h"

namespace sim {
namespace {

// Ten bits a byte (start, eight data, stop) at 9600 baud.
constexpr auto kByteTimeAt9600 = std::chrono::microseconds(1042);
constexpr std::size_t kReadChunk = 4096;

bool StopRequested(int stopFd) {
  pollfd pfd{stopFd, POLLIN, 0};
  return poll(&pfd, 1, 0) > 0;
}

}  // namespace

StandInInstrument::StandInInstrument(InstrumentMemory memory, FaultPlan faults)
    : memory_(std::move(memory)), faults_(std::move(faults)) {
  pty_.KeepUnreadBytes(faults_.lateAnswer.has_value());
  stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stopFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  server_ = std::thread([this] { Serve(); });
}

StandInInstrument::~StandInInstrument() {
  const uint64_t one = 1;
  [[maybe_unused]] const auto written = write(stopFd_, &one, sizeof one);
  server_.join();
  close(stopFd_);
}

InstrumentMemory StandInInstrument::Memory() const {
  std::lock_guard lock(mutex_);
  return memory_;
}

void StandInInstrument::SetMemory(InstrumentMemory memory) {
  std::lock_guard lock(mutex_);
  memory_ = std::move(memory);
}

FaultPlan StandInInstrument::Faults() const {
  std::lock_guard lock(mutex_);
  return faults_;
}

void StandInInstrument::SetFaults(FaultPlan faults) {
  std::lock_guard lock(mutex_);
  faults_ = std::move(faults);
  pty_.KeepUnreadBytes(faults_.lateAnswer.has_value());
}

void StandInInstrument::SetExchangeObserver(ExchangeObserver observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

std::vector<std::string> StandInInstrument::CommandLog() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::size_t StandInInstrument::BytesReceived() const {
  std::lock_guard lock(mutex_);
  return bytesReceived_;
}

bool StandInInstrument::WaitForCommandCount(std::size_t count,
                                            std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return logged_.wait_for(lock, timeout, [&] { return log_.size() >= count; });
}

void StandInInstrument::Serve() {
  const int events = pty_.ClientEventsFd();
  while (!stopping_) {
    pollfd fds[] = {{stopFd_, POLLIN, 0}, {pty_.MasterFd(), POLLIN, 0}, {events, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {  // a descriptor of -1 is left out
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) break;
    pty_.TakeClientEvents();
    if (fds[1].revents & POLLIN) {
      char buffer[kReadChunk];
      const ssize_t n = read(pty_.MasterFd(), buffer, sizeof buffer);
      if (n > 0) {
        // Whoever opened the port up to here may have sent these bytes.
        pty_.TakeClientEvents();
        TakeBytes(buffer, static_cast<std::size_t>(n));
      }
    } else if (fds[1].revents & (POLLERR | POLLNVAL)) {
      break;  // cannot happen while our own slave descriptor is open
    }
  }
}

void StandInInstrument::TakeBytes(const char* data, std::size_t size) {
  {
    std::lock_guard lock(mutex_);
    bytesReceived_ += size;
  }
  for (std::size_t i = 0; i < size && !stopping_ && !hungUp_; ++i) {
    if (data[i] == '\r') {
      HandleLine(pendingLine_);
      pendingLine_.clear();
    } else {
      pendingLine_ += data[i];
    }
  }
}

void StandInInstrument::HandleLine(const std::string& line) {
  std::string bytes;
  bool answered = false;
  bool babble = false;
  bool paced = false;  // every byte takes its time on the line
  std::chrono::milliseconds lateBy(0);
  ExchangeObserver observer;
  {
    std::lock_guard lock(mutex_);
    log_.push_back(line);
    const std::size_t number = log_.size();
    logged_.notify_all();
    observer = observer_;
    paced = faults_.pacedAt9600;
    if (faults_.hangUpAt == number) {
      hungUp_ = true;
      pty_.HangUp();
    } else if (!faults_.silentFrom || number < *faults_.silentFrom) {
      babble = faults_.babbleFrom && number >= *faults_.babbleFrom;
      const auto command = CommandOfLine(line);
      if (!babble && command) {
        bytes = FramedAnswer(faults_, number, AnswerCommand(memory_, *command));
        answered = true;
        if (faults_.lateAnswer && faults_.lateAnswer->command == number) {
          lateBy = faults_.lateAnswer->delay;
        }
      }
    }
  }
  if (!Pause(lateBy)) return;
  if (babble) {
    if (observer) observer(line, bytes);
    Babble(paced, line.size() + 1);
    return;
  }
  if (answered) Send(bytes, paced, line.size() + 1);
  // Once the answer is on the line, so that whoever follows the exchanges finds it there.
  if (observer) observer(line, bytes);
}

bool StandInInstrument::Send(const std::string& bytes, bool paced, std::size_t commandBytes) {
  // A client that came or went after the command was read: the answer would have been lost with
  // the port that was closed meanwhile.
  if (pty_.TakeClientEvents()) return false;
  if (!paced) return WriteAll(bytes.data(), bytes.size());
  // The command's own bytes take their time on the line before the answer can begin.
  auto due = std::chrono::steady_clock::now() + commandBytes * kByteTimeAt9600;
  for (char byte : bytes) {
    due += kByteTimeAt9600;
    std::this_thread::sleep_until(due);
    if (StopRequested(stopFd_)) {
      stopping_ = true;
      return false;
    }
    // The rest of the answer is for a client that has gone.
    if (pty_.TakeClientEvents()) return false;
    if (!WriteAll(&byte, 1)) return false;
  }
  return true;
}

bool StandInInstrument::Pause(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return true;
  pollfd pfd{stopFd_, POLLIN, 0};
  if (poll(&pfd, 1, static_cast<int>(duration.count())) > 0) stopping_ = true;
  return !stopping_;
}

void StandInInstrument::Babble(bool paced, std::size_t commandBytes) {
  // Every byte value but the carriage return, over and over.
  std::string bytes;
  for (int value = 0; value <= 255; ++value) {
    if (value != '\r') bytes.push_back(static_cast<char>(value));
  }
  for (std::size_t delay = commandBytes; Send(bytes, paced, delay); delay = 0) {
    // A client that reads as fast as the bytes come never fills the queue, where the stop would
    // be noticed.
    if (StopRequested(stopFd_)) {
      stopping_ = true;
      return;
    }
  }
}

bool StandInInstrument::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(pty_.MasterFd(), data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    // The slave's queue is full: wait until the client reads, leaves, or we are told to stop.
    const int events = pty_.ClientEventsFd();
    pollfd fds[] = {{stopFd_, POLLIN, 0}, {pty_.MasterFd(), POLLOUT, 0}, {events, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0 && errno != EINTR) return false;
    if (fds[0].revents != 0) {
      stopping_ = true;
      return false;
    }
    if (fds[2].revents != 0 && pty_.TakeClientEvents()) return false;
  }
  return true;
}

}  // namespace sim
