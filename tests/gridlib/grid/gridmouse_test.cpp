/*
 * Drives a real grid window with simulated presses, moves, releases and wheel turns, and checks
 * the sizing, selecting, editing, moving and hot-tracking that result. TMouseGrid stands in for
 * the plain grid so that a test can count draws and clicks and switch two virtual answers. A test
 * sets its options, calls show(), then sends mouse input at pixel positions worked out from the 50
 * x 20 cells. Time matters twice: presses too close together count as a double click, and the
 * grid's timer acts only when time advances, so several tests hold the clock with TStepClock and
 * step it themselves.
 */
#include "tests/gridlib/grid/gridfixture.h"

#include "gridlib/base/dragwindows.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/ui/windowing/timers.h"
#include "tests/gridlib/grid/routeddrag.h"

using namespace gdi;

namespace {

// Counts the cells drawn and the states they were drawn with; hot tracking
// and the sizable fixed columns are switches.
class TMouseGrid : public TCustomGridEh {
public:
  using TCustomGridEh::TCustomGridEh;
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override {
    ++Drawn;
    if (AState.Contains(gdHotTrack)) HotDrawn.push_back({ACol, ARow});
    TCustomGridEh::DrawCell(ACol, ARow, ARect, AState);
  }
  // Negative indexes mean no cell, so they are refused even with the switch on.
  bool CanHotTrackCell(Integer X, Integer Y) override { return HotTrack && X >= 0 && Y >= 0; }
  bool FixedColsSizable() override { return FixedSizable; }
  void Click() override {
    ++Clicks;
    TCustomGridEh::Click();
  }
  Integer Drawn = 0;
  std::vector<TGridCoord> HotDrawn;
  bool HotTrack = false;
  bool FixedSizable = false;
  Integer Clicks = 0;
};

// The default grid: one fixed column and row, cells 50 x 20, so column 1
// ends at x 100 and row 1 at y 40.
class GridMouseTest : public GridFixtureOf<TMouseGrid> {
protected:
  // The base SetUp comes first because the lines after it use Grid. With both scroll bars off, the
  // cells have the whole window and the pixel positions in the tests hold.
  void SetUp() override {
    GridFixtureOf<TMouseGrid>::SetUp();
    Grid->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
    Grid->VertScrollBar()->SetVisibleMode(sbNeverShowEh);
    Grid->SetOptions(Grid->Options() + TGridOptionsEh{goRowSizingEh, goColSizingEh});
  }
  void show(Integer Width = 300, Integer Height = 120) {
    showGrid(Width, Height);
    test::Activate(Form);
    Grid->SetFocus();
  }
  // Past the double-click time, so the next press is a single one.
  void later() { test::AdvanceTime(1000); }
  // Asks the grid what a press at this point would size, without pressing. Index starts at 0, so
  // the -1 expected away from a line has to be written by CalcSizingState itself.
  TGridStateEh sizingAt(Integer X, Integer Y, Integer* Index = nullptr) {
    TGridStateEh State = gsNormalEh;
    Integer I = 0, Pos = 0, Ofs = 0;
    Grid->CalcSizingState(X, Y, State, I, Pos, Ofs);
    if (Index) *Index = I;
    return State;
  }
  // Sends one move only and does not advance the clock, so a test that drags twice calls later()
  // in between.
  void drag(TPoint From, TPoint To) {
    test::MouseDown(Grid, From);
    test::MouseMove(Grid, To, {ssLeft});
    test::MouseUp(Grid, To);
  }
};

// The bands are lopsided: 97 to 104 around the column line at x 100, and 38 to 43 around the row
// line at y 40. They exist only in the fixed cells, so y 30 misses the column line and x 75 misses
// the row line.
TEST_F(GridMouseTest, SizingBands) {
  show();
  struct Case {
    const char* Name;
    Integer X, Y;
    TGridStateEh Expected;
    Integer Index;
  } Cases[] = {
      {"column line - 3", 97, 10, gsColSizingEh, 1},
      {"column line + 4", 104, 10, gsColSizingEh, 1},
      {"column line - 4", 96, 10, gsNormalEh, -1},
      {"column line + 5", 105, 10, gsNormalEh, -1},
      {"column line below the titles", 100, 30, gsNormalEh, -1},
      {"row line - 2", 10, 38, gsRowSizingEh, 1},
      {"row line + 3", 10, 43, gsRowSizingEh, 1},
      {"row line - 3", 10, 37, gsNormalEh, -1},
      {"row line + 4", 10, 44, gsNormalEh, -1},
      {"row line over a data cell", 75, 40, gsNormalEh, -1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Integer Index = 0;
    EXPECT_EQ(sizingAt(C.X, C.Y, &Index), C.Expected);
    EXPECT_EQ(Index, C.Index);
  }
}

// Frozen columns are counted within the fixed ones: of the two fixed columns here, column 0 is
// plain and column 1 frozen. The border at x 100 is therefore sizable from the start, the one at x
// 50 only after FixedSizable is set.
TEST_F(GridMouseTest, FixedColumnBordersAreSizableOnlyWhenAllowed) {
  Grid->SetFixedColCount(2);
  Grid->SetFrozenColCount(1);
  show();
  Integer Index = 0;
  EXPECT_EQ(sizingAt(100, 10, &Index), gsColSizingEh) << "the last frozen column's right border";
  EXPECT_EQ(Index, 1);
  EXPECT_EQ(sizingAt(50, 10), gsNormalEh) << "a non-frozen fixed column";
  Grid->FixedSizable = true;
  EXPECT_EQ(sizingAt(50, 10, &Index), gsColSizingEh);
  EXPECT_EQ(Index, 0);
}

TEST_F(GridMouseTest, DraggingALineSizesTheColumnAndRow) {
  show();
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
  // The press is one pixel off the line at 100, and that pixel must not end up in the width: 50 +
  // (131 - 101) = 80, not 131 - 50 = 81. The row likewise goes from 20 to 20 - 10 = 10.
  drag({101, 10}, {131, 10});
  EXPECT_EQ(Grid->ColWidths(1), 80);
  later();
  EXPECT_EQ(Grid->GridState(), gsNormalEh);
  drag({10, 41}, {10, 31});
  EXPECT_EQ(Grid->RowHeights(1), 10);
}

TEST_F(GridMouseTest, ASizingResultOfOnePixelIsNotApplied) {
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
  show();
  // Dragging to x 51 would leave a width of 51 - 50 = 1, which is dropped, so the column keeps 50.
  // One pixel less of travel gives 2, the smallest width shown to be applied.
  drag({100, 10}, {51, 10});
  EXPECT_EQ(Grid->ColWidths(1), 50);
  later();
  drag({100, 10}, {52, 10});
  EXPECT_EQ(Grid->ColWidths(1), 2);
}

TEST_F(GridMouseTest, TheSizingLineIsDrawnWhileDragging) {
  show();
  test::MouseDown(Grid, {101, 10});
  test::MouseMove(Grid, {141, 10}, {ssLeft});
  // Repainting in mid-drag must leave the line visible. Pressed at 101 and moved by 40, the edge
  // goes from 100 to 140, so the line is at x 139; y 60 shows that it runs down over the data
  // cells.
  Grid->Repaint();
  EXPECT_EQ(pixel(139, 60), ColorToRGB(cl3DDkShadow)) << "the line one pixel before the new edge";
  test::MouseUp(Grid, {141, 10});
}

TEST_F(GridMouseTest, ShiftClickWithRangeSelectMovesOnlyTheAnchor) {
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goRangeSelectEh} - TGridOptionsEh{goEditingEh});
  show();
  test::Click(Grid, {75, 30});
  test::Click(Grid, {175, 70}, mbLeft, {ssShift});
  EXPECT_EQ(Grid->CurCell(), (TGridCoord{1, 1}));
  EXPECT_EQ(Grid->AnchorCell(), (TGridCoord{3, 3}));
}

TEST_F(GridMouseTest, DraggingASelectionMovesTheAnchor) {
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goRangeSelectEh} - TGridOptionsEh{goEditingEh});
  show();
  test::MouseDown(Grid, {75, 30});
  EXPECT_EQ(Grid->GridState(), gsSelectingEh);
  test::MouseMove(Grid, {125, 50}, {ssLeft});
  // The release is one cell further than the last move, (175, 50) against (125, 50), so the anchor
  // reaches column 3 only if the release itself updates the selection.
  test::MouseUp(Grid, {175, 50});
  EXPECT_EQ(Grid->CurCell(), (TGridCoord{1, 1}));
  EXPECT_EQ(Grid->AnchorCell(), (TGridCoord{3, 2}));
  EXPECT_EQ(Grid->GridState(), gsNormalEh);
  EXPECT_FALSE(Grid->GridTimerEnabled());
}

TEST_F(GridMouseTest, ClickingTheCurrentCellWithEditingShowsTheEditor) {
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goEditingEh});
  show();
  // The first click lands on cell (2, 1) while (1, 1) is current, so it only moves the current
  // cell. The second finds its cell already current and opens the editor. The waits between keep
  // the clicks from pairing into a double click.
  test::Click(Grid, {125, 30});
  EXPECT_EQ(Grid->Clicks, 1);
  EXPECT_FALSE(Grid->EditorMode());
  later();
  test::Click(Grid, {125, 30});
  EXPECT_EQ(Grid->Clicks, 2);
  EXPECT_TRUE(Grid->EditorMode());
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  EXPECT_TRUE(Grid->InplaceEditor()->Visible());
  later();
  test::Click(Grid, {175, 50});
  EXPECT_EQ(Grid->CurCell(), (TGridCoord{3, 2}));
  EXPECT_EQ(Grid->Clicks, 3);
}

TEST_F(GridMouseTest, MovingAColumnRightDropsBeforeTheHalfItIsOver) {
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goColMovingEh});
  Grid->SetColWidths(1, 60);  // columns: 0 [0,50) 1 [50,110) 2 [110,160) 3 [160,210) 4 [210,260)
  show();
  test::MouseDown(Grid, {70, 10});
  EXPECT_EQ(Grid->GridState(), gsColMovingEh);
  EXPECT_TRUE(GetGridMoveLineEh()->Visible());
  test::MouseMove(Grid, {200, 10}, {ssLeft});
  // MoveToIndex is read in mid-drag, so one timer interval has to pass first. Column 3 spans 160
  // to 210 with its middle at 185; x 200 is beyond it, which gives the gap before column 4. Taking
  // column 1 out shifts that gap down by one, so the column ends at index 3.
  test::AdvanceTime(Grid->GridTimerInterval());
  EXPECT_EQ(Grid->MoveToIndex(), 4) << "over column 3's right half";
  test::MouseUp(Grid, {200, 10});
  EXPECT_EQ(Grid->ColWidths(3), 60) << "CanEndColMoving takes one off";
  EXPECT_FALSE(GetGridMoveLineEh()->Visible());
  EXPECT_EQ(Grid->GridState(), gsNormalEh);
}

// A column goes where its title was released, whatever the grid's timer
// saw: the timer never runs here (the clock stands), as for a drag quicker
// than its interval or made while the program was busy.  The widths tell
// the columns apart; a release on the title's own column moves nothing.
TEST_F(GridMouseTest, AColumnLandsWhereItsTitleWasReleased) {
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goColMovingEh});
  // columns: 0 [0,50) 1 [50,105) 2 [105,165) 3 [165,230) 4 [230,300), the sixth past the edge
  const std::vector<Integer> Widths{50, 55, 60, 65, 70};
  const auto widths = [&] {
    std::vector<Integer> Now;
    for (Integer I = 0; I < Integer(Widths.size()); ++I) Now.push_back(Grid->ColWidths(I));
    return Now;
  };
  show();
  // In the first case x 215 is past the middle of column 3 (197.5), so the 55 wide column drops
  // after it and 60 and 65 move up one place. In the third the release is over the fixed column,
  // yet the moved column stops at index 1 and column 0 keeps its place.
  struct Case {
    const char* Name;
    TPoint From, To;
    std::vector<Integer> Expected;
  } Cases[] = {
      {"right, over the far half of column 3", {77, 10}, {215, 10}, {50, 60, 65, 55, 70}},
      {"left, over the near half of column 1", {197, 10}, {60, 10}, {50, 65, 55, 60, 70}},
      {"left, past the fixed column", {197, 10}, {20, 10}, {50, 65, 55, 60, 70}},
      {"on its own title, past its middle", {60, 10}, {100, 10}, Widths},
      {"in place", {77, 10}, {77, 10}, Widths},
  };
  for (const Case& C : Cases)
    for (test::TDragWay Way :
         {test::TDragWay::EachTaken, test::TDragWay::QueuedWhileBusy, test::TDragWay::PressAndReleaseOnly}) {
      SCOPED_TRACE(std::string(C.Name) + ", " + test::DragWayName(Way));
      // An earlier run may have reordered the columns, so the widths are put back before each
      // drag.
      for (Integer I = 0; I < Integer(Widths.size()); ++I) Grid->SetColWidths(I, Widths[size_t(I)]);
      later();
      test::RoutedDrag(Grid, C.From, C.To, Way);
      EXPECT_EQ(widths(), C.Expected);
      EXPECT_EQ(Grid->GridState(), gsNormalEh);
      EXPECT_FALSE(Grid->GridTimerEnabled());
      EXPECT_FALSE(GetGridMoveLineEh()->Visible());
    }
}

TEST_F(GridMouseTest, MovingARowByItsFixedCell) {
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goRowMovingEh});
  Grid->SetRowHeights(1, 30);
  show(300, 200);
  // Row 1 covers y 20 to 50, so this press is on its fixed cell. The release at the same point
  // ends the move.
  test::MouseDown(Grid, {25, 30});
  EXPECT_EQ(Grid->GridState(), gsRowMovingEh);
  const TRect Line = GetGridMoveLineEh()->BoundsRect();
  EXPECT_EQ(Line.Height(), 7);
  EXPECT_EQ(Line.Width(), Grid->HorzAxis()->GridClientLen() + 8);
  test::MouseUp(Grid, {25, 30});
  EXPECT_EQ(Grid->GridState(), gsNormalEh);
}

TEST_F(GridMouseTest, WithoutHotTrackingTheMouseInvalidatesNothing) {
  show();
  // Flushes the painting left over from show(), which would otherwise be counted in Drawn.
  Grid->Update();
  Grid->Drawn = 0;
  for (TPoint P : {TPoint{75, 30}, TPoint{125, 50}, TPoint{10, 10}}) test::MouseMove(Grid, P);
  Grid->Update();
  EXPECT_EQ(Grid->Drawn, 0);
  EXPECT_EQ(Grid->HotTrackCell(), (TGridCoord{-1, -1}));
}

TEST_F(GridMouseTest, HotTrackingMarksTheCellUnderTheMouse) {
  Grid->HotTrack = true;
  Grid->SetRowCount(40);
  show();
  // The point lies in column 2, which starts at x 100, and row 2, which starts at y 40, hence the
  // offsets 25 and 10 within the cell. The 40 rows leave room for the wheel to scroll.
  test::MouseMove(Grid, {125, 50});
  Grid->HotDrawn.clear();
  Grid->Update();
  EXPECT_EQ(Grid->HotTrackCell(), (TGridCoord{2, 2}));
  EXPECT_EQ(Grid->HotTrackSpot()->InCellX, 25);
  EXPECT_EQ(Grid->HotTrackSpot()->InCellY, 10);
  // A scroll moves another row under the still mouse.
  test::Wheel(Grid, {125, 50}, -120);
  EXPECT_EQ(Grid->TopRow(), 2);
  EXPECT_EQ(Grid->HotTrackCell(), (TGridCoord{2, 3}));
}

}  // namespace
