// Commands tried while a download waits for the instrument: none of them reaches the table or
// the link or opens anything, a close of the window is carried out only once the download has
// ended, and the timer counts on meanwhile. The instrument answers at the pace of a 9600 baud
// line, so that the download lasts long enough for the user to try something. A box that shows
// is left open for longer than an answer's time-out, as a user reading it would.

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>
#include <stdexcept>

#include "tests/app/DownloadFixture.h"
#include "tests/support/HookedDialogHost.h"
#include "tests/support/RecordingShell.h"

namespace download_test {
namespace {

constexpr int kPatienceMs = 10000;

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

// Hands the object's events to a function: true when it took the event.
class EventFilter : public QObject {
 public:
  explicit EventFilter(std::function<bool(QEvent*)> filter) : filter_(std::move(filter)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override { return filter_(event); }

 private:
  std::function<bool(QEvent*)> filter_;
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
  // No viewer for the manual: the shell's answer shows in a box.
  testsupport::RecordingShell shell;
  shell.code = 31;
  testsupport::ScopedShell installedShell(shell);
  testsupport::HookedDialogHost lingering(host_, [&](testsupport::DialogKind, const auto&) {
    const int until = ticks + 2 * kAnswerTicks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= until; }, kPatienceMs));
  });
  testsupport::ScopedDialogHost installedLingering(lingering);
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
  EXPECT_TRUE(shell.targets.empty()) << "nothing was opened";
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
  EXPECT_TRUE(form.Help1->isEnabled());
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
        TriedCommand{"Help", [](TFormMain& form) { form.Help1->trigger(); }, false},
        TriedCommand{"CloseWindow", [](TFormMain& form) { form.close(); }, true},
        TriedCommand{"ExitButton", [](TFormMain& form) { Click(form.BtExit); }, true}),
    [](const ::testing::TestParamInfo<TriedCommand>& info) {
      return std::string(info.param.name);
    });

// A close asked for during a command that an exception ends is carried out once the exception's
// box has been closed: inside it, the close would ask its questions over the box and take the
// window away beneath it.
TEST_F(DownloadTest, HeldCloseWaitsForTheBoxOfTheExceptionThatEndedTheDownload) {
  StartInstrument(Memory(sim::Variant::kTQ750E));
  TFormMain& form = StartWindow();
  form.show();
  watched_.onCommand = [&form](const std::string& line) {
    if (line == "R302    0") form.close();
    if (line == "R302    1") throw std::runtime_error("Port pulled");
  };
  bool inBox = false;
  int closesInBox = 0;
  int closes = 0;
  EventFilter closeEvents([&](QEvent* event) {
    if (event->type() != QEvent::Close) return false;
    if (inBox) ++closesInBox;
    // The one asked for during the download goes to the window, which holds it; the one carried
    // out afterwards is only counted, so that the close query does not run.
    if (++closes == 1) return false;
    event->ignore();
    return true;
  });
  form.installEventFilter(&closeEvents);
  testsupport::HookedDialogHost box(host_, [&](testsupport::DialogKind, const auto&) {
    // A box runs the event loop while it is open.
    inBox = true;
    QCoreApplication::processEvents();
    inBox = false;
  });
  testsupport::ScopedDialogHost installedBox(box);

  GetData();

  EXPECT_EQ(host_.Calls(), Errors({u"Port pulled."}));
  EXPECT_EQ(closesInBox, 0);
  EXPECT_EQ(TableRows(), NumberedRows(1, 1));
  QCoreApplication::processEvents();
  EXPECT_EQ(closes, 2) << "the held close, after the box";
}

}  // namespace
}  // namespace download_test
