// The command buttons from the keyboard: Enter presses the focused one as the space bar does, and
// after the command the button that started it has the keyboard again, though it lost it while
// the command ran and the buttons were disabled.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <ostream>

#include "tests/app/DownloadFixture.h"

namespace download_test {
namespace {

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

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

INSTANTIATE_TEST_SUITE_P(
    Keys, CommandKeysTest,
    ::testing::Values(KeyCase{"Return", Qt::Key_Return, Qt::NoModifier},
                      KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
                      KeyCase{"Space", Qt::Key_Space, Qt::NoModifier}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace download_test
