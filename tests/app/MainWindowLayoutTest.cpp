/*
 * Checks the main window's fixed layout once it has started: the caption, the command buttons on
 * the top panel with their positions, captions, hints and tab order, the buttons and progress bar
 * beside the grid, the panel geometry of the shown window, the grid's columns and the menu bar.
 * Each test first makes the empty working database through the fixture, because starting without
 * it shows an error dialog. The grid test uses StartWithRows so that one row exists whose cells
 * can be asked for alignment and flags. Expected places are absolute pixel rectangles, so any
 * change to the window's design must be mirrored here.
 */
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include "tests/app/MainWindowFixture.h"

namespace {

TEST_F(MainWindowTest, WindowHasItsCaption) {
  CreateDatabase();
  auto form = Start();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Zarel for TQ750 E/TQ750Plus E"));
}

// One button to check: a pointer to the TFormMain member that holds it, so a single loop can check
// every button on the same started form.
struct CommandButtonCase {
  QToolButton* TFormMain::*button;
  int left;
  const char16_t* caption;
  const char16_t* hint;
};

// The seven buttons share top 4, width 100 and height 60, and only the left edge differs: it steps
// by 104 from 8 to 424, then jumps to 656, leaving room for the "For instrument:" label at x 580.
// BtExit has an empty caption and shows only its icon.
TEST_F(MainWindowTest, CommandButtonsStandWithTheirCaptionsAndHints) {
  const CommandButtonCase cases[] = {
      {&TFormMain::BtExit, 8, u"", u"Exit ZAREL"},
      {&TFormMain::BtInfo, 112, u"Info", u"Get info for Zarel and connected instrument"},
      {&TFormMain::BtClear, 216, u"Clear table", u"Clear current table"},
      {&TFormMain::BtGetData, 320, u"Get data", u"Get measurement data from TQ750 E"},
      {&TFormMain::btClipboard, 424, u"To clipboard",
       u"Export current table to clipboard, compatible to spreadsheet"},
      {&TFormMain::BtEmpty, 656, u"Clear \nall data", u"Clear measurement data in TQ750 E"},
      {&TFormMain::btclearmess, 760, u"Clear \nmeasurements", u"Clear measurement data in TQ750 E"},
  };
  CreateDatabase();
  auto form = Start();
  for (const CommandButtonCase& c : cases) {
    // Reads the button out of the form through this case's member pointer.
    const QToolButton* button = (*form).*c.button;
    // Failures are labelled by the hint; BtEmpty and btclearmess share one hint, so for those two
    // the caption tells them apart.
    SCOPED_TRACE(QString::fromUtf16(c.hint).toStdString());
    EXPECT_EQ(button->parentWidget(), form->Panel1);
    EXPECT_EQ(button->geometry(), QRect(c.left, 4, 100, 60));
    EXPECT_EQ(button->text(), QString::fromUtf16(c.caption));
    EXPECT_EQ(button->toolTip(), QString::fromUtf16(c.hint));
    EXPECT_TRUE(button->font().bold());
    EXPECT_FALSE(button->icon().isNull());
  }
  EXPECT_EQ(form->Label1->text(), QStringLiteral("For instrument:"));
  EXPECT_EQ(form->Label1->pos(), QPoint(580, 30));
}

TEST_F(MainWindowTest, TabOrderOfTheCommandButtons) {
  CreateDatabase();
  auto form = Start();
  const std::vector<QWidget*> expected = {form->BtInfo,     form->BtClear,   form->btClipboard,
                                          form->BtEmpty,    form->BtGetData, form->BtExit,
                                          form->btclearmess};
  std::vector<QWidget*> order;
  // Walks the focus chain from BtInfo and keeps only the seven buttons. The walk ends on coming
  // back round to BtInfo or once seven are found, so other widgets in the chain don't matter and a
  // missing button can't make it loop forever. The expected order differs from the buttons'
  // left-to-right order on the panel.
  QWidget* widget = form->BtInfo;
  do {
    if (std::find(expected.begin(), expected.end(), widget) != expected.end()) {
      order.push_back(widget);
    }
    widget = widget->nextInFocusChain();
  } while (widget != form->BtInfo && order.size() < expected.size());
  EXPECT_EQ(order, expected);
}

TEST_F(MainWindowTest, ButtonsBesideTheGridAndTheProgressBar) {
  CreateDatabase();
  auto form = Start();
  // The left panel's buttons stand in one column at x 2, each 23 by 22; First and Last are 24
  // pixels apart, and Delete sits 27 below Last.
  EXPECT_EQ(form->dbSBtnFirst->geometry(), QRect(2, 81, 23, 22));
  EXPECT_EQ(form->dbSBtnLast->geometry(), QRect(2, 105, 23, 22));
  EXPECT_EQ(form->btDelete->geometry(), QRect(2, 132, 23, 22));
  EXPECT_EQ(form->dbSBtnFirst->toolTip(), QStringLiteral("First Record"));
  EXPECT_EQ(form->dbSBtnLast->toolTip(), QStringLiteral("Last Record"));
  EXPECT_EQ(form->btDelete->toolTip(), QStringLiteral("Delete record(s)"));
  for (QWidget* button : {form->dbSBtnFirst, form->dbSBtnLast, form->btDelete}) {
    EXPECT_EQ(button->parentWidget(), form->Panel2);
  }
  // The progress bar sits on the bottom panel and starts empty, at 0 of its range.
  EXPECT_EQ(form->pb->parentWidget(), form->Panel3);
  EXPECT_EQ(form->pb->geometry(), QRect(16, 12, 261, 17));
  EXPECT_EQ(form->pb->minimum(), 0);
  EXPECT_EQ(form->pb->value(), 0);
}

TEST_F(MainWindowTest, PanelsAroundTheGridFillTheClientArea) {
  CreateDatabase();
  auto form = Start();
  form->show();
  // Geometry only settles once the window is shown and exposed, so layout has run.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  const QWidget* client = form->centralWidget();
  // The client area is 1391 by 664. The top panel takes 69 pixels and the bottom 41, leaving 664 -
  // 69 - 41 = 554 in height for the left panel and the grid; the grid starts after the left
  // panel's 29 pixels and is 1391 - 29 = 1362 wide.
  ASSERT_EQ(client->size(), QSize(1391, 664));
  EXPECT_EQ(form->Panel1->geometry(), QRect(0, 0, 1391, 69));
  EXPECT_EQ(form->Panel2->geometry(), QRect(0, 69, 29, 664 - 69 - 41));
  EXPECT_EQ(form->Panel3->geometry(), QRect(0, 664 - 41, 1391, 41));
  EXPECT_EQ(form->Grid->geometry(), QRect(29, 69, 1391 - 29, 664 - 69 - 41));
}

TEST_F(MainWindowTest, GridColumnsInTheGridsOrderWithWidthsAndAlignments) {
  struct Column {
    const char* title;
    int width;
  };
  // Titles in the grid's own order, which differs from the table's field order; HighNO2 comes
  // before HighNOx here.
  const Column columns[] = {
      {"No", 41},     {"DateTime", 100}, {"CustomerNo", 68}, {"IdleSpeed", 76}, {"IdleCO", 80},
      {"IdleNO", 80}, {"IdleNOx", 80},   {"IdleNO2", 80},    {"HighSpeed", 80}, {"HighCO", 80},
      {"HighNO", 80}, {"HighNO2", 80},   {"HighNOx", 80},    {"LoadSpeed", 80}, {"LoadCO", 80},
      {"LoadNO", 80}, {"LoadNO2", 80},   {"LoadNOx", 80},    {"Barometer", 80},
  };
  // One row is needed, so that the alignment and flags of cells in row 0 can be read.
  auto form = StartWithRows({"1"});
  const QAbstractItemModel* model = form->Grid->model();
  ASSERT_EQ(model->columnCount(), 19);
  for (int i = 0; i < 19; ++i) {
    SCOPED_TRACE(columns[i].title);
    EXPECT_EQ(model->headerData(i, Qt::Horizontal).toString(),
              QString::fromLatin1(columns[i].title));
    EXPECT_EQ(form->Grid->columnWidth(i), columns[i].width);
    // The first three columns, No, DateTime and CustomerNo, are left-aligned; every column from
    // IdleSpeed on is right-aligned, in the cell and in the title alike.
    const Qt::Alignment horizontal = i < 3 ? Qt::AlignLeft : Qt::AlignRight;
    const auto cellAlignment =
        model->index(0, i).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    const auto titleAlignment =
        model->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
    // Only the horizontal bits are compared, so the vertical alignment may be anything.
    EXPECT_EQ(cellAlignment & Qt::AlignHorizontal_Mask, horizontal);
    EXPECT_EQ(titleAlignment & Qt::AlignHorizontal_Mask, horizontal);
    EXPECT_FALSE(model->flags(model->index(0, i)) & Qt::ItemIsEditable);
  }
  // Rows are selected whole, several at once, and no key or click starts editing a cell.
  EXPECT_EQ(form->Grid->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(form->Grid->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(form->Grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(MainWindowTest, MenuHasFileWithItsItemsAndHelpOnTheBar) {
  CreateDatabase();
  auto form = Start();
  const QList<QAction*> bar = form->menuBar()->actions();
  // Help stands directly on the bar as a plain action with no menu, so triggering it runs help at
  // once.
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0]->text(), QStringLiteral("File"));
  EXPECT_EQ(bar[0]->menu(), form->File1);
  EXPECT_EQ(bar[1], form->Help1);
  EXPECT_EQ(form->Help1->text(), QStringLiteral("Help"));
  EXPECT_EQ(form->Help1->menu(), nullptr);

  // File holds exactly four actions in this order: load, save, a separator, and Exit.
  const QList<QAction*> items = form->File1->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0], form->Open1);
  EXPECT_EQ(items[0]->text(), QStringLiteral("Load from file"));
  EXPECT_EQ(items[1], form->MnSave);
  EXPECT_EQ(items[1]->text(), QStringLiteral("Save to file"));
  EXPECT_EQ(items[2], form->N1);
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3], form->Exit1);
  EXPECT_EQ(items[3]->text(), QStringLiteral("Exit"));
}

}  // namespace
