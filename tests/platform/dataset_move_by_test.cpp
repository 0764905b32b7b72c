/*
 * Checks MoveBy on four rows whose first field holds 1 to 4: each case moves from the first row to
 * a start row, then by a distance, and expects the count actually moved, the row it lands on and
 * Eof. In these cases a distance past either end stops at the last or first row, and only running
 * past the last sets Eof.
 */
#include <climits>

#include "tests/platform/DatasetFixture.h"

namespace {

struct MoveByCase {
  const char* name;
  int start;  // row made current first
  int distance;
  int expectedRow;
  int expectedMoved;
  bool expectedEof;
};

void PrintTo(const MoveByCase& c, std::ostream* out) { *out << c.name; }

class MoveByTest : public DatasetFixture, public ::testing::WithParamInterface<MoveByCase> {};

TEST_P(MoveByTest, MovesWithinTheRowsAndSetsEofPastTheLast) {
  const MoveByCase& c = GetParam();
  table_.Open();
  for (const char* number : {"1", "2", "3", "4"}) AppendRow(number);
  table_.First();
  ASSERT_EQ(table_.MoveBy(c.start), c.start);

  EXPECT_EQ(table_.MoveBy(c.distance), c.expectedMoved);
  EXPECT_EQ(table_.CurrentRow(), c.expectedRow);
  // Row r holds the number r + 1, so the field shows that the cursor really moved.
  EXPECT_EQ(Field(0).AsAnsiString(), std::to_string(c.expectedRow + 1));
  EXPECT_EQ(table_.Eof(), c.expectedEof);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveByTest,
    ::testing::Values(MoveByCase{"Forward", 0, 2, 2, 2, false},
                      MoveByCase{"Backward", 3, -2, 1, -2, false},
                      MoveByCase{"ToTheLastRow", 1, 2, 3, 2, false},
                      MoveByCase{"PastTheLastRow", 1, 5, 3, 2, true},
                      MoveByCase{"BeforeTheFirstRow", 2, -9, 0, -2, false},
                      MoveByCase{"Nowhere", 2, 0, 2, 0, false},
                      MoveByCase{"HugeDistance", 0, INT_MAX, 3, 3, true},
                      MoveByCase{"HugeDistanceBack", 3, INT_MIN, 0, -3, false}),
    [](const ::testing::TestParamInfo<MoveByCase>& info) { return std::string(info.param.name); });

TEST_F(DatasetFixture, MoveByPostsTheAppendedRowAndRefusesAClosedTable) {
  EXPECT_EQ(ErrorOf([&] { table_.MoveBy(1); }),
            "TableMain: Operation bei geschlossener Datenmenge nicht ausführbar");
  table_.Open();
  EXPECT_EQ(table_.MoveBy(1), 0);
  EXPECT_TRUE(table_.Eof());
  AppendRow("1");
  // MoveBy(-1) stores the pending "2" before it moves, so two rows exist and row "1" becomes
  // current.
  table_.Append();
  Field(0).SetAsAnsiString("2");
  EXPECT_EQ(table_.MoveBy(-1), -1);
  EXPECT_EQ(table_.RecordCount(), 2);
  EXPECT_EQ(Field(0).AsAnsiString(), "1");
}

}  // namespace
