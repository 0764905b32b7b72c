#pragma once
// The main window: the measurement table in a grid, the command buttons above it, the
// navigation and delete buttons beside it, the progress bar below it, the menu and the timer of
// the instrument link.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandGuard.h"
#include "app/FileDialog.h"
#include "app/InstrumentLink.h"
#include "app/WorkingDatabaseLock.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Table.h"

class DownloadProgress;
class HourglassCursor;
class KeyboardPark;
class MeasurementGridModel;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QTableView;
class QTimer;
class QToolButton;

// The program's version, shown by Info.
inline constexpr char16_t ProgramVersion[] = u"2.1,001";

// Slots of the customer-number list.
inline constexpr std::size_t kKundennrSlots = 501;

class TFormMain : public QMainWindow {
  Q_OBJECT

 public:
  // Creates the components, runs FormCreate and puts the window at its stored placement. An
  // exception of FormCreate is shown in the error box; the window is made all the same.
  // databaseLock: the working database's lock, when start-up has taken it already.
  explicit TFormMain(platform::CommApi& comm = platform::SystemCommApi(),
                     WorkingDatabaseLock databaseLock = {}, QWidget* parent = nullptr);
  ~TFormMain() override;

  QFrame* Panel1;
  QFrame* Panel2;
  QFrame* Panel3;
  QToolButton* dbSBtnLast;
  QToolButton* dbSBtnFirst;
  QTableView* Grid;
  MeasurementGridModel* DSMain;  // the table as the grid sees it
  QTimer* Timer1;
  QToolButton* BtInfo;
  QToolButton* BtClear;
  QToolButton* btClipboard;
  QToolButton* BtEmpty;
  QToolButton* BtGetData;
  QProgressBar* pb;
  QMenu* File1;
  QAction* Open1;
  QAction* MnSave;
  QAction* N1;
  QAction* Exit1;
  FileDialog SaveDialog{FileDialog::Kind::kSave};
  FileDialog OpenDialog{FileDialog::Kind::kOpen};
  QToolButton* btDelete;
  QToolButton* BtExit;
  QAction* Help1;
  QToolButton* btclearmess;
  QLabel* Label1;
  // Held while the working database is open; it goes after the database.
  WorkingDatabaseLock DatabaseLock;
  platform::Database DatabaseZarel{"DatabaseZarel"};
  platform::Table TableMain{"TableMain", DatabaseZarel, platform::MeasurementsTable()};

  void Timer1Timer();
  void FormCreate();
  void BtInfoClick();
  void BtClearClick();
  void BtGetDataClick();
  void MnSaveClick();
  void Exit1Click();
  void Open1Click();
  void btDeleteClick();
  void btClipboardClick();
  void BtEmptyClick();
  void BtExitClick();
  void FormCloseQuery(bool& CanClose);
  void Help1Click();
  void btclearmessClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class TFormMainProbe;  // tests read the private fields

  void CreatePanel1();
  void CreatePanel2();
  void CreatePanel3();
  void CreateGrid();
  void CreateMenu();
  void CreateDialogs();
  void WireEvents();
  // Runs a handler of the window: an escaping exception shows in the error box.
  void Connect(QToolButton* button, void (TFormMain::*handler)());
  void Connect(QAction* action, void (TFormMain::*handler)());
  // Runs the handler, then a close request held while a command ran.
  void RunCommand(void (TFormMain::*handler)());

  // The table as a CSV file: written to, or its rows replaced by the rows of, the file Filename.
  void SaveCsv();
  void LoadCsv();
  // Before unsaved rows go (closing, loading): asks "Save data table ?" when the table holds
  // rows changed since the last save or load, and Yes runs "Save to file".
  enum class SaveQuestion {
    kNothingToLose,  // no unsaved rows, or saved now
    kDeclined,       // No: the rows may go
    kNotSaved,       // Yes, but the dialog was cancelled or the overwrite declined
  };
  [[nodiscard]] SaveQuestion AskToSaveTable();

  // Closes the table, empties it and opens it again.
  void EmptyTableMain();
  // Closes the table and empties it. When the rows cannot be deleted (another program holds the
  // working database, say), an open table is opened again with them before the error goes on.
  void CloseAndEmptyTableMain();
  // The grid's current row follows the table's and the other way round. The grid moves once the
  // table's work is done and the event loop runs again: a walk or a fill of many rows, which
  // moves the table row by row, moves and scrolls the grid once, not once per row.
  void FollowCurrentRow();
  void ShowCurrentRow(int row);
  void PickRow(int row);
  void UpdateNavigationButtons();
  // While an instrument command runs, the commands that would reach the table or the link, or
  // run an event loop of their own, are disabled, and the keyboard waits in keyboardPark_.
  void GuardBusyChanged(bool busy);
  // Steps of Clear measurements. Reads up to count customer entries with "R303", up to the
  // first that starts with "\"; false when an exchange failed.
  [[nodiscard]] bool ReadCustomerEntries(int32_t count, std::vector<std::u16string>& entries);
  // Clears the instrument's memory and writes the entries back; the text of the error box should
  // an exchange have failed. The cursor is the normal one again before a box of its own shows.
  [[nodiscard]] std::u16string ClearAndWriteBack(const std::vector<std::u16string>& entries,
                                                 HourglassCursor& cursor);

  // "Get data" (Download.cpp). Whether the new rows may go into the table, after emptying it if
  // the user wants; false when the user declines both.
  [[nodiscard]] bool SettleTableForDownload();
  // The transfer, up to its final step; returns early when an exchange failed.
  void DownloadFromInstrument(HourglassCursor& hourglass);
  // The exchanges before the counts; false when one failed.
  [[nodiscard]] bool PrepareInstrument();
  [[nodiscard]] bool ReadCustomerEntries(int32_t count, DownloadProgress& progress);
  void ReadTestRecords(int32_t lastIndex, DownloadProgress& progress);
  void AppendRecordRow(int32_t number, const std::u16string& line);
  // Runs on every way out of the transfer.
  void EndDownload(HourglassCursor& hourglass);

  InstrumentLink Link;  // Rs232 and the link's state
  CommandGuard Guard;
  bool closeHeld_ = false;                // the window was asked to close while a command ran
  QPointer<QWidget> focusBeforeCommand_;  // had the keyboard when the running command started
  KeyboardPark* keyboardPark_;            // has it while the command runs
  std::u16string Progpfad;
  std::u16string Sernr;
  std::u16string Filename;
  std::array<std::string, kKundennrSlots> Kundennr;
  int32_t KundennrZahl = 0;
  bool bTQ750PlusE = false;
  bool Modified = false;
  bool followPending_ = false;  // FollowCurrentRow has the grid's move queued
};

// The program's main window, created at start-up.
extern TFormMain* FormMain;
