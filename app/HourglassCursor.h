#pragma once
// The screen cursor of an instrument command: the hourglass while the command transfers data, the
// default again afterwards, also when an exception ends the command.

class HourglassCursor {
 public:
  HourglassCursor() = default;
  ~HourglassCursor();
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;

  // The screen cursor becomes the hourglass.
  void Show();
  // The screen cursor returns to the default.
  void Restore();

 private:
  bool shown_ = false;
};
