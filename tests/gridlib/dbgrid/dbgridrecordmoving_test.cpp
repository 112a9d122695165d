// Record moving by the indicator column: the dragged record and its drop
// record number reach OnMoveRecords (which then moves instead of the grid),
// the drop line follows, and refusals and errors leave everything in place.
#include "gridlib/base/bookmarklist.h"
#include "gridlib/base/dragwindows.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtableunit.h"
#include "platform/rtl/units.h"
#include "tests/gridlib/dbgrid/dbgridmousefixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drives record moves with the mouse and writes each call of OnMoveRecords down as one line of
// text, so a test can compare the whole sequence of questions and moves. AcceptCheck and Raise set
// how the handler answers.
class DBGridRecordMovingTest : public DBGridMouseFixture {
protected:
  void SetUp() override {
    DBGridMouseFixture::SetUp();
    open();
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghRecordMoving});
    Grid->OnMoveRecords = [this](TObject*, TBMListEh* List, Integer ToRecNo, Integer Level, bool CheckOnly) {
      Calls.push_back(QStringLiteral("%1 %2 to %3 level %4")
                          .arg(CheckOnly ? "check" : "move")
                          .arg(List->Count())
                          .arg(ToRecNo)
                          .arg(Level));
      // Kept at the real move only. A bookmark still finds the record after the position has
      // changed or the rows have scrolled.
      if (!CheckOnly) Dragged = List->GetItem(0);
      if (Raise && !CheckOnly) throw EDatabaseError(QStringLiteral("move refused"));
      // Only the check can be refused here; a move that does not raise reports success.
      return CheckOnly ? AcceptCheck : true;
    };
  }
  // Column 0 is the indicator, and DataRow counts from 0 below the title rows.
  TPoint indicator(Integer DataRow) { return at(0, Grid->TopDataOffset() + DataRow); }
  // The A values of the records in dataset order.
  std::vector<int> order() {
    std::vector<int> A;
    // The walk moves the dataset through all its records, so the position is kept and restored;
    // tests can call order() in between without disturbing the current record.
    const TBookmark Keep = Data->Bookmark();
    for (Data->First(); !Data->Eof(); Data->Next()) A.push_back(current());
    Data->GotoBookmark(Keep);
    return A;
  }

  std::vector<String> Calls;
  TBookmark Dragged;
  bool AcceptCheck = true;
  bool Raise = false;
};

TEST_F(DBGridRecordMovingTest, ADragFromRowTwoToRowFiveReachesOnMoveRecordsOnly) {
  const std::vector<int> Before = order();
  test::MouseDown(Grid, indicator(2));
  EXPECT_EQ(Grid->DBGridEhState(), dgsRowMoving);
  EXPECT_TRUE(GetGridMoveLineEh()->Visible()) << "the drop line shows";
  test::MouseMove(Grid, indicator(5));
  test::MouseUp(Grid, indicator(5));
  // Rows count from 0 and record numbers from 1, so a drop on row 5 arrives as record 6. The
  // handler is asked once with CheckOnly, then called once to move.
  EXPECT_EQ(Calls, (std::vector<String>{"check 1 to 6 level -1", "move 1 to 6 level -1"}));
  Data->GotoBookmark(Dragged);
  EXPECT_EQ(current(), 2) << "the dragged record's bookmark";
  EXPECT_EQ(order(), Before) << "with OnMoveRecords the grid moves nothing itself";
  EXPECT_FALSE(GetGridMoveLineEh()->Visible());
  expectIdle();
}

TEST_F(DBGridRecordMovingTest, RefusedOrFailingMovesLeaveTheRecordsAndThePosition) {
  struct Case {
    const char* Name;
    bool AcceptCheck;
    bool Raise;
    std::vector<String> Calls;
    size_t Errors;
  };
  // A refused check means that no move call follows and nothing is reported; an exception at the
  // move comes after both calls and is reported once.
  const Case Cases[] = {
      {"refused by the check", false, false, {"check 1 to 6 level -1"}, 0},
      {"raising at the move", true, true, {"check 1 to 6 level -1", "move 1 to 6 level -1"}, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Calls.clear();
    Errors.clear();
    AcceptCheck = C.AcceptCheck;
    Raise = C.Raise;
    later();
    test::MouseDown(Grid, indicator(2));
    // Read after the press, since the press itself may change the current record; what has to stay
    // is the position from here on.
    const int Current = current();
    test::MouseMove(Grid, indicator(5));
    test::MouseUp(Grid, indicator(5));
    EXPECT_EQ(Calls, C.Calls);
    EXPECT_EQ(Errors.size(), C.Errors);
    EXPECT_EQ(current(), Current);
    EXPECT_FALSE(GetGridMoveLineEh()->Visible());
    expectIdle();
  }
}

TEST_F(DBGridRecordMovingTest, OnlyIndicatorPressesUnderTheOptionStartAMove) {
  // A press on a data cell is no start for a move, even with the option on.
  test::Click(Grid, atData(0, 2));
  EXPECT_TRUE(Calls.empty());
  Grid->SetOptionsEh(Grid->OptionsEh() - TDBGridEhOptions{dghRecordMoving});
  later();
  test::MouseDown(Grid, indicator(2));
  EXPECT_NE(Grid->DBGridEhState(), dgsRowMoving);
  test::MouseUp(Grid, indicator(2));
  // a move cancelled midway moves nothing
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghRecordMoving});
  later();
  test::MouseDown(Grid, indicator(3));
  test::MouseMove(Grid, indicator(6));
  // Ends the drag as the system does when it takes the mouse mode away. The release that follows
  // must then not count as a drop, so Calls ends with the check for row 6, record 7, and holds no
  // move.
  Grid->Perform(gdi::WM_CANCELMODE, 0, 0);
  EXPECT_EQ(Grid->DBGridEhState(), dgsNormal);
  EXPECT_FALSE(GetGridMoveLineEh()->Visible());
  test::MouseUp(Grid, indicator(6));
  EXPECT_EQ(Calls, (std::vector<String>{"check 1 to 7 level -1"}));
}

TEST_F(DBGridRecordMovingTest, WithoutOnMoveRecordsAMemoryTableMovesTheRecordItself) {
  // Brings in the memory table's unit first, as this test relies on the grid moving records in
  // such a table without a handler.
  InitializeUnits({GridLibMemTableUnitEh});
  Grid->OnMoveRecords = {};
  auto* Table = new TMemTableEh(Form);
  Table->FieldDefs()->Add(QStringLiteral("A"), ftInteger);
  Table->CreateDataSet();
  for (int I = 0; I < 6; ++I) {
    Table->Append();
    Table->FieldByName(QStringLiteral("A"))->SetAsInteger(I);
    Table->Post();
  }
  Table->First();
  Source->SetDataSet(Table);
  // The source now has another dataset, so the grid is laid out and painted anew before the mouse
  // positions are used.
  Grid->LayoutChanged();
  Grid->Update();
  later();
  test::MouseDown(Grid, indicator(1));
  test::MouseMove(Grid, indicator(4));
  test::MouseUp(Grid, indicator(4));
  std::vector<int> A;
  for (Table->First(); !Table->Eof(); Table->Next()) A.push_back(Table->FieldByName(QStringLiteral("A"))->AsInteger());
  // The record with 1 is dragged from row 1 to row 4. Taken out, it leaves 0, 2, 3, 4, 5; put back
  // as the fifth record it stands behind 4, so a drag downwards ends after the row it is dropped
  // on.
  EXPECT_EQ(A, (std::vector<int>{0, 2, 3, 4, 1, 5}));
  expectIdle();
}

}  // namespace

// Past the rows shown, each step below the data area brings the next record
// in, up to the last one.
TEST_F(DBGridRecordMovingTest, DraggedBelowTheRowsShownTheDataScrollsOnToTheLastRecord) {
  // The test needs more records than rows on screen, or nothing would be left to scroll in.
  ASSERT_LT(Grid->RowCount() - Grid->TopDataOffset(), RecordTotal);
  const TPoint Below{indicator(0).X, Grid->ClientHeight() + 5};
  test::MouseDown(Grid, indicator(2));
  // I % 2 shifts the pointer by one pixel each time, so every move differs from the one before.
  // RecordTotal moves are enough to reach the last record at one record a step.
  for (int I = 0; I < RecordTotal; ++I) test::MouseMove(Grid, TPoint{Below.X, Below.Y + I % 2});
  test::MouseUp(Grid, Below);
  ASSERT_FALSE(Calls.empty());
  EXPECT_EQ(Calls.back(), QStringLiteral("move 1 to %1 level -1").arg(RecordTotal));
  Data->GotoBookmark(Dragged);
  EXPECT_EQ(current(), 2) << "the dragged record, though it scrolled away";
  expectIdle();
}
