/*
 * Sets Qt's override cursor at most once per object and restores it from Restore or the
 * destructor.
 */
#include "app/HourglassCursor.h"

#include <QCursor>
#include <QGuiApplication>

HourglassCursor::~HourglassCursor() { Restore(); }

void HourglassCursor::Show() {
  // Qt stacks override cursors, so the flag keeps each Show matched by exactly one restore.
  if (shown_) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  shown_ = true;
}

void HourglassCursor::Restore() {
  if (!shown_) return;
  QGuiApplication::restoreOverrideCursor();
  shown_ = false;
}
