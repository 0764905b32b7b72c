// Info, Clear all data and Clear measurements against the stand-in instrument on a
// pseudo-terminal behind COM7.

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/error.h"
#include "tests/app/CommandLogs.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/HookedDialogHost.h"
#include "tests/support/InstrumentPort.h"
#include "tests/support/PtyPort.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/WatchedCommApi.h"
#include "tools/sim/StandInInstrument.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;
using InfoLines = std::vector<std::u16string>;
using namespace command_logs;

using testsupport::kDeviceKey;
using testsupport::kInterfaceKey;
// Box texts are compared verbatim with what the dialog host recorded, so a changed space or
// punctuation mark fails the tests.
constexpr char16_t kDriverMissing[] = u"TQ750 USB driver not installed !";
constexpr char16_t kCommunicationError[] = u"Communication error";
constexpr char16_t kClearAllQuestion[] =
    u"Do you really want to clear all data in the instrument ?";
constexpr char16_t kClearMeasurementsQuestion[] =
    u"Do you really want to clear measurement data in the instrument ?";
constexpr char kRecoveryName[] = "Zarel_750_e_customers.txt";
// The info window is modal, so this timer fires inside the window's own event loop; that is what
// lets SetUp's handler close the window and let the click return.
constexpr auto kModalPoll = std::chrono::milliseconds(10);

// QString::fromStdString takes the bytes as UTF-8.
std::u16string U16(const std::string& text) {
  return QString::fromStdString(text).toStdU16String();
}

// Binary mode, so line ends and escaped characters compare byte for byte.
std::string ContentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A command line as it went out, and the window at that moment.
struct Sent {
  std::string line;
  int position;
  int maximum;
  // True only when an override cursor is set and it is the wait cursor.
  bool hourglass;

  // The defaulted comparison lets EXPECT_EQ compare whole sequences of sent lines; PrintTo below
  // shows a failure as, for example, "R30300001 @1/10 hourglass".
  bool operator==(const Sent&) const = default;
};

// Drops the window state so that the lines the application sent can be compared with the
// instrument's own log.
Log SentLines(const std::vector<Sent>& sent) {
  Log lines;
  for (const Sent& one : sent) lines.push_back(one.line);
  return lines;
}

void PrintTo(const Sent& sent, std::ostream* out) {
  *out << sent.line << " @" << sent.position << "/" << sent.maximum
       << (sent.hourglass ? " hourglass" : "");
}

// The main window on a table of two rows, the info window, and the stand-in instrument once a
// test starts it. The info window is closed as soon as it shows, its lines kept.
class InstrumentCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // Set before the window starts and cleared only after form_ is destroyed in TearDown, so the
    // form never sees a dangling info window.
    FormError = &formError_;
    form_ = StartWithRows({"1", "2"}, comm_);
    // Records every line as it goes out, together with the progress bar and the cursor at that
    // moment; tests that replace onCommand give up this record.
    comm_.onCommand = [this](const std::string& line) {
      sent_.push_back({line, form_->pb->value(), form_->pb->maximum(),
                       QGuiApplication::overrideCursor() != nullptr &&
                           QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor});
    };
    QObject::connect(&modalPoll_, &QTimer::timeout, [this] {
      // Each tick that finds the window visible takes its lines and accepts it, so each showing is
      // counted once and the test never blocks on the modal loop.
      if (!formError_.isVisible()) return;
      ++infoShown_;
      infoModal_ = QApplication::activeModalWidget() == &formError_;
      commandsFreeWhileShown_ = form_->BtGetData->isEnabled();
      infoLines_.clear();
      for (int32_t n = 0; n < formError_.Count; ++n) infoLines_.push_back(formError_.GetLine(n));
      formError_.accept();
    });
    modalPoll_.start(kModalPoll);
  }

  void TearDown() override {
    // Every command in this file must leave behind the two rows, the modified flag as the test set
    // it, a closed port, enabled buttons and no override cursor, whatever failed on the way.
    EXPECT_EQ(GridNumbers(*form_), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(form_->TableMain.RecordCount(), 2);
    EXPECT_EQ(TFormMainProbe::Modified(*form_), modifiedBefore_);
    EXPECT_FALSE(TFormMainProbe::Link(*form_).Rs232.ComOpen) << "the port is closed";
    EXPECT_TRUE(form_->BtInfo->isEnabled() && form_->BtEmpty->isEnabled() &&
                form_->btclearmess->isEnabled())
        << "the guard is released";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    form_.reset();
    FormError = nullptr;
  }

  // Records the flag that TearDown expects to find unchanged.
  void SetModifiedBefore(bool modified) {
    modifiedBefore_ = modified;
    TFormMainProbe::SetModified(*form_, modified);
  }

  [[nodiscard]] static sim::InstrumentMemory MemoryWith(std::vector<std::string> entries) {
    // Only the customer entries vary between tests; the single record line lets a test tell a
    // cleared memory (records empty) from an uncleared one (one record).
    sim::InstrumentMemory memory = sim::DefaultMemory(sim::Variant::kTQ750E);
    memory.name = "TQ750 E";
    memory.firmware = "V1.32 ";
    memory.serial = "0750123";
    memory.customerEntries = std::move(entries);
    memory.records = {"M01 record line"};
    return memory;
  }

  // The stand-in behind COM7, as the registry names it.
  void StartInstrument(sim::InstrumentMemory memory, sim::FaultPlan faults = {}) {
    instrument_ = std::make_unique<sim::StandInInstrument>(std::move(memory), std::move(faults));
    // Writes the registry entry that names port 7 for the instrument's device path, so the
    // application's look-up lands on this instrument.
    testsupport::PutInstrumentPort(folder_.Path(), 7, instrument_->DevicePath());
  }

  // Both keys of the bridge without a port name, so the machine's own adapters do not count.
  void NoComPort() { folder_.WriteFile("registry.reg", std::string(kInterfaceKey) + kDeviceKey); }

  // The port is there but another program holds it.
  void PortHeldElsewhere() {
    StartInstrument(MemoryWith({}));
    // The port is opened and initialised here first, so the application's own open of port 7 fails
    // while the instrument still runs.
    otherHolder_.ComPort = 7;
    otherHolder_.Open();
    otherHolder_.Init();
    ASSERT_TRUE(otherHolder_.ComOpen);
  }

  [[nodiscard]] Log InstrumentLog(std::size_t expected) const {
    // Waits up to kPatience for the instrument to log the expected number of commands, then
    // returns the whole log, so extra commands still show up in the comparison.
    EXPECT_TRUE(instrument_->WaitForCommandCount(expected, kPatience));
    return instrument_->CommandLog();
  }

  [[nodiscard]] InfoLines FixedInfoLines() const {
    // The four lines the info window always begins with; the third names the working database with
    // its path decoded as the application does.
    return {u"", u"ZAREL for TQ750 E / TQ750Plus-E  2.1,001",
            u"Database   : " + QFile::decodeName(DatabaseFile().c_str()).toStdU16String(), u""};
  }

  [[nodiscard]] std::filesystem::path RecoveryFile() const {
    return DatabaseFile().parent_path() / kRecoveryName;
  }

  // The files beside the working database other than its own.
  [[nodiscard]] std::vector<std::string> FilesBesideDatabase() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DatabaseFile().parent_path())) {
      const std::string name = entry.path().filename().string();
      // Names that start with the database file name are skipped, so the database's own companion
      // files do not count either.
      if (!name.starts_with(DatabaseFile().filename().string())) names.push_back(name);
    }
    return names;
  }

  void ClearMeasurements() {
    // The Yes answer must be queued before the click, because the question is asked before
    // anything is sent.
    host_.QueueConfirm(true);
    form_->btclearmess->click();
  }

  [[nodiscard]] std::vector<DialogCall> AfterQuestion(
      const std::u16string& question, const std::vector<std::u16string>& errors) const {
    // The question always comes first, followed by each error box in the given order.
    std::vector<DialogCall> calls{{DialogKind::kConfirmYesNo, question}};
    for (const std::u16string& error : errors) calls.push_back({DialogKind::kShowError, error});
    return calls;
  }

  // For example, KeptText(3, 4) gives "Customer entries not written back: 3 of 4." followed by the
  // kept-file line and the recovery path.
  [[nodiscard]] std::u16string KeptText(int unwritten, int read) const {
    return u"Customer entries not written back: " + U16(std::to_string(unwritten)) + u" of " +
           U16(std::to_string(read)) + u".\nThey are kept in the file\n" +
           QFile::decodeName(RecoveryFile().c_str()).toStdU16String();
  }

  TFormError formError_;
  WatchedCommApi comm_;
  std::unique_ptr<TFormMain> form_;
  std::unique_ptr<sim::StandInInstrument> instrument_;
  TSerial otherHolder_;
  std::vector<Sent> sent_;
  QTimer modalPoll_;
  // Read by tests and checked in TearDown-free assertions; each value is filled only by the poll
  // timer while the info window is visible.
  int infoShown_ = 0;
  bool infoModal_ = false;
  bool commandsFreeWhileShown_ = false;
  InfoLines infoLines_;
  bool modifiedBefore_ = false;
};

// ---- Info

enum class Situation { kAnswers, kSilentFromR002, kNoComPort, kPortHeldElsewhere };

struct InfoCase {
  const char* name;
  Situation situation;
  // The log stays empty when nothing is meant to reach the instrument; InfoTest checks this
  // through BytesReceived as well.
  InfoLines instrumentLines;  // below the four fixed lines
  std::vector<std::u16string> errors;
  Log log;
};

void PrintTo(const InfoCase& c, std::ostream* out) { *out << c.name; }

class InfoTest : public InstrumentCommandsTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoTest, FillsTheInfoWindowAndShowsItModally) {
  const InfoCase& c = GetParam();
  switch (c.situation) {
    case Situation::kAnswers:
      StartInstrument(MemoryWith({}));
      break;
    case Situation::kSilentFromR002:
      // silentFrom = 3 leaves the third command unanswered; after R001 and R001 that is R002, so
      // the log ends there and the window says no instrument was found.
      StartInstrument(MemoryWith({}), sim::FaultPlan{.silentFrom = 3});
      break;
    case Situation::kNoComPort:
      NoComPort();
      break;
    case Situation::kPortHeldElsewhere:
      PortHeldElsewhere();
      break;
  }
  // Set to true so that TearDown can check the info command leaves the modified flag alone.
  SetModifiedBefore(true);

  form_->BtInfo->click();

  InfoLines expected = FixedInfoLines();
  expected.insert(expected.end(), c.instrumentLines.begin(), c.instrumentLines.end());
  EXPECT_EQ(infoLines_, expected);
  EXPECT_EQ(infoShown_, 1);
  EXPECT_TRUE(infoModal_);
  EXPECT_TRUE(commandsFreeWhileShown_) << "the guard is released before the window shows";
  EXPECT_EQ(host_.Texts(DialogKind::kShowError), c.errors);
  EXPECT_EQ(host_.Calls().size(), c.errors.size());
  // With no COM port the instrument is never started and there is no log to compare.
  if (instrument_) {
    EXPECT_EQ(InstrumentLog(c.log.size()), c.log);
    // PortHeldElsewhere starts the instrument but must not get a single byte through.
    EXPECT_EQ(instrument_->BytesReceived() == 0, c.log.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Situations, InfoTest,
    ::testing::Values(
        InfoCase{"InstrumentAnswers",
                 Situation::kAnswers,
                 {u"Instrument : TQ750 E", u"Firmware   : V1.32 ", u"Ser.No.    : 0750123"},
                 {},
                 {"R001", "R001", "R002", "R004"}},
        InfoCase{"R002GetsNoAnswer",
                 Situation::kSilentFromR002,
                 {u"Instrument : TQ750 E", u"No Instrument found"},
                 {},
                 {"R001", "R001", "R002"}},
        InfoCase{
            "NoComPort", Situation::kNoComPort, {u"No Instrument found"}, {kDriverMissing}, {}},
        InfoCase{
            "PortHeldElsewhere", Situation::kPortHeldElsewhere, {u"No Instrument found"}, {}, {}}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

TEST_F(InstrumentCommandsTest, InfoShowsItsWindowAlsoWhenAnExceptionEndsTheSequence) {
  StartInstrument(MemoryWith({}));
  // Throwing as R004 is about to go out ends the sequence. The window still shows the two lines
  // gathered so far, and the message comes in one box with a final full stop.
  comm_.onCommand = [](const std::string& line) {
    if (line == "R004") throw std::runtime_error("Port pulled");
  };

  form_->BtInfo->click();

  InfoLines expected = FixedInfoLines();
  expected.insert(expected.end(), {u"Instrument : TQ750 E", u"Firmware   : V1.32 "});
  EXPECT_EQ(infoLines_, expected);
  EXPECT_EQ(infoShown_, 1);
  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kShowError, u"Port pulled."}}));
}

// ---- Both clearing commands

struct ClearCommand {
  const char* name;
  // Member pointer to the command's button, applied to form_ by Click, so each clearing test runs
  // once per command.
  QToolButton* TFormMain::*button;
  const char16_t* question;
};

void PrintTo(const ClearCommand& c, std::ostream* out) { *out << c.name; }

const ClearCommand kClearCommands[] = {
    {"ClearAllData", &TFormMain::BtEmpty, kClearAllQuestion},
    {"ClearMeasurements", &TFormMain::btclearmess, kClearMeasurementsQuestion}};

class ClearingTest : public InstrumentCommandsTest,
                     public ::testing::WithParamInterface<ClearCommand> {
 protected:
  void Click() { (form_.get()->*GetParam().button)->click(); }
};

TEST_P(ClearingTest, NoOpensAndSendsNothing) {
  StartInstrument(MemoryWith({"A"}));
  host_.QueueConfirm(false);

  Click();

  EXPECT_EQ(host_.Calls(), AfterQuestion(GetParam().question, {}));
  EXPECT_EQ(instrument_->BytesReceived(), 0u);
  // A port number of 0 shows that the No answer came before the registry look-up.
  EXPECT_EQ(TFormMainProbe::Link(*form_).comport, 0) << "the registry was not even read";
  EXPECT_EQ(instrument_->Memory().customerEntries, std::vector<std::string>{"A"});
}

TEST_P(ClearingTest, NoComPortShowsTheDriverBoxTwiceThenCommunicationError) {
  NoComPort();
  host_.QueueConfirm(true);

  Click();

  // With both registry keys empty, the driver box shows twice before the communication error box,
  // and no line is sent.
  EXPECT_EQ(host_.Calls(), AfterQuestion(GetParam().question,
                                         {kDriverMissing, kDriverMissing, kCommunicationError}));
  EXPECT_TRUE(sent_.empty());
}

TEST_P(ClearingTest, PortHeldElsewhereSendsNothingAndReportsOnce) {
  PortHeldElsewhere();
  host_.QueueConfirm(true);

  Click();

  EXPECT_EQ(host_.Calls(), AfterQuestion(GetParam().question, {kCommunicationError}));
  // Closed only after the click, so the application had met the port in use during the whole
  // command.
  otherHolder_.Close();
  EXPECT_EQ(instrument_->BytesReceived(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Commands, ClearingTest, ::testing::ValuesIn(kClearCommands),
                         [](const ::testing::TestParamInfo<ClearCommand>& info) {
                           return std::string(info.param.name);
                         });

// ---- Clear all data

TEST_F(InstrumentCommandsTest, ClearAllDataClearsTheWholeMemoryWithoutAMessage) {
  StartInstrument(MemoryWith({"A", "B"}));
  SetModifiedBefore(true);
  host_.QueueConfirm(true);

  form_->BtEmpty->click();

  // Only two R001 lines go out before the write; after it, entries and records are both empty and
  // no box follows the question.
  EXPECT_EQ(InstrumentLog(3), (Log{"R001", "R001", "W304615042"}));
  EXPECT_TRUE(instrument_->Memory().customerEntries.empty());
  EXPECT_TRUE(instrument_->Memory().records.empty());
  EXPECT_EQ(host_.Calls(), AfterQuestion(kClearAllQuestion, {}));
}

TEST_F(InstrumentCommandsTest, ClearAllDataAfterAnR001WithoutAnswerDoesNotClear) {
  // silentFrom = 2 leaves the second R001 unanswered, so the write never goes out and the entry
  // stays.
  StartInstrument(MemoryWith({"A"}), sim::FaultPlan{.silentFrom = 2});
  host_.QueueConfirm(true);

  form_->BtEmpty->click();

  EXPECT_EQ(host_.Calls(), AfterQuestion(kClearAllQuestion, {kCommunicationError}));
  EXPECT_EQ(InstrumentLog(2), (Log{"R001", "R001"}));
  EXPECT_EQ(instrument_->Memory().customerEntries, std::vector<std::string>{"A"});
}

// ---- Clear measurements

TEST_F(InstrumentCommandsTest, ClearMeasurementsWithoutCustomerEntriesOnlyClears) {
  StartInstrument(MemoryWith({}));

  ClearMeasurements();

  EXPECT_EQ(SentLines(sent_), Concat({ClearingOpening(), {"W304615042"}}));
  EXPECT_EQ(InstrumentLog(4), Concat({ClearingOpening(), {"W304615042"}}));
  EXPECT_TRUE(instrument_->Memory().records.empty());
  // With no entries the range must still be non-empty, and the bar returns to 0 at the end.
  EXPECT_LT(form_->pb->minimum(), form_->pb->maximum()) << "an empty range would show a busy bar";
  EXPECT_EQ(form_->pb->value(), 0);
  EXPECT_EQ(host_.Calls(), AfterQuestion(kClearMeasurementsQuestion, {}));
  EXPECT_TRUE(FilesBesideDatabase().empty());
}

TEST_F(InstrumentCommandsTest, ClearMeasurementsWritesBackTheEntriesBeforeTheListEnd) {
  StartInstrument(MemoryWith({"A", "B", "C", "\\X", "E"}));
  SetModifiedBefore(true);

  ClearMeasurements();

  // With the five entries A, B, C, \X and E, the maximum is 10, twice the five. Each answered R303
  // moves the bar on by one until the read that returns \X, which ends the list, so E is never
  // read. The bar then stays at 3 over the W304615042 line and goes on by one per write-back. The
  // hourglass shows from the first R303.
  EXPECT_EQ(sent_, (std::vector<Sent>{{"R001", 0, 100, false},
                                      {"R001", 0, 100, false},
                                      {"R301", 0, 100, false},
                                      {"R30300000", 0, 10, true},
                                      {"R30300001", 1, 10, true},
                                      {"R30300002", 2, 10, true},
                                      {"R30300003", 3, 10, true},
                                      {"W304615042", 3, 10, true},
                                      {"W303A", 3, 10, true},
                                      {"W303B", 4, 10, true},
                                      {"W303C", 5, 10, true}}));
  // The instrument logged exactly the lines that left the application, none lost or added.
  EXPECT_EQ(InstrumentLog(sent_.size()), SentLines(sent_));
  EXPECT_EQ(instrument_->Memory().customerEntries, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(instrument_->Memory().records.empty());
  EXPECT_EQ(form_->pb->maximum(), 10);
  EXPECT_EQ(form_->pb->value(), 0);
  EXPECT_EQ(host_.Calls(), AfterQuestion(kClearMeasurementsQuestion, {}));
  EXPECT_TRUE(FilesBesideDatabase().empty()) << "the recovery file is gone";
}

TEST_F(InstrumentCommandsTest, ClearMeasurementsWritesEveryEntryBackUnchanged) {
  std::string everyByteButCr;
  for (int value = 0; value <= 255; ++value) {
    if (value != '\r') everyByteButCr.push_back(static_cast<char>(value));
  }
  // Every byte except CR, an empty entry, backslashes inside an entry and surrounding spaces must
  // all come back unchanged; none of these ends the list early.
  std::vector<std::string> entries{"1234567890123456789", "12\\Customer\\x", "", everyByteButCr,
                                   "  7  "};
  while (entries.size() < 503) entries.push_back("C" + std::to_string(entries.size()));
  StartInstrument(MemoryWith(entries));

  ClearMeasurements();

  EXPECT_EQ(instrument_->Memory().customerEntries, entries);
  EXPECT_EQ(
      InstrumentLog(3 + 503 + 1 + 503),
      Concat({ClearingOpening(), CustomerRequests(503), {"W304615042"}, EntryWrites(entries)}));
  EXPECT_EQ(form_->pb->maximum(), 2 * 503);
  EXPECT_EQ(host_.Calls(), AfterQuestion(kClearMeasurementsQuestion, {}));
  EXPECT_TRUE(FilesBesideDatabase().empty());
}

TEST_F(InstrumentCommandsTest, R303WithoutAnswerEndsBeforeTheClearing) {
  // silentFrom = 5 falls on the second R303, after R001, R001, R301 and the first read, so nothing
  // is cleared and no recovery file is left behind.
  StartInstrument(MemoryWith({"A", "B", "C"}), sim::FaultPlan{.silentFrom = 5});

  ClearMeasurements();

  EXPECT_EQ(host_.Calls(), AfterQuestion(kClearMeasurementsQuestion, {kCommunicationError}));
  EXPECT_EQ(InstrumentLog(5), Concat({ClearingOpening(), CustomerRequests(2)}));
  EXPECT_EQ(instrument_->Memory().customerEntries, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(instrument_->Memory().records.size(), 1u);
  EXPECT_TRUE(FilesBesideDatabase().empty());
}

TEST_F(InstrumentCommandsTest, R301WithoutAnswerNeverClears) {
  // The third command is R301, so only the opening lines go out.
  StartInstrument(MemoryWith({"A"}), sim::FaultPlan{.silentFrom = 3});

  ClearMeasurements();

  EXPECT_EQ(host_.Calls(), AfterQuestion(kClearMeasurementsQuestion, {kCommunicationError}));
  EXPECT_EQ(SentLines(sent_), ClearingOpening());
  EXPECT_EQ(instrument_->Memory().customerEntries, std::vector<std::string>{"A"});
}

struct WriteBackFault {
  const char* name;
  sim::FaultPlan faults;
};

void PrintTo(const WriteBackFault& c, std::ostream* out) { *out << c.name; }

class FailedWriteBackTest : public InstrumentCommandsTest,
                            public ::testing::WithParamInterface<WriteBackFault> {};

// Command 10 is the second "W303": the instrument takes it but neither carries it out nor
// answers, falling silent or unplugged.
TEST_P(FailedWriteBackTest, KeepsTheEntriesNotWrittenInTheRecoveryFile) {
  // Commands 1 to 3 open, 4 to 7 read the four entries, 8 is W304615042, 9 writes A and 10 writes
  // B. So only A is back in memory, and B, C% and D are kept, with % stored as %25.
  StartInstrument(MemoryWith({"A", "B", "C%", "D"}), GetParam().faults);

  ClearMeasurements();

  EXPECT_EQ(
      InstrumentLog(10),
      Concat({ClearingOpening(), CustomerRequests(4), {"W304615042"}, EntryWrites({"A", "B"})}));
  EXPECT_EQ(instrument_->Memory().customerEntries, std::vector<std::string>{"A"});
  EXPECT_EQ(ContentOf(RecoveryFile()), "B\nC%25\nD\n");
  EXPECT_EQ(FilesBesideDatabase(), std::vector<std::string>{kRecoveryName});
  EXPECT_EQ(host_.Calls(),
            AfterQuestion(kClearMeasurementsQuestion,
                          {std::u16string(kCommunicationError) + u"\n\n" + KeptText(3, 4)}));
  EXPECT_EQ(form_->pb->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedWriteBackTest,
                         ::testing::Values(WriteBackFault{"Silent", {.silentFrom = 10}},
                                           WriteBackFault{"Unplugged", {.hangUpAt = 10}}),
                         [](const ::testing::TestParamInfo<WriteBackFault>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(InstrumentCommandsTest, ClearCommandWithoutAnswerKeepsEveryEntryInTheRecoveryFile) {
  // Command 6 is W304615042 itself, after the three opening lines and two reads, so both entries
  // stay in the recovery file and the box reports 2 of 2.
  StartInstrument(MemoryWith({"A", "B"}), sim::FaultPlan{.silentFrom = 6});

  ClearMeasurements();

  EXPECT_EQ(InstrumentLog(6), Concat({ClearingOpening(), CustomerRequests(2), {"W304615042"}}));
  EXPECT_EQ(ContentOf(RecoveryFile()), "A\nB\n");
  EXPECT_EQ(host_.Calls(),
            AfterQuestion(kClearMeasurementsQuestion,
                          {std::u16string(kCommunicationError) + u"\n\n" + KeptText(2, 2)}));
}

TEST_F(InstrumentCommandsTest, RecoveryFileLeftByAnEarlierRunStays) {
  // WriteFile takes a path relative to the folder, so the recovery path is made relative to it.
  folder_.WriteFile(std::filesystem::relative(RecoveryFile(), folder_.Path()), "old\n");
  StartInstrument(MemoryWith({"A"}));

  ClearMeasurements();

  // A run that succeeds leaves an earlier recovery file and its content as they were.
  EXPECT_EQ(instrument_->Memory().customerEntries, std::vector<std::string>{"A"});
  EXPECT_EQ(FilesBesideDatabase(), std::vector<std::string>{kRecoveryName});
  EXPECT_EQ(ContentOf(RecoveryFile()), "old\n");
}

TEST_F(InstrumentCommandsTest, RecoveryFileThatCannotBeWrittenLeavesTheInstrumentUncleared) {
  StartInstrument(MemoryWith({"A", "B"}));
  // The working database as if it lay in a folder that is a file: nothing can be made beside it.
  const std::filesystem::path notAFolder = folder_.Path() / "not-a-folder";
  folder_.WriteFile("not-a-folder", "");
  // The table is closed before the database is renamed, and it is reopened at the original name
  // before any ASSERT, so TearDown still finds the two rows.
  form_->TableMain.Close();
  form_->DatabaseZarel.SetDatabaseFileName(notAFolder / "Zarel_750_e.abs");

  ClearMeasurements();

  form_->DatabaseZarel.SetDatabaseFileName(DatabaseFile());
  form_->TableMain.Open();
  // The recovery file is written before the clearing line, so when it cannot be made, no
  // W304615042 line is sent and both entries stay.
  EXPECT_EQ(InstrumentLog(5), Concat({ClearingOpening(), CustomerRequests(2)}));
  EXPECT_EQ(instrument_->Memory().customerEntries, (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(host_.Calls().size(), 2u);
  const std::u16string box = host_.Calls()[1].text;
  EXPECT_TRUE(box.starts_with(u"The customer entries could not be kept in the file\n" +
                              U16((notAFolder / kRecoveryName).string()) + u"\n("))
      << testsupport::Escaped(box);
  EXPECT_TRUE(box.ends_with(u").\nThe instrument has not been cleared."))
      << testsupport::Escaped(box);
}

TEST_F(InstrumentCommandsTest, ExceptionDuringTheWriteBackRunsTheClosingStepsAndKeepsTheRest) {
  StartInstrument(MemoryWith({"A", "B", "C"}));
  comm_.onCommand = [](const std::string& line) {
    // A is written before the throw; B and C stay in the file. The kept-entries box comes before
    // the exception's message, and neither box carries the communication error text.
    if (line == "W303B") throw std::runtime_error("Port pulled");
  };

  ClearMeasurements();

  EXPECT_EQ(host_.Calls(),
            AfterQuestion(kClearMeasurementsQuestion, {KeptText(2, 3), u"Port pulled."}));
  EXPECT_EQ(ContentOf(RecoveryFile()), "B\nC\n");
  EXPECT_EQ(instrument_->Memory().customerEntries, std::vector<std::string>{"A"});
  EXPECT_EQ(form_->pb->value(), 0);
}

TEST_F(InstrumentCommandsTest, CommandsClickedDuringAClearingDoNothing) {
  StartInstrument(MemoryWith({"A", "B"}));
  bool clicked = false;
  comm_.onCommand = [&](const std::string& line) {
    // This handler replaces the recording one, so sent_ gets the bare lines with zeroed window
    // state.
    sent_.push_back({line, 0, 0, false});
    if (line != "W303A" || clicked) return;
    clicked = true;
    // Runs in the wait for the answer.
    QTimer::singleShot(0, form_.get(), [this] {
      // Each button must be disabled, and its click must neither show the info window nor send a
      // line or ask a question; the checks below count exactly one of each clearing line.
      for (QToolButton* button : {form_->BtInfo, form_->BtEmpty, form_->btclearmess,
                                  form_->BtGetData, form_->BtClear, form_->btClipboard}) {
        EXPECT_FALSE(button->isEnabled());
        button->click();
      }
    });
  };

  ClearMeasurements();

  ASSERT_TRUE(clicked);
  EXPECT_EQ(host_.Calls(), AfterQuestion(kClearMeasurementsQuestion, {}));
  EXPECT_EQ(infoShown_, 0);
  EXPECT_EQ(
      SentLines(sent_),
      Concat({ClearingOpening(), CustomerRequests(2), {"W304615042"}, EntryWrites({"A", "B"})}));
  EXPECT_EQ(instrument_->Memory().customerEntries, (std::vector<std::string>{"A", "B"}));
}

// Should the recovery file fail to be rewritten once the write-back has failed, it still holds
// every entry read, and the box must not claim otherwise: the user would enter again what is
// back in the instrument. The disk turns full once the file has been written the first time.
TEST_F(InstrumentCommandsTest, RecoveryFileThatCannotBeRewrittenIsToldToHoldEveryEntry) {
  StartInstrument(MemoryWith({"A", "B", "C%", "D"}), sim::FaultPlan{.silentFrom = 10});
  // The size limit of zero comes into force with W304615042, after the recovery file was first
  // written with all four entries, so the later rewrite fails. Resetting it before the checks
  // lifts the limit for the rest of the test.
  std::unique_ptr<ScopedFileSizeLimit> diskFull;
  comm_.onCommand = [&diskFull](const std::string& line) {
    if (line == "W304615042") diskFull = std::make_unique<ScopedFileSizeLimit>(0);
  };

  ClearMeasurements();
  diskFull.reset();

  EXPECT_EQ(
      InstrumentLog(10),
      Concat({ClearingOpening(), CustomerRequests(4), {"W304615042"}, EntryWrites({"A", "B"})}));
  EXPECT_EQ(ContentOf(RecoveryFile()), "A\nB\nC%25\nD\n");
  EXPECT_EQ(FilesBesideDatabase(), std::vector<std::string>{kRecoveryName});
  ASSERT_EQ(host_.Calls().size(), 2u);
  const std::u16string box = host_.Calls()[1].text;
  EXPECT_TRUE(box.starts_with(std::u16string(kCommunicationError) +
                              u"\n\nCustomer entries not written back: 3 of 4.\n"
                              u"They are the last 3 in the file\n" +
                              QFile::decodeName(RecoveryFile().c_str()).toStdU16String() +
                              u"\nwhich still holds all 4 entries read: it could not be "
                              u"rewritten ("))
      << testsupport::Escaped(box);
  EXPECT_TRUE(box.ends_with(u").")) << testsupport::Escaped(box);
}

// ---- The screen cursor at every box of Clear measurements: the normal one, never the hourglass.

enum class BoxCause { kRecoveryFileUnwritable, kWriteBackUnanswered, kExceptionInWriteBack };

struct CursorCase {
  const char* name;
  BoxCause cause;
  // Counts the question box as well as the boxes after it.
  std::size_t boxes;  // the question included
};

void PrintTo(const CursorCase& c, std::ostream* out) { *out << c.name; }

class CursorAtBoxesTest : public InstrumentCommandsTest,
                          public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorAtBoxesTest, NoBoxShowsTheHourglass) {
  std::vector<bool> hourglassAtBox;
  // Wraps the fixture's host to note, at each box, whether any override cursor is set;
  // ScopedDialogHost puts the wrapper in place for this test.
  testsupport::HookedDialogHost watching(host_, [&](DialogKind, const std::u16string&) {
    hourglassAtBox.push_back(QGuiApplication::overrideCursor() != nullptr);
  });
  testsupport::ScopedDialogHost installed(watching);
  // Kept apart from the switch, so the database can be moved back once the command has run.
  const bool moveDatabase = GetParam().cause == BoxCause::kRecoveryFileUnwritable;
  switch (GetParam().cause) {
    case BoxCause::kRecoveryFileUnwritable:
      StartInstrument(MemoryWith({"A", "B"}));
      // Nothing can be made beside a working database in a folder that is a file.
      folder_.WriteFile("not-a-folder", "");
      form_->TableMain.Close();
      form_->DatabaseZarel.SetDatabaseFileName(folder_.Path() / "not-a-folder" / "Zarel_750_e.abs");
      break;
    case BoxCause::kWriteBackUnanswered:
      // Command 7 is "W303A".
      StartInstrument(MemoryWith({"A", "B"}), sim::FaultPlan{.silentFrom = 7});
      break;
    case BoxCause::kExceptionInWriteBack:
      StartInstrument(MemoryWith({"A", "B", "C"}));
      comm_.onCommand = [](const std::string& line) {
        if (line == "W303B") throw std::runtime_error("Port pulled");
      };
      break;
  }

  ClearMeasurements();

  if (moveDatabase) {
    form_->DatabaseZarel.SetDatabaseFileName(DatabaseFile());
    form_->TableMain.Open();
  }
  EXPECT_EQ(host_.Calls().size(), GetParam().boxes);
  EXPECT_EQ(hourglassAtBox, std::vector<bool>(GetParam().boxes, false));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, CursorAtBoxesTest,
    ::testing::Values(CursorCase{"RecoveryFileUnwritable", BoxCause::kRecoveryFileUnwritable, 2},
                      CursorCase{"WriteBackUnanswered", BoxCause::kWriteBackUnanswered, 2},
                      CursorCase{"ExceptionInWriteBack", BoxCause::kExceptionInWriteBack, 3}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

}  // namespace
