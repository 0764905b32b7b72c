/*
 * Names each variant and builds an empty default memory whose name, firmware and serial look real.
 */
#include "tools/sim/InstrumentMemory.h"

namespace sim {

std::string_view VariantName(Variant variant) {
  return variant == Variant::kTQ750PlusE ? "TQ750Plus E" : "TQ750 E";
}

InstrumentMemory DefaultMemory(Variant variant) {
  InstrumentMemory memory;
  memory.variant = variant;
  memory.name = std::string(VariantName(variant));
  memory.firmware = variant == Variant::kTQ750PlusE ? "V2.05 #5" : "V1.32";
  memory.serial = "0750123";
  return memory;
}

}  // namespace sim
