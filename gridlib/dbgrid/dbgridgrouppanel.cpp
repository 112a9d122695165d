// The grouping panel above the titles: a box per active group level, laid
// out as a staircase.  A column title dragged up into it adds a level at
// the drop place; a box dragged along reorders the levels, dragged out of
// the panel ungroups; a click on a box reverses its sort order.
//
//   [Year v]
//        |__[Journal ^]         box i+1 starts g right of box i, half a
//                               box lower; w = width of "o", g = 2w/3
//
// A right-to-left grid shows the staircase from its right edge.  The
// layout stays left to right: the painting goes through the canvas the grid
// has mirrored, while the mouse's tests, the invalidation and the drop line
// mirror the boxes into client coordinates (groupPanelBox).
#include "gridlib/base/colors.h"
#include "gridlib/base/dragwindows.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/grid/gridparts.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/windowing/window.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The panel's hint is the font colour mixed half and half with the lines'.
constexpr double HalfWeight = 128;

// A box dragged this far from its press starts moving.
constexpr Integer GroupBoxMoveThreshold = 4;

// Horizontal measures in pixels, both derived from the grid's font. Layout, connector lines and
// drop test take them afresh through panelMeasures, so they agree as long as the font does.
struct TPanelMeasures {
  Integer W;  // the width of "o" in the grid font
  Integer G;  // the gap between boxes
};

// Leaves Font selected on the canvas. UpdateTopIndent and GetGroupPanelDropPos depend on that when
// they measure "Wg" right after the call. The division is an integer one: W = 7 gives G = 14 / 3 =
// 4.
TPanelMeasures panelMeasures(TCanvas* C, TFont* Font) {
  C->Font()->Assign(Font);
  const Integer W = C->TextWidth(QStringLiteral("o"));
  return {W, 2 * W / 3};
}

// The cast and the index are unchecked: Index has to lie in 0..active count - 1, which the callers
// ensure by a loop or a test.
TDBGridEhDataGroupLevelEh* activeLevel(TDBGridEhDataGroupsEh* Groups, Integer Index) {
  return static_cast<TDBGridEhDataGroupLevelEh*>(Groups->GetActiveGroupLevels(Index));
}

// The position of Level among the active levels; -1 when it is not active.
Integer activeIndexOf(TDBGridEhDataGroupsEh* Groups, TGridDataGroupLevelEh* Level) {
  for (Integer I = 0; I < Groups->GetActiveGroupLevelsCount(); ++I)
    if (Groups->GetActiveGroupLevels(I) == Level) return I;
  return -1;
}

// The collection position where active level Index stands (the end for
// Index = the active count).
Integer collectionIndexOfActive(TDBGridEhDataGroupsEh* Groups, Integer Index) {
  // Active and collection positions differ as soon as an inactive level stands between active
  // ones. With A, B (inactive), C in the collection, active index 1 is C and gives 2; active index
  // 2 is past the end and gives 3.
  if (Index >= Groups->GetActiveGroupLevelsCount()) return Groups->GroupLevels()->Count();
  return Groups->GetActiveGroupLevels(Index)->Index();
}

}  // namespace

// ---------------------------------------------------------------------------
// layout

void TCustomDBGridEh::GroupPanelChanged() {
  LayoutChanged();
  // The boxes have to be laid out before UpdateTopIndent, which reads the bottom of the last box
  // to find the panel's height.
  if (FDataGrouping->GroupPanelVisible()) UpdateGroupPanelLayout();
  UpdateTopIndent();
  LayoutChanged();
}

// Stacks the search panel's height and the group panel's height into the grid's top indent.
// Returns true when the indent really changed, and false without a window handle, where nothing
// can be measured.
bool TCustomDBGridEh::UpdateTopIndent() {
  if (!HandleAllocated()) return false;
  Integer V = FSearchPanel ? FSearchPanel->InGridVertCaptureSize() : 0;
  if (FDataGrouping->GroupPanelVisible()) {
    // Everything above this height belongs to the search panel. GroupPanelRect is relative to this
    // top, and groupPanelBox adds it back.
    FDataGrouping->SetTop(V);
    const Integer Count = FDataGrouping->GetActiveGroupLevelsCount();
    if (Count > 0) {
      // The staircase descends, so the last box is the lowest. With V = 30 and a box bottom of 40
      // the indent becomes 30 + 40 + 5 = 75.
      V += FDataGrouping->GetActiveGroupLevels(Count - 1)->GroupPanelRect.Bottom + 5;
    } else {
      // Without boxes the panel still needs room for its hint: one line of text in the grid font,
      // which panelMeasures has just put on the canvas.
      const TPanelMeasures M = panelMeasures(Canvas(), Font());
      V += M.G + Canvas()->TextHeight(QStringLiteral("Wg")) + Interlinear() + 8;
    }
  }
  if (V == OutBoundaryData()->TopIndent()) return false;
  OutBoundaryData()->SetTopIndent(V);
  return true;
}

// Stores each box in coordinates relative to the panel's top, running left to right. Mirroring and
// the vertical offset are left to groupPanelBox, so a change of either needs no new layout.
void TCustomDBGridEh::UpdateGroupPanelLayout() {
  if (!HandleAllocated()) return;
  TCanvas* C = Canvas();
  const TPanelMeasures M = panelMeasures(C, Font());
  const Integer TextHeight = std::min(CalcTextLinesHeight(TitleFont(), 1, 7), FTitleRowHeight);
  // panelMeasures left the grid's font on the canvas. The captions are painted in the title font,
  // so their widths have to be measured in it.
  C->Font()->Assign(TitleFont());
  TRect R(M.W, M.G, M.W, M.G);
  for (Integer I = 0; I < FDataGrouping->GetActiveGroupLevelsCount(); ++I) {
    TDBGridEhDataGroupLevelEh* Level = activeLevel(FDataGrouping, I);
    // A level without a column gets no rectangle and takes up no step of the staircase. The
    // painting and the mouse code skip it by the same test.
    if (!Level->Column()) continue;
    R.Bottom = R.Top + TextHeight + 2;
    TColumnTitleEh* Title = Level->Column()->Title();
    // The right edge follows the caption. A caption of 40 pixels, no image and an interlinear of 4
    // give 40 + 0 + 4 + 7 + 16 = 67 pixels, before any filter button.
    R.Right = R.Left + C->TextWidth(Title->Caption()) + Title->ImageAreaWidth() + Interlinear() + 7 + 16;
    // groupBoxFilterButton cuts the button out of the box's trailing part, so its width is added
    // here to keep it off the caption.
    if (groupBoxHasFilterButton(Level)) R.Right += TitleFilterButtonWidth();
    Level->GroupPanelRect = R;
    const Integer Height = R.Height();
    R.Left = R.Right + M.G;
    // With a text height of 15 the box is 17 high, and the next one starts 17 / 2 = 8 pixels
    // lower.
    R.Top += Height / 2;
  }
}

// Turns a stored rectangle into client coordinates. Index must be a valid active index. Painting
// asks for the unmirrored box, because mirroring it here as well would undo the canvas's own
// mirroring.
TRect TCustomDBGridEh::groupPanelBox(Integer Index, bool ForRightToLeft) {
  TRect R = FDataGrouping->GetActiveGroupLevels(Index)->GroupPanelRect;
  OffsetRect(R, 0, FDataGrouping->Top());
  if (ForRightToLeft && UseRightToLeftAlignment()) {
    // Both new edges come from the old ones, so the new left waits in a local until R.Right has
    // been replaced. In a client width of 500 a box at 10..90 becomes 410..490.
    const Integer Left = ClientWidth() - R.Right;
    R.Right = ClientWidth() - R.Left;
    R.Left = Left;
  }
  return R;
}

// ---------------------------------------------------------------------------
// painting

void TCustomDBGridEh::PaintTopOutBoundary(const TRect& ARect) {
  if (!FDataGrouping->GroupPanelVisible()) {
    TCustomDBAxisGridEh::PaintTopOutBoundary(ARect);
    return;
  }
  TCanvas* C = Canvas();
  TRect R = ARect;
  // The strip above the panel's top is the height UpdateTopIndent reserved for the search panel,
  // so the fill starts below it.
  R.Top = FDataGrouping->Top();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(GetStyledSystemColorEh(FDataGrouping->GroupPanel()->GetColor()));
  C->FillRect(R);
  C->Pen()->SetColor(GetStyledSystemColorEh(TitleParams()->GetHorzLineColor()));
  C->MoveTo(R.Left, R.Bottom - 1);
  C->LineTo(R.Right, R.Bottom - 1);
  const Integer Count = FDataGrouping->GetActiveGroupLevelsCount();
  const TColor Dark = GetStyledSystemColorEh(GridLineParams()->GetDarkColor());
  if (Count == 0) {
    // The hint's margin grows with the panel: a height of 36 puts the text 6 pixels in from the
    // left and from the top.
    const Integer H = R.Height() / 6;
    C->Font()->Assign(Font());
    C->Font()->SetColor(MixColorsEh(Font()->Color(), Dark, HalfWeight));
    C->Brush()->SetStyle(bsClear);
    C->TextOut(R.Left + H, R.Top + H, GetGridLibLanguageConsts()->GroupingPanelText);
    C->Brush()->SetStyle(bsSolid);
    return;
  }
  const TPanelMeasures M = panelMeasures(C, Font());
  for (Integer I = 0; I < Count; ++I) {
    // the grid has mirrored the canvas of a right-to-left grid already
    const TRect Box = groupPanelBox(I, /*ForRightToLeft=*/false);
    DrawGroupPanelTitle(Box, FDataGrouping->GetActiveGroupLevels(I));
    if (I == Count - 1) continue;
    C->Pen()->SetColor(Dark);
    // The connector leaves the box W left of its right edge, drops by G and runs to the next box's
    // left edge, which the layout put G to the right. With W = 7, G = 4 and a box corner at (100,
    // 30) it goes (93, 30), (93, 34), (104, 34).
    C->MoveTo(Box.Right - M.W, Box.Bottom);
    C->LineTo(Box.Right - M.W, Box.Bottom + M.G);
    C->LineTo(Box.Right + M.G, Box.Bottom + M.G);
  }
}

// Draws the frame itself and hands the inside to the grid's title painter, with parameters built
// from the level's column. The sort marker comes from the level, not from the title.
void TCustomDBGridEh::DrawGroupPanelTitle(const TRect& ARect, TGridDataGroupLevelEh* Level) {
  auto* DBLevel = static_cast<TDBGridEhDataGroupLevelEh*>(Level);
  TColumnEh* Column = DBLevel->Column();
  if (!Column) return;
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(GetStyledSystemColorEh(GridLineParams()->GetDarkColor()));
  C->FrameRect(ARect);
  TRect Inner = ARect;
  InflateRect(Inner, -1, -1);
  const Integer Active = activeIndexOf(FDataGrouping, Level);
  TDBGridDrawTitleCellParamsEh P;
  P.InitParams(Column, nullptr);
  P.MultiTitle = false;
  P.Text = Column->Title()->Caption();
  P.Color = Column->Title()->Color();
  P.SecondColor = FTitleParams->SecondColor();
  // the box is laid out in the title's measures: a caption in the grid's
  // own, larger font would be cut short
  P.Font->Assign(TitleFont());
  P.Alignment = taLeftJustify;
  P.Layout = tlCenter;
  P.WordWrap = false;
  P.Orientation = tohHorizontal;
  P.Draw3DBorder = FOptionsEh.Contains(dghFixed3D);
  P.DrawByThemes = IsTitleFillThemedByStyle();
  P.DrawByThemesOverLines = P.DrawByThemes && FStyle->ThemeTitleFillElement() == gtfeSplitButtonEh;
  P.DrawFilterButton = groupBoxHasFilterButton(DBLevel);
  P.DrawSortIndex = false;
  P.SortMarker = Level->SortOrder() == soAscEh ? smUpEh : smDownEh;
  // The pressed look is tied to the state as well as to the index, so it ends as soon as a press
  // turns into a drag and the state becomes dgsGroupPanelTitleMoving.
  P.Down = FDBGridEhState == dgsGroupPanelTitleDown && Active >= 0 && FPressedDataGroupLevelIdx == Active;
  P.CellState = TGridDrawState{gdFixed};
  if (Active >= 0 && FDataGrouping->HotTrackGroupLevelIdx() == Active) P.CellState.Include(gdHotTrack);
  // no title cell of the grid: the title filter button's hit test keeps its own
  P.Col = P.Row = P.AreaCol = P.AreaRow = -1;
  P.ForeInsideRect = Inner;
  DefaultDrawTitleCell(C, Inner, &P);
}

// The one condition behind the box's width, the painted button and the button's hit test. Keeping
// it in one place stops a button from being drawn where it cannot be pressed.
bool TCustomDBGridEh::groupBoxHasFilterButton(TDBGridEhDataGroupLevelEh* Level) {
  TColumnEh* Column = Level->Column();
  return Column && FSTFilter->Visible() && FSTFilter->Location() == stflInTitleFilterEh &&
         Column->STFilter()->Visible();
}

// Returns 0 over the button and -1 elsewhere, also for an index out of range.
// updateGroupPanelHotTrack keeps this value as the hot element.
Integer TCustomDBGridEh::IsGroupLevelFilterButtonAt(Integer ActiveIndex, Integer X, Integer Y) {
  if (ActiveIndex < 0 || ActiveIndex >= FDataGrouping->GetActiveGroupLevelsCount()) return -1;
  if (!groupBoxHasFilterButton(activeLevel(FDataGrouping, ActiveIndex))) return -1;
  return groupBoxFilterButton(ActiveIndex).Contains(TPoint{X, Y}) ? 0 : -1;
}

// Cuts the button from the box inside its one-pixel frame. The width is capped at half of that: an
// 18 pixel button in an inner box of 30 gets 15.
TRect TCustomDBGridEh::groupBoxFilterButton(Integer Index) {
  TRect Box = groupPanelBox(Index);
  InflateRect(Box, -1, -1);
  // the title painter's button column: the inner box's trailing part
  const Integer W = std::min(TitleFilterButtonWidth(), Box.Width() / 2);
  // groupPanelBox has already mirrored the box, so its trailing part is now at the left.
  if (UseRightToLeftAlignment()) return TRect(Box.Left, Box.Top, Box.Left + W, Box.Bottom);
  return TRect(Box.Right - W, Box.Top, Box.Right, Box.Bottom);
}

// Accepts -1 and indexes past the end, so callers can pass an old or a new hot index without
// testing it first.
void TCustomDBGridEh::invalidateGroupPanelBox(Integer ActiveIndex) {
  if (!HandleAllocated() || ActiveIndex < 0 || ActiveIndex >= FDataGrouping->GetActiveGroupLevelsCount()) return;
  const TRect Box = groupPanelBox(ActiveIndex);
  gdi::InvalidateRect(Handle(), &Box, false);
}

// Finds the box and the element under the mouse, compares them with the stored ones and repaints
// just the box left and the box entered.
void TCustomDBGridEh::updateGroupPanelHotTrack(TPoint Pos) {
  if (!FDataGrouping->GroupPanelVisible()) return;
  // TopIndent is the first row below the panel. Outside the panel the loop does not run and
  // HotLevel stays -1, which clears the old highlight.
  const bool InPanel = Pos.Y >= FDataGrouping->Top() && Pos.Y < OutBoundaryData()->TopIndent();
  Integer HotLevel = -1;
  Integer Element = -1;
  for (Integer I = 0; InPanel && I < FDataGrouping->GetActiveGroupLevelsCount(); ++I) {
    TRect Box = groupPanelBox(I);
    // The frame does not count as part of the box. Mouse down shrinks the box in the same way, so
    // what lights up is also what can be pressed.
    InflateRect(Box, -1, -1);
    if (!activeLevel(FDataGrouping, I)->Column() || !Box.Contains(Pos)) continue;
    HotLevel = I;
    Element = IsGroupLevelFilterButtonAt(I, Pos.X, Pos.Y);
    break;
  }
  const Integer Old = FDataGrouping->HotTrackGroupLevelIdx();
  // Moving between caption and filter button changes Element alone, and that too needs a repaint.
  // Off the boxes FHotTrackEditButton is neither compared nor written.
  if (HotLevel == Old && (HotLevel < 0 || Element == FHotTrackEditButton)) return;
  invalidateGroupPanelBox(Old);
  FDataGrouping->SetHotTrackGroupLevelIdx(HotLevel);
  if (HotLevel >= 0) FHotTrackEditButton = Element;
  invalidateGroupPanelBox(HotLevel);
}

// ---------------------------------------------------------------------------
// the mouse

void TCustomDBGridEh::OutBoundaryMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FDataGrouping->GroupPanelVisible() && Y >= FDataGrouping->Top()) GroupPanelMouseDown(Button, Shift, X, Y);
}

// A press has three outcomes: on the filter button it opens the list; on a title that is no
// button, or at design time, it starts dragging at once; otherwise it waits in
// dgsGroupPanelTitleDown for the release or for enough movement.
void TCustomDBGridEh::GroupPanelMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button != mbLeft) return;
  for (Integer I = 0; I < FDataGrouping->GetActiveGroupLevelsCount(); ++I) {
    TDBGridEhDataGroupLevelEh* Level = activeLevel(FDataGrouping, I);
    TRect Box = groupPanelBox(I);
    InflateRect(Box, -1, -1);
    if (!Level->Column() || !Box.Contains(TPoint{X, Y})) continue;
    if (!ComponentState().Contains(csDesigning) && IsGroupLevelFilterButtonAt(I, X, Y) == 0) {
      FTrackingStateRect = groupBoxFilterButton(I);
      // a second press on the button of the open list closes it
      if (!(FInTitleFilterListboxVisible && FInTitleFilterListboxGroupLevel == Level))
        DropDownTitleFilterForm(Level->Column(), groupPanelBox(I), Level);
      invalidateGroupPanelBox(I);
      return;
    }
    // This local hides the mouse button parameter: from here on, Button tells whether the column's
    // title acts as a button.
    bool Button = Level->Column()->Title()->TitleButton();
    CheckTitleButton(Level->Column()->Index(), Button);
    FPressedDataCol = Level->Column()->Index();
    FPressedDataGroupLevelIdx = I;
    if (!Button || ComponentState().Contains(csDesigning)) {
      // An index of 0 or more marks the drag as one of a box; -1 marks a column title, as
      // carryColumnIntoGroupPanel sets it.
      FGroupDataMovingIndex = I;
      StartGroupPanelTitleMoving(Shift, X, Y);
      return;
    }
    // With the capture the release still arrives when the mouse has left the grid, so the pressed
    // state is not left hanging.
    SetMouseCapture(true);
    FDBGridEhState = dgsGroupPanelTitleDown;
    gdi::InvalidateRect(Handle(), &Box, false);
    return;
  }
}

// The caller must have set FGroupDataMovingIndex before, and FPressedDataCol for a dragged title,
// because the end of the drag tells the two cases apart by them.
void TCustomDBGridEh::StartGroupPanelTitleMoving(TShiftState, Integer X, Integer Y) {
  SetMouseCapture(true);
  FDBGridEhState = dgsGroupPanelTitleMoving;
  moveGroupPanelLine(X, Y);
}

// Index counts the boxes whose middle lies at or left of X, so it runs from 0 to the active count.
// With boxes at 10..90 and 94..174, X = 40 gives 0, X = 60 gives 1 and X = 140 gives 2. Pt is the
// top of the drop line in client coordinates; Y plays no part.
void TCustomDBGridEh::GetGroupPanelDropPos(Integer X, Integer Y, TPoint& Pt, Integer& LineHeight, Integer& Index) {
  // The stored rectangles run left to right, so X is mirrored on the way in and Pt.X once more on
  // the way out.
  if (UseRightToLeftAlignment()) X = ClientWidth() - X;
  const TPanelMeasures M = panelMeasures(Canvas(), Font());
  LineHeight = Canvas()->TextHeight(QStringLiteral("Wg")) + Interlinear() + 3;
  Pt = TPoint{M.W - M.W / 2, M.G + FDataGrouping->Top()};
  Index = 0;
  const Integer Count = FDataGrouping->GetActiveGroupLevelsCount();
  for (Integer I = 0; I < Count; ++I) {
    const TRect Box = FDataGrouping->GetActiveGroupLevels(I)->GroupPanelRect;
    // Stopping at the first box not passed relies on the rectangles growing to the right.
    if (X < Box.Left + Box.Width() / 2) break;
    ++Index;
    if (I + 1 < Count) {
      const TRect Next = FDataGrouping->GetActiveGroupLevels(I + 1)->GroupPanelRect;
      Pt = TPoint{Next.Left - M.W / 2, Next.Top + FDataGrouping->Top()};
    } else {
      Pt = TPoint{Box.Right + M.W / 2, Box.Top + FDataGrouping->Top()};
    }
  }
  if (UseRightToLeftAlignment()) Pt.X = ClientWidth() - Pt.X;
}

void TCustomDBGridEh::moveGroupPanelLine(Integer X, Integer Y) {
  TPoint Pt;
  Integer LineHeight = 0, Index = 0;
  GetGroupPanelDropPos(X, Y, Pt, LineHeight, Index);
  TGridMoveLineEh* Line = GetGridMoveLineEh();
  const TPoint At = ClientToScreen(Pt);
  // The line is just moved along while this panel has it up and it is still visible. Otherwise it
  // starts anew, because the height is given at StartShow.
  if (FGroupPanelMoveLineShown && Line->Visible()) {
    Line->MoveToFor(At);
  } else {
    Line->Hide();
    Line->StartShow(At, /*AIsVert=*/true, LineHeight, this);
  }
  FGroupPanelMoveLineShown = true;
}

void TCustomDBGridEh::hideGroupPanelLine() {
  // Clearing the flag together with the test makes repeated calls harmless and leaves alone a line
  // that the panel did not show.
  if (!std::exchange(FGroupPanelMoveLineShown, false)) return;
  GetGridMoveLineEh()->Hide();
}

void TCustomDBGridEh::GroupPanelTitleMouseMove(TShiftState, Integer X, Integer Y) {
  if (Y < OutBoundaryData()->TopIndent())
    moveGroupPanelLine(X, Y);
  else
    panelDragToColumnMove(X, Y);
}

// The grid's column move carries the drag on; at its end (MouseUp) a
// dragged box's level is ungrouped, a dragged title just moves.
void TCustomDBGridEh::panelDragToColumnMove(Integer X, Integer Y) {
  TColumnEh* Column = nullptr;
  // The column has to be looked up before the pressed fields are cleared below.
  // FGroupDataMovingIndex itself is kept, as it still tells that a box is being dragged.
  if (FGroupDataMovingIndex >= 0 && FGroupDataMovingIndex < FDataGrouping->GetActiveGroupLevelsCount())
    Column = activeLevel(FDataGrouping, FGroupDataMovingIndex)->Column();
  else if (FPressedDataCol >= 0 && FPressedDataCol < Columns()->Count())
    Column = Columns()->Items(FPressedDataCol);
  hideGroupPanelLine();
  if (!Column) return;
  FDBGridEhState = dgsNormal;
  FPressedDataCol = -1;
  FPressedDataGroupLevelIdx = -1;
  if (FGridRowPanel->Active()) {
    // every column shares the panel's grid column: the panel moves the cell
    BeginRowPanelCellMoving(TShiftState{}, X, Y, Column->Index());
    return;
  }
  StartColMoving(DataColToGridCol(Column->Index()), X, Y);
}

// Ends a drag either way; with Drop false it just cleans up. The drag's fields are copied and
// cleared before any level changes, so the exception groupByColumn may throw leaves no
// half-finished drag behind.
void TCustomDBGridEh::EndGroupPanelTitleMoving(TShiftState, Integer X, Integer Y, bool Drop) {
  TPoint Pt;
  Integer LineHeight = 0, Index = 0;
  GetGroupPanelDropPos(X, Y, Pt, LineHeight, Index);
  hideGroupPanelLine();
  FDBGridEhState = dgsNormal;
  SetMouseCapture(false);
  const Integer Moving = std::exchange(FGroupDataMovingIndex, -1);
  const Integer PressedCol = FPressedDataCol;
  FPressedDataCol = -1;
  FPressedDataGroupLevelIdx = -1;
  if (!Drop) return;
  const bool InPanel = Y < OutBoundaryData()->TopIndent();
  if (Moving >= 0) {
    // The levels may have changed during the drag, so the index is checked again.
    if (Moving >= FDataGrouping->GetActiveGroupLevelsCount()) return;
    TDBGridEhDataGroupLevelEh* Level = activeLevel(FDataGrouping, Moving);
    if (!InPanel) {
      ungroupLevel(Level);
      return;
    }
    // the box's own place does not count among the places right of it
    if (Index > Moving) --Index;
    // With box 0 dragged behind box 1, Index is 2 and becomes 1. Dropped on either side of itself
    // it gives 0 or 1, both ending as 0, and nothing moves.
    if (Index == Moving) return;
    Level->SetIndex(FDataGrouping->GetActiveGroupLevels(Index)->Index());
    return;
  }
  if (!InPanel || PressedCol < 0 || PressedCol >= Columns()->Count()) return;
  groupByColumn(Columns()->Items(PressedCol), Index);
}

// Moves the column's level if it has one, active or not, and inserts a new level otherwise, so a
// drop never adds a second level for the same column.
void TCustomDBGridEh::groupByColumn(TColumnEh* Column, Integer Index) {
  TGridDataGroupLevelsEh* Levels = FDataGrouping->GroupLevels();
  for (Integer I = 0; I < Levels->Count(); ++I) {
    auto* Level = static_cast<TDBGridEhDataGroupLevelEh*>(Levels->Items(I));
    if (Level->Column() != Column) continue;
    // A drop behind the last box gives Levels->Count(), which is valid for Insert but one too far
    // for a level already in the collection: with 3 levels, 3 is cut to 2.
    Level->SetIndex(std::min(collectionIndexOfActive(FDataGrouping, Index), Levels->Count() - 1));
    return;
  }
  // The check comes before the insertion, so a refused column leaves the levels as they were.
  if (FCenter && !FCenter->ColumnValueTypeIsComparable(this, Column))
    throw Exception(GetGridLibLanguageConsts()->GroupingByThisColumnIsNotPossibleEh);
  const Integer At = collectionIndexOfActive(FDataGrouping, Index);
  auto* Level = static_cast<TDBGridEhDataGroupLevelEh*>(Levels->Insert(At));
  Level->SetColumn(Column);
  // The group rows now show the value, so the column is hidden, unless it is the last visible one
  // and the grid would be left without columns.
  if (VisibleAxisBars().Count() > 1) Column->SetVisible(false);
  FDataGrouping->SetActive(true);
}

// Dragging a level out of the panel ungroups it: its column shows again.
void TCustomDBGridEh::ungroupLevel(TDBGridEhDataGroupLevelEh* Level) {
  // Showing the column and deleting the level each change the layout; with painting locked they
  // appear as one step. The scope guard unlocks on an exception too.
  LockPaint();
  const TScopeExit Unlock([this] { UnlockPaint(); });
  // The column is reached through the level, so this must come before the deletion.
  if (TColumnEh* Column = Level->Column()) Column->SetVisible(true);
  FDataGrouping->GroupLevels()->Delete(Level->Index());
  Invalidate();
}

// Completes a click on a box. The pressed state is reset before anything else happens, and a
// release outside the box counts as no click.
void TCustomDBGridEh::GroupPanelTitleMouseUp(TShiftState, Integer X, Integer Y) {
  const Integer Index = std::exchange(FPressedDataGroupLevelIdx, -1);
  const Integer DataCol = std::exchange(FPressedDataCol, -1);
  FDBGridEhState = dgsNormal;
  SetMouseCapture(false);
  if (Index < 0 || Index >= FDataGrouping->GetActiveGroupLevelsCount()) return;
  TRect Box = groupPanelBox(Index);
  // Repainted before the hit test, so the pressed look also goes away when the mouse was released
  // elsewhere.
  gdi::InvalidateRect(Handle(), &Box, false);
  InflateRect(Box, -1, -1);
  if (!Box.Contains(TPoint{X, Y})) return;
  if (DataCol >= 0 && DataCol < Columns()->Count()) TitleButtonClick(DataCol, Columns()->Items(DataCol));
  TGridDataGroupLevelEh* Level = FDataGrouping->GetActiveGroupLevels(Index);
  Level->SetSortOrder(Level->SortOrder() == soAscEh ? soDescEh : soAscEh);
  // Reversing the order moves the groups' rows, so the current node is set again along its path
  // and its cell shown.
  SetCurGroupNodeOnPath(FCurGroupDataNode, /*ShowCell=*/true);
}

// A press held on a box turns into a drag once the mouse leaves it.
bool TCustomDBGridEh::groupPanelMouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FDBGridEhState == dgsGroupPanelTitleMoving) {
    GroupPanelTitleMouseMove(Shift, X, Y);
    return true;
  }
  if (FDBGridEhState == dgsGroupPanelTitleDown) {
    const TPoint Down = DownMousePos();
    // Either direction is enough: 4 pixels are still a click, 5 start the drag.
    if (std::abs(X - Down.X) > GroupBoxMoveThreshold || std::abs(Y - Down.Y) > GroupBoxMoveThreshold) {
      FGroupDataMovingIndex = FPressedDataGroupLevelIdx;
      StartGroupPanelTitleMoving(Shift, X, Y);
    }
    return true;
  }
  return carryColumnIntoGroupPanel(Shift, X, Y);
}

// A column title carried up into the panel leaves the column move.
bool TCustomDBGridEh::carryColumnIntoGroupPanel(TShiftState Shift, Integer X, Integer Y) {
  if (GridState() != gsColMovingEh || !FDataGrouping->GroupPanelVisible() || Y >= OutBoundaryData()->TopIndent() ||
      Y < FDataGrouping->Top())
    return false;
  // Read before CancelMode, which ends the column move that MoveFromIndex belongs to.
  const Integer DataCol = GridColToDataCol(MoveFromIndex());
  TCustomDBAxisGridEh::CancelMode();
  // From here the drag is a title's, even if it began at a box. groupByColumn then finds the
  // column's existing level and moves it instead of adding one.
  FGroupDataMovingIndex = -1;
  FPressedDataCol = DataCol;
  StartGroupPanelTitleMoving(Shift, X, Y);
  return true;
}

bool TCustomDBGridEh::groupPanelMouseUp(TShiftState Shift, Integer X, Integer Y) {
  if (FDBGridEhState == dgsGroupPanelTitleMoving) {
    EndGroupPanelTitleMoving(Shift, X, Y, /*Drop=*/true);
    return true;
  }
  if (FDBGridEhState == dgsGroupPanelTitleDown) {
    GroupPanelTitleMouseUp(Shift, X, Y);
    return true;
  }
  return false;
}
