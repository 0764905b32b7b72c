// "Save to file" and "Load from file" on real files, the files given as bytes.
#include <QAction>
#include <QCoreApplication>
#include <QToolButton>

#include "tests/app/CsvFixture.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;

// A table's rows, and the bytes the saved file must hold after kHeader.
struct SaveCase {
  const char* name;
  Rows rows;
  std::string bytes;
  friend void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }
};

class CsvSaveTest : public CsvCommandsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(CsvSaveTest, WritesTheHeaderAndOneLinePerRow) {
  const SaveCase& c = GetParam();
  auto form = StartWithTable(c.rows);
  // The window is marked modified first, so the check below shows that saving clears the flag.
  TFormMainProbe::SetModified(*form, true);

  SaveAs(*form, "out.csv");

  // Every field of a row is written, empty or not, so a row built from fewer values still gets one
  // ';' for each remaining field.
  EXPECT_EQ(Bytes("out.csv"), kHeader + c.bytes);
  // Saving to a new name shows exactly one save dialog and no question or error box.
  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kSaveDialog, u""}}));
  EXPECT_FALSE(TFormMainProbe::Modified(*form));
  EXPECT_EQ(TFormMainProbe::Filename(*form), NameOf("out.csv"));
  // The walk leaves the cursor on the last row.
  EXPECT_EQ(form->TableMain.CurrentRow(), static_cast<int>(c.rows.size()) - 1);
  // The save walks the table to its end, so Eof holds afterwards.
  EXPECT_TRUE(form->TableMain.Eof());
  // No other file is left in the folder beside the saved one.
  EXPECT_EQ(Files(), std::vector<std::string>{"out.csv"});
}

// In the last case the values are written byte for byte, so the value "c;d" shows in the file as
// two fields.
INSTANTIATE_TEST_SUITE_P(
    Tables, CsvSaveTest,
    ::testing::Values(SaveCase{"EmptyTable", {}, ""},
                      SaveCase{"RowsInTableOrder",
                               {MakeRow({"1", "2024-05-01 10:30", "K-1"}),
                                MakeRow({"2", "", "", "", "", "", "", "", "", "", "", "x"}),
                                MakeRow({})},
                               "1;2024-05-01 10:30;K-1;;;;;;;;;;;;;;;;;\r\n"
                               "2;;;;;;;;;;;x;;;;;;;;\r\n"
                               ";;;;;;;;;;;;;;;;;;;\r\n"},
                      SaveCase{"ValuesAsTheFieldsHoldThem",
                               {MakeRow({" 1 ", "\x80\xE4\xFF", "a\nb", "c;d"})},
                               " 1 ;\x80\xE4\xFF;a\nb;c;d;;;;;;;;;;;;;;;;\r\n"}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

struct LoadCase {
  const char* name;
  std::string bytes;
  Rows rows;
  friend void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }
};

class CsvLoadTest : public CsvCommandsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(CsvLoadTest, ReplacesTheRowsByTheFilesLinesAfterTheFirst) {
  const LoadCase& c = GetParam();
  // The table starts with one row, so loading asks whether to save it first, then shows the open
  // dialog, as checked below.
  auto form = StartWithTable({MakeRow({"unsaved"})});
  WriteBytes("in.csv", c.bytes);

  LoadDiscarding(*form, "in.csv");

  EXPECT_EQ(TableRows(*form), c.rows);
  EXPECT_EQ(host_.Calls(),
            (std::vector<DialogCall>{{DialogKind::kConfirmYesNo, u"Save data table ?"},
                                     {DialogKind::kOpenDialog, u""}}));
  EXPECT_FALSE(TFormMainProbe::Modified(*form));
  EXPECT_EQ(TFormMainProbe::Filename(*form), NameOf("in.csv"));
  // The cursor stays on the last row loaded.
  EXPECT_EQ(form->TableMain.CurrentRow(), static_cast<int>(c.rows.size()) - 1);
  // The window is destroyed first, so RowsInFile counts what the stored file holds and not only
  // what the window showed.
  form.reset();
  EXPECT_EQ(RowsInFile(), static_cast<int>(c.rows.size()));
}

// Values longer than their fields: the first and third fields keep 40 bytes and the second keeps
// 20, as the expected rows show.
const std::string kLong25(25, 'L');
const std::string kLong45(45, 'M');

// The first line is always skipped as the header, even when it holds data. A lone CR joins lines,
// so "H;\r1;\r2;\r" is one header line and loads nothing. A NUL byte ends a value but not its
// field, so "a\0b;c;" gives "a" and "c". Values past the 19th are ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, CsvLoadTest,
    ::testing::Values(
        LoadCase{"ZeroBytes", "", {}}, LoadCase{"HeaderOnly", kHeader, {}},
        LoadCase{"HeaderWithoutLineEnd", "No;DateTime;", {}},
        LoadCase{"WithoutHeaderTheFirstRowIsLost", "1;a;\r\n2;b;\r\n", {MakeRow({"2", "b"})}},
        LoadCase{"TwoValues", "H\r\n1;2;\r\n", {MakeRow({"1", "2"})}},
        LoadCase{"MoreThan19Values",
                 "H\r\n1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;\r\n",
                 {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
                   "16", "17", "18", "19"}}},
        LoadCase{"LastValueWithoutSeparator", "H\r\n1;2", {MakeRow({"1", "2"})}},
        LoadCase{"EmptyLines", "H\r\n\r\n1;\r\n\r\n", {MakeRow({}), MakeRow({"1"}), MakeRow({})}},
        LoadCase{"LfAlone", "H\n1;\n2;\n", {MakeRow({"1"}), MakeRow({"2"})}},
        LoadCase{"CrOnlyLineEndsAreOneDroppedLine", "H;\r1;\r2;\r", {}},
        LoadCase{
            "CtrlZInTheMiddle", "H\r\n1;\r\n2;\x1A;\r\n3;\r\n", {MakeRow({"1"}), MakeRow({"2"})}},
        LoadCase{"ValuesLongerThanTheirFields",
                 "H\r\n" + kLong45 + ";" + kLong25 + ";" + kLong45 + ";\r\n",
                 {MakeRow({kLong45.substr(0, 40), kLong25.substr(0, 20), kLong45.substr(0, 40)})}},
        LoadCase{"BlanksKept", "H\r\n 1 ;  ;\t;\r\n", {MakeRow({" 1 ", "  ", "\t"})}},
        LoadCase{"BytesAbove127", "H\r\n\x80\x81\xE4\xFF;\r\n", {MakeRow({"\x80\x81\xE4\xFF"})}},
        LoadCase{"NulCutsTheValue", std::string("H\r\na\0b;c;\r\n", 11), {MakeRow({"a", "c"})}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// processEvents lets the grid take its queued updates; after the load the grid's current row is 2,
// the last row, and because a save walks the table back to its last row, the grid is on row 2
// again after saving from the first.
TEST_F(CsvCommandsTest, GridFollowsTheLoadAndTheSaveOnceTheyAreDone) {
  auto form = StartWithTable({MakeRow({"1"})});
  WriteBytes("in.csv", std::string(kHeader) + "a;\r\nb;\r\nc;\r\n");
  LoadDiscarding(*form, "in.csv");
  QCoreApplication::processEvents();
  EXPECT_EQ(GridNumbers(*form), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(form->Grid->currentIndex().row(), 2);

  form->TableMain.First();
  QCoreApplication::processEvents();
  SaveAs(*form, "out.csv");
  QCoreApplication::processEvents();
  EXPECT_EQ(form->Grid->currentIndex().row(), 2);
}

// 300 rows of 19 fields, each value its number with one byte above 127 and a blank on each side,
// field 5 left empty; over the rows, (i + field) % 128 reaches every byte from 0x80 to 0xFF.
TEST_F(CsvCommandsTest, SaveThenLoadGivesTheSameRows) {
  Rows rows;
  for (int i = 0; i < 300; ++i) {
    Row row;
    for (int field = 0; field < 19; ++field) {
      std::string value = std::to_string(i * 19 + field);
      value += static_cast<char>(0x80 + (i + field) % 128);  // every byte above 127 once
      row.push_back(field == 5 ? std::string() : " " + value + " ");
    }
    rows.push_back(row);
  }
  auto form = StartWithTable(rows);
  SaveAs(*form, "round.csv");
  EXPECT_FALSE(TFormMainProbe::Modified(*form));
  // Saving cleared the flag; setting it again makes Clear ask, and the queued yes answers that
  // question, so the table is empty before the load.
  TFormMainProbe::SetModified(*form, true);
  host_.QueueConfirm(true);
  form->BtClear->click();
  ASSERT_EQ(form->TableMain.RecordCount(), 0);

  LoadFrom(*form, "round.csv");

  EXPECT_EQ(TableRows(*form), rows);
  EXPECT_FALSE(TFormMainProbe::Modified(*form));
  // The round trip shows no error box.
  EXPECT_EQ(host_.Texts(DialogKind::kShowError), std::vector<std::u16string>{});
}

}  // namespace
