#pragma once
// Where the main window's keyboard waits while an instrument command has the command buttons
// disabled. A disabled button hands the keyboard on along the tab chain to the next widget still
// enabled, the exit button, say, which Space or Enter would then press. The park takes the
// keyboard only when it is given to it (no tab stop, no click, no area), does nothing with any
// key and keeps the keyboard until it is given elsewhere: Tab and Shift+Tab do not move it on.

#include <QWidget>

class KeyboardPark final : public QWidget {
 public:
  explicit KeyboardPark(QWidget& parent);

 protected:
  bool event(QEvent* event) override;
};
