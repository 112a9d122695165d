/*
 * Checks how the data grid's column collection picks the column a move goes to: in tab order,
 * along the lines of a row panel, and up or down between those lines. The fixture lays five
 * columns over a one-row dataset, and the tests change read-only flags, contra columns or
 * placements before asking for a neighbour. Where no further column is found, the move gives back
 * the column it started from.
 */
#include "gridlib/dbgrid/dbgridcolumns.h"

#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

// Five editable columns C0..C4 over an open dataset.
class DBGridColumnMovesTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    auto* Data = new TRowListDataSet(Form);
    for (int I = 0; I < 5; ++I) Data->FieldDefs()->Add(String("F%1").arg(I), ftInteger);
    Data->AppendRow({0, 1, 2, 3, 4});
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    for (int I = 0; I < 5; ++I) Grid->Columns()->Add()->SetFieldName(String("F%1").arg(I));
    Data->Open();
    Grid->SetDataSource(Source);
  }
  TDBGridColumnsEh* cols() { return Grid->Columns(); }
  TColumnEh* col(Integer I) { return cols()->Items(I); }
  void place(Integer I, Integer Left, Integer Top, Integer Width, Integer Height = 19) {
    col(I)->SetRowPlacement({Left, Top, Width, Height, Left, Width});
  }
  // Two lines of the row panel in collection order: C0 C1 C2 over C3 C4.
  void twoLines() {
    // C0, C1 and C2 start at 0, 50 and 100. C3 below them is 119 wide, so it lies under all three,
    // while C4 starts at 120 and lies under C2 alone.
    Grid->RowPanel()->SetActive(true);
    Grid->RowPanel()->SetTabNavigationType(rpntLeftToRightPriorityEh);
    place(0, 0, 0, 49);
    place(1, 50, 0, 49);
    place(2, 100, 0, 49);
    place(3, 0, 20, 119);
    place(4, 120, 20, 29);
  }
};

}  // namespace

TEST_F(DBGridColumnMovesTest, TabMovesSkipContraColumnsAndReadOnlyOnes) {
  Grid->SetContraColCount(2);
  // The two contra columns take out C3 and C4 and this flag takes out C1, so C0 and C2 are the
  // only stops left.
  col(1)->SetReadOnly(true);
  EXPECT_EQ(cols()->GetFirstTabColumn(), col(0));
  EXPECT_EQ(cols()->GetLastTabColumn(), col(2));
  EXPECT_EQ(cols()->GetNextTabColumn(col(2), true), col(2)) << "the contra columns end the moves";
  EXPECT_EQ(cols()->GetNextTabColumn(col(0), true), col(2));
  EXPECT_EQ(cols()->GetNextTabColumn(col(2), false), col(0));
  EXPECT_EQ(cols()->GetNextTabColumn(col(0), false), col(0));

  for (Integer I = 0; I < 5; ++I) col(I)->SetReadOnly(true);
  EXPECT_EQ(cols()->GetFirstTabColumn(), nullptr);
  EXPECT_EQ(cols()->GetLastTabColumn(), nullptr);
}

TEST_F(DBGridColumnMovesTest, RowPanelTabMovesGoAlongTheLines) {
  twoLines();
  struct Case {
    Integer From;
    bool Forward;
    Integer To;
  };
  for (const Case& C : {Case{0, true, 1}, Case{1, true, 2}, Case{2, true, 3}, Case{3, true, 4}, Case{4, true, 4},
                        Case{4, false, 3}, Case{3, false, 2}, Case{1, false, 0}})
    EXPECT_EQ(cols()->GetNextTabColumn(col(C.From), C.Forward), col(C.To)) << C.From << " " << C.Forward;
  EXPECT_EQ(cols()->GetLastTabColumn(), col(4));
  // without going on to the next line the move stops at the line's end
  EXPECT_EQ(cols()->GetNextHorzColumn(col(2), true, false, true), col(2));
}

TEST_F(DBGridColumnMovesTest, UpAndDownKeepToTheBaseColumnsSpan) {
  twoLines();
  EXPECT_EQ(cols()->GetNextVertColumn(col(1), true), col(3));  // C3 spans 0..119
  EXPECT_EQ(cols()->GetNextVertColumn(col(3), false), col(0));
  // C3 and C4 both overlap C2's span, which starts at 100 and is 49 wide. The move down takes C3,
  // the left one of the two.
  cols()->SetUpDownBaseColumn(col(2));
  EXPECT_EQ(cols()->GetNextVertColumn(col(4), false), col(2));
  EXPECT_EQ(cols()->GetNextVertColumn(col(2), true), col(3)) << "C3 reaches into C2's span";
  cols()->SetUpDownBaseColumn(nullptr);
  EXPECT_EQ(cols()->GetBottomColumn(col(0)), col(3));
  EXPECT_EQ(cols()->GetTopColumn(col(4)), col(2));
}

TEST_F(DBGridColumnMovesTest, ExistFooterValueTypeLooksAtTheSingleFootersOnly) {
  // This sum sits in C3's footer collection and is passed over; the one set on C4's own footer is
  // found.
  col(3)->Footers()->Add()->SetValueType(fvtSum);
  EXPECT_FALSE(cols()->ExistFooterValueType(fvtSum));
  col(4)->Footer()->SetValueType(fvtSum);
  EXPECT_TRUE(cols()->ExistFooterValueType(fvtSum));
}
