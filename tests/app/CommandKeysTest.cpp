// The command buttons from the keyboard: Enter presses the focused one as the space bar does, and
// after the command the button that started it has the keyboard again, though it lost it while
// the command ran and the buttons were disabled. Keys pressed while an instrument command runs
// start nothing: no other command and no close of the window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWindow>
#include <ostream>

#include "common/error.h"
#include "tests/app/DownloadFixture.h"

namespace download_test {
namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

const auto kKeys = ::testing::Values(KeyCase{"Return", Qt::Key_Return, Qt::NoModifier},
                                     KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
                                     KeyCase{"Space", Qt::Key_Space, Qt::NoModifier});

class CommandKeysTest : public DownloadTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CommandKeysTest, KeyOnTheFocusedButtonRunsItsCommandAndLeavesItTheFocus) {
  StartInstrument(Memory(sim::Variant::kTQ750E));
  TFormMain& form = StartWindow();
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.BtGetData->setFocus();
  QWidget* focusWhileRunning = nullptr;
  watched_.onCommand = [&](const std::string&) { focusWhileRunning = QApplication::focusWidget(); };

  QTest::keyClick(form.BtGetData, GetParam().key, GetParam().modifiers);

  EXPECT_EQ(TableRows(), NumberedRows(1));
  EXPECT_EQ(InstrumentLog(FullLog().size()), FullLog());
  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_NE(focusWhileRunning, form.BtGetData) << "the disabled button had lost the keyboard";
  EXPECT_EQ(QApplication::focusWidget(), form.BtGetData);
}

INSTANTIATE_TEST_SUITE_P(Keys, CommandKeysTest, kKeys,
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                           return std::string(info.param.name);
                         });

// An instrument command started from its button: what it sends the instrument (of Memory) and
// the question it asks, answered Ja.
struct CommandCase {
  const char* name;
  QToolButton* TFormMain::*button;
  Log log;
  std::u16string question;  // none when empty
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

Log ClearMeasurementsLog() {
  return Concat({ClearingOpening(),
                 CustomerRequests(3),
                 {"W304615042"},
                 EntryWrites(Memory(sim::Variant::kTQ750E).customerEntries)});
}

// Closes the info window as soon as it shows.
class InfoWindowCloser : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      QMetaObject::invokeMethod(static_cast<QDialog*>(watched), &QDialog::accept,
                                Qt::QueuedConnection);
    }
    return false;
  }
};

// Counts the close events of the window and refuses them, so that no close query runs.
class CloseCounter : public QObject {
 public:
  int closes = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    ++closes;
    event->ignore();
    return true;
  }
};

// A key as the window system brings it: to the window, for its focused widget.
void Key(QWindow* window, const KeyCase& key, bool press, bool autoRepeat = false) {
  QTest::simulateEvent(window, press, key.key, key.modifiers, QString(), autoRepeat);
}

void Click(QWindow* window, const KeyCase& key) {
  Key(window, key, true);
  Key(window, key, false);
}

// What a user who thinks the command did not start may do: press the key again and hold it,
// then move the keyboard on with Shift+Tab or Tab and press it there.
void ImpatientKeys(QWindow* window, const KeyCase& key) {
  constexpr int kRepeats = 3;
  Key(window, key, true);
  for (int i = 0; i < kRepeats; ++i) Key(window, key, true, true);
  Key(window, key, false);
  for (const KeyCase& move : {KeyCase{"Backtab", Qt::Key_Backtab, Qt::ShiftModifier},
                              KeyCase{"Tab", Qt::Key_Tab, Qt::NoModifier}}) {
    Click(window, move);
    Click(window, key);
  }
}

class KeysDuringACommandTest
    : public DownloadTest,
      public ::testing::WithParamInterface<std::tuple<CommandCase, KeyCase>> {
 protected:
  void SetUp() override { FormError = &formError_; }
  void TearDown() override { FormError = nullptr; }

  TFormError formError_;
};

TEST_P(KeysDuringACommandTest, StartNothingAndTheButtonHasTheKeyboardAgainAfterwards) {
  const auto& [command, key] = GetParam();
  StartInstrument(Memory(sim::Variant::kTQ750E));
  TFormMain& form = StartWindow({"1", "2"});
  TFormMainProbe::SetModified(form, true);
  InfoWindowCloser infoCloser;
  formError_.installEventFilter(&infoCloser);
  CloseCounter closeCounter;
  form.installEventFilter(&closeCounter);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QToolButton* button = form.*command.button;
  button->setFocus();
  std::vector<DialogCall> questions;
  if (!command.question.empty()) {
    host_.QueueConfirm(true);
    questions.push_back({DialogKind::kConfirmYesNo, command.question});
  }
  bool pressed = false;
  watched_.onCommand = [&](const std::string&) {
    if (pressed) return;
    pressed = true;
    ImpatientKeys(form.windowHandle(), key);
  };

  QTest::keyClick(form.windowHandle(), key.key, key.modifiers);
  QCoreApplication::processEvents();  // a close held during the command comes now

  ASSERT_TRUE(pressed) << "the command ran";
  EXPECT_EQ(closeCounter.closes, 0);
  EXPECT_EQ(host_.Calls(), questions);
  EXPECT_EQ(InstrumentLog(command.log.size()), command.log);
  // The window's own keyboard focus, which it gives to the widget when it is active again.
  EXPECT_EQ(form.focusWidget(), button);
}

INSTANTIATE_TEST_SUITE_P(
    CommandsAndKeys, KeysDuringACommandTest,
    ::testing::Combine(
        ::testing::Values(
            CommandCase{"GetData", &TFormMain::BtGetData, FullLog(),
                        u"Append data to exisiting table ?"},
            CommandCase{"Info", &TFormMain::BtInfo, {"R001", "R001", "R002", "R004"}, u""},
            CommandCase{"ClearAllData",
                        &TFormMain::BtEmpty,
                        {"R001", "R001", "W304615042"},
                        u"Do you really want to clear all data in the instrument ?"},
            CommandCase{"ClearMeasurements", &TFormMain::btclearmess, ClearMeasurementsLog(),
                        u"Do you really want to clear measurement data in the instrument ?"}),
        kKeys),
    [](const ::testing::TestParamInfo<std::tuple<CommandCase, KeyCase>>& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace download_test
