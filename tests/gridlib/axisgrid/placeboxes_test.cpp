// Place boxes: children, hit tests and the buffer of the visible cells with
// its rebuild.
#include "gridlib/axisgrid/placeboxes.h"

#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "platform/db/fieldclasses.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The boxes overlap in x 10..19, so (15, 5) lies in both and must go to B, the child added later.
// Right and bottom edges are exclusive: (29, 9) is the last point inside B, while x = 30 and y =
// 10 already miss. A miss gives null, not the outer box.
TEST(InCellPlaceBoxTest, HitTestsFindTheLaterChildAndExcludeFarEdges) {
  TInCellPlaceBoxEh Box;
  TInCellPlaceBoxEh* A = Box.AddChild();
  A->SetCtrlClientRect(TRect(0, 0, 20, 10));
  TInCellPlaceBoxEh* B = Box.AddChild();
  B->SetCtrlClientRect(TRect(10, 0, 30, 10));
  struct Case {
    int X, Y;
    TInCellPlaceBoxEh* Expected;
  };
  for (const Case& C : {Case{5, 5, A}, Case{15, 5, B}, Case{29, 9, B}, Case{30, 5, nullptr}, Case{5, 10, nullptr},
                        Case{-1, 0, nullptr}})
    EXPECT_EQ(Box.GetChildAtPos(C.X, C.Y), C.Expected) << C.X << "," << C.Y;
}

TEST(InCellPlaceBoxTest, ChildrenAreReusedAndSearchedDepthFirst) {
  TInCellPlaceBoxEh Box;
  TObject Control;
  TInCellPlaceBoxEh* Child = Box.AddChild();
  TInCellPlaceBoxEh* Grandchild = Child->AddChild();
  Grandchild->SetControl(&Control);
  // The control sits two levels down, so a search of the direct children alone would miss it.
  EXPECT_EQ(Box.FindChildBoxByControl(&Control), Grandchild);
  Box.SetAreaRect(TRect(1, 2, 3, 4));
  // Clear empties the child list but leaves the box's own area rectangle alone.
  Box.Clear();
  EXPECT_EQ(Box.ChildCount(), 0);
  EXPECT_EQ(Box.AreaRect(), TRect(1, 2, 3, 4));
  EXPECT_EQ(Box.FindChildBoxByControl(&Control), nullptr);
  // Comparing addresses shows that the old object comes back. It must come back without its
  // grandchild and control, or a search would find a control from the cell it served before.
  EXPECT_EQ(Box.AddChild(), Child);  // kept for reuse, cleared
  EXPECT_EQ(Child->ChildCount(), 0);
  EXPECT_EQ(Child->Control(), nullptr);
}

// Records the cells the buffer asks for, in order.
class TRecordingBoxGrid : public TTestDBAxisGridEh {
  RTL_CLASS(TRecordingBoxGrid, TTestDBAxisGridEh)
public:
  using TTestDBAxisGridEh::TTestDBAxisGridEh;
  // The request is noted before the inherited fill runs. Boxes are kept as a set of addresses, so
  // a later rebuild can be checked for new objects whatever order it uses them in.
  void UpdatePlaceBoxListForCell(Integer ACol, Integer ARow, TInCellPlaceBoxEh* PlaceBox) override {
    Asked.push_back({ACol, ARow});
    Boxes.insert(PlaceBox);
    TTestDBAxisGridEh::UpdatePlaceBoxListForCell(ACol, ARow, PlaceBox);
  }
  std::vector<TGridCoord> Asked;
  std::set<TInCellPlaceBoxEh*> Boxes;
};

class PlaceBoxBufferTest : public AxisGridFixture {
protected:
  void SetUp() override {
    AxisGridFixture::SetUp();
    Boxed = CreateGridEh<TRecordingBoxGrid>(Form);
    Boxed->SetParent(Form);
    // No border and no scroll bars, so the bounds that shape() sets are all cell area and its
    // pixel sums come out exact.
    Boxed->SetBorderStyle(bsNone);
    Boxed->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
    Boxed->VertScrollBar()->SetVisibleMode(sbNeverShowEh);
    Boxed->SetDefaultColWidth(20);
    Boxed->SetDefaultRowHeight(20);
    Form->Show();
  }
  // Columns: 1 fixed, Rolling rolling of which Visible show from the
  // start, 1 contra; rows likewise.
  void shape(int Rolling, int VisibleCols, int RollingRows, int VisibleRows) {
    for (int I = 0; I < Rolling; ++I) Boxed->AxisBars()->Add();
    Boxed->LayoutChanged();
    // The contra cells are not part of these counts: with 100 rolling columns the count is 101 and
    // the contra column has index 101.
    Boxed->SetColCount(1 + Rolling);
    Boxed->SetRowCount(1 + RollingRows);
    Boxed->HorzAxis()->SetContraCelCount(1);
    Boxed->VertAxis()->SetContraCelCount(1);
    // The sizes are set after the contra cells exist, so that the contra column and row get 20
    // pixels as well.
    for (int I = 0; I < Boxed->HorzAxis()->FullCelCount(); ++I) Boxed->SetColWidths(I, 20);
    for (int I = 0; I < Boxed->VertAxis()->FullCelCount(); ++I) Boxed->SetRowHeights(I, 20);
    // The 2 stands for the fixed and the contra cell: two visible columns need 20 * (2 + 2) = 80
    // pixels.
    Boxed->SetBounds(0, 0, 20 * (2 + VisibleCols), 20 * (2 + VisibleRows));
  }
  TRecordingBoxGrid* Boxed = nullptr;
};

TEST_F(PlaceBoxBufferTest, GridCellsMapToBufferCellsByArea) {
  shape(100, 10, 2, 2);
  Boxed->HorzAxis()->SetRolStartVisPos(200);  // rolling cells 10..19 in view
  ASSERT_EQ(Boxed->HorzAxis()->RolStartVisCel(), 10);
  ASSERT_EQ(Boxed->HorzAxis()->RolLastVisCel(), 19);
  TCellPlaceBoxVisibleListEh* List = Boxed->CellPlaceBoxVisibleList();
  // The buffer packs fixed, visible rolling and contra cells without gaps. Rolling cell 10 is grid
  // column 11 and lands at 1, just after the fixed one; rolling cell 19 is grid column 20 and
  // lands at 10; contra column 101 follows at 1 + 10 = 11.
  for (const auto& [GridCol, BufferCol] : std::vector<std::pair<int, int>>{{0, 0}, {11, 1}, {20, 10}, {101, 11}})
    EXPECT_EQ(List->GridToPlaceBoxArrayCoord({GridCol, 0}).X, BufferCol) << GridCol;
}

TEST_F(PlaceBoxBufferTest, RebuildVisitsTheNineRegionsInOrderAndReusesBoxes) {
  shape(2, 2, 2, 2);
  TCellPlaceBoxVisibleListEh* List = Boxed->CellPlaceBoxVisibleList();
  List->Invalidate();
  Boxed->Asked.clear();
  // Asking for one cell of an invalid buffer rebuilds the whole buffer, so the log holds 4 * 4 =
  // 16 cells and not just (1, 1).
  ASSERT_NE(Boxed->GetCellPlaceBox(1, 1), nullptr);
  // The order is fixed corner, fixed row, fixed column, data, then the contra column from top to
  // bottom, then the contra row from left to right with its corner last. Inside the data region
  // the rows run fastest: (1, 1), (1, 2), (2, 1), (2, 2).
  const std::vector<TGridCoord> Expected = {
      {0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 0},
      {3, 1}, {3, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}};
  ASSERT_EQ(Boxed->Asked.size(), Expected.size());
  for (size_t I = 0; I < Expected.size(); ++I)
    EXPECT_TRUE(Boxed->Asked[I] == Expected[I]) << I << ": " << Boxed->Asked[I].X << "," << Boxed->Asked[I].Y;
  EXPECT_TRUE(List->BufferValid());

  // a scroll invalidates; the next paint rebuilds with the same boxes
  const std::set<TInCellPlaceBoxEh*> Before = Boxed->Boxes;
  Boxed->Boxes.clear();
  // A width of 60 leaves 60 - 40 = 20 pixels for rolling columns, so one of the two is hidden and
  // there is something to scroll by 20.
  Boxed->SetBounds(0, 0, 60, 80);
  Boxed->HorzAxis()->SetRolStartVisPos(20);
  Boxed->GridLayoutChanged(0, 0);
  EXPECT_FALSE(List->BufferValid());
  Boxed->Repaint();
  EXPECT_TRUE(List->BufferValid());
  // The smaller view needs no more boxes than before, so the old ones must be enough.
  for (TInCellPlaceBoxEh* Box : Boxed->Boxes) EXPECT_TRUE(Before.count(Box)) << "a new box";
}

// A data cell holds its content area: the cell less its lines.
TEST_F(PlaceBoxBufferTest, ADataCellsContentIsTheCellLessItsLines) {
  shape(2, 2, 2, 2);
  TInCellPlaceBoxEh* Box = Boxed->GetCellPlaceBox(1, 1);
  ASSERT_EQ(Box->ChildCount(), 1);
  TRect Expected(0, 0, 20, 20);
  // The expected area comes from the grid's own line rule, so the test holds for whichever lines
  // the cell draws.
  Boxed->ExcludeCellLines(1, 1, Expected);
  EXPECT_EQ(Box->GetChildItem(0)->CtrlClientRect(), Expected);
  EXPECT_EQ(Box->GetChildItem(0)->Control(), nullptr);
  // The content box is found although it carries no control.
  EXPECT_EQ(Boxed->GetInCellControlAtPos(1, 1, 5, 5), Box->GetChildItem(0));
  EXPECT_EQ(Boxed->GetCellPlaceBox(0, 0)->ChildCount(), 0);  // fixed cells hold nothing
}

// The edit-buttons box stands over the current cell only for a picture bar
// without text editing; other bars hide it.
TEST_F(AxisGridFixture, EditButtonsBoxOnlyForAPictureBarWithoutTextEditing) {
  // The graphic field is defined while the dataset is closed; open() then brings it in with the
  // others.
  Data->Close();
  Data->FieldDefs()->Add("P", ftGraphic);
  open();
  Grid->SetDrawGraphicData(true);
  TAxisBarEh* Text = addBar("B");
  TAxisBarEh* Picture = addBar("P");
  EXPECT_FALSE(Text->IsInCellEditBoxShown());
  Picture->SetTextEditing(true);
  EXPECT_FALSE(Picture->IsInCellEditBoxShown());
  Picture->SetTextEditing(false);
  EXPECT_TRUE(Picture->IsInCellEditBoxShown());
  EXPECT_EQ(Picture->GetEditButtonsBoxRect(TRect(1, 2, 3, 4)), TRect(1, 2, 3, 4));

  TEditButtonsBoxEh* Box = Grid->GetEditButtonsBox();
  EXPECT_EQ(Grid->GetEditButtonsBox(), Box);
  EXPECT_EQ(Box->Parent(), Grid);
  EXPECT_FALSE(Grid->IsEditButtonsBoxVisible());
  TEditButtonControlEh* Control = nullptr;
  // The handler is called directly and returns the new control through its reference argument. The
  // grid owns that control, so the test does not free it.
  Box->FOnCreateEditButtonControl(Control);
  ASSERT_NE(Control, nullptr);
  EXPECT_EQ(Control->Owner(), Grid);
  EXPECT_EQ(Control->Width(), 10);
  EXPECT_EQ(Control->Height(), 17);
  // The box is shown first, so that the false below proves that placing it over a text bar hides
  // it.
  Box->SetVisible(true);
  Grid->SetSelectedIndex(Text->Index());
  Grid->PlaceEditButtonsBox();
  EXPECT_FALSE(Grid->IsEditButtonsBoxVisible());
}

}  // namespace
