#pragma once
// Instrument commands wait for their answers in the event loop, so the window would otherwise
// run its other commands in the middle of one. The guard keeps them out: while an instrument
// command runs, no other command of the window may start, and a request to close the window is
// held until the command has ended. Every command asks the guard; none keeps a flag of its own.

#include <QObject>

class CommandGuard : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Held by an instrument command for its whole run, from its first exchange to its last step.
  class Hold {
   public:
    explicit Hold(CommandGuard& guard);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    CommandGuard& guard_;
  };

  // True while an instrument command runs: no other command may start.
  [[nodiscard]] bool Busy() const { return holds_ > 0; }

 signals:
  // Busy() changed; the window enables and disables its commands by it.
  void BusyChanged(bool busy);

 private:
  int holds_ = 0;
};
