// The measurement table's rows, fields, values, cursor and change notifications.

#include <string>
#include <vector>

#include "tests/platform/DatasetFixture.h"

namespace {

using platform::TableChange;
using platform::TableChangeKind;
using ::testing::ElementsAre;

using MeasurementTableTest = DatasetFixture;

// No and CustomerNo keep at most 40 characters and the other fields 20; 60 characters written to
// each field and read after reopening show each field's cut.
TEST_F(MeasurementTableTest, FieldsByIndexHaveTheirNamesAndKeepAtMostTheirSize) {
  struct Expected {
    const char16_t* name;
    std::size_t size;
  };
  const Expected expected[] = {
      {u"No", 40},     {u"DateTime", 20}, {u"CustomerNo", 40}, {u"IdleSpeed", 20}, {u"IdleCO", 20},
      {u"IdleNO", 20}, {u"IdleNOx", 20},  {u"IdleNO2", 20},    {u"HighSpeed", 20}, {u"HighCO", 20},
      {u"HighNO", 20}, {u"HighNOx", 20},  {u"HighNO2", 20},    {u"LoadSpeed", 20}, {u"LoadCO", 20},
      {u"LoadNO", 20}, {u"LoadNOx", 20},  {u"LoadNO2", 20},    {u"Barometer", 20},
  };
  table_.Open();
  ASSERT_EQ(table_.Fields().Count(), 19);
  table_.Append();
  const std::u16string longValue(60, u'x');
  for (int i = 0; i < 19; ++i) Field(i).SetAsString(longValue);
  table_.Post();
  table_.Close();
  table_.Open();
  for (int i = 0; i < 19; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Field(i).FieldName(), expected[i].name);
    EXPECT_EQ(Field(i).AsString(), longValue.substr(0, expected[i].size));
  }
}

// Each case is appended as a row of its own, so after reopening, the walk from First meets the
// cases in order, one per row.
TEST_F(MeasurementTableTest, ValuesAreStoredInTheCodePageCutAtZeroAndToTheFieldSize) {
  struct Case {
    const char* what;
    int field;
    std::u16string written;
    std::string storedBytes;
    std::u16string readBack;
  };
  // Characters of the code page are stored as one byte each, others as a question mark, and the
  // text stops at a character 0; the length 11 keeps the 0 and what follows it in the written
  // value.
  const Case cases[] = {
      {"25 characters into a field of 20", 1, u"2024-05-01 10:30 extra", "2024-05-01 10:30 ext",
       u"2024-05-01 10:30 ext"},
      {"45 characters into No", 0, std::u16string(45, u'7'), std::string(40, '7'),
       std::u16string(40, u'7')},
      {"cut before a character 0", 2, std::u16string(u"K-12\0hidden", 11), "K-12", u"K-12"},
      {"umlauts and sharp s", 2, u"Grüße",
       "Gr\xFC\xDF"
       "e",
       u"Grüße"},
      {"euro sign above 0x7F", 4, u"€ 5", "\x80 5", u"€ 5"},
      {"character outside the code page", 2, u"A\u4E2DB", "A?B", u"A?B"},
      {"empty text", 3, u"", "", u""},
  };
  table_.Open();
  for (const Case& c : cases) {
    table_.Append();
    Field(c.field).SetAsString(c.written);
    table_.Post();
  }
  table_.Close();
  table_.Open();
  table_.First();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Field(c.field).AsAnsiString(), c.storedBytes);
    EXPECT_EQ(Field(c.field).AsString(), c.readBack);
    table_.Next();
  }
  EXPECT_TRUE(table_.Eof());
}

// Written as bytes and read from the posted row without reopening.
TEST_F(MeasurementTableTest, AnsiValuesAreCutAtZeroAndToTheFieldSize) {
  table_.Open();
  table_.Append();
  // The explicit length 5 keeps the 0 inside the value; only the 12 before it is stored.
  Field(0).SetAsAnsiString(
      std::string("12\0"
                  "34",
                  5));
  // 31 bytes into the field of 20 leave the high byte and 19 nines; AsString reads that byte as
  // one character.
  Field(18).SetAsAnsiString("\xE4" + std::string(30, '9'));
  table_.Post();
  EXPECT_EQ(Field(0).AsAnsiString(), "12");
  EXPECT_EQ(Field(18).AsAnsiString(), "\xE4" + std::string(19, '9'));
  EXPECT_EQ(Field(18).AsString(), u"ä" + std::u16string(19, u'9'));
}

TEST_F(MeasurementTableTest, RowsKeepTheAppendOrderAcrossDeletesAndReopening) {
  table_.Open();
  for (const char* number : {"1", "2", "3", "4", "5"}) AppendRow(number);
  table_.First();
  table_.Next();
  table_.Next();
  table_.Delete();  // "3"
  AppendRow("6");
  table_.Close();

  // A second connection sees what the first one posted.
  platform::Database database("DatabaseZarel");
  database.SetDatabaseFileName(file_);
  platform::Table table("TableMain", database, platform::MeasurementsTable());
  table.Open();
  EXPECT_EQ(table.RecordCount(), 5);
  std::vector<std::string> numbers;
  for (table.First(); !table.Eof(); table.Next()) {
    numbers.push_back(table.Fields().GetField(0).AsAnsiString());
  }
  EXPECT_THAT(numbers, ElementsAre("1", "2", "4", "5", "6"));
}

// Eof comes only from the Next that runs past the last row; First clears it again.
TEST_F(MeasurementTableTest, WalkEndsWithEofOnTheLastRow) {
  table_.Open();
  for (const char* number : {"1", "2"}) AppendRow(number);
  table_.First();
  EXPECT_FALSE(table_.Eof());
  table_.Next();
  EXPECT_FALSE(table_.Eof());
  EXPECT_EQ(Field(0).AsAnsiString(), "2");
  table_.Next();
  EXPECT_TRUE(table_.Eof());
  EXPECT_EQ(Field(0).AsAnsiString(), "2");  // the save leaves the cursor on the last row
  table_.First();
  EXPECT_FALSE(table_.Eof());
  EXPECT_EQ(Field(0).AsAnsiString(), "1");
}

// On a table without rows, First, Next and Last each leave Eof set and the fields empty.
TEST_F(MeasurementTableTest, EveryMoveOnAnEmptyTableSetsEof) {
  table_.Open();
  EXPECT_TRUE(table_.Eof());
  for (auto move : {&platform::Table::First, &platform::Table::Next, &platform::Table::Last}) {
    (table_.*move)();
    EXPECT_TRUE(table_.Eof());
    EXPECT_EQ(Field(0).AsString(), u"");
  }
  EXPECT_EQ(table_.RecordCount(), 0);
}

// AppendRow posts the new row and leaves it current, so the count and the field show it at once.
TEST_F(MeasurementTableTest, PostedRowStaysCurrentAndLastFindsTheLastNumber) {
  table_.Open();
  AppendRow("17");
  EXPECT_EQ(table_.RecordCount(), 1);
  EXPECT_EQ(Field(0).AsAnsiString(), "17");
  AppendRow("18");
  table_.First();
  table_.Last();
  EXPECT_EQ(Field(0).AsAnsiString(), "18");
  EXPECT_FALSE(table_.Eof());
}

// Deleting "1" makes "2" current; deleting the last row, "3", makes the new last row "2" current;
// the final Delete leaves Eof and an empty field.
TEST_F(MeasurementTableTest, DeleteMakesTheFollowingRowCurrentOrElseTheNewLastRow) {
  table_.Open();
  for (const char* number : {"1", "2", "3"}) AppendRow(number);
  table_.First();
  table_.Delete();
  EXPECT_EQ(Field(0).AsAnsiString(), "2");
  table_.Last();
  table_.Delete();
  EXPECT_EQ(Field(0).AsAnsiString(), "2");
  table_.Delete();
  EXPECT_EQ(table_.RecordCount(), 0);
  EXPECT_TRUE(table_.Eof());
  EXPECT_EQ(Field(0).AsAnsiString(), "");
}

// EmptyTable works on the closed table; the reopened table has no rows and still takes new ones.
TEST_F(MeasurementTableTest, EmptyTableOnTheClosedTableDeletesEveryRowInTheFile) {
  table_.Open();
  for (const char* number : {"1", "2"}) AppendRow(number);
  table_.Close();
  table_.EmptyTable();
  table_.Open();
  EXPECT_EQ(table_.RecordCount(), 0);
  AppendRow("1");
  EXPECT_THAT(Numbers(), ElementsAre("1"));
}

// A row begun by Append counts only once stored: Close and Delete drop it, and a further Append or
// a move stores it.
TEST_F(MeasurementTableTest, AppendedRowIsStoredOnlyByPostOrByMovingOn) {
  table_.Open();
  AppendRow("1");
  table_.Append();
  Field(0).SetAsAnsiString("dropped by Close");
  EXPECT_EQ(table_.RecordCount(), 1);
  table_.Close();
  table_.Open();
  EXPECT_THAT(Numbers(), ElementsAre("1"));

  table_.Append();
  Field(0).SetAsAnsiString("dropped by Delete");
  table_.Delete();
  // Deleting the pending row cancels it, and "1" is current again.
  EXPECT_EQ(Field(0).AsAnsiString(), "1");

  table_.Append();
  Field(0).SetAsAnsiString("2");
  table_.Append();  // posts "2" first
  Field(0).SetAsAnsiString("3");
  table_.First();  // posts "3"
  table_.Close();
  table_.Open();
  EXPECT_THAT(Numbers(), ElementsAre("1", "2", "3"));
}

// Append reports an insert at row 1 and the move there; setting the field and Post each report row
// 1 changed; Delete reports the removal of row 0 and the move to the row now at 0; Close reports a
// reset with row -1.
TEST_F(MeasurementTableTest, ViewsAreToldOfEveryChangeAndReadAnyRow) {
  table_.Open();
  AppendRow("1");
  std::vector<std::pair<TableChangeKind, int>> changes;
  const int token = table_.AddChangeListener(
      [&changes](const TableChange& change) { changes.emplace_back(change.kind, change.row); });

  table_.Append();
  // RecordCount left out the pending row, but RowCount includes it, and RowAt reads its unposted
  // value.
  EXPECT_EQ(table_.RowCount(), 2);
  Field(0).SetAsAnsiString("2");
  EXPECT_EQ(table_.RowAt(1)[0], "2");
  table_.Post();
  table_.First();
  table_.Delete();
  table_.Close();
  EXPECT_THAT(changes, ElementsAre(std::pair(TableChangeKind::kRowInserted, 1),
                                   std::pair(TableChangeKind::kCurrentRowMoved, 1),
                                   std::pair(TableChangeKind::kRowChanged, 1),
                                   std::pair(TableChangeKind::kRowChanged, 1),
                                   std::pair(TableChangeKind::kCurrentRowMoved, 0),
                                   std::pair(TableChangeKind::kRowRemoved, 0),
                                   std::pair(TableChangeKind::kCurrentRowMoved, 0),
                                   std::pair(TableChangeKind::kReset, -1)));

  // Once the token is removed, the Open tells the listener nothing, so the count stays at 8.
  table_.RemoveChangeListener(token);
  table_.Open();
  EXPECT_EQ(changes.size(), 8u);
  EXPECT_EQ(table_.RowCount(), 1);
  EXPECT_EQ(table_.RowAt(0)[0], "2");
  EXPECT_EQ(table_.CurrentRow(), 0);
}

// RowAt reads any row by index without moving the cursor from row 0.
TEST_F(MeasurementTableTest, RandomRowAccessLeavesTheCurrentRowAlone) {
  table_.Open();
  for (const char* number : {"1", "2", "3"}) AppendRow(number);
  table_.First();
  EXPECT_EQ(table_.RowAt(2)[0], "3");
  EXPECT_EQ(table_.RowAt(1)[0], "2");
  EXPECT_EQ(Field(0).AsAnsiString(), "1");
  EXPECT_EQ(table_.CurrentRow(), 0);
}

}  // namespace
