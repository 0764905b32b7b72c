// "Get data" against the stand-in instrument on a pseudo-terminal: the rows in the table field by
// field, the commands the instrument received in order, the boxes, and the window's state after
// the download. Cases of a time-out each wait the link's second.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <ostream>

#include "tests/app/DownloadFixture.h"

namespace download_test {
namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;

// The question texts are compared character for character with what the window passes to the
// dialog host, so each must match the window's own text exactly.
const std::u16string kAppendQuestion = u"Append data to exisiting table ?";
const std::u16string kClearQuestion = u"Clear existing table ?";
const std::u16string kCommunicationError = u"Communication error";

// A row as MainWindowTest::AppendRows stores it.
std::vector<std::string> ExistingRow(const std::string& number) {
  // The comparison with TableRows takes whole vectors, so the row needs all nineteen fields; all
  // but the two set below stay empty.
  std::vector<std::string> row(19);
  row[0] = number;
  row[11] = "x" + number;
  return row;
}

// Keeps the order of the numbers given: {"1", "2"} gives the row numbered 1 and then the row
// numbered 2.
Rows ExistingRows(const std::vector<std::string>& numbers) {
  Rows rows;
  for (const std::string& number : numbers) rows.push_back(ExistingRow(number));
  return rows;
}

// Takes the first rows by value and puts the second after them, as a download appends its rows
// behind those already in the table.
Rows Joined(Rows first, const Rows& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The values the progress bar is expected to take: Steps(3) gives {1, 2, 3, 0}, and Steps(0) gives
// {0}.
std::vector<int> Steps(int count) {
  std::vector<int> steps;
  for (int i = 1; i <= count; ++i) steps.push_back(i);
  steps.push_back(0);
  return steps;
}

TEST_F(DownloadTest, FillsTheTableAndTheCustomerListAndEndsIdle) {
  const sim::InstrumentMemory memory = Memory(sim::Variant::kTQ750E);
  StartInstrument(memory);
  TFormMain& form = StartWindow();
  // Started just before the download, so the time measured covers GetData alone.
  QElapsedTimer elapsed;
  elapsed.start();

  GetData();

  EXPECT_GE(elapsed.elapsed(), 300) << "the pause after W908";
  EXPECT_EQ(TableRows(), NumberedRows(1));
  EXPECT_EQ(InstrumentLog(FullLog().size()), FullLog());
  EXPECT_TRUE(host_.Calls().empty());
  // The default memory holds three customer entries, so three are counted and the slot after them
  // is left empty.
  EXPECT_EQ(TFormMainProbe::KundennrZahl(form), 3);
  const auto& customers = TFormMainProbe::Kundennr(form);
  EXPECT_EQ((std::vector<std::string>(customers.begin(), customers.begin() + 4)),
            (std::vector<std::string>{"10023", "10024", "20511", ""}));
  EXPECT_EQ(TFormMainProbe::Sernr(form),
            std::u16string(memory.serial.begin(), memory.serial.end()));
  EXPECT_FALSE(TFormMainProbe::bTQ750PlusE(form));
  EXPECT_TRUE(TFormMainProbe::Modified(form));
  EXPECT_EQ(form.pb->maximum(), 3 + 3 + 2 + 1) << "the four counts";
  // Three entries and three records make six steps: {1, 2, 3, 4, 5, 6, 0}.
  EXPECT_EQ(progress_, Steps(6)) << "one step per entry and per record, then back to 0";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(TFormMainProbe::Link(form).Rs232.ComOpen);
  EXPECT_TRUE(form.BtGetData->isEnabled());
  EXPECT_EQ(GridNumbers(form), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(DownloadTest, ShownGridEndsWithEveryRecordAndOnTheLastOne) {
  StartInstrument(Memory(sim::Variant::kTQ750E));
  TFormMain& form = StartWindow();
  // Only a shown and exposed window has a grid that paints, so this case runs the grid along the
  // same path as a user would see it.
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  GetData();

  EXPECT_FALSE(form.DSMain->RowsWaiting()) << "the grid has every row once the command has ended";
  EXPECT_EQ(GridNumbers(form), (std::vector<std::string>{"1", "2", "3"}));
  QCoreApplication::processEvents();  // the grid follows the table once it has the rows
  // Row index 2 is the third and last downloaded row.
  EXPECT_EQ(form.Grid->currentIndex().row(), 2);
  // The vertical header of the current row carries the arrow mark.
  EXPECT_EQ(form.Grid->model()->headerData(2, Qt::Vertical).toString(), QString(u'\u25B6'));
}

struct NumberingCase {
  const char* name;
  std::vector<std::string> existing;  // "No" of the rows already in the table
  // The "No" the first downloaded row gets; the rows after it count on by one.
  int firstNew;
};

void PrintTo(const NumberingCase& c, std::ostream* out) { *out << c.name; }

class NumberingTest : public DownloadTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(NumberingTest, AppendedRowsAreNumberedOnFromTheLastRow) {
  const NumberingCase& c = GetParam();
  StartInstrument(Memory(sim::Variant::kTQ750E));
  StartWindow(c.existing);
  // Cleared so that the check at the end shows the download itself set the flag.
  TFormMainProbe::SetModified(*form_, false);
  // Only a table with rows asks whether to append, and the queued yes lets the download go on.
  if (!c.existing.empty()) host_.QueueConfirm(true);

  GetData();

  // With {"16", "17"} the new rows are numbered 18, 19 and 20; with {"17", "No."} the last "No"
  // has no digits, so numbering starts again at 1.
  EXPECT_EQ(TableRows(), Joined(ExistingRows(c.existing), NumberedRows(c.firstNew)));
  EXPECT_EQ(InstrumentLog(FullLog().size()), FullLog());
  const std::vector<DialogCall> questions =
      c.existing.empty() ? std::vector<DialogCall>{}
                         : std::vector<DialogCall>{{DialogKind::kConfirmYesNo, kAppendQuestion}};
  EXPECT_EQ(host_.Calls(), questions);
  EXPECT_TRUE(TFormMainProbe::Modified(*form_));
}

INSTANTIATE_TEST_SUITE_P(Tables, NumberingTest,
                         ::testing::Values(NumberingCase{"EmptyTable", {}, 1},
                                           NumberingCase{"LastRowSeventeen", {"16", "17"}, 18},
                                           NumberingCase{
                                               "LastNumberWithoutDigits", {"17", "No."}, 1}),
                         [](const ::testing::TestParamInfo<NumberingCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(DownloadTest, ClearChosenEmptiesTheTableFirst) {
  StartInstrument(Memory(sim::Variant::kTQ750E));
  StartWindow({"1", "2"});
  // Queued answers are taken in order: no to appending, then yes to clearing, so the table is
  // emptied before the new rows come in.
  host_.QueueConfirm(false);
  host_.QueueConfirm(true);

  GetData();

  EXPECT_EQ(TableRows(), NumberedRows(1));
  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kConfirmYesNo, kAppendQuestion},
                                                    {DialogKind::kConfirmYesNo, kClearQuestion}}));
  EXPECT_EQ(InstrumentLog(FullLog().size()), FullLog());
}

TEST_F(DownloadTest, BothQuestionsDeclinedChangeNothing) {
  StartInstrument(Memory(sim::Variant::kTQ750E));
  StartWindow({"1", "2"});
  // Cleared here so that the check below shows a declined download leaves the flag alone.
  TFormMainProbe::SetModified(*form_, false);
  host_.QueueConfirm(false);
  host_.QueueConfirm(false);

  GetData();

  EXPECT_EQ(TableRows(), ExistingRows({"1", "2"}));
  EXPECT_EQ(comm_.bytesWritten, 0u) << "nothing sent";
  EXPECT_FALSE(TFormMainProbe::Link(*form_).Rs232.ComOpen);
  EXPECT_FALSE(TFormMainProbe::Modified(*form_));
  EXPECT_TRUE(progress_.empty());
}

TEST_F(DownloadTest, PlusInstrumentHasItsOwnLayoutsAndPause) {
  StartInstrument(Memory(sim::Variant::kTQ750PlusE));
  TFormMain& form = StartWindow();
  QElapsedTimer elapsed;
  elapsed.start();

  GetData();

  // The plus instrument adds its own 100 ms pause to the 300 ms one.
  EXPECT_GE(elapsed.elapsed(), 300 + 100) << "both pauses";
  EXPECT_TRUE(TFormMainProbe::bTQ750PlusE(form));
  EXPECT_EQ(TableRows(), NumberedRows(1)) << "five-character prefixes";
  const auto& customers = TFormMainProbe::Kundennr(form);
  EXPECT_EQ((std::vector<std::string>(customers.begin(), customers.begin() + 3)),
            (std::vector<std::string>{"10023", "10024", "20511"}))
      << "the numbers before the \"\\\"";
  EXPECT_EQ(InstrumentLog(FullLog().size()), FullLog());
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(DownloadTest, NoCustomerCountAsksForNoEntry) {
  sim::InstrumentMemory memory = Memory(sim::Variant::kTQ750E);
  // An empty entry list makes the announced count zero, so the log goes straight from the
  // preparation to the records.
  memory.customerEntries.clear();
  StartInstrument(memory);
  StartWindow();

  GetData();

  Rows expected = NumberedRows(1);
  for (auto& row : expected) row[2].clear();  // the references name no stored entry
  EXPECT_EQ(TableRows(), expected);
  // Three records and the list-end line make four record requests.
  const Log log = Concat({Preparation(), RecordRequests(4)});
  EXPECT_EQ(InstrumentLog(log.size()), log);
  EXPECT_EQ(TFormMainProbe::KundennrZahl(*form_), 0);
}

TEST_F(DownloadTest, OnlyTheFirst500Of600EntriesAreStored) {
  sim::InstrumentMemory memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  // Six hundred entries are announced and each is asked for, though only the first 500 are kept.
  for (int i = 1; i <= 600; ++i) {
    memory.customerEntries.push_back(
        sim::BuildCustomerEntry(sim::Variant::kTQ750E, "C" + std::to_string(i)));
  }
  // One record names entry 500, the last one stored; the other names entry 501, the first one
  // dropped.
  for (int customer : {500, 501}) {
    memory.records.push_back(
        sim::BuildRecordLine(sim::Variant::kTQ750E, {customer, "2401151030", {}, "1013"}));
  }
  StartInstrument(memory);
  TFormMain& form = StartWindow();

  GetData();

  const Rows rows = TableRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][2], "C500");
  EXPECT_EQ(rows[1][2], "") << "entry 501 was not stored";
  EXPECT_EQ(TFormMainProbe::KundennrZahl(form), 500);
  EXPECT_EQ(TFormMainProbe::Kundennr(form)[499], "C500");
  EXPECT_EQ(TFormMainProbe::Kundennr(form)[500], "");
  // Two records and the list-end line make three record requests.
  const Log log = Concat({Preparation(), CustomerRequests(600), RecordRequests(3)});
  EXPECT_EQ(InstrumentLog(log.size()), log);
  EXPECT_EQ(form.pb->maximum(), 2 + 600);
  // 600 entries and 2 records make 602 steps before the bar goes back to 0.
  EXPECT_EQ(progress_, Steps(602)) << "every entry read is a step, stored or not";
}

struct ListEndCase {
  const char* name;
  // One-based; 4 means the fourth entry.
  std::size_t customerEntryEnding;  // the entry whose answer begins with "\"; 0: none
  std::size_t recordEnding;         // the record whose answer begins with "\"; 0: none
  Log log;
  // The progress steps expected before the bar goes back to 0.
  int steps;
};

void PrintTo(const ListEndCase& c, std::ostream* out) { *out << c.name; }

class ListEndTest : public DownloadTest, public ::testing::WithParamInterface<ListEndCase> {};

// The instrument announces ten entries and five records, but answers one of them with a line
// that begins with "\".
TEST_P(ListEndTest, ALineBeginningWithABackslashEndsItsList) {
  const ListEndCase& c = GetParam();
  sim::InstrumentMemory memory = Memory(sim::Variant::kTQ750E);
  // Pads the list to ten with copies of one entry and the records to five with copies of the last
  // record. The first three of each keep their default values, so rows 1 to 3 still match
  // NumberedRows(1).
  memory.customerEntries.resize(10, sim::BuildCustomerEntry(sim::Variant::kTQ750E, "99999"));
  memory.records.resize(5, memory.records.back());
  if (c.customerEntryEnding != 0) memory.customerEntries[c.customerEntryEnding - 1] = "\\X";
  if (c.recordEnding != 0) memory.records[c.recordEnding - 1] = "\\X";
  StartInstrument(memory);
  TFormMain& form = StartWindow();

  GetData();

  const Rows rows = TableRows();
  // At most the first three rows are compared, and the min keeps the range inside the table should
  // fewer rows arrive.
  EXPECT_EQ(Rows(rows.begin(), rows.begin() + std::min<std::size_t>(3, rows.size())),
            NumberedRows(1));
  // A list-end line at the fourth record leaves three rows; otherwise all five announced records
  // arrive.
  EXPECT_EQ(rows.size(), c.recordEnding != 0 ? 3u : 5u);
  EXPECT_EQ(InstrumentLog(c.log.size()), c.log);
  EXPECT_EQ(TFormMainProbe::KundennrZahl(form), c.customerEntryEnding != 0 ? 3 : 10);
  EXPECT_EQ(progress_, Steps(c.steps));
  EXPECT_TRUE(host_.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListEndTest,
    ::testing::Values(ListEndCase{"FourthCustomerEntry", 4, 0,
                                  Concat({Preparation(), CustomerRequests(4), RecordRequests(6)}),
                                  3 + 5},
                      ListEndCase{"FourthRecord", 0, 4,
                                  Concat({Preparation(), CustomerRequests(10), RecordRequests(4)}),
                                  10 + 3}),
    [](const ::testing::TestParamInfo<ListEndCase>& info) { return std::string(info.param.name); });

TEST_F(DownloadTest, ZeroRecordsAddNoRowAndShowNoBox) {
  StartInstrument(sim::DefaultMemory(sim::Variant::kTQ750E));
  TFormMain& form = StartWindow();
  // Cleared so that the check below shows that even a download adding no row sets the flag.
  TFormMainProbe::SetModified(form, false);

  GetData();

  EXPECT_TRUE(TableRows().empty());
  // A single record request is made, and its answer ends the list at once.
  const Log log = Concat({Preparation(), RecordRequests(1)});
  EXPECT_EQ(InstrumentLog(log.size()), log);
  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_TRUE(TFormMainProbe::Modified(form));
  EXPECT_EQ(form.pb->value(), 0);
  // With no step the bar stays at 0, but its range must still not be empty.
  EXPECT_LT(form.pb->minimum(), form.pb->maximum()) << "an empty range would show a busy bar";
}

struct ProgressCase {
  const char* name;
  // Added to the counts the instrument announces, to make their sum smaller.
  int count3;  // with three entries and three records; count 4 is 1
  int maximum;
  std::vector<int> values;  // every value the bar took
};

void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.name; }

class ProgressTest : public DownloadTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, BarStaysWithinTheAnnouncedRange) {
  const ProgressCase& c = GetParam();
  sim::InstrumentMemory memory = Memory(sim::Variant::kTQ750E);
  memory.count3 = c.count3;
  StartInstrument(memory);
  TFormMain& form = StartWindow();

  GetData();

  EXPECT_EQ(TableRows(), NumberedRows(1));
  EXPECT_EQ(form.pb->maximum(), c.maximum);
  EXPECT_EQ(progress_, c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ProgressTest,
    ::testing::Values(ProgressCase{"FewerStepsAnnounced", -5, 3 + 3 - 5 + 1, {1, 2, 0}},
                      ProgressCase{"CountsAddUpToNothing", -7, 1, {}},
                      ProgressCase{"CountsAddUpToLessThanNothing", -20, 1, {}}),
    [](const ::testing::TestParamInfo<ProgressCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(DownloadTest, SilentW3071EndsTheDownloadWithOneBox) {
  // The third command gets no answer, so the wait for it ends in a time-out.
  StartInstrument(Memory(sim::Variant::kTQ750E), {.silentFrom = 3});
  TFormMain& form = StartWindow();

  GetData();

  EXPECT_TRUE(TableRows().empty());
  EXPECT_EQ(host_.Calls(), Errors({kCommunicationError}));
  EXPECT_EQ(InstrumentLog(3), (Log{"R004", "W908", "W3071"})) << "the second R004 not sent";
  EXPECT_TRUE(TFormMainProbe::Modified(form));
  EXPECT_FALSE(TFormMainProbe::Link(form).Rs232.ComOpen);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Commands 7 to 9 ask for the entries, 10 and 11 for the first two records.
constexpr std::size_t kThirdRecordCommand = 12;

TEST_F(DownloadTest, HalfLineOfTheThirdRecordKeepsTheTwoRowsBefore) {
  // The third record's answer stops partway, so only the two rows before it are kept.
  StartInstrument(Memory(sim::Variant::kTQ750E), {.halfLineAt = kThirdRecordCommand});
  TFormMain& form = StartWindow();

  GetData();

  EXPECT_EQ(TableRows(), NumberedRows(1, 2));
  EXPECT_EQ(host_.Calls(), Errors({kCommunicationError}));
  const Log log = Concat({Preparation(), CustomerRequests(3), RecordRequests(3)});
  EXPECT_EQ(InstrumentLog(log.size()), log) << "no further R302";
  EXPECT_TRUE(TFormMainProbe::Modified(form));
  // Three entries and two complete records make five steps.
  EXPECT_EQ(progress_, Steps(5));
}

// The instrument is unplugged while the third record is awaited. The wait ends through its ticks
// without spinning: a pass of the wait asks the port's state once, and once the port has hung up
// every such query fails. A download after it cannot open the port any more.
TEST_F(DownloadTest, HangUpInTheRecordsKeepsTheRowsBeforeAndDoesNotSpin) {
  StartInstrument(Memory(sim::Variant::kTQ750E), {.hangUpAt = kThirdRecordCommand});
  TFormMain& form = StartWindow();

  GetData();

  EXPECT_EQ(TableRows(), NumberedRows(1, 2));
  EXPECT_EQ(host_.Calls(), Errors({kCommunicationError}));
  const Log log = Concat({Preparation(), CustomerRequests(3), RecordRequests(3)});
  EXPECT_EQ(InstrumentLog(log.size()), log);
  // At least one failed query shows the hang-up was seen. The upper bound shows the wait asked the
  // port's state about once per pass, not in a busy loop.
  EXPECT_GE(comm_.failedStatusQueries, 1u);
  EXPECT_LE(comm_.failedStatusQueries, 5u * kAnswerTicks) << "passes of the wait after the hang-up";
  EXPECT_FALSE(TFormMainProbe::Link(form).Rs232.ComOpen);

  // Clears the first download's box and answers yes to the append question, since the table now
  // holds two rows.
  host_.ClearCalls();
  host_.QueueConfirm(true);
  GetData();

  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kConfirmYesNo, kAppendQuestion},
                                                    {DialogKind::kShowError, kCommunicationError}}))
      << "the port cannot be opened: no box of its own";
  // The second download adds no row, and the instrument log gains no command.
  EXPECT_EQ(TableRows(), NumberedRows(1, 2));
  EXPECT_EQ(instrument_->CommandLog(), log);
}

TEST_F(DownloadTest, NoPortFoundShowsTheDriverBoxThenTheCommunicationError) {
  // The instrument is never started, so no port to it exists in this case.
  StartWindow();
  // Both keys exist and name no port; they hide whatever adapter the machine has.
  folder_.WriteFile("registry.reg",
                    std::string(testsupport::kInterfaceKey) + testsupport::kDeviceKey);

  GetData();

  EXPECT_EQ(host_.Calls(), Errors({u"TQ750 USB driver not installed !", kCommunicationError}));
  // Port 0 means the search found no port.
  EXPECT_EQ(TFormMainProbe::Link(*form_).comport, 0);
  EXPECT_TRUE(TableRows().empty());
  EXPECT_TRUE(TFormMainProbe::Modified(*form_));
}

// Without the working database the table stays closed: the download fails at the row number,
// after the entries, and its final step still runs before the error reaches the box.
TEST_F(DownloadTest, TableErrorEndsTheDownloadThroughItsFinalStep) {
  StartInstrument(Memory(sim::Variant::kTQ750E));
  // Started on a folder without the working database, so the table stays closed through the
  // download.
  TFormMain& form = StartWindowOnFolder();
  host_.ClearCalls();  // the missing database at start-up

  GetData();

  EXPECT_EQ(host_.Calls(),
            Errors({u"TableMain: Operation bei geschlossener Datenmenge nicht ausführbar."}));
  // The log ends after the customer requests: no record is asked for once the row number fails.
  const Log log = Concat({Preparation(), CustomerRequests(3)});
  EXPECT_EQ(InstrumentLog(log.size()), log);
  EXPECT_TRUE(TFormMainProbe::Modified(form));
  EXPECT_FALSE(TFormMainProbe::Link(form).Rs232.ComOpen);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The three entries were read and counted as steps before the failure, and the bar still goes
  // back to 0.
  EXPECT_EQ(progress_, Steps(3));
  EXPECT_TRUE(form.BtGetData->isEnabled());
}

TEST_F(DownloadTest, RowNumberBeyondTheLargestIntegerOverflows) {
  StartInstrument(Memory(sim::Variant::kTQ750E));
  // The only existing row is numbered with the largest 32-bit signed integer, so the next number,
  // 2147483648, cannot be held.
  StartWindow({"2147483647"});
  host_.QueueConfirm(true);

  GetData();

  // The overflow stops the download before any downloaded row is added, so the table holds only
  // the existing row.
  EXPECT_EQ(TableRows(), ExistingRows({"2147483647"}));
  EXPECT_EQ(host_.Calls(),
            (std::vector<DialogCall>{{DialogKind::kConfirmYesNo, kAppendQuestion},
                                     {DialogKind::kShowError, u"Integerüberlauf."}}));
  EXPECT_TRUE(TFormMainProbe::Modified(*form_));
}

}  // namespace
}  // namespace download_test
