/*
 * Builds the instrument's fixed-width text from separate values. BuildRecordLine joins an optional
 * customer prefix, the "M01" lead, the date, the three stage blocks and the barometer. Each value
 * is right-aligned to its width. BuildCustomerEntry forms the customer entry for each variant. The
 * helpers throw for any value that would not fit.
 */
#include "tools/sim/RecordLine.h"

#include <algorithm>
#include <stdexcept>

namespace sim {
namespace {

constexpr std::string_view kBodyLead = "M01";
constexpr std::string_view kAfterFlag = "  ";
constexpr int kDateTimeDigits = 10;
constexpr int kTq750CustomerWidth = 15;

std::string RightAligned(std::string_view value, int width, std::string_view what) {
  if (static_cast<int>(value.size()) > width) {
    throw std::invalid_argument(std::string(what) + " \"" + std::string(value) +
                                "\" is longer than " + std::to_string(width) + " characters");
  }
  // "15" in width 4 gives "  15"; a value of exactly the width stays unchanged.
  return std::string(width - value.size(), ' ') + std::string(value);
}

std::string CustomerPrefix(Variant variant, int customer) {
  // Zero-fills to four digits (TQ750Plus E: five): 7 on a TQ750 E gives "0007\", while a negative
  // number or 12345 there throws.
  const int width = variant == Variant::kTQ750PlusE ? 5 : 4;
  std::string digits = std::to_string(customer);
  if (customer < 0 || static_cast<int>(digits.size()) > width) {
    throw std::invalid_argument("customer reference " + digits + " does not fit " +
                                std::to_string(width) + " digits");
  }
  return std::string(width - digits.size(), '0') + digits + "\\";
}

}  // namespace

Stage PresentStage(std::string speed, std::string co, std::string no, std::string no2,
                   std::string nox) {
  return Stage{kStagePresent,
               {std::move(speed), std::move(co), std::move(no), std::move(no2), std::move(nox)}};
}

std::string BuildRecordLine(Variant variant, const RecordFields& fields) {
  const auto& date = fields.dateTime;
  // Only ten ASCII digits are checked, not whether month or hour are in range.
  if (date.size() != kDateTimeDigits ||
      !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    throw std::invalid_argument("date and time \"" + date + "\" is not ten digits YYMMDDhhmm");
  }
  std::string line;
  if (fields.customer) line = CustomerPrefix(variant, *fields.customer);
  line += kBodyLead;
  line += date;
  for (const auto& stage : fields.stages) {
    line += stage.flag;
    line += kAfterFlag;
    for (const auto& value : stage.values) line += RightAligned(value, kValueWidth, "value");
  }
  // An empty barometer gives four blanks.
  line += RightAligned(fields.barometer, kValueWidth, "barometer");
  return line;
}

std::string BuildCustomerEntry(Variant variant, std::string_view number, std::string_view text) {
  // A TQ750Plus E entry is neither padded nor checked; empty text gives "number\".
  if (variant == Variant::kTQ750PlusE) return std::string(number) + "\\" + std::string(text);
  if (!text.empty()) throw std::invalid_argument("a TQ750 E customer entry holds no text");
  std::string entry(number);
  // Shorter numbers are padded with blanks on the right; longer ones stay whole, not cut.
  if (entry.size() < kTq750CustomerWidth) entry.resize(kTq750CustomerWidth, ' ');
  return entry;
}

}  // namespace sim
