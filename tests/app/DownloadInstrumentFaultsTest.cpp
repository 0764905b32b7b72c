// "Get data" against an instrument that misbehaves: the port held by another program, an
// instrument that babbles without end, one that answers garbage, and the download after Clear
// measurements. Each keeps what was received whole and shows at most one box.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <random>

#include "tests/app/DownloadFixture.h"
#include "tests/support/HookedDialogHost.h"

namespace download_test {
namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;

const std::u16string kCommunicationError = u"Communication error";
constexpr int kPatienceMs = 10000;

TEST_F(DownloadTest, PortHeldByAnotherProgramSendsNothingAndReportsOnce) {
  StartInstrument(Memory(sim::Variant::kTQ750E));
  TFormMain& form = StartWindow();
  TSerial otherProgram;
  otherProgram.ComPort = 7;
  otherProgram.Open();
  otherProgram.Init();
  ASSERT_TRUE(otherProgram.ComOpen);

  GetData();

  EXPECT_EQ(host_.Calls(), Errors({kCommunicationError}));
  EXPECT_TRUE(TableRows().empty());
  EXPECT_EQ(comm_.bytesWritten, 0u);
  EXPECT_FALSE(TFormMainProbe::Link(form).Rs232.ComOpen);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  otherProgram.Close();
  EXPECT_EQ(instrument_->BytesReceived(), 0u);
}

TEST_F(DownloadTest, CommunicationErrorBoxShowsTheNormalCursor) {
  // Command 12 asks for the third record.
  StartInstrument(Memory(sim::Variant::kTQ750E), {.silentFrom = 12});
  StartWindow();
  std::vector<bool> hourglassAtBox;
  testsupport::HookedDialogHost watching(host_, [&](DialogKind, const std::u16string&) {
    hourglassAtBox.push_back(QGuiApplication::overrideCursor() != nullptr);
  });
  testsupport::ScopedDialogHost installed(watching);

  GetData();

  EXPECT_EQ(host_.Calls(), Errors({kCommunicationError}));
  EXPECT_EQ(hourglassAtBox, std::vector<bool>{false});
  EXPECT_EQ(TableRows(), NumberedRows(1, 2));
}

// The second record's answer comes after its time-out, while the user reads the box of the broken
// download, and the port keeps it when the download closes it. The next download must not take
// it as the answer to its first command, and every later answer one place too early.
TEST_F(DownloadTest, LateAnswerOfABrokenDownloadDoesNotReachTheNextOne) {
  constexpr std::size_t kSecondRecordCommand = 11;
  StartInstrument(Memory(sim::Variant::kTQ750E),
                  {.lateAnswer = sim::LateAnswer{kSecondRecordCommand}});
  TFormMain& form = StartWindow();
  const std::size_t lateBytes = instrument_->Memory().records[1].size() + 1;
  testsupport::HookedDialogHost reading(host_, [&](DialogKind kind, const std::u16string&) {
    if (kind != DialogKind::kShowError) return;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return TFormMainProbe::Link(form).Rs232.GetReceiveBuffer() >= lateBytes; },
        kPatienceMs))
        << "the late answer came while the box was open";
  });
  testsupport::ScopedDialogHost installed(reading);

  GetData();
  EXPECT_EQ(host_.Calls(), Errors({kCommunicationError}));
  EXPECT_EQ(TableRows(), NumberedRows(1, 1));
  host_.ClearCalls();
  host_.QueueConfirm(true);
  form.BtClear->click();
  GetData();

  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kConfirmYesNo,
                                                     u"Do you really want to clear the table ?"}}));
  EXPECT_EQ(TableRows(), NumberedRows(1));
  const Log full = FullLog();
  const Log firstDownload(full.begin(), full.begin() + kSecondRecordCommand);
  EXPECT_EQ(InstrumentLog(kSecondRecordCommand + full.size()), Concat({firstDownload, full}));
}

struct BabbleCase {
  const char* name;
  std::size_t from;  // the first command that gets babble instead of its answer
  std::size_t rowsKept;
  bool paced;
};

void PrintTo(const BabbleCase& c, std::ostream* out) { *out << c.name; }

class BabbleTest : public DownloadTest, public ::testing::WithParamInterface<BabbleCase> {};

// The wait ends with its time-out; what came of the line is neither a row nor kept beyond the
// longest line a real one could bring.
TEST_P(BabbleTest, WaitEndsWithItsTimeOutAndKeepsTheRowsBefore) {
  const BabbleCase& c = GetParam();
  StartInstrument(Memory(sim::Variant::kTQ750E), {.babbleFrom = c.from, .pacedAt9600 = c.paced});
  TFormMain& form = StartWindow();

  GetData();

  EXPECT_EQ(TableRows(), NumberedRows(1, c.rowsKept));
  EXPECT_EQ(host_.Calls(), Errors({kCommunicationError}));
  EXPECT_EQ(InstrumentLog(c.from).size(), c.from) << "nothing sent after the babbled command";
  const InstrumentLink& link = TFormMainProbe::Link(form);
  EXPECT_FALSE(link.Answer.empty());
  EXPECT_LE(link.Answer.size(), kMostAnswerChars);
  EXPECT_FALSE(link.Rs232.ComOpen);
  EXPECT_TRUE(TFormMainProbe::Modified(form));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Commands 7 to 9 ask for the entries, 10 and 11 for the first two records.
INSTANTIATE_TEST_SUITE_P(Commands, BabbleTest,
                         ::testing::Values(BabbleCase{"FirstCommand", 1, 0, false},
                                           BabbleCase{"ThirdRecord", 12, 2, false},
                                           BabbleCase{"ThirdRecordAt9600Baud", 12, 2, true}),
                         [](const ::testing::TestParamInfo<BabbleCase>& info) {
                           return std::string(info.param.name);
                         });

// Lines of every byte but the carriage return, of every length around the layout's.
std::string Garbage(std::mt19937& random, std::size_t length) {
  std::uniform_int_distribution<int> byte(0, 254);
  std::string line;
  while (line.size() < length) {
    const int value = byte(random);
    line.push_back(static_cast<char>(value >= '\r' ? value + 1 : value));
  }
  return line;
}

TEST_F(DownloadTest, GarbageAnswersFillRowsWithinTheirFields) {
  std::mt19937 random(750);
  sim::InstrumentMemory memory = sim::DefaultMemory(sim::Variant::kTQ750E);
  memory.serial = Garbage(random, 300);
  std::uniform_int_distribution<std::size_t> length(0, 120);
  for (int i = 0; i < 40; ++i) {
    memory.customerEntries.push_back("  " + Garbage(random, length(random)));
    // "\" at position 5 makes a customer prefix of four characters.
    std::string record = Garbage(random, 4) + "\\" + Garbage(random, length(random));
    record[0] = i % 2 == 0 ? '0' : record[0];
    if (record[0] == '\\') record[0] = 'x';  // not the list-end line
    memory.records.push_back(record);
  }
  memory.records.push_back(Garbage(random, kMostAnswerChars));
  memory.records.back()[0] = '#';
  StartInstrument(memory);
  TFormMain& form = StartWindow();

  GetData();

  EXPECT_TRUE(host_.Calls().empty());
  const Rows rows = TableRows();
  ASSERT_EQ(rows.size(), memory.records.size());
  const platform::TableDef& definition = platform::MeasurementsTable();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r][0], std::to_string(r + 1));
    EXPECT_EQ(rows[r][1].size(), 16u) << "the date text";
    for (std::size_t f = 0; f < rows[r].size(); ++f) {
      EXPECT_LE(rows[r][f].size(), static_cast<std::size_t>(definition.fields[f].size))
          << "row " << r << " field " << definition.fields[f].name;
      EXPECT_EQ(rows[r][f].find('\0'), std::string::npos);
    }
  }
  EXPECT_EQ(TFormMainProbe::KundennrZahl(form), 40);
  EXPECT_EQ(TFormMainProbe::Sernr(form).size(), memory.serial.size());
}

struct ClearThenDownloadCase {
  const char* name;
  sim::Variant variant;
};

void PrintTo(const ClearThenDownloadCase& c, std::ostream* out) { *out << c.name; }

class ClearThenDownloadTest : public DownloadTest,
                              public ::testing::WithParamInterface<ClearThenDownloadCase> {};

TEST_P(ClearThenDownloadTest, DownloadAfterClearMeasurementsGetsTheCustomersAndNoRecord) {
  const sim::InstrumentMemory memory = Memory(GetParam().variant);
  StartInstrument(memory);
  TFormMain& form = StartWindow();
  host_.QueueConfirm(true);
  form.btclearmess->click();
  ASSERT_EQ(host_.Calls(),
            (std::vector<DialogCall>{{DialogKind::kConfirmYesNo,
                                      u"Do you really want to clear measurement data in the "
                                      u"instrument ?"}}));
  host_.ClearCalls();
  const std::size_t clearing = instrument_->CommandLog().size();

  GetData();

  EXPECT_TRUE(TableRows().empty());
  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_EQ(instrument_->Memory().customerEntries, memory.customerEntries);
  const Log download = Concat({Preparation(), CustomerRequests(3), RecordRequests(1)});
  const Log log = InstrumentLog(clearing + download.size());
  EXPECT_EQ(Log(log.begin() + static_cast<std::ptrdiff_t>(clearing), log.end()), download);
  EXPECT_EQ(TFormMainProbe::KundennrZahl(form), 3);
  const auto& customers = TFormMainProbe::Kundennr(form);
  EXPECT_EQ((std::vector<std::string>(customers.begin(), customers.begin() + 3)),
            (std::vector<std::string>{"10023", "10024", "20511"}));
}

INSTANTIATE_TEST_SUITE_P(Variants, ClearThenDownloadTest,
                         ::testing::Values(ClearThenDownloadCase{"TQ750E", sim::Variant::kTQ750E},
                                           ClearThenDownloadCase{"TQ750PlusE",
                                                                 sim::Variant::kTQ750PlusE}),
                         [](const ::testing::TestParamInfo<ClearThenDownloadCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace download_test
