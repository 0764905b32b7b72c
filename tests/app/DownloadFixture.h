#pragma once
// The main window on a fresh working database with the stand-in instrument behind COM7 on a real
// pseudo-terminal: its records and the rows they must give, the commands a download sends, the
// table's rows as stored.

#include <QProgressBar>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/CommandLogs.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/CountingCommApi.h"
#include "tests/support/InstrumentPort.h"
#include "tests/support/PtyPort.h"
#include "tests/support/WatchedCommApi.h"
#include "tools/sim/RecordLine.h"
#include "tools/sim/StandInInstrument.h"

namespace download_test {

using Rows = std::vector<std::vector<std::string>>;
using namespace command_logs;

// Three customers and three records: the first and third name a customer, the second none.
inline sim::InstrumentMemory Memory(sim::Variant variant) {
  sim::InstrumentMemory memory = sim::DefaultMemory(variant);
  const bool plus = variant == sim::Variant::kTQ750PlusE;
  for (const char* number : {"10023", "10024", "20511"}) {
    memory.customerEntries.push_back(
        sim::BuildCustomerEntry(variant, number, plus ? "Workshop" : ""));
  }
  const sim::Stage none;
  memory.records = {
      sim::BuildRecordLine(variant, {1,
                                     "2401151030",
                                     {sim::PresentStage("820", "0.02", "145", "25", "170"),
                                      sim::PresentStage("2480", "0.01", "310", "42", "352"), none},
                                     "1013"}),
      sim::BuildRecordLine(variant,
                           {std::nullopt,
                            "2401161405",
                            {sim::PresentStage("845", "0.05", "212", "31", "243"), none, none},
                            "1009"}),
      sim::BuildRecordLine(variant, {3,
                                     "2402020915",
                                     {sim::PresentStage("805", "0.02", "130", "22", "152"),
                                      sim::PresentStage("2450", "0.01", "287", "40", "327"),
                                      sim::PresentStage("1820", "0.04", "455", "61", "516")},
                                     " 998"}),
  };
  memory.count3 = 2;
  memory.count4 = 1;
  return memory;
}

// The rows of Memory's records after "No", in the table's field order (NOx before NO2).
inline const Rows kRecordRows = {
    {"2024-01-15 10:30", "10023", "820", "0.02", "145", "170", "25", "2480", "0.01", "310", "352",
     "42", "", "", "", "", "", "1013"},
    {"2024-01-16 14:05", "", "845", "0.05", "212", "243", "31", "", "", "", "", "", "", "", "", "",
     "", "1009"},
    {"2024-02-02 09:15", "20511", "805", "0.02", "130", "152", "22", "2450", "0.01", "287", "327",
     "40", "1820", "0.04", "455", "516", "61", "998"},
};

// The first `count` record rows numbered on from `first`.
inline Rows NumberedRows(int first, std::size_t count = kRecordRows.size()) {
  Rows rows;
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<std::string> row = {std::to_string(first + static_cast<int>(i))};
    row.insert(row.end(), kRecordRows[i].begin(), kRecordRows[i].end());
    rows.push_back(row);
  }
  return rows;
}

// The whole download of Memory: three entries, three records and the list-end line.
inline Log FullLog() { return Concat({Preparation(), CustomerRequests(3), RecordRequests(4)}); }

class DownloadTest : public MainWindowTest {
 protected:
  // The stand-in behind COM7 as the registry names it.
  void StartInstrument(sim::InstrumentMemory memory, sim::FaultPlan faults = {}) {
    instrument_ = std::make_unique<sim::StandInInstrument>(std::move(memory), std::move(faults));
    testsupport::PutInstrumentPort(folder_.Path(), 7, instrument_->DevicePath());
  }

  // The window on the empty working database, its table then filled with rows numbered so.
  TFormMain& StartWindow(const std::vector<std::string>& numbers = {}) {
    CreateDatabase();
    return StartWindowOnFolder(numbers);
  }

  // The window on whatever the prefix folder holds.
  TFormMain& StartWindowOnFolder(const std::vector<std::string>& numbers = {}) {
    form_ = std::make_unique<TFormMain>(comm_);
    AppendRows(form_->TableMain, numbers);
    QObject::connect(form_->pb, &QProgressBar::valueChanged,
                     [this](int value) { progress_.push_back(value); });
    return *form_;
  }

  void GetData() { form_->BtGetData->click(); }

  // Every stored row, top to bottom, all 19 fields.
  [[nodiscard]] Rows TableRows() {
    Rows rows;
    platform::Table& table = form_->TableMain;
    for (table.First(); !table.Eof(); table.Next()) {
      std::vector<std::string> row;
      for (int i = 0; i < table.Fields().Count(); ++i) {
        row.push_back(table.Fields().GetField(i).AsAnsiString());
      }
      rows.push_back(row);
    }
    return rows;
  }

  // The commands the instrument received, once the last expected one has come.
  [[nodiscard]] Log InstrumentLog(std::size_t expected) const {
    EXPECT_TRUE(instrument_->WaitForCommandCount(expected, kPatience));
    return instrument_->CommandLog();
  }

  [[nodiscard]] std::vector<testsupport::DialogCall> Errors(
      const std::vector<std::u16string>& texts) const {
    std::vector<testsupport::DialogCall> calls;
    for (const auto& text : texts) calls.push_back({testsupport::DialogKind::kShowError, text});
    return calls;
  }

  WatchedCommApi watched_;  // sees each command line as it goes out
  CountingCommApi comm_{watched_};
  std::unique_ptr<sim::StandInInstrument> instrument_;
  std::unique_ptr<TFormMain> form_;  // goes first: its port closes before the instrument goes
  std::vector<int> progress_;        // every value the progress bar took
};

}  // namespace download_test
