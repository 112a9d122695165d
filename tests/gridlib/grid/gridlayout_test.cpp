/*
 * Checks the arithmetic that divides the grid's window between fixed cells, rolling cells,
 * indents, scroll bars and the corner box. Tests change bounds, counts or lengths and read the
 * result back from the two axes and from the rectangles of the bar panels. Expected numbers come
 * from the default 6 x 6 cells of 50 x 20, which need 300 x 120 pixels, and from the system's bar
 * thickness.
 */
#include "tests/gridlib/grid/gridfixture.h"

#include "gridlib/base/scrollbarpanels.h"
#include "gridlib/grid/gridparts.h"
#include "platform/ui/graphics/metrics.h"

namespace {

using GridLayoutTest = GridFixture;

TEST_F(GridLayoutTest, TheSecondPassAddsTheOtherBar) {
  // One thickness serves both directions, so the expectations rely on vertical bars being as wide
  // as horizontal ones are high.
  const Integer Bar = GetSystemMetrics(SM_CYHSCROLL);
  // Rows fit exactly (120); columns do not (300 in 280).
  Grid->SetBounds(0, 0, 280, 120);
  // The 300 pixels of columns call for the horizontal bar, which leaves 120 - Bar for 120 pixels
  // of rows; that in turn calls for the vertical one.
  Form->Show();
  EXPECT_TRUE(Grid->HorzScrollBarIsShowing());
  EXPECT_TRUE(Grid->VertScrollBarIsShowing());  // the horizontal bar took the rows' room
  EXPECT_EQ(Grid->VertAxis()->GridClientStop(), 120 - Bar);
  EXPECT_EQ(Grid->HorzAxis()->GridClientStop(), 280 - Bar);
  EXPECT_EQ(Grid->VertScrollBarPanelControl()->BoundsRect(), TRect(280 - Bar, 0, 280, 120 - Bar));
  EXPECT_EQ(Grid->HorzScrollBarPanelControl()->BoundsRect(), TRect(0, 120 - Bar, 280 - Bar, 120));
  EXPECT_EQ(Grid->CornerScrollBarPanelControl()->BoundsRect(), TRect(280 - Bar, 120 - Bar, 280, 120));

  // Roomy: no bar at all.
  Grid->SetBounds(0, 0, 400, 200);
  EXPECT_FALSE(Grid->HorzScrollBarIsShowing());
  EXPECT_FALSE(Grid->VertScrollBarIsShowing());
  EXPECT_EQ(Grid->CornerScrollBarPanelControl()->Width(), 0);
}

TEST_F(GridLayoutTest, SizeGripPlacement) {
  const Integer Bar = GetSystemMetrics(SM_CYHSCROLL);
  showGrid(400, 200);
  // Columns and rows both fit in 400 x 200, so the corner box is there for the grip alone.
  Grid->SetSizeGripAlwaysShow(true);
  EXPECT_EQ(Grid->CornerScrollBarPanelControl()->BoundsRect(), TRect(400 - Bar, 200 - Bar, 400, 200));
  EXPECT_TRUE(Grid->CornerScrollBarPanelControl()->TriangleWindow());
  EXPECT_EQ(Grid->CornerScrollBarPanelControl()->GripActiveStatus(), gasAlwaysEh);

  Grid->SetSizeGripAlwaysShow(false);
  Grid->SetRowCount(30);  // the vertical bar shows
  // The grip takes the top Bar pixels of the right edge, so the vertical bar starts below it and
  // the corner box gives up its own grip.
  Grid->SetSizeGripPostion(sgpTopRight);
  EXPECT_EQ(Grid->ExtraSizeGripControl()->BoundsRect(), TRect(400 - Bar, 0, 400, Bar));
  EXPECT_TRUE(Grid->ExtraSizeGripControl()->Visible());
  EXPECT_EQ(Grid->VertScrollBarPanelControl()->BoundsRect(), TRect(400 - Bar, Bar, 400, 200));
  EXPECT_EQ(Grid->CornerScrollBarPanelControl()->GripActiveStatus(), gasNeverEh);
}

TEST_F(GridLayoutTest, RollingLengthsWaitForTheNextRead) {
  showGrid(400, 200);
  const Integer Boundary = Grid->HorzAxis()->FixedBoundary();
  Grid->SetColWidths(0, 80);  // fixed: at once
  EXPECT_EQ(Grid->HorzAxis()->FixedBoundary(), Boundary + 30);
  Grid->SetColWidths(2, 80);  // rolling: only marked
  // The mark has to be checked before RolLen() is called, because that read recalculates the
  // positions and clears it. Five columns of 50 with one widened to 80 give 280.
  EXPECT_TRUE(Grid->HorzAxis()->RolLocCelPosArrObsolete());
  EXPECT_EQ(Grid->HorzAxis()->RolLen(), 280);
  EXPECT_FALSE(Grid->HorzAxis()->RolLocCelPosArrObsolete());
}

TEST_F(GridLayoutTest, IndentsShrinkTheCellArea) {
  showGrid(400, 200);
  Grid->OutBoundaryData()->SetTopIndent(20);
  Grid->OutBoundaryData()->SetLeftIndent(30);
  EXPECT_EQ(Grid->HorzAxis()->GridClientStart(), 30);
  EXPECT_EQ(Grid->VertAxis()->GridClientStart(), 20);
  // The indent of 30 plus the fixed column of 50.
  EXPECT_EQ(Grid->HorzAxis()->FixedBoundary(), 80);
  EXPECT_EQ(Grid->MouseCoord(31, 21), (TGridCoord{0, 0}));
}

TEST_F(GridLayoutTest, ScrollBarSettings) {
  TGridScrollBarEh* Bar = Grid->VertScrollBar();
  Bar->SetVisible(false);
  EXPECT_EQ(Bar->VisibleMode(), sbNeverShowEh);
  Bar->SetVisible(true);
  EXPECT_EQ(Bar->VisibleMode(), sbAutoShowEh);

  // The rolling length one pixel more than the window shows the bar.
  Grid->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
  showGrid(300, 20 + 100);
  // The fixed row leaves 100 pixels for five rows of 20, an exact fit; a single row of 21 makes
  // 101.
  Grid->SetRowCount(6);
  Grid->SetRowHeights(5, 21);
  EXPECT_TRUE(Bar->IsScrollBarShowing());
  Grid->SetRowHeights(5, 20);
  EXPECT_FALSE(Bar->IsScrollBarShowing());

  Bar->SetSize(17);
  Grid->DoChangeScale(3, 2, false);  // scale factor 1.5
  EXPECT_EQ(Bar->ActualSize(), 26);  // 25.5 rounds up
  // A size of 0 means that the bar has none of its own and takes the grid's common size.
  Bar->SetSize(0);
  EXPECT_EQ(Bar->ActualSize(), Grid->ScrollBarSize());
}

// The bars span the grid's edge less the corner box whether the bounds
// come before the grid has a window (as a form sets itself up) or after:
// each bar's rectangle, and its far arrow drawn at the far end.
TEST_F(GridLayoutTest, BarsSpanTheEdgeWhenBoundsComeBeforeTheWindow) {
  const Integer Bar = GetSystemMetrics(SM_CYHSCROLL);
  Grid->SetColCount(20);
  Grid->SetRowCount(50);
  Grid->SetBounds(0, 0, 420, 220);
  Form->Show();
  // The first size repeats the bounds set before the window existed, and the second changes them
  // afterwards.
  for (const TPoint Size : {TPoint{420, 220}, TPoint{360, 300}}) {
    Grid->SetBounds(0, 0, Size.X, Size.Y);
    Grid->Repaint();
    TControlScrollBarEh* Vert = Grid->VertScrollBarPanelControl()->ScrollBar();
    TControlScrollBarEh* Horz = Grid->HorzScrollBarPanelControl()->ScrollBar();
    // Each bar fills its panel, so its rectangle starts at (0, 0) whatever the panel's place in
    // the grid.
    EXPECT_EQ(Vert->BoundsRect(), TRect(0, 0, Bar, Size.Y - Bar)) << Size.X;
    EXPECT_EQ(Horz->BoundsRect(), TRect(0, 0, Size.X - Bar, Bar)) << Size.X;
    Vert->Repaint();
    Horz->Repaint();
    TBitmap VertImage, HorzImage;
    VertImage.SetImage(test::WindowImage(Vert));
    HorzImage.SetImage(test::WindowImage(Horz));
    // The last Bar x Bar square of each bar must hold drawing; a bar painted for another length
    // would have its arrow elsewhere.
    EXPECT_GT(InkIn(&VertImage, TRect(0, Size.Y - 2 * Bar, Bar, Size.Y - Bar)), 3) << Size.X;
    EXPECT_GT(InkIn(&HorzImage, TRect(Size.X - 2 * Bar, 0, Size.X - Bar, Bar)), 3) << Size.X;
  }
}

}  // namespace
