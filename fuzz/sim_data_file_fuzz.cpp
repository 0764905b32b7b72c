// The stand-in's data file: any text either loads or fails with a DataFileError that names the
// line at fault (the lines before it load); a loaded memory, written back as raw lines, loads
// into the same memory.
#include <algorithm>
#include <sstream>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "tools/sim/DataFile.h"

namespace {

constexpr std::string_view kSource = "fuzz";

std::string DataFileText(const sim::InstrumentMemory& memory) {
  std::string text = "variant " + std::string(sim::VariantName(memory.variant)) + "\n";
  text += "name " + sim::EncodeEscapes(memory.name) + "\n";
  text += "firmware " + sim::EncodeEscapes(memory.firmware) + "\n";
  text += "serial " + sim::EncodeEscapes(memory.serial) + "\n";
  text += "count3 " + std::to_string(memory.count3) + "\n";
  text += "count4 " + std::to_string(memory.count4) + "\n";
  for (const std::string& entry : memory.customerEntries) {
    text += "customer-raw " + sim::EncodeEscapes(entry) + "\n";
  }
  for (const std::string& record : memory.records)
    text += "record-raw " + sim::EncodeEscapes(record) + "\n";
  return text;
}

bool SameMemory(const sim::InstrumentMemory& a, const sim::InstrumentMemory& b) {
  return a.variant == b.variant && a.name == b.name && a.firmware == b.firmware &&
         a.serial == b.serial && a.customerEntries == b.customerEntries && a.records == b.records &&
         a.count3 == b.count3 && a.count4 == b.count4;
}

sim::InstrumentMemory Load(const std::string& text) {
  std::istringstream in(text);
  return sim::ParseDataFile(in, kSource);
}

// The line number in "fuzz:N: ..."; 0 when the message is not of that form.
std::size_t LineNumberOf(const std::string& message) {
  const std::string prefix = std::string(kSource) + ":";
  if (!message.starts_with(prefix)) return 0;
  std::size_t number = 0;
  std::size_t pos = prefix.size();
  for (; pos < message.size() && message[pos] >= '0' && message[pos] <= '9'; ++pos) {
    number = number * 10 + static_cast<std::size_t>(message[pos] - '0');
  }
  return pos < message.size() && message[pos] == ':' ? number : 0;
}

// The first count lines of text, each with its line end.
std::string FirstLines(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t line = 0; line < count; ++line) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sim::InstrumentMemory memory;
  try {
    memory = Load(text);
  } catch (const sim::DataFileError& error) {
    const std::size_t line = LineNumberOf(error.what());
    const std::size_t lines =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    Check(line >= 1 && line <= lines, "an error names a line of the file");
    try {
      (void)Load(FirstLines(text, line - 1));
    } catch (const sim::DataFileError&) {
      Check(false, "the lines before the line at fault load");
    }
    return 0;
  }
  Check(SameMemory(Load(DataFileText(memory)), memory), "a memory written back loads the same");
  return 0;
}
