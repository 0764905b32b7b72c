/*
 * Checks how the main window's grid and its table work together: clearing the table after a
 * confirmation, deleting the current row, the grid's column order, the current row following in
 * both directions between grid and table, and the navigation buttons enabled by position. Rows
 * come from the fixture's StartWithRows, which waits until the grid has been told of them. When a
 * table change is made inside a handler or straight on the table, the tests run the event loop
 * once before reading the grid, because the grid learns of the change only then.
 */
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTest>
#include <QToolButton>

#include "tests/app/MainWindowFixture.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;

using Numbers = std::vector<std::string>;

// Clicks the grid row as the user does, with the keyboard modifiers given.
void ClickRow(TFormMain& form, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Clicks column 1 of the row; visualRect gives viewport coordinates, which is the widget the
  // click is sent to.
  const QRect cell = form.Grid->visualRect(form.Grid->model()->index(row, 1));
  QTest::mouseClick(form.Grid->viewport(), Qt::LeftButton, modifiers, cell.center());
}

// One answer to the confirmation, with the rows the grid must show afterwards and whether Modified
// is then set.
struct ClearCase {
  const char* name;
  bool answer;
  Numbers rowsAfter;
  bool modifiedAfter;
};

void PrintTo(const ClearCase& c, std::ostream* out) { *out << c.name; }

class ClearTableTest : public MainWindowTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTableTest, AsksFirstAndEmptiesOnYes) {
  const ClearCase& c = GetParam();
  auto form = StartWithRows({"1", "2", "3"});
  // The queued answer goes to the confirmation box. No leaves all three rows and Modified false;
  // Yes empties the table, leaves it open and sets Modified.
  host_.QueueConfirm(c.answer);

  form->BtClear->click();

  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kConfirmYesNo,
                                                     u"Do you really want to clear the table ?"}}));
  // GridNumbers waits until the grid has been told of the change before reading it.
  EXPECT_EQ(GridNumbers(*form), c.rowsAfter);
  EXPECT_EQ(form->TableMain.RecordCount(), static_cast<int>(c.rowsAfter.size()));
  EXPECT_TRUE(form->TableMain.Active());
  EXPECT_EQ(TFormMainProbe::Modified(*form), c.modifiedAfter);
}

INSTANTIATE_TEST_SUITE_P(Answers, ClearTableTest,
                         ::testing::Values(ClearCase{"No", false, {"1", "2", "3"}, false},
                                           ClearCase{"Yes", true, {}, true}),
                         [](const ::testing::TestParamInfo<ClearCase>& info) {
                           return std::string(info.param.name);
                         });

// A confirmed clear sets Modified even when there was nothing to remove.
TEST_F(MainWindowTest, ClearTableOnAnEmptyTableStillSetsModified) {
  auto form = StartWithRows({});
  host_.QueueConfirm(true);
  form->BtClear->click();
  EXPECT_EQ(form->TableMain.RecordCount(), 0);
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
}

TEST_F(MainWindowTest, DeleteRemovesOnlyTheCurrentRowOfSeveralSelected) {
  auto form = StartWithRows({"1", "2", "3", "4", "5"});
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // A click on row 1 and a shift-click on row 3 select rows 1 to 3 and make row 3 current. Delete
  // removes only that current row, "4", leaving 1, 2, 3 and 5, and asks nothing.
  ClickRow(*form, 1);
  ClickRow(*form, 3, Qt::ShiftModifier);
  ASSERT_EQ(form->Grid->selectionModel()->selectedRows().size(), 3);
  ASSERT_EQ(form->TableMain.CurrentRow(), 3);

  form->btDelete->click();
  QCoreApplication::processEvents();  // the grid follows the table once the handler is done

  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_EQ(GridNumbers(*form), (Numbers{"1", "2", "3", "5"}));
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
  // The row after the deleted one is current, in the table and in the grid.
  EXPECT_EQ(form->TableMain.Fields().GetField(0).AsAnsiString(), "5");
  EXPECT_EQ(form->Grid->currentIndex().row(), 3);
  form.reset();
  // Four rows stay in the file once the form is gone, so the delete reached the database.
  EXPECT_EQ(RowsInFile(), 4);
}

TEST_F(MainWindowTest, DeleteOnAnEmptyTableShowsTheErrorAndChangesNothing) {
  auto form = StartWithRows({});
  // On an empty table the table's own error is shown, and Modified stays false.
  form->btDelete->click();
  EXPECT_EQ(
      host_.Calls(),
      (std::vector<DialogCall>{{DialogKind::kShowError,
                                u"TableMain: Operation bei leerer Datenmenge nicht ausführbar."}}));
  EXPECT_FALSE(TFormMainProbe::Modified(*form));
}

TEST_F(MainWindowTest, GridShowsTheTablesValuesInItsOwnColumnOrder) {
  auto form = StartWithRows({"7"});
  const QAbstractItemModel* model = form->Grid->model();
  // "HighNOx" is the table's field 11 and the grid's column 12.
  EXPECT_EQ(model->index(0, 12).data().toString(), QStringLiteral("x7"));
  // Grid column 11 is HighNO2, which AppendRows leaves empty.
  EXPECT_EQ(model->index(0, 11).data().toString(), QString());
}

TEST_F(MainWindowTest, GridFollowsTheTablesCurrentRowAndMovesIt) {
  auto form = StartWithRows({"1", "2", "3"});
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

  // Last() moves the grid's current index to row 2 after one pass of the event loop. The vertical
  // header marks only the current row, with a triangle, and leaves the others blank.
  form->TableMain.Last();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->Grid->currentIndex().row(), 2);
  EXPECT_EQ(form->Grid->model()->headerData(2, Qt::Vertical).toString(), QString(u'\u25B6'));
  EXPECT_EQ(form->Grid->model()->headerData(0, Qt::Vertical).toString(), QString());

  // In the other direction, a click or the Up key moves the table's current row at once, without
  // waiting for the event loop.
  ClickRow(*form, 1);
  EXPECT_EQ(form->TableMain.CurrentRow(), 1);
  QTest::keyClick(form->Grid, Qt::Key_Up);
  EXPECT_EQ(form->TableMain.CurrentRow(), 0);
}

TEST_F(MainWindowTest, GridFollowsAWalkOfTheTableOnceTheWalkIsDone) {
  Numbers numbers;
  for (int i = 1; i <= 50; ++i) numbers.push_back(std::to_string(i));
  auto form = StartWithRows(numbers);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QCoreApplication::processEvents();
  // Counts every change of the grid's current row from here on.
  int gridMoves = 0;
  QObject::connect(form->Grid->selectionModel(), &QItemSelectionModel::currentRowChanged,
                   [&gridMoves] { ++gridMoves; });

  // As the CSV save walks the table: without a pass of the event loop in between.
  for (form->TableMain.First(); !form->TableMain.Eof(); form->TableMain.Next()) {
  }
  QCoreApplication::processEvents();

  // Walking all 50 rows without the event loop moves the grid only once, to the last row, 49, not
  // once per step.
  EXPECT_EQ(gridMoves, 1);
  EXPECT_EQ(form->Grid->currentIndex().row(), 49);
  EXPECT_EQ(form->TableMain.CurrentRow(), 49);
}

// Rows to start with, a way to place the table, and whether First and Last are then enabled.
struct NavigationCase {
  const char* name;
  Numbers rows;
  void (*position)(platform::Table&);
  bool firstEnabled;
  bool lastEnabled;
};

void PrintTo(const NavigationCase& c, std::ostream* out) { *out << c.name; }

class NavigationTest : public MainWindowTest,
                       public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationTest, ButtonsAreEnabledWhereTheyCanMove) {
  const NavigationCase& c = GetParam();
  // First is enabled only where the table can move back and Last only where it can move forward.
  // One row or none disables both, and so does a row being appended.
  auto form = StartWithRows(c.rows);
  c.position(form->TableMain);
  EXPECT_EQ(form->dbSBtnFirst->isEnabled(), c.firstEnabled);
  EXPECT_EQ(form->dbSBtnLast->isEnabled(), c.lastEnabled);
}

void AtFirst(platform::Table& table) { table.First(); }
void AtLast(platform::Table& table) { table.Last(); }
// StartWithRows leaves the table on the first row, so a move by 1 lands on the middle row of
// three.
void InTheMiddle(platform::Table& table) { table.MoveBy(1); }
// Starts a new row that is not posted.
void Appending(platform::Table& table) { table.Append(); }

INSTANTIATE_TEST_SUITE_P(
    Positions, NavigationTest,
    ::testing::Values(NavigationCase{"EmptyTable", {}, AtFirst, false, false},
                      NavigationCase{"OneRow", {"1"}, AtFirst, false, false},
                      NavigationCase{"FirstRow", {"1", "2", "3"}, AtFirst, false, true},
                      NavigationCase{"MiddleRow", {"1", "2", "3"}, InTheMiddle, true, true},
                      NavigationCase{"LastRow", {"1", "2", "3"}, AtLast, true, false},
                      NavigationCase{"RowBeingAppended", {"1", "2"}, Appending, false, false}),
    [](const ::testing::TestParamInfo<NavigationCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(MainWindowTest, NavigationButtonsMoveTheTable) {
  auto form = StartWithRows({"1", "2", "3"});
  // Each click is followed by a pass of the event loop so the grid catches up; the button just
  // pressed ends up disabled, since the table can't move further that way.
  form->dbSBtnLast->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->TableMain.CurrentRow(), 2);
  EXPECT_EQ(form->Grid->currentIndex().row(), 2);
  EXPECT_FALSE(form->dbSBtnLast->isEnabled());
  form->dbSBtnFirst->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->TableMain.CurrentRow(), 0);
  EXPECT_EQ(form->Grid->currentIndex().row(), 0);
  EXPECT_FALSE(form->dbSBtnFirst->isEnabled());
  EXPECT_TRUE(host_.Calls().empty());
}

}  // namespace
