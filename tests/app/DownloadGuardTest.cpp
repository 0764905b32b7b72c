// Commands tried while a download waits for the instrument: none of them reaches the table or
// the link, a close of the window is carried out only once the download has ended, and the
// timer counts on meanwhile. The instrument answers at the pace of a 9600 baud line, so that the
// download lasts long enough for the user to try something.

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>

#include "tests/app/DownloadFixture.h"

namespace download_test {
namespace {

// The close events the window gets. Those during the download go on to the window; one after it
// is only counted and refused, so that the close query does not run.
class CloseEvents : public QObject {
 public:
  explicit CloseEvents(const bool& downloadEnded) : downloadEnded_(downloadEnded) {}

  int during = 0;  // while the download ran
  int after = 0;   // once it had ended

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    ++(downloadEnded_ ? after : during);
    if (after == 0) return false;
    event->ignore();
    return true;
  }

 private:
  const bool& downloadEnded_;
};

struct TriedCommand {
  const char* name;
  std::function<void(TFormMain&)> act;
  bool closes;
};

void PrintTo(const TriedCommand& c, std::ostream* out) { *out << c.name; }

class DownloadGuardTest : public DownloadTest,
                          public ::testing::WithParamInterface<TriedCommand> {};

TEST_P(DownloadGuardTest, LeavesTheDownloadsRowsAsAnUndisturbedOne) {
  const TriedCommand& command = GetParam();
  // One row has been posted when the second record is asked for; two records and the list-end
  // line are still to come, some 200 ms on the line.
  constexpr std::size_t kSecondRecordCommand = 11;
  StartInstrument(Memory(sim::Variant::kTQ750E), {.pacedAt9600 = true});
  TFormMain& form = StartWindow();
  form.show();
  bool downloadEnded = false;
  CloseEvents closeEvents(downloadEnded);
  form.installEventFilter(&closeEvents);
  int menuCommands = 0;  // reached their handlers
  for (QAction* action : {form.Open1, form.MnSave}) {
    QObject::connect(action, &QAction::triggered, [&] { ++menuCommands; });
  }
  int ticks = 0;
  QObject::connect(form.Timer1, &QTimer::timeout, [&] { ++ticks; });
  int ticksWhenTried = -1;
  QTimer watch;
  watch.setInterval(std::chrono::milliseconds(5));
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (ticksWhenTried >= 0 || instrument_->CommandLog().size() < kSecondRecordCommand) return;
    ticksWhenTried = ticks;
    EXPECT_EQ(TableRows().size(), 1u);
    command.act(form);
  });
  watch.start();

  GetData();
  downloadEnded = true;
  watch.stop();

  ASSERT_GE(ticksWhenTried, 0) << "the command was tried during the download";
  EXPECT_GT(ticks, ticksWhenTried) << "the timer counted on";
  EXPECT_EQ(TableRows(), NumberedRows(1));
  EXPECT_EQ(InstrumentLog(FullLog().size()), FullLog());
  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_EQ(menuCommands, 0);
  EXPECT_EQ(closeEvents.during, command.closes ? 1 : 0);
  EXPECT_EQ(closeEvents.after, 0) << "nothing closes inside the download's last step";
  QCoreApplication::processEvents();
  EXPECT_EQ(closeEvents.after, command.closes ? 1 : 0) << "the held close, after the download";
  for (QWidget* button :
       {static_cast<QWidget*>(form.BtGetData), static_cast<QWidget*>(form.BtClear),
        static_cast<QWidget*>(form.btDelete)}) {
    EXPECT_TRUE(button->isEnabled());
  }
  EXPECT_TRUE(form.Open1->isEnabled());
}

void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

INSTANTIATE_TEST_SUITE_P(
    Commands, DownloadGuardTest,
    ::testing::Values(
        TriedCommand{"GetDataAgain", [](TFormMain& form) { Click(form.BtGetData); }, false},
        TriedCommand{"ClearTable", [](TFormMain& form) { Click(form.BtClear); }, false},
        TriedCommand{"DeleteRow", [](TFormMain& form) { Click(form.btDelete); }, false},
        TriedCommand{"LoadFromFile", [](TFormMain& form) { form.Open1->trigger(); }, false},
        TriedCommand{"SaveToFile", [](TFormMain& form) { form.MnSave->trigger(); }, false},
        TriedCommand{"CloseWindow", [](TFormMain& form) { form.close(); }, true},
        TriedCommand{"ExitButton", [](TFormMain& form) { Click(form.BtExit); }, true}),
    [](const ::testing::TestParamInfo<TriedCommand>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace download_test
