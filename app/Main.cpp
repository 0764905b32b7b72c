#include "app/Main.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

#include "app/KeyboardPark.h"
#include "app/MainGlyphs.h"
#include "app/MeasurementGridModel.h"
#include "app/PanelButtons.h"
#include "app/WindowPlacement.h"
#include "common/EventHandler.h"
#include "common/InfoWindowGlyphs.h"
#include "common/ShellOpen.h"
#include "common/divdialogs.h"
#include "platform/RuntimeErrors.h"
#include "platform/dataset/WorkingDatabase.h"

TFormMain* FormMain = nullptr;

namespace {

constexpr int kClientWidth = 1391;
constexpr int kFontPoints = 8;
constexpr int kClientHeight = 664;
constexpr int kPanel1Height = 69;
constexpr int kPanel2Width = 29;
constexpr int kPanel3Height = 41;
constexpr QRect kProgressBarRect(16, 12, 261, 17);
constexpr QPoint kLabel1Position(580, 30);
constexpr int kGridRowHeight = 20;
constexpr int kGridIndicatorWidth = 14;
constexpr std::chrono::milliseconds kTickInterval(100);

constexpr char16_t kHelpDocument[] = u"ZAREL_750_E.pdf";

QFrame* MakePanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  return panel;
}

// The folder of the executable, with its trailing "/".
std::u16string ProgramFolder() {
  return (QCoreApplication::applicationDirPath() + u'/').toStdU16String();
}

}  // namespace

TFormMain::TFormMain(platform::CommApi& comm, WorkingDatabaseLock databaseLock, QWidget* parent)
    : QMainWindow(parent), DatabaseLock(std::move(databaseLock)), Link(comm) {
  // No opening of the working database, whenever it comes, goes on without its lock; and no
  // lock stays on a file that is not open as the working database.
  DatabaseZarel.SetConnectionGuard(
      [this](const std::filesystem::path& file) {
        if (!DatabaseLock.Take(file)) throw platform::EAbort();
      },
      [this] { DatabaseLock.Release(); });
  setWindowTitle(QStringLiteral("Zarel for TQ750 E/TQ750Plus E"));
  // The desktop's font at the designed size, which the grid's column widths are made for.
  QFont windowFont = font();
  windowFont.setPointSize(kFontPoints);
  setFont(windowFont);
  CreatePanel1();
  CreatePanel2();
  CreatePanel3();
  CreateGrid();
  CreateMenu();
  CreateDialogs();

  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  middle->addWidget(Panel2);
  middle->addWidget(Grid);
  auto* client = new QWidget(this);
  auto* rows = new QVBoxLayout(client);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addWidget(Panel1);
  rows->addLayout(middle);
  rows->addWidget(Panel3);
  setCentralWidget(client);
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

  Timer1 = new QTimer(this);
  Timer1->setInterval(kTickInterval);
  WireEvents();
  Timer1->start();

  RunHandler([this] { FormCreate(); });
  UpdateNavigationButtons();
  RestorePlacement(*this);
}

TFormMain::~TFormMain() {
  // The grid and its model follow the table, which is gone before Qt deletes the children.
  delete Grid;
  delete DSMain;
}

void TFormMain::CreatePanel1() {
  Panel1 = MakePanel(this);
  Panel1->setFixedHeight(kPanel1Height);
  BtExit = MakeCommandButton(*Panel1, 8, u"", u"Exit ZAREL", CloseGlyph());
  BtExit->setToolButtonStyle(Qt::ToolButtonIconOnly);
  BtInfo = MakeCommandButton(*Panel1, 112, u"Info", u"Get info for Zarel and connected instrument",
                             InfoGlyph());
  BtClear =
      MakeCommandButton(*Panel1, 216, u"Clear table", u"Clear current table", ClearTableGlyph());
  BtGetData = MakeCommandButton(*Panel1, 320, u"Get data", u"Get measurement data from TQ750 E",
                                GetDataGlyph());
  btClipboard = MakeCommandButton(*Panel1, 424, u"To clipboard",
                                  u"Export current table to clipboard, compatible to spreadsheet",
                                  ClipboardGlyph());
  BtEmpty = MakeCommandButton(*Panel1, 656, u"Clear \r\nall data",
                              u"Clear measurement data in TQ750 E", ClearAllDataGlyph());
  btclearmess = MakeCommandButton(*Panel1, 760, u"Clear \r\nmeasurements",
                                  u"Clear measurement data in TQ750 E", ClearMeasurementsGlyph());
  Label1 = new QLabel(QStringLiteral("For instrument:"), Panel1);
  Label1->move(kLabel1Position);
  keyboardPark_ = new KeyboardPark(*Panel1);

  setTabOrder(BtInfo, BtClear);
  setTabOrder(BtClear, btClipboard);
  setTabOrder(btClipboard, BtEmpty);
  setTabOrder(BtEmpty, BtGetData);
  setTabOrder(BtGetData, BtExit);
  setTabOrder(BtExit, btclearmess);
}

void TFormMain::CreatePanel2() {
  Panel2 = MakePanel(this);
  Panel2->setFixedWidth(kPanel2Width);
  dbSBtnFirst = MakeGridButton(*Panel2, 81, u"First Record", FirstRecordGlyph(), true);
  dbSBtnLast = MakeGridButton(*Panel2, 105, u"Last Record", LastRecordGlyph(), true);
  btDelete = MakeGridButton(*Panel2, 132, u"Delete record(s)", DeleteRecordGlyph(), false);
}

void TFormMain::CreatePanel3() {
  Panel3 = MakePanel(this);
  Panel3->setFixedHeight(kPanel3Height);
  pb = new QProgressBar(Panel3);
  pb->setGeometry(kProgressBarRect);
  pb->setRange(0, 100);
  pb->setValue(0);
  pb->setTextVisible(false);
}

void TFormMain::CreateGrid() {
  DSMain = new MeasurementGridModel(TableMain, this);
  Grid = new QTableView(this);
  Grid->setModel(DSMain);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setWordWrap(false);
  // A narrower face of the font keeps dates and titles whole in the designed column widths.
  QFont gridFont = Grid->font();
  gridFont.setStretch(QFont::SemiCondensed);
  Grid->setFont(gridFont);
  Grid->horizontalHeader()->setFont(gridFont);
  Grid->horizontalHeader()->setHighlightSections(false);
  Grid->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
  Grid->verticalHeader()->setMinimumWidth(kGridIndicatorWidth);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  Grid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  int section = 0;
  for (const GridColumn& column : GridColumns()) Grid->setColumnWidth(section++, column.width);
}

void TFormMain::CreateMenu() {
  File1 = menuBar()->addMenu(QStringLiteral("File"));
  Open1 = File1->addAction(QStringLiteral("Load from file"));
  MnSave = File1->addAction(QStringLiteral("Save to file"));
  N1 = File1->addSeparator();
  Exit1 = File1->addAction(QStringLiteral("Exit"));
  Help1 = menuBar()->addAction(QStringLiteral("Help"));
}

void TFormMain::CreateDialogs() {
  for (FileDialog* dialog : {&SaveDialog, &OpenDialog}) {
    dialog->DefaultExt = u".CSV";
    dialog->Filter = u"CSV file|*.csv|All files|*.*";
  }
}

void TFormMain::WireEvents() {
  Connect(BtExit, &TFormMain::BtExitClick);
  Connect(BtInfo, &TFormMain::BtInfoClick);
  Connect(BtClear, &TFormMain::BtClearClick);
  Connect(BtGetData, &TFormMain::BtGetDataClick);
  Connect(btClipboard, &TFormMain::btClipboardClick);
  Connect(BtEmpty, &TFormMain::BtEmptyClick);
  Connect(btclearmess, &TFormMain::btclearmessClick);
  Connect(btDelete, &TFormMain::btDeleteClick);
  Connect(Open1, &TFormMain::Open1Click);
  Connect(MnSave, &TFormMain::MnSaveClick);
  Connect(Exit1, &TFormMain::Exit1Click);
  Connect(Help1, &TFormMain::Help1Click);
  connect(Timer1, &QTimer::timeout, this, [this] { RunHandler([this] { Timer1Timer(); }); });

  // The navigation buttons act on the table directly, as the grid does.
  connect(dbSBtnFirst, &QToolButton::clicked, this,
          [this] { RunHandler([this] { TableMain.First(); }); });
  connect(dbSBtnLast, &QToolButton::clicked, this,
          [this] { RunHandler([this] { TableMain.Last(); }); });
  connect(&Guard, &CommandGuard::BusyChanged, this, &TFormMain::GuardBusyChanged);
  connect(DSMain, &MeasurementGridModel::CurrentRowMoved, this, &TFormMain::FollowCurrentRow);
  connect(DSMain, &MeasurementGridModel::TableChanged, this, &TFormMain::UpdateNavigationButtons);
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) PickRow(current.row());
          });
}

void TFormMain::Connect(QToolButton* button, void (TFormMain::*handler)()) {
  connect(button, &QToolButton::clicked, this, [this, handler] { RunCommand(handler); });
}

void TFormMain::Connect(QAction* action, void (TFormMain::*handler)()) {
  connect(action, &QAction::triggered, this, [this, handler] { RunCommand(handler); });
}

void TFormMain::RunCommand(void (TFormMain::*handler)()) {
  RunHandler([this, handler] { (this->*handler)(); });
  // Only now, after the box of an exception that ended the command: a close carried out inside
  // that box would ask its questions over it and take the window away beneath it.
  if (closeHeld_ && !Guard.Busy()) {
    closeHeld_ = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

void TFormMain::closeEvent(QCloseEvent* event) {
  if (Guard.Busy()) {
    closeHeld_ = true;
    event->ignore();
    return;
  }
  bool CanClose = true;
  bool queried = false;
  // A close query that fails keeps the window open, so that nothing is lost unasked.
  RunHandler([&] {
    FormCloseQuery(CanClose);
    queried = true;
  });
  if (!queried || !CanClose) {
    event->ignore();
    return;
  }
  SavePlacement(*this);
  event->accept();
}

void TFormMain::GuardBusyChanged(bool busy) {
  // Disabled, the button that has the keyboard would hand it on along the tab chain, to the exit
  // button, say, where a Space or Enter of a user who thinks the command did not start would
  // close the window; it waits in the park instead. The widget that had it gets it back.
  if (busy) {
    focusBeforeCommand_ = focusWidget();
    if (focusBeforeCommand_) keyboardPark_->setFocus();
  }
  for (QToolButton* button :
       {BtInfo, BtClear, BtGetData, btClipboard, BtEmpty, btclearmess, btDelete}) {
    button->setEnabled(!busy);
  }
  // Help too: the shell's wait for xdg-open and its boxes run event loops of their own, inside
  // which the command's answer wait would stand still while its time-out ran on.
  for (QAction* action : {Open1, MnSave, Help1}) action->setEnabled(!busy);
  // The rows of a command that has ended show at once, not at the grid's next update.
  if (!busy) DSMain->ShowWaitingRows();
  if (!busy && focusBeforeCommand_ && focusBeforeCommand_->isEnabled()) {
    focusBeforeCommand_->setFocus();
  }
}

void TFormMain::Timer1Timer() { Link.Timer1Timer(); }

// The link (Rs232 and its state) and the other fields start with their initial values when the
// window is made: no port, 9600 baud, latch set, no answer, no serial number, file name or
// customer numbers, not modified.
void TFormMain::FormCreate() {
  Progpfad = ProgramFolder();
  DatabaseZarel.SetDatabaseFileName(platform::WorkingDatabasePath());
  TableMain.Open();
  Modified = false;
  // Rows left by an earlier run.
  if (TableMain.RecordCount() > 0) EmptyTableMain();
}

void TFormMain::EmptyTableMain() {
  CloseAndEmptyTableMain();
  TableMain.Open();
}

void TFormMain::CloseAndEmptyTableMain() {
  const bool wasOpen = TableMain.Active();
  TableMain.Close();
  try {
    TableMain.EmptyTable();
  } catch (...) {
    // The rows are still in the file: shown again, they can still be saved. Should the table not
    // open again either, the emptying's error is the one to tell.
    if (wasOpen) {
      try {
        TableMain.Open();
      } catch (...) {
      }
    }
    throw;
  }
}

void TFormMain::BtClearClick() {
  if (!ConfirmYesNo(u"Do you really want to clear the table ?")) return;
  EmptyTableMain();
  Modified = true;
}

// Only the current row goes, whatever rows are selected in the grid.
void TFormMain::btDeleteClick() {
  TableMain.Delete();
  Modified = true;
}

void TFormMain::BtExitClick() { close(); }

void TFormMain::Exit1Click() { close(); }

void TFormMain::Help1Click() { ShellOpen(Progpfad + kHelpDocument); }

void TFormMain::FollowCurrentRow() {
  if (followPending_) return;
  followPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        followPending_ = false;
        ShowCurrentRow(TableMain.CurrentRow());
      },
      Qt::QueuedConnection);
}

// A row that the grid does not have yet is followed once the model tells the grid of it.
void TFormMain::ShowCurrentRow(int row) {
  if (row < 0 || row >= DSMain->rowCount() || Grid->currentIndex().row() == row) return;
  // After a reset of the model (a load, say) the grid sets its scroll range to its new rows only
  // at its next layout, which would come after this move: the grid would scroll to the row within
  // the range of its rows before, which falls short when they were fewer.
  Grid->doItemsLayout();
  QItemSelectionModel* selection = Grid->selectionModel();
  const int column = std::max(Grid->currentIndex().column(), 0);
  // A row that belongs to the user's selection stays in it; another becomes the only selection.
  const auto mode = selection->isRowSelected(row)
                        ? QItemSelectionModel::NoUpdate
                        : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  selection->setCurrentIndex(DSMain->index(row, column), mode);
}

void TFormMain::PickRow(int row) {
  if (DSMain->Following() || row == TableMain.CurrentRow()) return;
  RunHandler([this, row] { TableMain.MoveBy(row - TableMain.CurrentRow()); });
}

void TFormMain::UpdateNavigationButtons() {
  const int rows = TableMain.RowCount();
  const int row = TableMain.CurrentRow();
  // An appended row that is not posted yet is being edited.
  const bool browsing = rows > 0 && rows == TableMain.RecordCount();
  dbSBtnFirst->setEnabled(browsing && row > 0);
  dbSBtnLast->setEnabled(browsing && row < rows - 1);
}
