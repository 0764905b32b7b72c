#include "app/KeyboardPark.h"

#include <QEvent>

KeyboardPark::KeyboardPark(QWidget& parent) : QWidget(&parent) {
  setFocusPolicy(Qt::NoFocus);
  resize(0, 0);
}

// Taken here, before QWidget::event would move the keyboard on for Tab or hand the key to the
// parent.
bool KeyboardPark::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}
