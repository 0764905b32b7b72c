// The info window's layout, keyboard order and closing.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "common/error.h"

namespace {

// Runs of narrow, wide and blank glyphs all take the same width, whatever the font database
// says of the font.
bool IsMonospaced(const QFont& font) {
  const QFontMetrics metrics(font);
  // Ten copies of each glyph make even a small difference in advance show up in the total.
  const int width = metrics.horizontalAdvance(QString(10, u'M'));
  for (const char16_t glyph : {u'i', u'l', u'W', u'.', u',', u'0', u' '}) {
    if (metrics.horizontalAdvance(QString(10, glyph)) != width) return false;
  }
  return true;
}

TEST(InfoWindowLayoutTest, ToolWindowWithToolbarAboveTheMemo) {
  TFormError form;
  form.show();
  EXPECT_EQ(form.windowTitle(), "Info");
  // The fixed height splits into the 38-pixel toolbar panel and the 326-pixel memo below it: 38 +
  // 326 = 364.
  EXPECT_EQ(form.size(), QSize(596, 364));
  EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(form.ElPanel1->geometry(), QRect(0, 0, 596, 38));
  EXPECT_EQ(form.MemoAus->geometry(), QRect(0, 38, 596, 326));

  for (QToolButton* button : {form.BtClose, form.BtDrucken, form.BtSave}) {
    EXPECT_TRUE(button->autoRaise());
    EXPECT_EQ(button->iconSize(), QSize(24, 24));
    EXPECT_EQ(button->height(), 30);
    EXPECT_TRUE(button->toolTip().isEmpty());
  }
  EXPECT_EQ(form.BtClose->width(), 32);
  EXPECT_EQ(form.BtDrucken->width(), 32);
  EXPECT_EQ(form.BtSave->text(), "f");
  // On screen the buttons run close, print, save from left to right, which differs from the Tab
  // order checked further down.
  EXPECT_LT(form.BtClose->x(), form.BtDrucken->x());
  EXPECT_LT(form.BtDrucken->x(), form.BtSave->x());

  EXPECT_EQ(form.MemoAus->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_FALSE(form.MemoAus->isReadOnly());
  EXPECT_TRUE(form.MemoAus->tabChangesFocus());
  EXPECT_EQ(form.MemoAus->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form.MemoAus->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // The family name is printed on failure, because the check measures glyphs instead of asking the
  // font database.
  EXPECT_TRUE(IsMonospaced(form.MemoAus->font()))
      << QFontInfo(form.MemoAus->font()).family().toStdString();
  EXPECT_EQ(form.MemoAus->font().pointSize(), 8);
  EXPECT_TRUE(form.MemoAus->toPlainText().isEmpty());
}

// Shown over a main window away from the middle, and again after the user moved it.
TEST(InfoWindowLayoutTest, OpensInTheMiddleOfTheScreenEachTime) {
  QWidget mainWindow;
  mainWindow.setGeometry(500, 400, 200, 100);
  mainWindow.show();
  TFormError form(&mainWindow);
  const QPoint middle = form.screen()->availableGeometry().center();
  // The main window's centre must differ from the screen's, or centring on the parent would pass
  // as well.
  ASSERT_NE(mainWindow.geometry().center(), middle);

  form.show();
  EXPECT_EQ(form.geometry().center(), middle);
  // Moving the window and showing it again proves that centring happens on every show, not just
  // the first.
  form.move(0, 0);
  form.hide();
  form.show();
  EXPECT_EQ(form.geometry().center(), middle);
}

// The widget that the Tab key moves to from widget.
QWidget* NextByTab(QWidget* widget) {
  QWidget* next = widget->nextInFocusChain();
  // Widgets that refuse Tab focus or are hidden are passed over, as the Tab key does.
  while (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible()) {
    next = next->nextInFocusChain();
  }
  return next;
}

TEST(InfoWindowLayoutTest, KeyboardOrderIsMemoCloseSavePrint) {
  TFormError form;
  form.show();
  EXPECT_EQ(NextByTab(form.MemoAus), form.BtClose);
  EXPECT_EQ(NextByTab(form.BtClose), form.BtSave);
  EXPECT_EQ(NextByTab(form.BtSave), form.BtDrucken);
  EXPECT_EQ(NextByTab(form.BtDrucken), form.MemoAus);
}

TEST(InfoWindowLayoutTest, CloseButtonEndsTheModalShowingAndKeepsTheLines) {
  TFormError form;
  form.Append(u"kept");
  // The click is queued for the event loop that exec starts, since exec blocks until the window
  // closes.
  QTimer::singleShot(0, form.BtClose, &QToolButton::click);
  form.exec();
  EXPECT_FALSE(form.isVisible());
  // Closing only hides the window, so the memo's lines are still readable afterwards.
  EXPECT_EQ(form.GetLine(0), u"kept");
}

}  // namespace
