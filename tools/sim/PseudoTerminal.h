#pragma once
// A pseudo-terminal whose slave side stands for the instrument's serial port. The slave is raw
// from the start, and one slave descriptor stays open for the terminal's whole life, so that the
// master never sees a hang-up when a client closes the port.
//
// A real port drops what the instrument sent while no program had it open, and a program that
// opens it finds its queue empty; here those bytes would wait in the slave's queue for the next
// client. So openings and closings of the slave are watched (inotify), and each empties the
// slave's input queue, unless the terminal is told to keep unread bytes as a bare one does. A
// closing also takes back an exclusive flag (TIOCEXCL) that a client may have left, which a real
// port loses on its last close.

#include <atomic>
#include <string>

namespace sim {

class PseudoTerminal {
 public:
  PseudoTerminal();  // throws std::system_error
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  [[nodiscard]] const std::string& SlavePath() const { return slavePath_; }
  [[nodiscard]] int MasterFd() const { return master_; }  // non-blocking; -1 after HangUp
  // Readable when clients opened or closed the slave; -1 when the system cannot tell, and after
  // HangUp.
  [[nodiscard]] int ClientEventsFd() const { return events_; }

  // Handles the openings and closings since the last call; true when there were any and the
  // slave's input queue has been emptied (never while it keeps unread bytes).
  bool TakeClientEvents();
  // Whether openings and closings leave the slave's input queue as it is; any thread may call it.
  void KeepUnreadBytes(bool keep) { keepUnreadBytes_ = keep; }

  // Closes the master side: the clients' slave descriptors hang up, and the slave's device node
  // goes away. Our own slave descriptor stays open, so that the terminal's number is not given to
  // another terminal, which a client's link to the old device would then reach.
  void HangUp();

 private:
  void CloseAll();

  int master_ = -1;
  int slave_ = -1;
  int events_ = -1;
  std::string slavePath_;
  std::atomic<bool> keepUnreadBytes_ = false;
};

}  // namespace sim
