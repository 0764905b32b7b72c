#pragma once
// A fresh working database in a temporary folder with the components as the main window names
// them, and helpers to fill and walk the table.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset/Database.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Table.h"
#include "platform/dataset/WorkingDatabase.h"
#include "tests/support/TempFolder.h"

class DatasetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::CreateDatabaseFile(file_, platform::MeasurementsTable());
    database_.SetDatabaseFileName(file_);
  }

  platform::Field& Field(int index) { return table_.Fields().GetField(index); }

  // Appends and posts one row whose "No" is `number`.
  void AppendRow(std::string_view number) {
    table_.Append();
    Field(0).SetAsAnsiString(number);
    table_.Post();
  }

  // "No" of every row, walked as the CSV save does.
  std::vector<std::string> Numbers() {
    std::vector<std::string> numbers;
    for (table_.First(); !table_.Eof(); table_.Next()) numbers.push_back(Field(0).AsAnsiString());
    return numbers;
  }

  // The message of the database error that `operation` raises, or "(no error)".
  template <typename Operation>
  static std::string ErrorOf(Operation&& operation) {
    try {
      operation();
    } catch (const platform::EDatabaseError& error) {
      return error.what();
    }
    return "(no error)";
  }

  TempFolder folder_;
  std::filesystem::path file_ = folder_.Path() / "Zarel_750_e.abs";
  platform::Database database_{"DatabaseZarel"};
  platform::Table table_{"TableMain", database_, platform::MeasurementsTable()};
};
