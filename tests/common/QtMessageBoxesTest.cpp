// The real Qt message boxes, opened offscreen, inspected and answered while they run modally.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "common/QtDialogHost.h"

namespace {

using namespace std::chrono_literals;
// This is how long the guard timer waits before it closes a box that the given answer left open.
constexpr auto kHangGuard = 30s;

// Runs show, which opens a modal box, and runs inspect on that box once it is up; inspect must
// answer it.
void WithOpenBox(const std::function<void(QMessageBox&)>& inspect,
                 const std::function<void()>& show) {
  // This is set only once a box was found, so a show that returns without opening a box fails the
  // check after it.
  bool inspected = false;
  // A zero-delay timer fires once the event loop runs, which happens inside the modal loop that
  // show starts, so the box is already up by then.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      ADD_FAILURE() << "no modal message box open";
      // Nothing to answer; close whatever is modal so that the test cannot hang.
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      return;
    }
    inspected = true;
    // inspect runs inside the box's modal loop, and show returns only after the box has closed.
    inspect(*box);
    // Guards against a hanging test only; the timer dies with the box.
    QTimer::singleShot(kHangGuard, box, [box] {
      ADD_FAILURE() << "the answer did not close the box";
      box->done(QDialog::Rejected);
    });
  });
  show();
  EXPECT_TRUE(inspected);
}

// Matches only the exact text, including its & access marker. Returns null when no button matches,
// which makes Give fail and name the text.
QAbstractButton* ButtonWithText(QMessageBox& box, const QString& text) {
  for (QAbstractButton* button : box.buttons()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

// Sorting keeps the comparison independent of the order in which the box lays out its buttons.
QStringList ButtonTexts(QMessageBox& box) {
  QStringList texts;
  for (const QAbstractButton* button : box.buttons()) texts << button->text();
  texts.sort();
  return texts;
}

// Access keys go through the window system to the active window; the button they trigger
// clicks itself a moment later.
bool Activate(QMessageBox& box) {
  // qWaitForWindowActive returns false if the box does not become active within its wait, and
  // callers then stop with ASSERT_TRUE before sending any key.
  box.activateWindow();
  return QTest::qWaitForWindowActive(&box);
}

// Ways of closing a box.
enum class Answer {
  kClickJa,
  kClickNein,
  kClickOk,
  kAltJ,
  kAltN,
  kEnter,
  kEscape,
  kClose,     // QWidget::close(), as the program would
  kCloseBox,  // the window system's request to close, as the title bar's close button sends it
  kReject
};

// An ASSERT inside only returns from Give. The caller carries on, and the hang guard then closes
// the box.
void Give(QMessageBox& box, Answer answer) {
  switch (answer) {
    case Answer::kClickJa:
    case Answer::kClickNein:
    case Answer::kClickOk: {
      // The ampersand marks the access key, so "&Ja" is the button that Alt+J presses, while OK
      // has no access key.
      const QString text = answer == Answer::kClickJa     ? QStringLiteral("&Ja")
                           : answer == Answer::kClickNein ? QStringLiteral("&Nein")
                                                          : QStringLiteral("OK");
      QAbstractButton* button = ButtonWithText(box, text);
      ASSERT_NE(button, nullptr) << text.toStdString();
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
    case Answer::kAltJ:
      ASSERT_TRUE(Activate(box));
      // Alt plus the letter after the ampersand in "&Ja" presses Ja through its access key.
      QTest::keyClick(box.windowHandle(), Qt::Key_J, Qt::AltModifier);
      return;
    case Answer::kAltN:
      ASSERT_TRUE(Activate(box));
      QTest::keyClick(box.windowHandle(), Qt::Key_N, Qt::AltModifier);
      return;
    case Answer::kEnter:
      // Sent straight to the box without activating it. Return presses the default button, which
      // the confirmation test expects to be Ja.
      QTest::keyClick(&box, Qt::Key_Return);
      return;
    case Answer::kEscape:
      // Through the window system to the focused button, as a key of the user goes.
      ASSERT_TRUE(Activate(box));
      QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
      return;
    case Answer::kClose:
      box.close();
      return;
    case Answer::kCloseBox:
      // This relies on the box being shown, since windowHandle returns a window only once the
      // native window exists.
      box.windowHandle()->close();
      return;
    case Answer::kReject:
      box.reject();
      return;
  }
}

// The placeholder, tags and ampersand check that the text is shown unchanged: no argument is
// filled in, no markup is read and no access key is made.
const std::u16string kText = u"%1 Datei <b>nicht</b> gefunden & gelöscht?";

struct ConfirmCase {
  const char* name;
  Answer answer;
  bool expected;
};

void PrintTo(const ConfirmCase& c, std::ostream* out) { *out << c.name; }

class QtConfirmYesNoTest : public testing::TestWithParam<ConfirmCase> {};

TEST_P(QtConfirmYesNoTest, ShowsQuestionAndGivesTheAnswer) {
  QtDialogHost host;
  // Starting from the opposite of the expected value means a ConfirmYesNo result that is never
  // assigned still fails the check.
  bool result = !GetParam().expected;
  WithOpenBox(
      [](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Bestätigen"));
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        EXPECT_EQ(box.text(), QString::fromStdU16String(kText));
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(ButtonTexts(box), (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
        ASSERT_NE(box.defaultButton(), nullptr);
        // With Ja as the default, Enter answers yes.
        EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("&Ja"));
        Give(box, GetParam().answer);
      },
      [&] { result = host.ConfirmYesNo(kText); });
  EXPECT_EQ(result, GetParam().expected);
}

// A reject from the program ends the question with false, whereas the user's Escape and close
// requests are ignored, as the next suite shows.
INSTANTIATE_TEST_SUITE_P(Answers, QtConfirmYesNoTest,
                         testing::Values(ConfirmCase{"ClickJa", Answer::kClickJa, true},
                                         ConfirmCase{"Enter", Answer::kEnter, true},
                                         ConfirmCase{"AltJ", Answer::kAltJ, true},
                                         ConfirmCase{"ClickNein", Answer::kClickNein, false},
                                         ConfirmCase{"AltN", Answer::kAltN, false},
                                         ConfirmCase{"Reject", Answer::kReject, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only Ja or Nein answers the question: Escape and every way of closing the window leave it
// open, and the title bar offers no close button.
struct UnansweredCase {
  const char* name;
  Answer ignored;
  Answer answer;
  bool expected;
};

void PrintTo(const UnansweredCase& c, std::ostream* out) { *out << c.name; }

class QtConfirmYesNoUnansweredTest : public testing::TestWithParam<UnansweredCase> {};

// Each ignored way is tried twice, so a box that ignores it only the first time still fails.
TEST_P(QtConfirmYesNoUnansweredTest, StaysOpenUntilJaOrNein) {
  const UnansweredCase& c = GetParam();
  QtDialogHost host;
  bool result = !c.expected;
  bool answered = false;
  WithOpenBox(
      [&](QMessageBox& box) {
        // CustomizeWindowHint without WindowCloseButtonHint leaves the title bar with no close
        // button.
        EXPECT_TRUE(box.windowFlags().testFlag(Qt::CustomizeWindowHint));
        EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        for (int i = 0; i < 2; ++i) {
          Give(box, c.ignored);
          // Each of these ways answered at once, in the event that it sent.
          QCoreApplication::processEvents();
          EXPECT_TRUE(box.isVisible());
          EXPECT_EQ(box.clickedButton(), nullptr);
          EXPECT_EQ(QApplication::activeModalWidget(), &box);
          // answered stays false because ConfirmYesNo has not returned yet.
          EXPECT_FALSE(answered);
        }
        Give(box, c.answer);
      },
      [&] {
        // This runs only when ConfirmYesNo returns, which means the box's modal loop has ended.
        result = host.ConfirmYesNo(kText);
        answered = true;
      });
  EXPECT_EQ(result, c.expected);
}

// Ignored ways are paired with different final answers, showing that Ja, Nein and Alt keys still
// work after an ignored attempt.
INSTANTIATE_TEST_SUITE_P(
    Ways, QtConfirmYesNoUnansweredTest,
    testing::Values(UnansweredCase{"EscapeThenJa", Answer::kEscape, Answer::kClickJa, true},
                    UnansweredCase{"EscapeThenNein", Answer::kEscape, Answer::kAltN, false},
                    UnansweredCase{"CloseThenNein", Answer::kClose, Answer::kClickNein, false},
                    UnansweredCase{"CloseBoxThenJa", Answer::kCloseBox, Answer::kAltJ, true},
                    UnansweredCase{"CloseBoxThenNein", Answer::kCloseBox, Answer::kClickNein,
                                   false}),
    [](const auto& info) { return std::string(info.param.name); });

struct MessageCase {
  const char* name;
  // Pointer to the QtDialogHost member that shows the box, called through .* on each case's own
  // host.
  void (QtDialogHost::*show)(const std::u16string&);
  QString title;
  QMessageBox::Icon icon;
  Answer answer;
};

void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

class QtMessageBoxTest : public testing::TestWithParam<MessageCase> {};

TEST_P(QtMessageBoxTest, ShowsTextWithOneOkButton) {
  const MessageCase& c = GetParam();
  QtDialogHost host;
  WithOpenBox(
      [&](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), c.title);
        EXPECT_EQ(box.icon(), c.icon);
        EXPECT_EQ(box.text(), QString::fromStdU16String(kText));
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(ButtonTexts(box), QStringList{QStringLiteral("OK")});
        Give(box, c.answer);
      },
      [&] { (host.*c.show)(kText); });
  // No modal widget remaining shows that the answer closed the box and left nothing else open.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Unlike the question, these boxes close on Escape and on the close request, as the ErrorEscape
// and CloseBox cases expect.
const MessageCase kMessageCases[] = {
    {"ErrorOk", &QtDialogHost::ShowError, QStringLiteral("Fehler"), QMessageBox::Critical,
     Answer::kClickOk},
    {"ErrorEscape", &QtDialogHost::ShowError, QStringLiteral("Fehler"), QMessageBox::Critical,
     Answer::kEscape},
    {"ErrorCloseBox", &QtDialogHost::ShowError, QStringLiteral("Fehler"), QMessageBox::Critical,
     Answer::kCloseBox},
    {"InfoOk", &QtDialogHost::ShowInfo, QStringLiteral("Informationen"), QMessageBox::Information,
     Answer::kClickOk},
    {"InfoEnter", &QtDialogHost::ShowInfo, QStringLiteral("Informationen"),
     QMessageBox::Information, Answer::kEnter},
    {"InfoCloseBox", &QtDialogHost::ShowInfo, QStringLiteral("Informationen"),
     QMessageBox::Information, Answer::kCloseBox},
};

INSTANTIATE_TEST_SUITE_P(Kinds, QtMessageBoxTest, testing::ValuesIn(kMessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
