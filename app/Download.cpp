// "Get data": the customer entries and test records of the instrument into the table.

#include <QProgressBar>
#include <chrono>
#include <limits>
#include <span>
#include <thread>

#include "app/CountsAnswer.h"
#include "app/DownloadProgress.h"
#include "app/HourglassCursor.h"
#include "app/InstrumentRecords.h"
#include "app/Main.h"
#include "common/Funcs.h"
#include "common/divdialogs.h"
#include "platform/AnsiCodePage.h"
#include "platform/RuntimeErrors.h"

namespace {

// Pauses the instrument needs: after "W908", and on a TQ750Plus E after its firmware answer. The
// thread sleeps: no window message is handled meanwhile.
constexpr std::chrono::milliseconds kPreparationPause(300);
constexpr std::chrono::milliseconds kPlusEPause(100);

constexpr char16_t kPlusEFirmwareMark[] = u"#5";
constexpr int32_t kIndexWidth = 5;
// The last slot of Kundennr is never filled.
constexpr int32_t kStoredCustomerEntries = static_cast<int32_t>(kKundennrSlots) - 1;

// One exchange; false when it failed.
[[nodiscard]] bool Exchange(InstrumentLink& link, const std::u16string& command) {
  link.SendCommand(command);
  return !link.TdaError;
}

}  // namespace

void TFormMain::BtGetDataClick() {
  if (!SettleTableForDownload()) return;
  CommandGuard::Hold hold(Guard);
  HourglassCursor hourglass;
  bTQ750PlusE = false;
  try {
    DownloadFromInstrument(hourglass);
  } catch (...) {
    EndDownload(hourglass);
    throw;
  }
  EndDownload(hourglass);
}

bool TFormMain::SettleTableForDownload() {
  if (TableMain.RecordCount() == 0) return true;
  if (ConfirmYesNo(u"Append data to exisiting table ?")) return true;
  if (!ConfirmYesNo(u"Clear existing table ?")) return false;
  EmptyTableMain();
  return true;
}

void TFormMain::DownloadFromInstrument(HourglassCursor& hourglass) {
  hourglass.Show();
  Link.TdaError = false;
  for (std::string& entry : Kundennr) entry.clear();
  KundennrZahl = 0;
  if (!PrepareInstrument()) return;

  // A failure of "R301" shows at the next exchange, which is skipped then.
  Link.SendCommand(u"R301");
  const CountsAnswer counts = ReadCounts(Link.Answer);
  DownloadProgress progress(*pb, counts.Sum());
  if (!ReadCustomerEntries(counts.count2, progress)) return;
  ReadTestRecords(counts.count1, progress);
}

bool TFormMain::PrepareInstrument() {
  if (!Exchange(Link, u"R004") || !Exchange(Link, u"W908")) return false;
  std::this_thread::sleep_for(kPreparationPause);
  // Its failure shows at the next exchange, which is skipped then.
  Link.SendCommand(u"W3071");
  if (!Exchange(Link, u"R004")) return false;
  Sernr = Link.Answer;
  if (!Exchange(Link, u"R002")) return false;
  if (Link.Answer.find(kPlusEFirmwareMark) != std::u16string::npos) {
    bTQ750PlusE = true;
    std::this_thread::sleep_for(kPlusEPause);
  }
  return true;
}

bool TFormMain::ReadCustomerEntries(int32_t count, DownloadProgress& progress) {
  for (int32_t index = 0; index < count; ++index) {
    if (!Exchange(Link, u"R303" + platform::FromAnsi(IntToStrZero(index, kIndexWidth)))) {
      return false;
    }
    if (IsListEndLine(Link.Answer)) break;
    // Entries beyond the list's slots are read but not stored.
    if (KundennrZahl < kStoredCustomerEntries) {
      Kundennr[static_cast<std::size_t>(KundennrZahl++)] = CustomerEntry(Link.Answer, bTQ750PlusE);
    }
    progress.Step();
  }
  return true;
}

void TFormMain::ReadTestRecords(int32_t lastIndex, DownloadProgress& progress) {
  // Numbering goes on from the last row's number; a number without digits starts it again.
  TableMain.Last();
  int32_t number = 0;
  if (TableMain.RecordCount() > 0) {
    number = StrToIntLenient(platform::FromAnsi(TableMain.Fields().GetField(0).AsAnsiString()));
  }
  for (int32_t index = 0; index <= lastIndex; ++index) {
    // A line received only in part before the time-out is not used.
    if (!Exchange(Link, u"R302" + IntToStrWidth(index, kIndexWidth))) return;
    if (IsListEndLine(Link.Answer)) return;
    progress.Step();
    if (number == std::numeric_limits<int32_t>::max()) throw platform::EIntOverflow();
    AppendRecordRow(++number, Link.Answer);
  }
}

// The row is posted before the next record is asked for, so that every record received stays
// in the table whatever happens later. A row the file did not take (a locked or full disk) is
// dropped: the table shows what the file holds, and the rows before it can still be saved.
void TFormMain::AppendRecordRow(int32_t number, const std::u16string& line) {
  const RecordValues values = ReadRecordLine(
      line, bTQ750PlusE,
      std::span<const std::string>(Kundennr).first(static_cast<std::size_t>(KundennrZahl)));
  TableMain.Append();
  platform::FieldList& fields = TableMain.Fields();
  fields.GetField(0).SetAsAnsiString(platform::ToAnsi(IntToStrWidth(number, 0)));
  for (std::size_t i = 0; i < values.size(); ++i) {
    fields.GetField(static_cast<int>(i) + 1).SetAsAnsiString(values[i]);
  }
  TableMain.PostOrCancel();
}

// The box shows with the normal cursor, as every box does.
void TFormMain::EndDownload(HourglassCursor& hourglass) {
  hourglass.Restore();
  if (Link.TdaError) ShowError(u"Communication error");
  Link.CloseCom();
  Modified = true;
  pb->setValue(0);
}
