#pragma once
// A prefix folder with its own working database and user settings, a recording dialog host for
// every box, and the main window started on them.

#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <QTableView>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/MeasurementGridModel.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Table.h"
#include "platform/dataset/WorkingDatabase.h"
#include "tests/support/RecordingDialogHost.h"
#include "tests/support/ScopedPrefix.h"
#include "tests/support/TempFolder.h"

// The window's private fields, for tests.
class TFormMainProbe {
 public:
  [[nodiscard]] static bool Modified(const TFormMain& form) { return form.Modified; }
  static void SetModified(TFormMain& form, bool modified) { form.Modified = modified; }
  [[nodiscard]] static const std::u16string& Progpfad(const TFormMain& form) {
    return form.Progpfad;
  }
  static void SetProgpfad(TFormMain& form, std::u16string folder) {
    form.Progpfad = std::move(folder);
  }
  [[nodiscard]] static InstrumentLink& Link(TFormMain& form) { return form.Link; }
  [[nodiscard]] static int32_t KundennrZahl(const TFormMain& form) { return form.KundennrZahl; }
  [[nodiscard]] static const std::array<std::string, kKundennrSlots>& Kundennr(
      const TFormMain& form) {
    return form.Kundennr;
  }
  [[nodiscard]] static bool bTQ750PlusE(const TFormMain& form) { return form.bTQ750PlusE; }
  [[nodiscard]] static const std::u16string& Sernr(const TFormMain& form) { return form.Sernr; }
  [[nodiscard]] static const std::u16string& Filename(const TFormMain& form) {
    return form.Filename;
  }
};

class MainWindowTest : public ::testing::Test {
 protected:
  [[nodiscard]] static std::filesystem::path DatabaseFile() {
    return platform::WorkingDatabasePath();
  }

  // The empty working database, as the set-up step makes it.
  static void CreateDatabase() {
    platform::CreateDatabaseFile(DatabaseFile(), platform::MeasurementsTable());
  }

  // Appends and posts one row per number, its "No" the number and its "HighNOx" "x" + number.
  static void AppendRows(platform::Table& table, const std::vector<std::string>& numbers) {
    for (const std::string& number : numbers) {
      table.Append();
      table.Fields().GetField(0).SetAsAnsiString(number);
      table.Fields().GetField(11).SetAsAnsiString("x" + number);
      table.Post();
    }
  }

  // Rows left in the working database file by an earlier run.
  static void LeaveRowsInFile(const std::vector<std::string>& numbers) {
    platform::Database database("Database");
    database.SetDatabaseFileName(DatabaseFile());
    platform::Table table("Table", database, platform::MeasurementsTable());
    table.Open();
    AppendRows(table, numbers);
  }

  [[nodiscard]] static int RowsInFile() {
    platform::Database database("Database");
    database.SetDatabaseFileName(DatabaseFile());
    platform::Table table("Table", database, platform::MeasurementsTable());
    table.Open();
    return table.RecordCount();
  }

  // Runs the event loop until the grid has been told of every row appended to the table.
  static void WaitForGrid(const TFormMain& form) {
    constexpr int kPatienceMs = 10000;
    EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.DSMain->RowsWaiting(); }, kPatienceMs));
  }

  // "No" of every row as the grid shows it, top to bottom, once it has been told of them all.
  [[nodiscard]] static std::vector<std::string> GridNumbers(const TFormMain& form) {
    WaitForGrid(form);
    std::vector<std::string> numbers;
    const QAbstractItemModel* model = form.Grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      numbers.push_back(model->index(row, 0).data().toString().toStdString());
    }
    return numbers;
  }

  [[nodiscard]] std::unique_ptr<TFormMain> Start(
      platform::CommApi& comm = platform::SystemCommApi()) {
    return std::make_unique<TFormMain>(comm);
  }

  // A started window whose table holds the rows.
  [[nodiscard]] std::unique_ptr<TFormMain> StartWithRows(
      const std::vector<std::string>& numbers,
      platform::CommApi& comm = platform::SystemCommApi()) {
    CreateDatabase();
    auto form = Start(comm);
    AppendRows(form->TableMain, numbers);
    form->TableMain.First();
    WaitForGrid(*form);
    return form;
  }

  TempFolder folder_;
  ScopedPrefix prefix_{folder_.Path()};
  testsupport::RecordingDialogHost host_;
  testsupport::ScopedDialogHost installed_{host_};
};
