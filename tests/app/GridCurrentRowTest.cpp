// The grid of the shown window keeps the table's current row in view, with its mark in the row
// header, after every move of the cursor that a command makes: also when the table was shorter
// than the grid before, and when the user had scrolled the grid away from the current row.

#include <gtest/gtest.h>

#include <QAction>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "tests/app/DownloadFixture.h"
#include "tests/support/FakeClipboard.h"

namespace download_test {
namespace {

constexpr int kLong = 500;  // rows: some twenty times what the grid shows
constexpr int kPatienceMs = 10000;

enum class Scrolled { kToTop, kToBottom };

class GridCurrentRowTest;

struct MoveCase {
  const char* name;
  int rowsBefore;
  int cursorBefore;
  Scrolled scrolled;  // where the user scrolled the grid before the command
  std::function<void(GridCurrentRowTest&)> command;
  int cursorAfter;
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class GridCurrentRowTest : public DownloadTest, public ::testing::WithParamInterface<MoveCase> {
 public:
  TFormMain& Form() { return *form_; }

  // "Load from file" of a file of kLong rows, over unsaved rows.
  void Load() {
    const std::filesystem::path path = folder_.Path() / "long.csv";
    std::ofstream file(path, std::ios::binary);
    file << "No;\r\n";
    for (int i = 1; i <= kLong; ++i) file << "L" << i << ";\r\n";
    file.close();
    host_.QueueConfirm(false);
    host_.QueueOpenDialog(path.u16string());
    form_->Open1->trigger();
  }

  void Save() {
    host_.QueueSaveDialog((folder_.Path() / "saved.csv").u16string());
    form_->MnSave->trigger();
  }

  // "Get data", appending to the rows.
  void Download() {
    host_.QueueConfirm(true);
    GetData();
  }

 protected:
  // The window shown on rows numbered from 1, its cursor on the row, the grid scrolled so.
  TFormMain& ShowWindow(int rows, int cursor, Scrolled scrolled) {
    StartInstrument(Memory(sim::Variant::kTQ750E));
    TFormMain& form = StartWindow();
    std::vector<std::string> numbers;
    for (int i = 1; i <= rows; ++i) numbers.push_back(std::to_string(i));
    {
      platform::Table::Batch batch(form.TableMain);
      AppendRows(form.TableMain, numbers);
      batch.Commit();
    }
    TFormMainProbe::SetModified(form, true);
    form.TableMain.First();
    form.TableMain.MoveBy(cursor);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form.Grid->currentIndex().row() == cursor; }, kPatienceMs));
    QScrollBar& bar = *form.Grid->verticalScrollBar();
    bar.setValue(scrolled == Scrolled::kToTop ? bar.minimum() : bar.maximum());
    return form;
  }

  testsupport::FakeClipboard clipboard_;
  testsupport::ScopedClipboard installedClipboard_{clipboard_};
};

// Whether the row stands whole in the grid's viewport.
bool RowInView(const TFormMain& form, int row) {
  const QRect cell = form.Grid->visualRect(form.DSMain->index(row, 0));
  return cell.isValid() && form.Grid->viewport()->rect().contains(cell);
}

TEST_P(GridCurrentRowTest, MoveOfTheCommandLeavesTheCurrentRowInViewWithItsMark) {
  const MoveCase& c = GetParam();
  TFormMain& form = ShowWindow(c.rowsBefore, c.cursorBefore, c.scrolled);

  c.command(*this);

  ASSERT_EQ(form.TableMain.CurrentRow(), c.cursorAfter);
  const bool shown = QTest::qWaitFor(
      [&] {
        return form.Grid->currentIndex().row() == c.cursorAfter && RowInView(form, c.cursorAfter);
      },
      kPatienceMs);
  EXPECT_TRUE(shown) << "grid's current row " << form.Grid->currentIndex().row() << ", scrolled to "
                     << form.Grid->verticalScrollBar()->value() << " of "
                     << form.Grid->verticalScrollBar()->maximum();
  EXPECT_EQ(form.DSMain->headerData(c.cursorAfter, Qt::Vertical, Qt::DisplayRole).toString(),
            QString(u'\u25B6'));
  EXPECT_EQ(host_.Texts(testsupport::DialogKind::kShowError), std::vector<std::u16string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GridCurrentRowTest,
    ::testing::Values(
        // The table had fewer rows than the grid shows: the load resets the model.
        MoveCase{"LoadOverAShortTable", 3, 0, Scrolled::kToTop,
                 [](GridCurrentRowTest& t) { t.Load(); }, kLong - 1},
        MoveCase{"LoadOverALongTable", kLong, 0, Scrolled::kToTop,
                 [](GridCurrentRowTest& t) { t.Load(); }, kLong - 1},
        // The walk ends on the last row, which was current before.
        MoveCase{"Save", kLong, kLong - 1, Scrolled::kToTop,
                 [](GridCurrentRowTest& t) { t.Save(); }, kLong - 1},
        // The walk ends on the first row, which was current before.
        MoveCase{"Copy", kLong, 0, Scrolled::kToBottom,
                 [](GridCurrentRowTest& t) { t.Form().btClipboard->click(); }, 0},
        MoveCase{"Delete", kLong, kLong / 2, Scrolled::kToTop,
                 [](GridCurrentRowTest& t) { t.Form().btDelete->click(); }, kLong / 2},
        MoveCase{"First", kLong, kLong - 1, Scrolled::kToBottom,
                 [](GridCurrentRowTest& t) { t.Form().dbSBtnFirst->click(); }, 0},
        MoveCase{"Last", kLong, 0, Scrolled::kToTop,
                 [](GridCurrentRowTest& t) { t.Form().dbSBtnLast->click(); }, kLong - 1},
        MoveCase{"Download", kLong, 0, Scrolled::kToTop,
                 [](GridCurrentRowTest& t) { t.Download(); }, kLong + 2}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace download_test
