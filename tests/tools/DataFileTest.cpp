// The stand-in's data file: what a good file fills in, and errors that name the bad line.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/sim/DataFile.h"
#include "tools/sim/RecordLine.h"

namespace sim_test {
namespace {

using sim::Variant;

// Parses the text under the file name "test.txt", which every error message begins with.
sim::InstrumentMemory Parse(const std::string& text) {
  std::istringstream in(text);
  return sim::ParseDataFile(in, "test.txt");
}

TEST(DataFileTest, GoodFileFillsEveryPart) {
  // %00 and %FF stand for raw bytes and %% for a percent sign; a customer line joins its number
  // and text with a backslash, while customer-raw keeps everything after the one space that
  // follows its keyword.
  const auto memory = Parse(
      "# a comment, then a blank line\n"
      "\n"
      "variant TQ750Plus E\n"
      "name TQ%00750%FF\n"
      "firmware V2.05 #5 50%%\n"
      "serial 0751204\r\n"
      "count3 4\n"
      "count4 -2\n"
      "customer 40117 Autohaus  Berger \n"
      "customer-raw   40118\\x  \n"
      "customer-raw\n"
      "record customer=2 date=2405061133 idle=3:780,0.02,164,27,191 load=3:1750,,498,66,564 "
      "high=1 baro=1014\n"
      "record-raw \\END\n");
  EXPECT_EQ(memory.variant, Variant::kTQ750PlusE);
  // The literal is split so that the NUL escape does not take the digits 75 as octal.
  EXPECT_EQ(memory.name, std::string("TQ\0"
                                     "750\xff",
                                     7));
  EXPECT_EQ(memory.firmware, "V2.05 #5 50%");
  // The \r of the \r\n line ending is not part of the value.
  EXPECT_EQ(memory.serial, "0751204");
  EXPECT_EQ(memory.count3, 4);
  EXPECT_EQ(memory.count4, -2);
  // customer-raw kept two of its three spaces, and a bare customer-raw gives an empty entry.
  EXPECT_EQ(memory.customerEntries,
            (std::vector<std::string>{"40117\\Autohaus  Berger ", "  40118\\x  ", ""}));

  // Stage slots go by key (idle, high, load), not by their order in the line; high=1 sets a flag
  // with no values.
  sim::RecordFields fields;
  fields.customer = 2;
  fields.dateTime = "2405061133";
  fields.stages[0] = sim::PresentStage("780", "0.02", "164", "27", "191");
  fields.stages[1] = {'1', {}};
  fields.stages[2] = sim::PresentStage("1750", "", "498", "66", "564");
  fields.barometer = "1014";
  // The expected line is built by BuildRecordLine, so this checks the parsing and not the layout
  // of the line.
  EXPECT_EQ(memory.records, (std::vector<std::string>{
                                sim::BuildRecordLine(Variant::kTQ750PlusE, fields), "\\END"}));
}

TEST(DataFileTest, WithoutVariantLineItIsATq750E) {
  // Without a variant line the file is a TQ750E: the customer number is padded to fifteen columns,
  // and the record line starts with M01 and the date.
  const auto memory = Parse("customer 10023\nrecord date=2401151030\n");
  EXPECT_EQ(memory.variant, Variant::kTQ750E);
  EXPECT_EQ(memory.firmware.find("#5"), std::string::npos);
  EXPECT_EQ(memory.customerEntries.at(0), "10023          ");
  EXPECT_EQ(memory.records.at(0).substr(0, 13), "M012401151030");
}

// Each bad line stands third, after a comment and a blank line; its message must start with the
// file name and that line number and must contain the given words.
TEST(DataFileTest, ErrorNamesFileAndLine) {
  struct Bad {
    const char* line;
    const char* says;
  };
  const Bad cases[] = {
      {"colour red", "unknown keyword \"colour\""},
      {"variant TQ750", "unknown variant"},
      {"count3 abc", "count3"},
      {"count4 100000", "count4"},
      {"customer", "customer needs a number"},
      {"customer 10023 Berger", "holds no text"},
      {"customer-raw 50%", "two hex digits"},
      {"name %G0", "two hex digits"},
      {"record idle=3:1,2,3,4,5", "ten digits"},
      {"record date=2401151030 idle=3:1,2,3,4", "five values"},
      {"record date=2401151030 idle=3:1,2,3,4,5,6", "five values"},
      {"record date=2401151030 idle=33", "FLAG"},
      {"record date=2401151030 speed=3", "unknown record key \"speed\""},
      {"record date=2401151030 baro", "KEY=VALUE"},
      {"record date=2401151030 baro=10130", "longer than 4"},
      {"record customer=x date=2401151030", "customer"},
  };
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.line);
    try {
      (void)Parse("# line 1\n\n" + std::string(bad.line) + "\nserial 1\n");
      ADD_FAILURE() << "no error";
    } catch (const sim::DataFileError& error) {
      const std::string message = error.what();
      EXPECT_TRUE(message.starts_with("test.txt:3: ")) << message;
      EXPECT_NE(message.find(bad.says), std::string::npos) << message;
    }
  }
}

// A variant line after any other keyword is an error.
TEST(DataFileTest, VariantMustComeFirst) {
  EXPECT_THROW((void)Parse("name x\nvariant TQ750 E\n"), sim::DataFileError);
}

TEST(DataFileTest, MissingFileIsNamed) {
  try {
    (void)sim::LoadDataFile("/nonexistent/stand-in.txt");
    ADD_FAILURE() << "no error";
  } catch (const sim::DataFileError& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent/stand-in.txt"), std::string::npos);
  }
}

TEST(DataFileTest, EscapesTurnEveryByteBack) {
  // The percent sign is doubled and CR, NUL and 0xFF become %0D, %00 and %FF while the backslash
  // stays; across all 256 bytes the text holds no CR or LF and decodes back.
  EXPECT_EQ(sim::EncodeEscapes(std::string("10023 \\x%\r\0\xff", 12)), "10023 \\x%%%0D%00%FF");
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  const std::string text = sim::EncodeEscapes(everyByte);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(sim::DecodeEscapes(text), everyByte);
}

TEST(DataFileTest, ShippedDemoFilesLoad) {
  // ZAREL_SOURCE_DIR is a string-literal macro, joined to "/tools/" by literal concatenation at
  // compile time.
  const std::string tools = ZAREL_SOURCE_DIR "/tools/";
  const auto plain = sim::LoadDataFile(tools + "demo-data.txt");
  EXPECT_EQ(plain.variant, Variant::kTQ750E);
  EXPECT_EQ(plain.customerEntries.size(), 4u);
  EXPECT_EQ(plain.records.size(), 6u);
  const auto plus = sim::LoadDataFile(tools + "demo-data-plus.txt");
  EXPECT_EQ(plus.variant, Variant::kTQ750PlusE);
  EXPECT_NE(plus.firmware.find("#5"), std::string::npos);
  EXPECT_EQ(plus.customerEntries.size(), 3u);
  EXPECT_EQ(plus.records.size(), 4u);
}

}  // namespace
}  // namespace sim_test
