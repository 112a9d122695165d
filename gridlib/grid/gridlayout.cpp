// TCustomGridEh layout: the one update that turns the axes into screen
// geometry and decides which scroll bars show, the placement of the
// scroll-bar panels and size grips, the scroll-bar parameters, the blit that
// follows a scroll position change, and the setters that end in them.
#include "gridlib/base/winroutines.h"
#include "gridlib/grid/gridparts.h"
#include "gridlib/grid/grids.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

// ---------------------------------------------------------------------------
// the layout update

void TCustomGridEh::UpdateGridLayout() {
  // A call made while an update is already running is dropped, so a notice that arrives from
  // inside the block below cannot start a second pass. While the component is loading nothing is
  // laid out either; Loaded runs the layout once at the end.
  if (BoundariesUpdating() || ComponentState().Contains(csLoading)) return;
  {
    BeginBoundariesUpdate();
    // The guard ends the update on every way out of the inner block, and so before the Invalidate
    // that follows it.
    const TScopeExit End([this] { EndBoundariesUpdate(); });
    // The order matters: the bars are judged on the axes' full lengths, positions are clamped
    // against the lengths left after the bars took theirs, and the last visible cells and the bar
    // parameters are then read from those final values.
    layoutAxes();
    reserveScrollBarSpace();
    Int64 Unused1 = 0, Unused2 = 0;
    // The clamped positions handed back are of no use here. The last two arguments are true for an
    // axis that does not scroll smoothly.
    ClampScrollPositions(Unused1, Unused2, !IsSmoothHorzScroll(), !IsSmoothVertScroll());
    FHorzAxis->CalcLastVisCels();
    FVertAxis->CalcLastVisCels();
    UpdateHorzScrollBarParams();
    if (FInplaceEdit) UpdateEditor();
  }
  Invalidate();
}

// Both axes are set from the whole window boundary on each pass, so the reductions
// reserveScrollBarSpace made last time do not pile up. With a window from 0 to 400, indents 10 and
// 5 and fixed cells ending at 50, the grid runs from 10 to 395 and the fixed boundary is 60.
void TCustomGridEh::layoutAxes() {
  // Before there is a window handle the control's own size stands in for the client size;
  // CreateWnd repeats the layout with the real one.
  FWinClientBoundary = HandleAllocated() ? TRect(0, 0, ClientWidth(), ClientHeight()) : TRect(0, 0, Width(), Height());
  const auto Layout = [this](TGridAxisDataEh* Axis, Integer WinSta, Integer WinSto, Integer IndentSta,
                             Integer IndentSto, TGridOptionEh BoundaryLine) {
    Integer ContraLen = 0;
    for (Integer I = 0; I < Axis->ContraCelCount(); ++I) ContraLen += Axis->GetContraCelLens(I);
    // The boundary line takes room only when there are contra cells to set apart: two of 20 pixels
    // with a line of 1 give 41, no contra cells give 0.
    if (Axis->ContraCelCount() > 0 && FOptions.Contains(BoundaryLine)) ContraLen += FGridLineWidth;
    const Integer GridStart = WinSta + IndentSta;
    Integer FrozenLen = 0;
    for (Integer I = Axis->FixedCelCount() - Axis->FrozenCelCount(); I < Axis->FixedCelCount(); ++I)
      if (I >= 0) FrozenLen += Axis->GetFixedCelLens(I);
    Axis->SetLayout(WinSta, WinSto, GridStart, WinSto - IndentSto,
                    GridStart + Axis->GetFixedCelPos(Axis->FixedCelCount()), ContraLen, FrozenLen);
  };
  Layout(FHorzAxis, FWinClientBoundary.Left, FWinClientBoundary.Right, FOutBoundaryData->LeftIndent(),
         FOutBoundaryData->RightIndent(), goContraVertBoundaryLineEh);
  Layout(FVertAxis, FWinClientBoundary.Top, FWinClientBoundary.Bottom, FOutBoundaryData->TopIndent(),
         FOutBoundaryData->BottomIndent(), goContraHorzBoundaryLineEh);
}

// Showing one bar shortens the other axis, which may call for the other bar:
// the second question is asked after the first reduction.
void TCustomGridEh::reserveScrollBarSpace() {
  // Take bars that show on overflow, 17 pixels thick, in an area of 300 by 200 with content of 310
  // by 195. The horizontal bar shows and leaves 183 pixels of height, less than 195, so the
  // vertical bar shows as well and the width drops to 283.
  if (FHorzScrollBar->IsScrollBarShowing()) {
    FVertAxis->ReduceClientStop(FHorzScrollBar->ActualSize());
    if (FVertScrollBar->IsScrollBarShowing()) FHorzAxis->ReduceClientStop(FVertScrollBar->ActualSize());
  } else if (FVertScrollBar->IsScrollBarShowing()) {
    FHorzAxis->ReduceClientStop(FVertScrollBar->ActualSize());
    if (FHorzScrollBar->IsScrollBarShowing()) FVertAxis->ReduceClientStop(FHorzScrollBar->ActualSize());
  }
}

void TCustomGridEh::CreateWnd() {
  TCustomControlEh::CreateWnd();
  // Only now can the panels be placed, as UpdateScrollBars returns early without a handle.
  UpdateGridLayout();
}

void TCustomGridEh::Loaded() {
  // The inherited call must come first: it ends the loading state, during which UpdateGridLayout
  // does nothing.
  TCustomControlEh::Loaded();
  UpdateGridLayout();
}

void TCustomGridEh::OutBoundaryDataChanged() { UpdateGridLayout(); }
void TCustomGridEh::AxisPositionsChanged() { UpdateGridLayout(); }
void TCustomGridEh::ScrollBarSizeChanged() { UpdateGridLayout(); }

void TCustomGridEh::CelLenChanged(TGridAxisDataEh* Axis, Integer Index, Integer) {
  // Fixed and contra cells set the bounds of the rolling area, so their change needs a full
  // layout. With 2 fixed cells and a CelCount of 10, indexes 2 to 9 roll and go on to the size
  // notice alone.
  if (Index < Axis->FixedCelCount() || Index >= Axis->CelCount()) UpdateGridLayout();
  if (Axis == FHorzAxis)
    ColWidthsChanged();
  else
    RowHeightsChanged();
}

void TCustomGridEh::ColWidthsChanged() {
  // The editor is moved only when the cell positions of both axes are current, since its rectangle
  // depends on a column and a row; with stale positions the step is skipped.
  if (AxesPositionsActual()) UpdateEditor();
}

void TCustomGridEh::RowHeightsChanged() {
  if (AxesPositionsActual()) UpdateEditor();
}

bool TCustomGridEh::AxesPositionsActual() const {
  return !FHorzAxis->RolLocCelPosArrObsolete() && !FVertAxis->RolLocCelPosArrObsolete();
}

void TCustomGridEh::UpdateAxesPositions() { CheckAxesPositions(); }

void TCustomGridEh::CheckAxesPositions() {
  FHorzAxis->CheckUpdateRolCelPosArr();
  FVertAxis->CheckUpdateRolCelPosArr();
}

void TCustomGridEh::GridSizeChanged() {
  Invalidate();
  // The lower bound is applied last and wins when the bounds cross, so a grid without columns
  // gives the first frozen or rolling index and not -1. Frozen cells count as reachable, the other
  // fixed cells do not.
  FCurCell.X = std::max(std::min(FCurCell.X, ColCount() - 1), FixedColCount() - FrozenColCount());
  FCurCell.Y = std::max(std::min(FCurCell.Y, RowCount() - 1), FixedRowCount() - FrozenRowCount());
  // The anchor joins the current cell, so a range selected before the size change collapses to one
  // cell.
  FAnchorCell = FCurCell;
}

// ---------------------------------------------------------------------------
// scroll-bar parameters and panels

void TCustomGridEh::CalcHorzScrollBarParams(Integer& Position, Integer& Min, Integer& Max, Integer& PageSize) {
  const Int64 Len = FHorzAxis->RolLen();
  Position = Integer(FHorzAxis->RolStartVisPos());
  Min = 0;
  // The range includes its end: 500 pixels of rolling columns give 0 to 499, and no columns give 0
  // to 0.
  Max = Len <= 0 ? 0 : Integer(Len - 1);
  PageSize = FHorzAxis->RolClientLen();
  if (UseRightToLeftAlignment()) Position += PageSize;
}

void TCustomGridEh::CalcVertScrollBarParams(Integer& Position, Integer& Min, Integer& Max, Integer& PageSize) {
  Position = Integer(FVertAxis->RolStartVisPos());
  Min = 0;
  Max = Integer(FVertAxis->RolLen() - 1);
  PageSize = FVertAxis->RolClientLen();
}

// Refreshes both bars in spite of its name, then places their panels. Each bar's present values
// are loaded before the calculation, so a value that an override leaves alone goes back as it was.
void TCustomGridEh::UpdateHorzScrollBarParams() {
  Integer Position = 0, Min = 0, Max = 0, PageSize = 0;
  FHorzScrollBar->GetScrollBarParams(Position, Min, Max, PageSize);
  CalcHorzScrollBarParams(Position, Min, Max, PageSize);
  FHorzScrollBar->SetScrollBarParams(Position, Min, Max, PageSize);
  FVertScrollBar->GetScrollBarParams(Position, Min, Max, PageSize);
  CalcVertScrollBarParams(Position, Min, Max, PageSize);
  FVertScrollBar->SetScrollBarParams(Position, Min, Max, PageSize);
  UpdateScrollBars();
}

Integer TCustomGridEh::ScrollBarBoxSize(TScrollBarKind Kind) {
  return (Kind == sbHorizontal ? FHorzScrollBar : FVertScrollBar)->ActualScrollBarBoxSize();
}

// b and c are the thickness of the vertical and the horizontal bar, 0 when hidden. The results are
// the corner panel's size in w and h and the room kept free at the top and left in t and l; the
// caller must pass them in as 0, because a branch writes only those it needs.
void TCustomGridEh::placeSizeGrips(Integer b, Integer c, Integer& w, Integer& h, Integer& t, Integer& l) {
  const bool RightToLeft = UseRightToLeftAlignment();
  const auto Mirrored = [RightToLeft](TSizeGripPosition P) { return RightToLeft ? MirrorSizeGripPositionEh(P) : P; };
  if (FSizeGripPostion == sgpBottomRight) {
    FExtraSizeGripControl->SetVisible(false);
    FCornerScrollBarPanelControl->SetGripActiveStatus(FSizeGripAlwaysShow ? gasAlwaysEh : gasAutoEh);
    // The corner takes room only where two bars meet or where the grip must always show; otherwise
    // w and h stay 0 and a single bar runs the full length.
    if ((c > 0 && b > 0) || FSizeGripAlwaysShow) {
      w = FVertScrollBar->ActualSize();
      h = FHorzScrollBar->ActualScrollBarBoxSize();
    }
    FCornerScrollBarPanelControl->SetPosition(Mirrored(sgpBottomRight));
    return;
  }
  FCornerScrollBarPanelControl->SetGripActiveStatus(gasNeverEh);
  const Integer BoxW = FHorzScrollBar->ActualSize(), BoxH = FVertScrollBar->ActualSize();
  TSizeGripPanelEh* Grip = FExtraSizeGripControl;
  switch (FSizeGripPostion) {
    case sgpTopLeft:
      Grip->SetBounds(0, 0, BoxW, BoxH);
      Grip->SetTriangleWindow(true);
      break;
    case sgpTopRight:
      t = FVertScrollBar->ActualSize();
      Grip->SetBounds(ClientWidth() - BoxW, 0, BoxW, BoxH);
      // With a vertical bar the grip fills the end of that bar's strip as a full box; without one
      // it lies over the cells and shrinks to a triangle.
      Grip->SetTriangleWindow(b == 0);
      break;
    case sgpBottomLeft:
      l = FVertScrollBar->ActualSize();
      Grip->SetBounds(0, ClientHeight() - BoxH, BoxW, BoxH);
      Grip->SetTriangleWindow(c == 0);
      // Right to left, the two bars meet at the bottom left, the same corner as this grip, so the
      // corner panel is given its size here too.
      if (RightToLeft && ((c > 0 && b > 0) || FSizeGripAlwaysShow)) {
        w = FVertScrollBar->ActualSize();
        h = FHorzScrollBar->ActualScrollBarBoxSize();
        Grip->SetTriangleWindow(b == 0);
      }
      break;
    case sgpBottomRight: break;
  }
  Grip->SetGripActiveStatus(gasAlwaysEh);
  Grip->SetPosition(Mirrored(FSizeGripPostion));
  Grip->SetVisible(true);
}

void TCustomGridEh::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  const Integer b = FVertScrollBar->IsScrollBarShowing() ? FVertScrollBar->ActualSize() : 0;
  const Integer c = FHorzScrollBar->IsScrollBarShowing() ? FHorzScrollBar->ActualSize() : 0;
  Integer w = 0, h = 0, t = 0, l = 0;
  placeSizeGrips(b, c, w, h, t, l);
  const Integer CW = ClientWidth(), CH = ClientHeight();
  if (UseRightToLeftAlignment()) {
    FVertScrollBarPanelControl->SetBounds(0, 0, b, CH - h - t);
    FHorzScrollBarPanelControl->SetBounds(b, CH - c, CW - b, c);
    FCornerScrollBarPanelControl->SetBounds(0, CH - h, w, h);
  } else {
    // With a client of 400 by 300, both bars and the box 17 pixels thick and the grip at the
    // bottom right, the vertical panel is at (383, 0) sized 17 by 283, the horizontal at (0, 283)
    // sized 383 by 17, and the corner fills the 17 by 17 left over.
    FVertScrollBarPanelControl->SetBounds(CW - b, t, b, CH - h - t);
    FHorzScrollBarPanelControl->SetBounds(l, CH - c, CW - w - t, c);
    FCornerScrollBarPanelControl->SetBounds(CW - w, CH - h, w, h);
  }
  // The panels stay visible even for a hidden bar, whose panel has a thickness of 0 from the
  // bounds above.
  FVertScrollBarPanelControl->SetVisible(true);
  FVertScrollBarPanelControl->SetKeepMaxSizeInDefault(FVertScrollBar->IsKeepMaxSizeInDefault());
  FHorzScrollBarPanelControl->SetVisible(true);
  FHorzScrollBarPanelControl->SetKeepMaxSizeInDefault(FHorzScrollBar->IsKeepMaxSizeInDefault());
  FCornerScrollBarPanelControl->SetVisible(true);
  FCornerScrollBarPanelControl->SetTriangleWindow(c == 0 && b == 0 && FSizeGripAlwaysShow);

  const bool VertShowing = FVertScrollBar->IsScrollBarShowing();
  const bool HorzShowing = FHorzScrollBar->IsScrollBarShowing();
  if (VertShowing == FVertScrollBarIsShowing && HorzShowing == FHorzScrollBarIsShowing) return;
  // The new state is stored before the notice goes out, so a layout started from within
  // ScrollBarsUpdated finds no change and does not notify again.
  FVertScrollBarIsShowing = VertShowing;
  FHorzScrollBarIsShowing = HorzShowing;
  ScrollBarsUpdated();
}

// ---------------------------------------------------------------------------
// the reaction to a scroll

void TCustomGridEh::AxisRolStartVisPosChanged(TGridAxisDataEh* Axis, Int64 OldPos) {
  // The axis that did not move passes its current position as the old one, which makes its
  // distance 0 and lets the blit handle one direction.
  if (Axis == FHorzAxis)
    GridLayoutChanged(OldPos, FVertAxis->RolStartVisPos());
  else
    GridLayoutChanged(FHorzAxis->RolStartVisPos(), OldPos);
}

void TCustomGridEh::GridLayoutChanged(Int64 OldLeftPos, Int64 OldTopPos) {
  UpdateHorzScrollBarParams();
  if (!HandleAllocated()) return;
  if (FEditorMode && FInplaceEdit && CanEditShow()) UpdateEditor();
  // Cells have moved under a resting pointer, so the hot cell is looked up again, but not during a
  // mouse capture, a paint lock or a layout update.
  if (!PaintLocked() && !BoundariesUpdating() && !GetCapture())
    UpdateHotTrackAtPos(ScreenToClient(GetCursorPosSafeEh()));
  // A background does not travel with the cells, so shifting pixels would tear it; everything is
  // repainted instead.
  if (BackgroundShowing()) {
    Invalidate();
  } else {
    blitRollingArea(OldLeftPos, OldTopPos);
  }
  AfterGridLayoutChanged();
}

// Fixed and contra cells never move with the blit: the rectangles stop at
// the fixed boundary and the contra start.
void TCustomGridEh::blitRollingArea(Int64 OldLeftPos, Int64 OldTopPos) {
  TGridAxisDataEh* H = FHorzAxis;
  TGridAxisDataEh* V = FVertAxis;
  // The distance is old minus new: scrolling from 100 to 130 gives -30, and the picture moves 30
  // pixels to the left.
  const Int64 Dx = OldLeftPos - H->RolStartVisPos();
  const Int64 Dy = OldTopPos - V->RolStartVisPos();
  if (Dy == 0) {
    // The rectangle takes the grid's full height, because the fixed and contra rows scroll
    // sideways together with the columns.
    RECT R = TRect(H->FixedBoundary(), V->GridClientStart(), Integer(H->RolInClientBoundary()), V->GridClientStop());
    Integer Distance = Integer(Dx);
    if (UseRightToLeftAlignment()) {
      R = TRect(ClientWidth() - H->GridClientStop(), V->GridClientStart(), ClientWidth() - H->FixedBoundary(),
                V->GridClientStop());
      // In a mirrored grid columns advance to the left, so the same -30 becomes a shift of 30 to
      // the right.
      Distance = -Distance;
    }
    ScrollWindowEx(Handle(), Distance, 0, &R, &R, nullptr, nullptr, SW_INVALIDATE);
  } else if (Dx != 0) {
    // With both axes moved, one blit cannot serve: the fixed rows and the fixed columns would each
    // need a different shift.
    Invalidate();
  } else {
    TRect Area(H->GridClientStart(), V->FixedBoundary(), H->GridClientStop(), V->ContraStart());
    if (UseRightToLeftAlignment()) {
      // Reflection swaps the edges: the old right edge becomes the new left one. Both are computed
      // before either is stored.
      const Integer Left = H->RightToLeftReflect(Area.Right), Right = H->RightToLeftReflect(Area.Left);
      Area.Left = Left;
      Area.Right = Right;
    }
    const RECT R = Area;
    // R is both the area moved and the clip, so no pixels spill over the fixed or contra rows, and
    // SW_INVALIDATE queues the uncovered strip for painting.
    ScrollWindowEx(Handle(), 0, Integer(Dy), &R, &R, nullptr, nullptr, SW_INVALIDATE);
  }
  invalidateBeyondRolling();
}

// The blit moves cells only: the empty room after the last column and the
// last row is painted afresh, or a scroll that shortens the cells there
// leaves what was drawn before in it.
void TCustomGridEh::invalidateBeyondRolling() {
  TGridAxisDataEh* H = FHorzAxis;
  TGridAxisDataEh* V = FVertAxis;
  const auto InvalidateArea = [this, H](TRect Area) {
    // When the cells fill the room up to the contra start, the area has no width or height and
    // nothing is queued.
    if (Area.Width() <= 0 || Area.Height() <= 0) return;
    if (UseRightToLeftAlignment()) {
      const Integer Left = H->RightToLeftReflect(Area.Right), Right = H->RightToLeftReflect(Area.Left);
      Area.Left = Left;
      Area.Right = Right;
    }
    const RECT R = Area;
    gdi::InvalidateRect(Handle(), &R, /*Erase=*/0);
  };
  InvalidateArea(TRect(Integer(H->RolInClientBoundary()), V->GridClientStart(), H->ContraStart(), V->GridClientStop()));
  InvalidateArea(TRect(H->GridClientStart(), Integer(V->RolInClientBoundary()), H->GridClientStop(), V->ContraStart()));
}

// ---------------------------------------------------------------------------
// layout setters

void TCustomGridEh::UnlockPaint() {
  // An unlock without a matching lock is ignored, so the count never drops below 0 here. Unlocking
  // does not repaint by itself.
  if (FLockPaint > 0) --FLockPaint;
}

void TCustomGridEh::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  // The line colour is renewed before the hook runs, so an override of FlatChanged sees the new
  // one.
  UpdateFixedLineColor();
  FlatChanged();
  Invalidate();
}

void TCustomGridEh::FlatChanged() {}

void TCustomGridEh::UpdateFixedLineColor() {
  FFixedLineColor = StyleServices()->GetSystemColor(FFlat ? clGray : clBlack);
}

void TCustomGridEh::SetFixedColor(TColor Value) {
  if (Value == FFixedColor) return;
  FFixedColor = Value;
  Invalidate();
}

void TCustomGridEh::SetGridLineWidth(Integer Value) {
  if (Value == FGridLineWidth) return;
  FGridLineWidth = Value;
  // The line width is part of the contra length worked out in layoutAxes, so a repaint alone would
  // leave the boundaries stale.
  UpdateGridLayout();
}

void TCustomGridEh::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomGridEh::DeleteColumn(Integer ACol) {
  FHorzAxis->MoveCel(ACol, FullColCount() - 1);
  SetColCount(ColCount() - 1);
}

void TCustomGridEh::DeleteRow(Integer ARow) {
  LockPaint();
  const TScopeExit Unlock([this] { UnlockPaint(); });
  // The axis counts rolling rows from 0: with 2 fixed rows, grid row 5 is rolling row 3. The paint
  // lock lasts until the rows are gone, even if the deletion throws.
  FVertAxis->DeleteRolCels(ARow - FixedRowCount(), 1);
}

void TCustomGridEh::SetOptions(TGridOptionsEh Value) {
  if (Value == FOptions) return;
  // Row selection wins over an editor that is always shown; the two are never stored together by
  // this setter.
  if (Value.Contains(goRowSelectEh)) Value.Exclude(goAlwaysShowEditorEh);
  FOptions = Value;
  if (!FEditorMode) {
    if (FOptions.Contains(goAlwaysShowEditorEh))
      ShowEditor();
    else
      HideEditor();
  }
  if (FOptions.Contains(goRowSelectEh)) MoveCurrentCell(Col(), Row(), /*ShowHorz=*/true, /*ShowVert=*/false);
  // Without a handle the layout can wait, since CreateWnd runs it.
  if (HandleAllocated()) UpdateGridLayout();
  Invalidate();
}
