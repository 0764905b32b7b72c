// The instrument's info, and the clearing of its memory, whole or keeping its customer entries.
// None of them touches the table or Modified.

#include <QFile>
#include <QProgressBar>
#include <cstddef>
#include <exception>
#include <functional>

#include "app/CountsAnswer.h"
#include "app/CustomerRecoveryFile.h"
#include "app/HourglassCursor.h"
#include "app/Main.h"
#include "app/ProgressRange.h"
#include "common/Funcs.h"
#include "common/divdialogs.h"
#include "common/error.h"
#include "platform/AnsiCodePage.h"

namespace {

constexpr char16_t kProgramLine[] = u"ZAREL for TQ750 E / TQ750Plus-E  ";
constexpr char16_t kDatabaseLine[] = u"Database   : ";
constexpr char16_t kNoInstrument[] = u"No Instrument found";
constexpr char16_t kCommunicationError[] = u"Communication error";
// "W304" and the clear code.
constexpr char16_t kClearMemory[] = u"W304615042";
constexpr char16_t kReadCustomerEntry[] = u"R303";
constexpr char16_t kWriteCustomerEntry[] = u"W303";
constexpr char16_t kListEnd = u'\\';
constexpr int32_t kIndexDigits = 5;

struct InfoLine {
  const char16_t* command;
  const char16_t* prefix;
};
constexpr InfoLine kInfoLines[] = {
    {u"R001", u"Instrument : "}, {u"R002", u"Firmware   : "}, {u"R004", u"Ser.No.    : "}};

// Runs a command's sequence of exchanges. An exception it raises is handed back, so that the
// command's closing steps run before the exception goes on to the error box.
std::exception_ptr RunSequence(const std::function<void()>& sequence) {
  try {
    sequence();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// One exchange; true when its answer came in time.
bool Exchange(InstrumentLink& link, const std::u16string& command) {
  link.SendCommand(command);
  return !link.TdaError;
}

// The two "R001" that start every command; the first answer is never used.
bool GreetInstrument(InstrumentLink& link) {
  return Exchange(link, u"R001") && Exchange(link, u"R001");
}

std::u16string Number(std::size_t value) { return IntToStrWidth(static_cast<int32_t>(value), 0); }

// Puts the entries from the first one not written on into the recovery file; the text that tells
// the user where they are. Should the file fail to take them, it still holds every entry read,
// and the text says so, lest the user enter again what is back in the instrument.
std::u16string KeepUnwritten(CustomerRecoveryFile& recovery,
                             const std::vector<std::u16string>& entries, std::size_t written) {
  const std::vector<std::u16string> unwritten(entries.begin() + written, entries.end());
  const std::u16string notWritten = u"Customer entries not written back: " +
                                    Number(unwritten.size()) + u" of " + Number(entries.size()) +
                                    u".\n";
  if (recovery.Save(unwritten) || written == 0) {
    return notWritten + u"They are kept in the file\n" + recovery.PathText();
  }
  return notWritten + u"They are the last " + Number(unwritten.size()) + u" in the file\n" +
         recovery.PathText() + u"\nwhich still holds all " + Number(entries.size()) +
         u" entries read: it could not be rewritten (" + recovery.Error() + u").";
}

}  // namespace

void TFormMain::BtInfoClick() {
  std::exception_ptr failure;
  {
    CommandGuard::Hold hold(Guard);
    FormError->Clear();
    FormError->Append(u"");
    FormError->Append(std::u16string(kProgramLine) + ProgramVersion);
    FormError->Append(kDatabaseLine +
                      QFile::decodeName(DatabaseZarel.DatabaseFileName().c_str()).toStdU16String());
    FormError->Append(u"");
    failure = RunSequence([this] {
      Link.TdaError = false;
      // The first answer to "R001" is not used.
      if (!Exchange(Link, u"R001")) return;
      for (const InfoLine& line : kInfoLines) {
        if (!Exchange(Link, line.command)) return;
        FormError->Append(line.prefix + Link.Answer);
      }
    });
    Link.CloseCom();
    if (Link.TdaError) FormError->Append(kNoInstrument);
  }
  // The modal window keeps the main window from input by itself.
  FormError->exec();
  if (failure) std::rethrow_exception(failure);
}

void TFormMain::BtEmptyClick() {
  CommandGuard::Hold hold(Guard);
  if (!ConfirmYesNo(u"Do you really want to clear all data in the instrument ?")) return;
  const std::exception_ptr failure = RunSequence([this] {
    Link.OpenCom();
    Link.TdaError = false;
    if (!GreetInstrument(Link)) return;
    Link.SendCommand(kClearMemory);
  });
  if (Link.TdaError) ShowError(kCommunicationError);
  Link.CloseCom();
  if (failure) std::rethrow_exception(failure);
}

void TFormMain::btclearmessClick() {
  CommandGuard::Hold hold(Guard);
  if (!ConfirmYesNo(u"Do you really want to clear measurement data in the instrument ?")) return;
  std::vector<std::u16string> entries;
  HourglassCursor cursor;
  std::u16string errorText = kCommunicationError;
  const std::exception_ptr failure = RunSequence([&] {
    Link.OpenCom();
    Link.TdaError = false;
    if (!GreetInstrument(Link)) return;
    // A failed "R301" needs no test here: the next exchange sends nothing and ends the command.
    Link.SendCommand(u"R301");
    const int32_t count = ReadCounts(Link.Answer).count2;
    SetProgressMaximum(*pb, 2 * count);
    cursor.Show();
    if (!ReadCustomerEntries(count, entries)) return;
    errorText = ClearAndWriteBack(entries, cursor);
  });
  cursor.Restore();
  if (Link.TdaError) ShowError(errorText);
  Link.CloseCom();
  entries.clear();
  pb->setValue(0);
  if (failure) std::rethrow_exception(failure);
}

bool TFormMain::ReadCustomerEntries(int32_t count, std::vector<std::u16string>& entries) {
  for (int32_t j = 0; j < count; ++j) {
    pb->setValue(j);
    if (!Exchange(Link, kReadCustomerEntry + platform::FromAnsi(IntToStrZero(j, kIndexDigits)))) {
      return false;
    }
    if (!Link.Answer.empty() && Link.Answer.front() == kListEnd) break;
    entries.push_back(Link.Answer);
  }
  return true;
}

// The entries are kept in the recovery file from before the memory is cleared until every one
// has been written back: a write-back that fails leaves the file holding exactly the entries not
// written (the one whose exchange failed counts among them), and the error box names it after
// "Communication error". When the file cannot be written the memory is not cleared.
std::u16string TFormMain::ClearAndWriteBack(const std::vector<std::u16string>& entries,
                                            HourglassCursor& cursor) {
  CustomerRecoveryFile recovery(DatabaseZarel.DatabaseFileName().parent_path());
  if (!entries.empty() && !recovery.Save(entries)) {
    cursor.Restore();
    ShowError(u"The customer entries could not be kept in the file\n" + recovery.PathText() +
              u"\n(" + recovery.Error() + u").\nThe instrument has not been cleared.");
    return kCommunicationError;
  }
  std::size_t written = 0;
  try {
    if (Exchange(Link, kClearMemory)) {
      // The latch is not tested between the entries: once an exchange has failed, the later
      // ones send nothing.
      for (std::size_t j = 0; j < entries.size(); ++j) {
        pb->setValue(static_cast<int>(entries.size() + j));
        Link.SendCommand(kWriteCustomerEntry + entries[j]);
        if (!Link.TdaError) written = j + 1;
      }
    }
  } catch (...) {
    // The error box of the exception does not know of the file.
    if (!entries.empty()) {
      const std::u16string kept = KeepUnwritten(recovery, entries, written);
      cursor.Restore();
      ShowError(kept);
    }
    throw;
  }
  if (written == entries.size()) {
    if (!entries.empty()) recovery.Remove();
    return kCommunicationError;
  }
  return std::u16string(kCommunicationError) + u"\n\n" + KeepUnwritten(recovery, entries, written);
}
