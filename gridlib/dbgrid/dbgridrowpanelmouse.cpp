// The row panel's mouse: presses on the panel's title, sizing a column's
// width or line count inside the panel, fitting a column to its right
// neighbour, and dragging a column to another place of the panel.
//
// The title row shows every record's arrangement once, so all of it is
// done there: a drag starts on a title, the drag box follows the mouse
// and the move line marks the right edge of the column the dragged one will
// follow, on the line it will go to.  Panel coordinates are relative to the
// title cell of the master column, which already carries the horizontal
// scroll position.
#include "gridlib/base/dragwindows.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/grid/gridaxis.h"
#include "gridlib/grid/gridparts.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// A press turns into a drag past this many pixels.
constexpr Integer MoveThreshold = 3;
// Sizing edges and snapping reach this far from a column's edge.
constexpr Integer SizingZone = 3;
// The grid timer while a dragged column scrolls the panel at an edge.
constexpr Integer EdgeScrollInterval = 60;

TRect titlePlace(const TColumnEhInRowPanelPlacement& P) {
  return TRect(P.Left, P.Top, P.Left + P.Width, P.Top + P.Height);
}

bool within(Integer V, Integer Edge) { return std::abs(V - Edge) <= SizingZone; }

}  // namespace

// ---------------------------------------------------------------------------
// positions

TRect TCustomDBGridEh::rowPanelTitleCell() { return CalcCellRectFull(FIndicatorOffset, 0); }

// (X, Y) in the panel of Cell, mirrored in a right-to-left grid.
TPoint TCustomDBGridEh::rowPanelPoint(TGridCoord Cell, Integer X, Integer Y) {
  const TRect R = CalcCellRectFull(Cell.X, Cell.Y);
  if (UseRightToLeftAlignment()) return TPoint{R.Right - X, Y - R.Top};
  return TPoint{X - R.Left, Y - R.Top};
}

TColumnEh* TCustomDBGridEh::rowPanelColumnAt(TGridCoord Cell, Integer X, Integer Y) {
  if (Cell.X < FIndicatorOffset || Cell.Y < 0) return nullptr;
  TPoint P = rowPanelPoint(Cell, X, Y);
  // GetColumnInRowPanelAtPos mirrors once more
  if (UseRightToLeftAlignment()) P.X = FGridMasterCellWidth - P.X;
  TColumnEh* Column = GetColumnInRowPanelAtPos(P, /*IsTitleTypeCell=*/Cell.Y < TopDataOffset());
  return Column && Column->Visible() ? Column : nullptr;
}

// ---------------------------------------------------------------------------
// sizing inside the panel's title

bool TCustomDBGridEh::rowPanelSizingState(Integer X, Integer Y, TGridStateEh& State, Integer& Index,
                                          Integer& SizingPos, Integer& SizingOfs) {
  const TGridCoord Cell = MouseCoord(X, Y);
  if (!FOptions.Contains(dgTitles) || Cell.Y != 0 || Cell.X < FIndicatorOffset || Cell.X >= ColCount()) return false;
  State = gsNormalEh;
  Index = -1;
  TGridOptionsEh Opts = TCustomGridEh::Options();
  if (ComponentState().Contains(csDesigning)) Opts = Opts + DesignOptionsBoost();
  const TPoint P = rowPanelPoint(Cell, X, Y);
  const TRect CellR = CalcCellRectFull(Cell.X, 0);
  const bool RightToLeft = UseRightToLeftAlignment();
  TDBGridColumnsEh* Cols = Columns();
  for (Integer I = 0; I < Cols->Count(); ++I) {
    if (!Cols->Items(I)->Visible()) continue;
    const TRect R = titlePlace(Cols->Items(I)->RowPlacement());
    if (Opts.Contains(goColSizingEh) && within(P.X, R.Right) && P.Y >= R.Top && P.Y < R.Bottom) {
      State = gsColSizingEh;
      // in the mirrored frame the base grid flips back
      SizingPos = RightToLeft ? ClientWidth() - (CellR.Right - R.Right) : CellR.Left + R.Right;
      SizingOfs = SizingPos - (RightToLeft ? ClientWidth() - X : X);
    } else if (Opts.Contains(goRowSizingEh) && P.X >= R.Left && P.X <= R.Right && within(P.Y, R.Bottom)) {
      State = gsRowSizingEh;
      SizingPos = CellR.Top + R.Bottom;
      SizingOfs = SizingPos - Y;
    } else {
      continue;
    }
    Index = I;
    return true;
  }
  return true;
}

void TCustomDBGridEh::FitRowPanelColumnToNeighbour(Integer Index) {
  TDBGridColumnsEh* Cols = Columns();
  if (Index < 0 || Index >= Cols->Count()) return;
  TColumnEh* Column = Cols->Items(Index);
  const TColumnEhInRowPanelPlacement& P = Column->RowPlacement();
  const Integer Right = P.Left + P.Width + GetVertLineWidth();
  const Integer First = Column->InRowLinePos(), Last = First + Column->InRowLineHeight() - 1;
  Integer Limit = FGridMasterCellWidth;
  for (Integer I = 0; I < Cols->Count(); ++I) {
    TColumnEh* Other = Cols->Items(I);
    const Integer OtherLeft = Other->RowPlacement().Left;
    const bool SharesLine = Other->InRowLinePos() <= Last && Other->InRowLinePos() + Other->InRowLineHeight() > First;
    if (Other == Column || !Other->Visible() || !SharesLine || OtherLeft < Right || OtherLeft >= Limit) continue;
    Limit = OtherLeft;
  }
  // the column's line then meets the neighbour's left edge: the neighbour
  // keeps its place
  if (Limit <= Right) return;
  Column->SetWidth(Column->Width() + Limit - Right);
}

// The new width: the mouse's travel since the press, snapped (without
// Ctrl) to another column's right edge within reach.  Without Shift the
// columns ending where the sized one ends follow it.
void TCustomDBGridEh::rowPanelSizeWidth(TShiftState Shift, Integer X, TColumnEh* Column) {
  const bool RightToLeft = UseRightToLeftAlignment();
  const Integer Travel = RightToLeft ? DownMousePos().X - X : X - DownMousePos().X;
  Integer NewWidth = Column->Width() + Travel;
  TDBGridColumnsEh* Cols = Columns();
  const Integer Ofs = RightToLeft ? ClientWidth() - SizingOfs() : SizingOfs();
  if (!Shift.Contains(ssCtrl)) {
    const Integer Line = X + Ofs;
    const Integer Origin = rowPanelTitleCell().Left;
    for (Integer I = 0; I < Cols->Count(); ++I) {
      const TColumnEhInRowPanelPlacement& P = Cols->Items(I)->RowPlacement();
      const Integer Edge = Origin + P.Left + P.Width - 1 + GetVertLineWidth();
      if (Cols->Items(I) == Column || !Cols->Items(I)->Visible() || !within(Line, Edge)) continue;
      NewWidth += Edge - Line;
      break;
    }
  }
  if (NewWidth <= 1) return;
  const Integer Diff = NewWidth - Column->Width();
  const Integer OldRight = Column->RowPlacement().Left + Column->RowPlacement().Width;
  Cols->BeginUpdate();
  const TScopeExit End([Cols] { Cols->EndUpdate(); });
  for (Integer I = 0; I < Cols->Count() && !Shift.Contains(ssShift); ++I) {
    TColumnEh* Other = Cols->Items(I);
    const TColumnEhInRowPanelPlacement& P = Other->RowPlacement();
    if (Other != Column && P.Left + P.Width == OldRight && Other->Width() + Diff > 1)
      Other->SetWidth(Other->Width() + Diff);
  }
  Column->SetWidth(NewWidth);
}

// The new line count: the column's height plus the mouse's travel, in
// whole lines (halves to even).  Without Shift the columns whose last line
// is the sized one's follow it.
void TCustomDBGridEh::rowPanelSizeLines(TShiftState Shift, Integer Y, TColumnEh* Column) {
  const Integer Step = InRowPanelLineHeight() + GetHorzLineWidth();
  if (Step <= 0) return;
  const Integer Lines =
      Integer(Round(double(Column->InRowLineHeight() * Step + Y - DownMousePos().Y) / double(Step)));
  if (Lines <= 0) return;
  const Integer Diff = Lines - Column->InRowLineHeight();
  const Integer End = Column->InRowLinePos() + Column->InRowLineHeight();
  TDBGridColumnsEh* Cols = Columns();
  Cols->BeginUpdate();
  const TScopeExit Done([Cols] { Cols->EndUpdate(); });
  for (Integer I = 0; I < Cols->Count() && !Shift.Contains(ssShift); ++I) {
    TColumnEh* Other = Cols->Items(I);
    if (Other != Column && Other->InRowLinePos() + Other->InRowLineHeight() == End &&
        Other->InRowLineHeight() + Diff > 0)
      Other->SetInRowLineHeight(Other->InRowLineHeight() + Diff);
  }
  Column->SetInRowLineHeight(Lines);
}

// ---------------------------------------------------------------------------
// title presses and releases

void TCustomDBGridEh::RowPanelTitleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TGridCoord Cell = MouseCoord(X, Y);
  if (Button != mbLeft || Cell.Y < 0 || Cell.Y >= TopDataOffset() || Cell.X < FIndicatorOffset) return;
  if (TColumnEh* Column = rowPanelColumnAt(Cell, X, Y)) RowPanelTitleButtonDown(Button, Shift, X, Y, Cell, Column);
}

void TCustomDBGridEh::RowPanelTitleButtonDown(TMouseButton, TShiftState, Integer X, Integer Y, TGridCoord Cell,
                                              TColumnEh* Column) {
  FPressedDataCol = Column->Index();
  if (!ComponentState().Contains(csDesigning) && mouseDownOnTitleFilterButton(Cell, Column, X, Y)) return;
  bool Enabled = Column->Title()->TitleButton();
  CheckTitleButton(Column->Index(), Enabled);
  if (!Enabled || ComponentState().Contains(csDesigning) || !MouseCapture()) return;
  FTracking = true;
  FPressedCol = Cell.X;
  UpdatePressedStateAtPos(X, Y);
}

void TCustomDBGridEh::RowPanelTitleMouseUp(TMouseButton, TShiftState Shift, Integer X, Integer Y) {
  const bool Sizing = GridState() == gsRowSizingEh || GridState() == gsColSizingEh;
  TColumnEh* Column = nullptr;
  if (Sizing && SizingIndex() >= 0 && SizingIndex() < Columns()->Count())
    Column = Columns()->Items(SizingIndex());
  else if (!Sizing)
    Column = rowPanelColumnAt(MouseCoord(X, Y), X, Y);
  if (Column || Sizing) RowPanelTitleRelease(Shift, X, Y, Column);
  FGridState = gsNormalEh;
}

void TCustomDBGridEh::RowPanelTitleRelease(TShiftState Shift, Integer X, Integer Y, TColumnEh* Column) {
  if (GridState() == gsRowSizingEh || GridState() == gsColSizingEh) {
    EraseSizingLine();
    if (!Column) return;
    if (GridState() == gsRowSizingEh)
      rowPanelSizeLines(Shift, Y, Column);
    else
      rowPanelSizeWidth(Shift, X, Column);
    if (ComponentState().Contains(csDesigning)) NotifyDesignerModified();
    return;
  }
  if (!FTracking || FPressedDataCol < 0) return;
  const TGridCoord Cell = MouseCoord(X, Y);
  const Integer Pressed = FPressedDataCol;
  const bool Counts = Cell.Y == 0 && Column && Column->Index() == Pressed;
  StopTracking();
  if (!Counts) return;
  TitleButtonClick(Pressed, Column);
  FSortMarking = Shift.Contains(ssCtrl);
  if (FOptionsEh.Contains(dghAutoSortMarking)) Column->Title()->SetNextSortMarkerValue(FSortMarking);
  if (!FSortMarking) SortMarkingChanged();
}

// ---------------------------------------------------------------------------
// moving a column inside the panel

bool TCustomDBGridEh::rowPanelMouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (GridState() == gsColMovingEh) {
    TrackRowPanelCellMoving(Shift, X, Y);
    return true;
  }
  const TPoint Down = DownMousePos();
  const bool Far = std::abs(X - Down.X) > MoveThreshold || std::abs(Y - Down.Y) > MoveThreshold;
  const bool Designing = ComponentState().Contains(csDesigning);
  const bool MayMove = Designing ? FDSMouseCapture : FOptionsEh.Contains(dghColumnMove) && MouseCapture();
  if (FPressedDataCol < 0 || PressedCell().Y != 0 || !FOptions.Contains(dgTitles) || FDBGridEhState != dgsNormal ||
      GridState() != gsNormalEh || !Far || !MayMove)
    return false;
  BeginRowPanelCellMoving(Shift, X, Y, FPressedDataCol);
  return true;
}

void TCustomDBGridEh::BeginRowPanelCellMoving(TShiftState Shift, Integer X, Integer Y, Integer Index) {
  if (Index < 0 || Index >= Columns()->Count()) return;
  StartRowPanelCellMoving(Shift, X, Y, Index, titlePlace(Columns()->Items(Index)->RowPlacement()));
}

void TCustomDBGridEh::StartRowPanelCellMoving(TShiftState, Integer X, Integer Y, Integer Index,
                                              const TRect& ColumnRect) {
  if (FTracking) {
    StopTracking();
    SetMouseCapture(true);
  }
  FPressedDataCol = Index;
  FGridState = gsColMovingEh;
  FToMoveColumnIndex = Index;
  FToMoveInRowLinePos = Columns()->Items(Index)->InRowLinePos();
  const TRect Cell = rowPanelTitleCell();
  const Integer Left =
      UseRightToLeftAlignment() ? Cell.Right - ColumnRect.Right : Cell.Left + ColumnRect.Left;
  // the box keeps the grip of the press, not of the move that started it;
  // a level's box pressed in the grouping panel is held by its top-left
  // corner, or the drop would land as far below the pointer as the press was above
  const TPoint Down = DownMousePos();
  FTopLeftCellOffset = FGroupDataMovingIndex >= 0 ? TPoint{0, 0}
                                                  : TPoint{Left - Down.X, Cell.Top + ColumnRect.Top - Down.Y};
  DrawRowPanelMoveLine(/*Show=*/true);
  FDragCellRect = Bounds(X + FTopLeftCellOffset.X, Y + FTopLeftCellOffset.Y, ColumnRect.Width(), ColumnRect.Height());
  GetGridDragBoxEh()->StartShow(ClientToScreen(FDragCellRect.TopLeft()), FDragCellRect.Width(),
                                FDragCellRect.Height());
}

// Scrolls the panel toward a drag box that leaves the view at the side the
// mouse moves to; True while it keeps scrolling.
bool TCustomDBGridEh::rowPanelAutoScroll(Integer X) {
  const bool Left = FDragCellRect.Left < HorzAxis()->FixedBoundary() && X < FPrevMoveMousePos.X + 1;
  const bool Right = FDragCellRect.Right > ClientWidth() && X > FPrevMoveMousePos.X - 1;
  if (!FRowPanelMoveScrolling && !Left && !Right) return false;
  const Int64 Before = LeftPos();
  // half a scroll step a tick: slow enough to aim at a place while it moves
  const Integer Step = std::max(HorzAxis()->GetScrollStep() / 2, 1);
  if (Left || Right) ScrollViewBy(Left ? -Step : Step, 0);
  if (LeftPos() == Before) {
    FRowPanelMoveScrolling = false;
    StopGridTimer();
    return false;
  }
  Update();
  FRowPanelMoveScrolling = true;
  StartGridTimer(EdgeScrollInterval);
  return true;
}

void TCustomDBGridEh::TrackRowPanelCellMoving(TShiftState Shift, Integer X, Integer Y) {
  if (GridState() != gsColMovingEh) return;
  const Integer TopY = std::max(Y + FTopLeftCellOffset.Y, 0);
  if (OutBoundaryData()->TopIndent() > 0 && Y < OutBoundaryData()->TopIndent() && FDataGrouping->Active()) {
    // into the grouping panel: the drag goes on there
    const Integer Pressed = FPressedDataCol;
    FinishRowPanelCellMoving(Shift, X, Y, /*Accept=*/false);
    FPressedDataCol = Pressed;
    StartGroupPanelTitleMoving(Shift, X, Y);
    return;
  }
  const TRect Cell = rowPanelTitleCell();
  const bool RightToLeft = UseRightToLeftAlignment();
  const Integer PanelX = RightToLeft ? Cell.Right - X : X - Cell.Left;
  const Integer Step = InRowPanelLineHeight() + GetHorzLineWidth();
  TDBGridColumnsEh* Cols = Columns();
  Integer Target = -1, TargetRight = INT_MIN;
  for (Integer I = 0; I < Cols->Count(); ++I) {
    if (!Cols->Items(I)->Visible()) continue;
    const TRect R = titlePlace(Cols->Items(I)->RowPlacement());
    const bool Spans = TopY >= Cell.Top + R.Top && TopY < Cell.Top + R.Bottom;
    if (Spans && R.Right < PanelX && R.Right > TargetRight) {
      Target = I;
      TargetRight = R.Right;
    }
  }
  const Integer Line = Step > 0 ? std::clamp((TopY - Cell.Top) / Step, 0, std::max(Cols->Count() - 1, 0)) : 0;
  const TColumnEhInRowPanelPlacement& Moved = Cols->Items(FPressedDataCol)->RowPlacement();
  FDragCellRect = Bounds(X + FTopLeftCellOffset.X, Y + FTopLeftCellOffset.Y, Moved.Width, Moved.Height);
  if (rowPanelAutoScroll(X)) {
    DrawRowPanelMoveLine(/*Show=*/true);
  } else {
    GetGridDragBoxEh()->MoveToFor(ClientToScreen(FDragCellRect.TopLeft()));
  }
  if (Target == FToMoveColumnIndex && Line == FToMoveInRowLinePos) return;
  FToMoveColumnIndex = Target;
  FToMoveInRowLinePos = Line;
  if (Target != FPressedDataCol) DrawRowPanelMoveLine(/*Show=*/true);
}

void TCustomDBGridEh::DrawRowPanelMoveLine(bool Show) {
  TGridMoveLineEh* MoveLine = GetGridMoveLineEh();
  if (!Show || FPressedDataCol < 0 || FPressedDataCol >= Columns()->Count()) {
    MoveLine->Hide();
    return;
  }
  const TRect Cell = rowPanelTitleCell();
  const Integer Step = InRowPanelLineHeight() + GetVertLineWidth();
  Integer PanelX = -1;
  if (FToMoveColumnIndex >= 0 && FToMoveColumnIndex < Columns()->Count()) {
    const TColumnEhInRowPanelPlacement& P = Columns()->Items(FToMoveColumnIndex)->RowPlacement();
    PanelX = P.Left + P.Width;
  }
  const Integer X = UseRightToLeftAlignment() ? Cell.Right - PanelX : Cell.Left + PanelX;
  const TPoint At = ClientToScreen(TPoint{X, Cell.Top + FToMoveInRowLinePos * Step});
  const Integer Height = std::max(Columns()->Items(FPressedDataCol)->RowPlacement().Height, 1);
  if (MoveLine->Visible())
    MoveLine->MoveToFor(At);
  else
    MoveLine->StartShow(At, /*AIsVert=*/true, Height, this);
}

void TCustomDBGridEh::FinishRowPanelCellMoving(TShiftState, Integer, Integer, bool Accept) {
  if (GridState() != gsColMovingEh) return;
  DrawRowPanelMoveLine(/*Show=*/false);
  GetGridDragBoxEh()->Hide();
  FGridState = gsNormalEh;
  FRowPanelMoveScrolling = false;
  StopGridTimer();
  TDBGridColumnsEh* Cols = Columns();
  const Integer MovedIndex = FPressedDataCol;
  FPressedDataCol = -1;
  const Integer Level = std::exchange(FGroupDataMovingIndex, -1);
  if (!Accept || MovedIndex < 0 || MovedIndex >= Cols->Count() || FToMoveColumnIndex == MovedIndex) return;
  TColumnEh* Moved = Cols->Items(MovedIndex);
  Integer Target = FToMoveColumnIndex;
  if (Target >= Cols->Count()) return;
  // the collection is ordered by left edges: the moved column goes after
  // the last column that ends where the target ends or before
  if (Target >= 0) {
    const TColumnEhInRowPanelPlacement& T = Cols->Items(Target)->RowPlacement();
    for (Integer I = Cols->Count() - 1; I >= 0; --I) {
      const TColumnEhInRowPanelPlacement& P = Cols->Items(I)->RowPlacement();
      if (P.Left + P.Width <= T.Left + T.Width) {
        Target = I;
        break;
      }
    }
  }
  {
    Cols->BeginUpdate();
    const TScopeExit End([Cols] { Cols->EndUpdate(); });
    Moved->SetInRowLinePos(FToMoveInRowLinePos);
    const bool After = Moved->Index() >= Target && Target != Cols->Count() - 1;
    Moved->SetIndex(std::max(After ? Target + 1 : Target, 0));
  }
  // a level's box dragged out of the grouping panel ungroups once placed
  if (Level >= 0 && Level < FDataGrouping->GetActiveGroupLevelsCount())
    ungroupLevel(static_cast<TDBGridEhDataGroupLevelEh*>(FDataGrouping->GetActiveGroupLevels(Level)));
}
