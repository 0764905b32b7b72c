/*
 * Checks the recovery file of customer entries. CustomerRecoveryText writes one line per entry,
 * with '%' and every byte outside 32 to 126 turned into '%' and two uppercase hex digits, and it
 * throws for characters above 255. CustomerRecoveryFile saves that text into a fixed file name
 * inside the folder given, and takes a numbered name when files from earlier runs exist. It
 * reports a failed save through Save's result, Error and PathText, and Remove deletes the file.
 * Each test gets its own temporary folder; some run as a user other than root or under a zero
 * file-size limit.
 */
#include <gtest/gtest.h>

#include <QString>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CustomerRecoveryFile.h"
#include "platform/RuntimeErrors.h"
#include "tests/support/ChildRun.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TempFolder.h"

namespace {

std::string ContentOf(const std::filesystem::path& file) {
  // The file is read in binary, so each "\n" comes back exactly as written.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

struct TextCase {
  const char* name;
  std::vector<std::u16string> entries;
  std::string text;
};

// A free function in the same namespace as TextCase, so gtest finds it through argument-dependent
// lookup and prints only the name.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class CustomerRecoveryTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CustomerRecoveryTextTest, OneEscapedEntryALine) {
  EXPECT_EQ(CustomerRecoveryText(GetParam().entries), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CustomerRecoveryTextTest,
    ::testing::Values(
        TextCase{"NoEntries", {}, ""},
        TextCase{"OrderAndBlanksKept",
                 {u"  12 ", u"1234567890123456789", u"7"},
                 "  12 \n1234567890123456789\n7\n"},
        TextCase{"EmptyEntryIsAnEmptyLine", {u"", u"A", u""}, "\nA\n\n"},
        TextCase{
            "BackslashStandsAsItIs", {u"\\x", u"00012\\M\u00FCller"}, "\\x\n00012\\M%FCller\n"},
        TextCase{"PercentAndControlBytesEscaped",
                 {std::u16string{u'%', 0, u'\n', u'\r', 0x1F, 0x7F, u'~', u' '}},
                 "%25%00%0A%0D%1F%7F~ \n"},
        TextCase{"HighBytesEscaped", {std::u16string{0x80, 0xA0, 0xFF}}, "%80%A0%FF\n"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Reads the text back the way the comment of the format describes it.
std::vector<std::string> Decoded(const std::string& text) {
  std::vector<std::string> entries;
  std::string entry;
  // A '\n' closes an entry, so trailing text with no '\n' after it is not returned.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      entries.push_back(entry);
      entry.clear();
    } else if (text[i] == '%') {
      // The two characters after '%' are read as a hex byte; i += 2 together with the loop's ++i
      // moves past them.
      entry.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      entry.push_back(text[i]);
    }
  }
  return entries;
}

// All 256 byte values must come out as printable ASCII or line ends and decode to the same bytes;
// the empty middle entry checks that an empty line survives.
TEST(CustomerRecoveryBytesTest, EveryByteComesBackUnchanged) {
  std::u16string everyByte;
  std::string bytes;
  for (int value = 0; value <= 255; ++value) {
    everyByte.push_back(static_cast<char16_t>(value));
    bytes.push_back(static_cast<char>(value));
  }
  const std::string text = CustomerRecoveryText({everyByte, u"", everyByte});
  // int(ch) shows the failing character's value; where char is signed, bytes above 127 show as
  // negative numbers.
  for (char ch : text) EXPECT_TRUE(ch == '\n' || (ch >= 32 && ch <= 126)) << int(ch);
  EXPECT_EQ(Decoded(text), (std::vector<std::string>{bytes, "", bytes}));
}

TEST(CustomerRecoveryBytesTest, CharacterBeyondAByteRaises) {
  // U+20AC does not fit in one byte, so the whole call throws rather than writing part of the
  // text.
  EXPECT_THROW((void)CustomerRecoveryText({u"A\u20AC"}), platform::ERangeError);
}

class CustomerRecoveryFileTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

// A second save replaces the content in the same single file, and Remove leaves the folder empty.
TEST_F(CustomerRecoveryFileTest, SaveReplacesAndRemoveDeletes) {
  CustomerRecoveryFile recovery(folder_.Path());
  ASSERT_TRUE(recovery.Save({u"A", u"B", u"C"}));
  EXPECT_EQ(recovery.Path(), folder_.Path() / "Zarel_750_e_customers.txt");
  EXPECT_EQ(ContentOf(recovery.Path()), "A\nB\nC\n");

  ASSERT_TRUE(recovery.Save({u"C"}));
  EXPECT_EQ(ContentOf(recovery.Path()), "C\n");
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"Zarel_750_e_customers.txt"});

  recovery.Remove();
  EXPECT_TRUE(folder_.Entries().empty());
}

// Files from earlier runs are left untouched; the new file takes the next free number, _3 here
// because the plain name and _2 are taken.
TEST_F(CustomerRecoveryFileTest, FileLeftByAnEarlierRunIsKept) {
  folder_.WriteFile("Zarel_750_e_customers.txt", "old\n");
  folder_.WriteFile("Zarel_750_e_customers_2.txt", "older\n");

  CustomerRecoveryFile recovery(folder_.Path());
  ASSERT_TRUE(recovery.Save({u"new"}));

  EXPECT_EQ(recovery.Path(), folder_.Path() / "Zarel_750_e_customers_3.txt");
  EXPECT_EQ(ContentOf(recovery.Path()), "new\n");
  EXPECT_EQ(ContentOf(folder_.Path() / "Zarel_750_e_customers.txt"), "old\n");
  EXPECT_EQ(ContentOf(folder_.Path() / "Zarel_750_e_customers_2.txt"), "older\n");
}

// When the folder path is a regular file, Save returns false and gives a reason, PathText still
// names the intended file inside it, and nothing is created.
TEST_F(CustomerRecoveryFileTest, FolderThatIsAFileFailsWithAReason) {
  folder_.WriteFile("Data", "");
  CustomerRecoveryFile recovery(folder_.Path() / "Data");

  EXPECT_FALSE(recovery.Save({u"A"}));

  EXPECT_FALSE(recovery.Error().empty());
  EXPECT_EQ(recovery.PathText(),
            QString::fromStdString((folder_.Path() / "Data" / "Zarel_750_e_customers.txt").string())
                .toStdU16String());
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"Data"});
}

// The file is put in place as a saved CSV file is, the folder's entry synced to the disk too: a
// folder that may be written but not read (to a user other than root) cannot be synced, and the
// file counts as not kept.
TEST_F(CustomerRecoveryFileTest, FolderThatCannotBeSyncedFailsWithAReason) {
  // When this returns true the checks are left to the rerun, because root is not held to the
  // folder's permissions.
  if (testsupport::RerunCurrentTestAsNonRoot()) return;
  namespace fs = std::filesystem;
  const fs::path folder = folder_.Path() / "Data";
  fs::create_directory(folder);
  // Write and search but no read: the file can be created in the folder, but the folder itself
  // cannot be opened to sync.
  fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
  CustomerRecoveryFile recovery(folder);

  EXPECT_FALSE(recovery.Save({u"A"}));

  EXPECT_EQ(recovery.Error(), u"Dateizugriff verweigert");
  // Read permission is given back so that Entries can list the folder and the temporary folder can
  // be removed.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"Data"});
}

// A disk that is full when the file is rewritten: the save fails, and the file keeps what the
// save before wrote.
TEST_F(CustomerRecoveryFileTest, SaveOnAFullDiskFailsAndKeepsTheFileAsItWas) {
  CustomerRecoveryFile recovery(folder_.Path());
  ASSERT_TRUE(recovery.Save({u"A", u"B", u"C"}));
  {
    // While `full` lives, no file may grow beyond 0 bytes, so the rewrite fails; afterwards the
    // old content is still there and no second file remains.
    ScopedFileSizeLimit full(0);
    EXPECT_FALSE(recovery.Save({u"C"}));
  }
  EXPECT_FALSE(recovery.Error().empty());
  EXPECT_EQ(ContentOf(recovery.Path()), "A\nB\nC\n");
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"Zarel_750_e_customers.txt"});
}

}  // namespace
