// The grid's selecting moves, clearing and the delete question.
#include "gridlib/dbgrid/dbgrids.h"

#include "tests/gridlib/dbgrid/dbgridselectionfixture.h"

#include <random>

using DBGridMovesTest = DBGridSelectionFixture;

TEST_F(DBGridMovesTest, DeleteQuestionByOptionsAndSelectedRows) {
  open();
  struct Case {
    const char* Name;
    bool Confirm;
    std::initializer_list<int> Selected;
    TModalResult Answer;
    const char* Question;  // nullptr: no box
    bool Expected;
  };
  const Case Cases[] = {
      {"none selected", true, {}, mrOk, "Delete record?", true},
      {"one selected", true, {4}, mrOk, "Delete record?", true},
      {"two selected", true, {4, 6}, mrOk, "Delete all selected records?", true},
      {"cancelled", true, {4, 6}, mrCancel, "Delete all selected records?", false},
      {"no confirmation", false, {4, 6}, mrOk, nullptr, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->ClearSelection();
    selectRows(C.Selected);
    TDBGridOptions Options = Grid->Options() - TDBGridOptions{dgConfirmDelete};
    if (C.Confirm) Options += TDBGridOptions{dgConfirmDelete};
    Grid->SetOptions(Options);
    test::ModalScript Script;
    if (C.Question) Script.Answer(C.Answer);
    EXPECT_EQ(Grid->ConfirmDeleteRecords(), C.Expected);
    ASSERT_EQ(Script.Log().size(), C.Question ? 1 : 0);
    if (C.Question) {
      EXPECT_TRUE(Script.Log().front().contains(QString::fromLatin1(C.Question)));
    }
  }
}

class DBGridRowMovesTest : public DBGridSelectionFixture {
protected:
  void SetUp() override {
    DBGridSelectionFixture::SetUp();
    open();
  }
  void move(int Distance, bool Toggle, bool Select = true, bool ToEnd = false) {
    Grid->SetAntiSelection(Toggle);
    Grid->MoveWithSelection(Select, Distance, ToEnd, /*RowsOnly=*/true);
  }
};

TEST_F(DBGridRowMovesTest, ToggleModeReturnsRowsPassedBackToTheAnchorsFirstState) {
  selectRows({7});  // selected rows outside the move stay as they are
  gotoRecord(3);
  move(3, /*Toggle=*/true);
  EXPECT_EQ(selectedRows(), (std::vector<int>{3, 4, 5, 6, 7}));
  move(-2, /*Toggle=*/true);
  EXPECT_EQ(current(), 4);
  EXPECT_EQ(selectedRows(), (std::vector<int>{3, 4, 7}));
  EXPECT_TRUE(Grid->Selecting());
}

// Extending (Shift+arrows without Ctrl) selects the anchor and every row
// reached, as a user expects, whatever state they had.
TEST_F(DBGridRowMovesTest, OutsideToggleModeTheRowsPassedAreSelected) {
  selectRows({5});
  gotoRecord(3);
  move(4, /*Toggle=*/false);
  EXPECT_EQ(selectedRows(), (std::vector<int>{3, 4, 5, 6, 7}));
  move(-2, /*Toggle=*/false);
  EXPECT_EQ(selectedRows(), (std::vector<int>{3, 4, 5}));
  gotoRecord(RecordTotal - 3);
  Grid->CheckClearSelection();
  move(10, /*Toggle=*/true);
  EXPECT_EQ(current(), RecordTotal - 1);
  EXPECT_EQ(selectedRows(), (std::vector<int>{RecordTotal - 3, RecordTotal - 2, RecordTotal - 1}));
  EXPECT_FALSE(Data->ControlsDisabled());
  EXPECT_EQ(Grid->LockRowPosFromDatasetPos(), 0);
}

TEST_F(DBGridRowMovesTest, ARaisingScrollLeavesGridAndDatasetSound) {
  gotoRecord(2);
  int Scrolls = 0;
  Data->AfterScroll = [&Scrolls](TDataSet*) {
    if (++Scrolls == 3) throw Exception("scroll refused");
  };
  EXPECT_THROW(move(1, /*Toggle=*/true, /*Select=*/true, /*ToEnd=*/true), Exception);
  EXPECT_FALSE(Data->ControlsDisabled());
  EXPECT_EQ(Grid->UpdateLock(), 0);
  EXPECT_FALSE(Grid->Bookmarks()->Updating());
  EXPECT_EQ(Grid->LockRowPosFromDatasetPos(), 0);
  Data->AfterScroll = nullptr;
  // the grid follows the dataset again
  Grid->Notices = 0;
  move(1, /*Toggle=*/true);
  EXPECT_GT(Grid->Notices, 0);
}

TEST_F(DBGridRowMovesTest, ClearingWithoutASelectionOnlyEmptiesTheBookmarkList) {
  selectRows({2, 3});
  Grid->Selection()->Clear();
  Grid->Bookmarks()->BeginUpdate();
  gotoRecord(9);
  Grid->Bookmarks()->SetCurrentRowSelected(true);  // listed, kind still none
  ASSERT_EQ(Grid->Selection()->SelectionType(), gstNon);
  Grid->ClearSelection();
  Grid->Bookmarks()->EndUpdate();
  EXPECT_EQ(Grid->Bookmarks()->Count(), 0);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);

  gotoRecord(1);
  move(2, /*Toggle=*/true);
  ASSERT_TRUE(Grid->Selecting());
  Grid->SetOptionsEh(Grid->OptionsEh() - TDBGridEhOptions{dghClearSelection});
  Grid->CheckClearSelection();
  EXPECT_FALSE(Grid->Selecting());
  EXPECT_EQ(selectedRows(), (std::vector<int>{1, 2, 3}));
}

// Random selecting moves in both modes against the rules on record
// numbers: the anchor takes the opposite of its first state (toggle) or is
// selected, rows moved onto away from the anchor take the anchor's new
// state (toggle) or are selected, rows left on the way back take the
// anchor's first state (toggle) or become unselected.
TEST_F(DBGridRowMovesTest, RandomMovesMatchTheModel) {
  std::mt19937 Random(4109);
  for (int Round = 0; Round < 40; ++Round) {
    Grid->ClearSelection();
    std::vector<bool> Model(RecordTotal, false);
    const int Start = int(Random() % RecordTotal);
    gotoRecord(Start);
    int Cur = Start, Anchor = -1;
    bool AnchorFirst = false;
    for (int Step = 0; Step < 10; ++Step) {
      const bool Toggle = Random() % 2;
      const bool Select = Random() % 4 != 0;
      int Distance = int(Random() % 7) - 3;
      if (Distance == 0) Distance = 1;
      move(Distance, Toggle, Select);
      const int Dir = Distance > 0 ? 1 : -1;
      for (int N = 0; N < std::abs(Distance); ++N) {
        bool Extend = false;
        if (!Select) {
          std::fill(Model.begin(), Model.end(), false);
          Anchor = -1;
        } else if (Anchor >= 0) {
          const int Side = Cur > Anchor ? 1 : (Cur < Anchor ? -1 : 0);
          Extend = Side != -Dir;
          if (!Extend) Model[Cur] = Toggle && AnchorFirst;
        } else {
          Anchor = Cur;
          AnchorFirst = Model[Cur];
          Model[Cur] = Toggle ? !AnchorFirst : true;
          Extend = true;
        }
        if (Cur + Dir < 0 || Cur + Dir >= RecordTotal) break;
        Cur += Dir;
        if (Extend) Model[Cur] = Toggle ? !AnchorFirst : true;
      }
      std::vector<int> Expected;
      for (int I = 0; I < RecordTotal; ++I)
        if (Model[I]) Expected.push_back(I);
      ASSERT_EQ(current(), Cur) << "round " << Round << " step " << Step;
      ASSERT_EQ(selectedRows(), Expected) << "round " << Round << " step " << Step;
    }
  }
}

TEST_F(DBGridMovesTest, RectangleModeStartsAtTheCurrentCellAndFollowsTheRecord) {
  open();
  gotoRecord(2);
  Grid->SetSelectedIndex(1);
  Grid->MoveWithSelection(/*Select=*/true, 1, /*ToEnd=*/false, /*RowsOnly=*/false);
  TDBGridEhSelectionRect* Rect = Grid->Selection()->Rect();
  ASSERT_EQ(Grid->Selection()->SelectionType(), gstRectangle);
  EXPECT_EQ(Rect->TopRow(), bookmarkOf(2));
  EXPECT_EQ(Rect->BottomRow(), bookmarkOf(3));
  EXPECT_EQ(Rect->LeftCol(), 1);
  EXPECT_EQ(Rect->RightCol(), 1);
  Grid->MoveWithSelection(/*Select=*/true, 1, /*ToEnd=*/true, /*RowsOnly=*/false);
  EXPECT_EQ(current(), RecordTotal - 1);
  EXPECT_EQ(Rect->TopRow(), bookmarkOf(2));
  EXPECT_EQ(Rect->BottomRow(), bookmarkOf(RecordTotal - 1));
  // without multi-select the record only moves
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgMultiSelect});
  gotoRecord(5);
  Grid->MoveWithSelection(/*Select=*/true, -2, /*ToEnd=*/false, /*RowsOnly=*/false);
  EXPECT_EQ(current(), 3);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
}

TEST_F(DBGridMovesTest, InstantReadMakesABufferedRowReadableAndLeavesTheRecordAlone) {
  open();
  Data->First();
  gotoRecord(1);
  Grid->InstantReadDataRowEnter(5);
  EXPECT_EQ(current(), 5);
  Grid->InstantReadDataRowLeave();
  EXPECT_EQ(current(), 1);
  EXPECT_FALSE(Grid->ViewScrollAvailable());  // no memory table under the grid
}
