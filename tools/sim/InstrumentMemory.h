#pragma once
// What the stand-in instrument keeps in its memory. Every text is held as raw bytes exactly as it
// is answered on the line (no code page, bytes 0 and 255 allowed).

#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class Variant { kTQ750E, kTQ750PlusE };

struct InstrumentMemory {
  Variant variant = Variant::kTQ750E;
  std::string name;      // answer to R001
  std::string firmware;  // answer to R002; a TQ750Plus E's holds "#5"
  std::string serial;    // answer to R004
  // R303 answers: TQ750 E the number (maybe padded with blanks), TQ750Plus E "number\text".
  std::vector<std::string> customerEntries;
  std::vector<std::string> records;  // R302 answers, one record line each
  int count3 = 0;                    // third and fourth count of R301: only enlarge the
  int count4 = 0;                    // download's progress range
};

// The instrument's own name of the variant: "TQ750 E" or "TQ750Plus E".
[[nodiscard]] std::string_view VariantName(Variant variant);

// An empty memory of the variant with a name, firmware and serial number that look real.
[[nodiscard]] InstrumentMemory DefaultMemory(Variant variant);

}  // namespace sim
