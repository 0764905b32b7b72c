// A test-record line read as either variant, with customer entries made from "R303" answers:
// every value fits its field, a stage's values are set only under the flag "3" and are its
// pieces trimmed, CustomerNo is the entry the prefix names or empty, the date text has its
// 16 characters. Input: the record line, then each "R303" answer, each after a line feed.
#include <string>
#include <string_view>
#include <vector>

#include "app/InstrumentRecords.h"
#include "common/Funcs.h"
#include "fuzz/FuzzCheck.h"
#include "platform/AnsiCodePage.h"
#include "platform/dataset/TableSchema.h"

namespace {

constexpr char16_t kPrefixEnd = u'\\';
constexpr std::size_t kPrefixWidth = 4;
constexpr std::size_t kPlusEPrefixWidth = 5;
constexpr std::size_t kDateTimeTextLength = 16;

// Where each value sits in the record body, from 1, by the name of its field.
constexpr std::size_t kDateTimePosition = 4;
constexpr std::size_t kDateTimeWidth = 10;
constexpr std::size_t kValueWidth = 4;
constexpr std::size_t kBarometerPosition = 83;
struct StageBlock {
  std::string_view name;
  std::size_t flagPosition;
};
constexpr StageBlock kStageBlocks[] = {{"Idle", 14}, {"High", 37}, {"Load", 60}};
// In the order of the line, behind the flag and two characters not read.
constexpr std::string_view kStageValues[] = {"Speed", "CO", "NO", "NO2", "NOx"};
constexpr std::size_t kFirstValueAfterFlag = 3;

std::u16string_view Piece(std::u16string_view body, std::size_t position, std::size_t width) {
  return position > body.size() ? std::u16string_view() : body.substr(position - 1, width);
}

std::string Trimmed(std::u16string_view piece) {
  return platform::ToAnsi(TrimSpaces(std::u16string(piece)));
}

// The value of the field of that name among the values after "No".
const std::string& Value(const RecordValues& values, std::string_view name) {
  const auto& fields = platform::MeasurementsTable().fields;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    if (fields[i].name == name) return values[i - 1];
  }
  Check(false, "every field of the layout is a field of the table");
  std::abort();
}

std::vector<std::u16string_view> LinesOf(std::u16string_view input) {
  std::vector<std::u16string_view> lines;
  for (std::size_t end; (end = input.find(u'\n')) != std::u16string_view::npos;) {
    lines.push_back(input.substr(0, end));
    input.remove_prefix(end + 1);
  }
  lines.push_back(input);
  return lines;
}

void CheckRecord(std::u16string_view line, bool tq750PlusE,
                 const std::vector<std::string>& customers) {
  const RecordValues values = ReadRecordLine(line, tq750PlusE, customers);

  const auto& fields = platform::MeasurementsTable().fields;
  for (std::size_t i = 0; i < values.size(); ++i) {
    Check(values[i].size() <= static_cast<std::size_t>(fields[i + 1].size),
          "no value is longer than its field");
  }

  const std::size_t prefixWidth = tq750PlusE ? kPlusEPrefixWidth : kPrefixWidth;
  const bool prefixed = line.size() > prefixWidth && line[prefixWidth] == kPrefixEnd;
  const std::u16string_view body = prefixed ? line.substr(prefixWidth + 1) : line;

  const std::string& dateTime = Value(values, "DateTime");
  Check(dateTime.size() == kDateTimeTextLength && dateTime.starts_with("20") &&
            dateTime[4] == '-' && dateTime[7] == '-' && dateTime[10] == ' ' && dateTime[13] == ':',
        "the date text is 20YY-MM-DD hh:mm");
  Check(dateTime ==
            platform::ToAnsi(MeasDateTimeText(Piece(body, kDateTimePosition, kDateTimeWidth))),
        "the date text is that of the body's date digits");

  const std::string& customerNo = Value(values, "CustomerNo");
  const int32_t reference =
      prefixed ? StrToIntLenient(std::u16string(line.substr(0, prefixWidth))) : 0;
  if (reference >= 1 && static_cast<std::size_t>(reference) <= customers.size()) {
    Check(customerNo == customers[static_cast<std::size_t>(reference) - 1],
          "the prefix names its customer entry");
  } else {
    Check(customerNo.empty(), "a line naming no stored entry has no customer");
  }

  for (const StageBlock& stage : kStageBlocks) {
    const bool present = Piece(body, stage.flagPosition, 1) == u"3";
    std::size_t position = stage.flagPosition + kFirstValueAfterFlag;
    for (const std::string_view name : kStageValues) {
      const std::string& value = Value(values, std::string(stage.name) + std::string(name));
      if (present) {
        Check(value == Trimmed(Piece(body, position, kValueWidth)),
              "a present stage's value is its piece trimmed");
      } else {
        Check(value.empty(), "a stage without the flag \"3\" stays empty");
      }
      position += kValueWidth;
    }
  }
  Check(Value(values, "Barometer") == Trimmed(Piece(body, kBarometerPosition, kValueWidth)),
        "the barometer is its piece trimmed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string input = BytesAsText(data, size);
  const std::vector<std::u16string_view> lines = LinesOf(input);
  for (const bool tq750PlusE : {false, true}) {
    std::vector<std::string> customers;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      customers.push_back(CustomerEntry(lines[i], tq750PlusE));
    }
    CheckRecord(lines[0], tq750PlusE, customers);
  }
  return 0;
}
