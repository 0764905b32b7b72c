// The customer entry of an "R303" answer, read as either variant: at most 15 characters, no
// blank in front, the trimmed number's first 15 characters in the ANSI code page; on a
// TQ750Plus E the number ends at the first "\" (none: an empty entry).
#include <string>
#include <string_view>

#include "app/InstrumentRecords.h"
#include "common/Funcs.h"
#include "fuzz/FuzzCheck.h"
#include "platform/AnsiCodePage.h"

namespace {

void CheckEntry(const std::string& entry, std::u16string_view number) {
  Check(entry.size() <= kCustomerEntryLength, "an entry has at most 15 characters");
  Check(entry.empty() || entry.front() != ' ', "an entry starts with no blank");
  const std::string trimmed = platform::ToAnsi(TrimSpaces(std::u16string(number)));
  Check(entry == trimmed.substr(0, kCustomerEntryLength),
        "an entry is the trimmed number's first 15 characters");
  Check(trimmed.size() > kCustomerEntryLength || entry.empty() || entry.back() != ' ',
        "only the cut leaves a blank at the end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string answer = BytesAsText(data, size);
  CheckEntry(CustomerEntry(answer, false), answer);

  const std::string plusEntry = CustomerEntry(answer, true);
  const std::size_t backslash = answer.find(u'\\');
  if (backslash == std::u16string::npos) {
    Check(plusEntry.empty(), "a TQ750Plus E answer without \"\\\" gives an empty entry");
  } else {
    CheckEntry(plusEntry, std::u16string_view(answer).substr(0, backslash));
  }
  return 0;
}
