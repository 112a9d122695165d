// TCustomGridEh mouse handling: the state machine of selecting, sizing and
// moving, the sizing hit test and line, the move target and line, and hot
// tracking.
//
//   gsNormalEh --left button on a data cell, goRangeSelectEh--> gsSelectingEh
//              --left button on a sizing line--> gsRowSizingEh / gsColSizingEh
//              --left button on a rolling row's fixed cell--> gsRowMovingEh
//              --left button on a column's title (StartColMoving)--> gsColMovingEh
//   every state returns to gsNormalEh on MouseUp or CancelMode, with a full
//   repaint.
// A moving column's target follows the mouse's moves and its release; the
// grid timer scrolls past the rolling area's edges.
#include "gridlib/base/dragwindows.h"
#include "gridlib/grid/grids.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

namespace {

// Sizing zones: a column line is hit from 3 pixels before it to 4 after,
// a row line from 2 before to 3 after.
constexpr Integer ColSizingZone = 7;
constexpr Integer RowSizingZone = 5;
// The grid timer's interval while selecting or moving starts.
constexpr Cardinal DragTimerInterval = 60;

// The first hit of a scan of Axis at P; Index and SizingPos are set on a hit.
bool scanSizingLines(TGridAxisDataEh* A, Integer P, Integer Zone, bool FixedSizable, Integer& Index,
                     Integer& SizingPos) {
  // Integer division leaves the zone lopsided. For a column line at 100 with a zone of 7, Half is
  // 3 and the hits run from 97 to 104; for a row line with a zone of 5 they run from 98 to 103.
  const Integer Half = Zone / 2;
  const auto hit = [&](Integer E) { return E - Half <= P && P <= E - Half + Zone; };

  // Without FixedSizable the scan skips the plain fixed cells and begins with the frozen ones,
  // which are the last of the fixed cells: with 3 fixed cells, 1 of them frozen, it begins at
  // index 2. E begins at the matching edge, so the two must change together.
  Integer First = FixedSizable ? 0 : A->FixedCelCount() - A->FrozenCelCount();
  Integer E = FixedSizable ? A->GridClientStart() : A->FixedBoundary() - A->FrozenLen();
  for (Integer I = First; I < A->FixedCelCount(); ++I) {
    E += A->GetFixedCelLens(I);
    if (E >= A->GridClientStop()) break;
    // The first hit wins, so where lines lie close together the lower index is taken. A cell of
    // length zero ends on the same position as the cell before it and loses to it.
    if (hit(E)) {
      Index = I;
      SizingPos = E;
      return true;
    }
  }

  // The first visible rolling cell may be partly scrolled away, so its start lies before the fixed
  // boundary. With a boundary of 50, an offset of 20 and a length of 80, its line stands at 110.
  E = A->FixedBoundary() - A->RolStartVisCelOfst();
  for (Integer I = A->RolStartVisCel(); I < A->RolCelCount(); ++I) {
    E += A->GetRolCelLens(I);
    // A line exactly at ContraStart also ends the loop; the two checks below handle that position.
    if (E >= A->ContraStart()) break;
    if (hit(E)) {
      // Rolling cells are counted from zero on their own, while the index handed out counts the
      // fixed cells first.
      Index = I + A->FixedCelCount();
      SizingPos = E;
      return true;
    }
  }

  // When the rolling area reaches right up to the contra cells, its last visible cell is taken by
  // the boundary itself, and just from the near side. The far side belongs to the first contra
  // cell, though the boundary pixel goes to the rolling cell because it is tested first.
  const Integer Boundary = Integer(A->RolInClientBoundary());
  if (A->ContraStart() == Boundary && Boundary - Half <= P && P <= Boundary) {
    SizingPos = Boundary;
    Index = A->RolLastVisCel() + A->FixedCelCount();
    return true;
  }
  // Contra cells are sized by their leading edge, and their indexes go on from CelCount, so the
  // edge at ContraStart belongs to index CelCount.
  if (A->ContraCelCount() > 0 && A->ContraStart() <= P && P <= A->ContraStart() + Half) {
    SizingPos = A->ContraStart();
    Index = A->CelCount();
    return true;
  }
  E = A->ContraStart();
  for (Integer I = 0; I < A->ContraCelCount() - 1; ++I) {
    E += A->GetContraCelLens(I);
    if (E >= A->GridClientStop()) break;
    if (hit(E)) {
      Index = A->CelCount() + I + 1;
      SizingPos = E;
      return true;
    }
  }
  return false;
}

bool isSizingState(TGridStateEh State) { return State == gsRowSizingEh || State == gsColSizingEh; }

}  // namespace

// Copies by value, so the two spots stay separate objects. A Source that is null or of another
// type is handed to the base class.
void TGridHotTrackSpotEh::Assign(TPersistent* Source) {
  auto* Spot = dynamic_cast<TGridHotTrackSpotEh*>(Source);
  if (!Spot) {
    TPersistent::Assign(Source);
    return;
  }
  Col = Spot->Col;
  InCellX = Spot->InCellX;
  InCellY = Spot->InCellY;
  Row = Spot->Row;
}

// ---------------------------------------------------------------------------
// the sizing hit test

void TCustomGridEh::CalcSizingState(Integer X, Integer Y, TGridStateEh& State, Integer& Index, Integer& SizingPos,
                                    Integer& SizingOfs) {
  // State and Index are reset before the first return, while SizingPos and SizingOfs are written
  // on a hit alone. MouseDown passes its own fields here, so a miss leaves FGridState at
  // gsNormalEh.
  State = gsNormalEh;
  Index = -1;
  TGridOptionsEh Opts = FOptions;
  if (ComponentState().Contains(csDesigning)) Opts = Opts + FDesignOptionsBoost;
  if (!Opts.Contains(goRowSizingEh) && !Opts.Contains(goColSizingEh)) return;
  TGridAxisDataEh* H = FHorzAxis;
  TGridAxisDataEh* V = FVertAxis;
  const bool RightToLeft = UseRightToLeftAlignment();

  // The column zone begins after the fixed columns that can't be sized. For right to left it is
  // mirrored: with a client width of 400 and C at 30, X must be below 370.
  const Integer C = FixedColsSizable() ? H->GridClientStart() : H->FixedBoundary() - H->FrozenLen();
  const bool InColZone = RightToLeft ? X < ClientWidth() - C : X > C;
  if (InColZone && Opts.Contains(goColSizingEh)) {
    // Column lines respond over the fixed rows before the frozen ones, not over frozen or data
    // rows.
    if (V->GridClientStart() <= Y && Y < V->FixedBoundary() - V->FrozenLen()) {
      // Axis positions count from the leading edge in both reading directions, so X is mirrored
      // before the scan, and the SizingPos handed out for a column is an axis position rather than
      // a client one.
      const Integer P = RightToLeft ? ClientWidth() - X : X;
      if (scanSizingLines(H, P, ColSizingZone, FixedColsSizable(), Index, SizingPos)) {
        State = gsColSizingEh;
        SizingOfs = SizingPos - P;
      }
    }
    // A point in the column zone never goes on to the row test while column sizing is on, even if
    // no line was hit.
    return;
  }
  if (!Opts.Contains(goRowSizingEh) || Y <= V->FixedBoundary() - V->FrozenLen()) return;
  // Row lines respond over the fixed columns before the frozen ones. With that edge at 30 and a
  // client width of 400, this means X below 30, or X above 370 for right to left.
  const Integer FixedEdge = H->FixedBoundary() - H->FrozenLen();
  const bool OverFixedCols = RightToLeft ? X > ClientWidth() + H->FrozenLen() - H->FixedBoundary() : X < FixedEdge;
  if (!OverFixedCols) return;
  if (scanSizingLines(V, Y, RowSizingZone, FixedRowsSizable(), Index, SizingPos)) {
    State = gsRowSizingEh;
    // The distance from the mouse to the line is kept so that the line doesn't jump when the drag
    // begins: a line at 100 caught at 98 gives 2, and a mouse at 120 then puts it at 122.
    SizingOfs = SizingPos - Y;
  }
}

TGridStateEh TCustomGridEh::CalcGridStateAtPos(TPoint Pos) {
  // An operation under way keeps its state wherever the mouse is. Otherwise the hit test runs on
  // locals, so asking about a position doesn't disturb the sizing fields.
  if (FGridState != gsNormalEh) return FGridState;
  TGridStateEh State = gsNormalEh;
  Integer Index = 0, SizingPos = 0, SizingOfs = 0;
  CalcSizingState(Pos.X, Pos.Y, State, Index, SizingPos, SizingOfs);
  return State;
}

// ---------------------------------------------------------------------------
// the sizing line

void TCustomGridEh::CalcSizingLineExtent(Integer& StartPos, Integer& StopPos) {
  if (FGridState == gsRowSizingEh) {
    StartPos = FHorzAxis->GridClientStart();
    StopPos = FHorzAxis->GridClientStop();
    if (UseRightToLeftAlignment()) {
      // The old start is saved because StartPos is overwritten before StopPos needs it. With a
      // client width of 400, an extent of 0 to 380 becomes 20 to 400.
      const Integer Start = StartPos;
      StartPos = ClientWidth() - StopPos;
      StopPos = ClientWidth() - Start;
    }
  } else {
    StartPos = FVertAxis->GridClientStart();
    StopPos = FVertAxis->GridClientStop();
  }
}

// Draws the moving line and, if there is one, the line at the sized cell's other edge. Positions
// are cell ends, one past the last pixel, so each line is drawn one pixel earlier: a cell covering
// 0 to 99 ends at 100 and gets its line at 99.
void TCustomGridEh::DrawSizingLine() {
  Integer Start = 0, Stop = 0;
  CalcSizingLineExtent(Start, Stop);
  TCanvas* C = Canvas();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(cl3DDkShadow);
  const auto line = [&](Integer Pos) {
    if (FGridState == gsColSizingEh) {
      C->MoveTo(Pos, Start);
      C->LineTo(Pos, Stop);
    } else {
      C->MoveTo(Start, Pos);
      C->LineTo(Stop, Pos);
    }
  };
  line(FSizingPos - 1);
  if (FDrawenSizingPos1 >= 0) line(FDrawenSizingPos1 - 1);
}

// Repaints a one pixel strip at the line's last painted place and one at its present place, then
// remembers the present one. The strips use the same one pixel shift as DrawSizingLine; if the two
// differed, traces of the line would stay behind.
void TCustomGridEh::InvalidateSizingLine() {
  if (!HandleAllocated()) return;
  const auto strip = [this](Integer Pos) {
    const RECT R = FGridState == gsColSizingEh ? TRect(Pos, 0, Pos + 1, ClientHeight())
                                               : TRect(0, Pos, ClientWidth(), Pos + 1);
    gdi::InvalidateRect(Handle(), &R, /*Erase=*/0);
  };
  strip(FDrawenSizingPos2 - 1);
  strip(FSizingPos - 1);
  // Painting at once keeps the line with the mouse instead of leaving it to a later paint message.
  UpdateWindow(Handle());
  FDrawenSizingPos2 = FSizingPos;
}

// Draws nothing itself. MouseMove calls it before and after changing FSizingPos, and the second
// call repaints both the place left and the place reached.
void TCustomGridEh::EraseSizingLine() { InvalidateSizingLine(); }

// Prepares the sizing drag once FGridState, FSizingIndex and FSizingPos are set. FDrawenSizingPos2
// starts at the line's own position, and FDrawenSizingPos1 gets the edge that stays put: the start
// of a rolling cell, the end of a contra cell, or -1 for a fixed cell.
void TCustomGridEh::TrackSizingLine(Integer, Integer) {
  FDrawenSizingPos2 = FSizingPos;
  TGridAxisDataEh* A = FGridState == gsColSizingEh ? FHorzAxis : FVertAxis;
  const Integer I = FSizingIndex;
  if (I < A->FixedCelCount()) {
    FDrawenSizingPos1 = -1;
  } else if (I < A->CelCount()) {
    const Integer Local = I - A->FixedCelCount();
    FDrawenSizingPos1 = Integer(A->FixedBoundary() + A->GetRolLocCelPosArr(Local) - A->RolStartVisPos());
  } else {
    Integer E = A->ContraStart();
    for (Integer C = 0; C <= I - A->CelCount() && C < A->ContraCelCount(); ++C) E += A->GetContraCelLens(C);
    FDrawenSizingPos1 = E;
  }
  // An edge that lies under the fixed cells, because the cell is partly scrolled away, is not
  // drawn.
  if (FDrawenSizingPos1 < A->FixedBoundary()) FDrawenSizingPos1 = -1;
  Invalidate();
}

// The new length is the distance from FSizingPos to the edge that stays put. It needs an axis
// position, so MouseUp mirrors a right to left column line back first. The result is zero or
// negative when the line was dragged past that edge.
Integer TCustomGridEh::CalcNewSizingLength(TGridAxisDataEh* A) {
  const Integer I = FSizingIndex;
  if (I < A->FixedCelCount()) return FSizingPos - (A->GridClientStart() + A->GetFixedCelPos(I));
  if (I < A->CelCount()) {
    // Counting starts at the true start of the first visible cell, so the part scrolled away is
    // included. With a boundary of 50, an offset of 20 and the line at 130, that cell becomes 100
    // long, not 80.
    Int64 Start = A->FixedBoundary() - A->RolStartVisCelOfst();
    for (Integer C = A->RolStartVisCel(); C < I - A->FixedCelCount(); ++C) Start += A->GetRolCelLens(C);
    return Integer(FSizingPos - Start);
  }
  Integer E = A->ContraStart();
  // The sum includes the sized cell itself and so gives its far end. With ContraStart at 300 and
  // lengths 40 and 50, the second cell ends at 390, and a line at 370 makes it 20 long.
  for (Integer C = 0; C <= I - A->CelCount() && C < A->ContraCelCount(); ++C) E += A->GetContraCelLens(C);
  return E - FSizingPos;
}

// ---------------------------------------------------------------------------
// moving rows and columns

void TCustomGridEh::UpdateMoveTarget(Integer Pos, Integer Index, TGridAxisDataEh* A, bool IsVert, TPoint Point) {
  // From here on Pos is an axis position, while Point stays in client coordinates for aimMove.
  if (!IsVert && UseRightToLeftAlignment()) Pos = ClientWidth() - Pos;
  const bool RightSite = moveRightSite(Pos, Index, A, IsVert);
  if (moveStaysFirst(Pos, A)) return;
  const TScrollBarKind Kind = IsVert ? sbVertical : sbHorizontal;
  if (Pos < A->FixedBoundary()) {
    // Scrolling back makes sense while the target is past the first rolling place or the first
    // visible cell is partly hidden.
    if (FMoveToIndex > A->FixedCelCount() || A->RolStartVisCelOfst() > 0) {
      ScrollBarCommand(Kind, /*SB_LINEUP=*/0, 0, /*AllowRightToLeftSwap=*/false);
      Update();
    }
  } else if (Pos >= A->GridClientStop() && !A->InEndOfRol()) {
    ScrollBarCommand(Kind, /*SB_LINEDOWN=*/1, 0, /*AllowRightToLeftSwap=*/false);
    Update();
  }
  // The target is looked up after the scroll, so that past an edge it is the cell now first or
  // last in view. RightSite was taken earlier and reflects the target before this call.
  aimMove(moveTargetCell(Pos, Index, A), RightSite, Point);
  DrawMoveLine();
}

// Whether the move line stands after the target: a move past its origin;
// a hidden column's move but over the first half of the next shown column.
bool TCustomGridEh::moveRightSite(Integer Pos, Integer Index, TGridAxisDataEh* A, bool IsVert) {
  bool RightSite = FMoveToIndex > FMoveFromIndex;
  // The range check must come before GetCelLens. Rows and shown columns keep the simple
  // comparison.
  if (IsVert || FMoveFromIndex < 0 || FMoveFromIndex >= A->FullCelCount() || A->GetCelLens(FMoveFromIndex) != 0)
    return RightSite;
  // Further hidden columns are skipped, since the mouse can't be over them. If no shown column
  // follows, Next ends at CelCount.
  Integer Next = FMoveFromIndex + 1;
  while (Next < A->CelCount() && A->GetCelLens(Next) == 0) ++Next;
  if (Next == Index) {
    const TRect R = CalcCellRect(Next, 0, false, false);
    if (Pos < R.Left + R.Width() / 2) RightSite = false;
  }
  return RightSite;
}

// Already at the first place with the mouse before the rolling area: there
// is neither a place nor a scroll further back.
bool TCustomGridEh::moveStaysFirst(Integer Pos, TGridAxisDataEh* A) {
  return A->RolStartVisCelOfst() == 0 && FMoveToIndex == A->FixedCelCount() && Pos < A->FixedBoundary();
}

// The cell the mouse at Pos aims at (Index: the cell under it, -1 for
// none): past the rolling area's edges the first or last visible one.
Integer TCustomGridEh::moveTargetCell(Integer Pos, Integer Index, TGridAxisDataEh* A) {
  if (Pos < A->FixedBoundary()) return A->StartVisCel();
  // The edges are tested before Index is used, so a cell reported under the mouse beyond them has
  // no effect. A last cell that is partly cut off is passed over for the last full one.
  if (Pos >= A->GridClientStop()) return A->RolLastFullVisCel() + A->FixedCelCount();
  // Blank space after the last rolling cell counts as that last cell; any other miss keeps the
  // present target.
  if (Index == -1 && Pos >= A->RolInClientBoundary()) return A->CelCount() - 1;
  return Index < 0 ? FMoveToIndex : Index;
}

// Sets the target if CanMoveColTo or CanMoveRowTo agrees; a refusal leaves the last accepted one.
// The two kinds of target differ: a row's is the row aimed at, a column's is the place before
// which it is to stand.
void TCustomGridEh::aimMove(Integer Index, bool RightSite, TPoint Point) {
  if (FGridState == gsColMovingEh) {
    if (CanMoveColTo(FMoveFromIndex, Index, Point)) {
      const TRect R = CalcCellRect(Index, 0);
      const double Mid = R.Left + (R.Right - R.Left) / 2.0;
      // The half of the column under the mouse decides the place. If column 3 covers 100 to 180,
      // an X of 130 gives place 3 and an X of 150 gives place 4; for right to left the halves
      // swap. The line therefore belongs at the leading edge, and FMovePosRightSite is false.
      const bool Before = UseRightToLeftAlignment() ? Point.X > Mid : Point.X < Mid;
      FMoveToIndex = Before ? Index : Index + 1;
      FMovePosRightSite = false;
    }
  } else if (FGridState == gsRowMovingEh) {
    if (CanMoveRowTo(FMoveFromIndex, Index, Point)) {
      FMoveToIndex = Index;
      FMovePosRightSite = RightSite;
    }
  }
}

// The pointer's own points (its moves and the release) place the moving
// column, whatever the timer has seen: a quick drag, or one made while the
// program was busy, is released before the timer ever runs.  Scrolling past
// the edges stays the timer's, at its pace.
void TCustomGridEh::aimColumnMoveAt(TPoint Point) {
  const Integer Pos = UseRightToLeftAlignment() ? ClientWidth() - Point.X : Point.X;
  if (moveStaysFirst(Pos, FHorzAxis)) return;
  const Integer Old = FMoveToIndex;
  // MouseCoord takes the client point, whereas moveTargetCell takes the mirrored axis position.
  aimMove(moveTargetCell(Pos, MouseCoord(Point.X, Point.Y).X, FHorzAxis), /*RightSite=*/false, Point);
  if (FMoveToIndex != Old) DrawMoveLine();
}

void TCustomGridEh::DrawMoveLine() {
  if (FGridState != gsRowMovingEh && FGridState != gsColMovingEh) return;
  TGridMoveLineEh* Line = GetGridMoveLineEh();
  TPoint At;
  bool Vertical = false;
  Integer Length = 0;
  if (FGridState == gsRowMovingEh) {
    const TRect R = CalcCellRect(0, FMoveToIndex);
    // A row moved down is marked below its target and one moved up above it: from 2 to 5 the line
    // is under row 5, from 5 to 2 it is over row 2. Positions are turned into screen coordinates
    // for the line.
    At = ClientToScreen(TPoint{FHorzAxis->GridClientStart(), FMoveFromIndex < FMoveToIndex ? R.Bottom : R.Top});
    Length = FHorzAxis->GridClientLen();
  } else {
    const TRect R = CalcCellRect(FMoveToIndex, 0);
    const bool RightToLeft = UseRightToLeftAlignment();
    Integer X;
    if (FMovePosRightSite)
      X = RightToLeft ? R.Left : R.Right;
    else
      X = RightToLeft ? R.Right : R.Left - 1;
    At = ClientToScreen(TPoint{X, FVertAxis->GridClientStart()});
    Vertical = true;
    Length = FOptions.Contains(goExtendVertLinesEh)
                 ? Integer(FVertAxis->RolInClientBoundary()) - FVertAxis->GridClientStart()
                 : FVertAxis->GridClientLen();
  }
  // A line already on show is just moved, so its direction and length stay as they were when the
  // move began.
  if (Line->Visible())
    Line->MoveToFor(At);
  else
    Line->StartShow(At, Vertical, Length, this);
}

void TCustomGridEh::HideMoveWindow() { GetGridMoveLineEh()->Hide(); }

// ---------------------------------------------------------------------------
// MouseDown, MouseMove, MouseUp

void TCustomGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // This comes before the focus change and the early returns, so it happens for any button and any
  // place in the grid.
  HideEdit();
  if (!ComponentState().Contains(csDesigning) && CanFocus()) {
    SetFocus();
    // Setting the focus can fail to make the grid the active control. The press is then dropped
    // and the capture released, so no selection or drag begins.
    if (!IsActiveControl()) {
      SetMouseCapture(false);
      return;
    }
  }
  bool RowMoveBegun = false;
  // The second press of a double click starts no sizing, selection or move, but still reaches the
  // base class.
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    DblClick();
  } else if (Button == mbLeft) {
    CalcSizingState(X, Y, FGridState, FSizingIndex, FSizingPos, FSizingOfs);
    if (isSizingState(FGridState)) {
      // The hit test gave an axis position. During the drag FSizingPos is kept in client
      // coordinates, as MouseMove sets it from the mouse, and MouseUp turns it back.
      if (FGridState == gsColSizingEh && UseRightToLeftAlignment()) FSizingPos = ClientWidth() - FSizingPos;
      TrackSizingLine(X, Y);
      EraseSizingLine();
      // A press that starts sizing is not passed on to the base class.
      return;
    }
    const TGridCoord Cell = MouseCoord(X, Y);
    // Frozen columns and rows are part of the fixed ones but count as data here: with 3 fixed
    // columns, 1 of them frozen, data begins at column 2.
    const bool DataCell = Cell.X >= FixedColCount() - FrozenColCount() && Cell.X < ColCount() &&
                          Cell.Y >= FixedRowCount() - FrozenRowCount() && Cell.Y < RowCount();
    if (DataCell) {
      mouseDownOnDataCell(Cell, Shift);
    } else {
      mouseDownOnFixedCell(Cell, X, Y);
      RowMoveBegun = FGridState == gsRowMovingEh;
    }
  }
  // A row move has already put its line on the screen, so an exception from the base class must
  // take it down before going on to the caller.
  try {
    TCustomControlEh::MouseDown(Button, Shift, X, Y);
  } catch (...) {
    if (RowMoveBegun) HideMoveWindow();
    throw;
  }
}

void TCustomGridEh::mouseDownOnDataCell(TGridCoord Cell, TShiftState Shift) {
  const bool RangeSelect = FOptions.Contains(goRangeSelectEh);
  if (FOptions.Contains(goEditingEh)) {
    // A press on the current cell opens the editor and starts no selection, so the state stays
    // normal.
    if (Cell == FCurCell) {
      ShowEditor();
    } else {
      if (RangeSelect) {
        FGridState = gsSelectingEh;
        SetGridTimer(true, DragTimerInterval);
      }
      if (RangeSelect && Shift.Contains(ssShift))
        SetAnchorCell(Cell.X, Cell.Y);
      else
        MoveCurrentCell(Cell.X, Cell.Y, true, true);
      UpdateEditor();
    }
    Click();
    return;
  }
  if (RangeSelect) FGridState = gsSelectingEh;
  SetGridTimer(true, DragTimerInterval);
  if (Shift.Contains(ssShift))
    SetAnchorCell(Cell.X, Cell.Y);
  else
    MoveCurrentCell(Cell.X, Cell.Y, true, true);
}

void TCustomGridEh::mouseDownOnFixedCell(TGridCoord Cell, Integer X, Integer Y) {
  if (FOptions.Contains(goRowMovingEh) && Cell.X >= 0 && Cell.X < FixedColCount() && Cell.Y >= FixedRowCount() &&
      Cell.Y < RowCount()) {
    // Both indexes start equal, and MouseUp moves nothing while they are, so a plain click on a
    // fixed cell leaves the order alone.
    FMoveFromIndex = FMoveToIndex = Cell.Y;
    FMoveFromCellOriginDistance = X - CalcCellRect(Cell.X, Cell.Y).Left;
    // The state, line and timer follow the consent, so a refused move leaves nothing to undo.
    if (CanBeginRowMoving(FMoveFromIndex, FMoveToIndex, TPoint{X, Y})) {
      FGridState = gsRowMovingEh;
      // Pending painting is finished before the move line appears over the grid.
      Update();
      DrawMoveLine();
      SetGridTimer(true, DragTimerInterval);
    }
    return;
  }
  if (FOptions.Contains(goColMovingEh) && Cell.Y >= 0 && Cell.Y < FixedRowCount() && Cell.X >= FixedColCount() &&
      Cell.X < ColCount() && CanBeginColMoving(Cell.X, Cell.X, TPoint{X, Y}))
    StartColMoving(Cell.X, X, Y);
}

void TCustomGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  FMouseMovePos = TPoint{X, Y};
  if (isSizingState(FGridState)) {
    EraseSizingLine();
    FSizingPos = (FGridState == gsRowSizingEh ? Y : X) + FSizingOfs;
    EraseSizingLine();
  } else if (FGridState == gsNormalEh) {
    UpdateHotTrackAtPos(TPoint{X, Y});
  } else {
    const TGridCoord Cell = MouseCoord(X, Y);
    const bool Designing = ComponentState().Contains(csDesigning);
    if (FGridState == gsSelectingEh) dragSelection(Cell);
    // In the designer each mouse move does the full work, scrolling included. At run time a column
    // is merely aimed from here, and a row's target is not touched.
    if (Designing && FGridState == gsRowMovingEh)
      UpdateMoveTarget(Y, Cell.Y, FVertAxis, /*IsVert=*/true, TPoint{X, Y});
    else if (Designing && FGridState == gsColMovingEh)
      UpdateMoveTarget(X, Cell.X, FHorzAxis, /*IsVert=*/false, TPoint{X, Y});
    else if (FGridState == gsColMovingEh)
      aimColumnMoveAt(TPoint{X, Y});
  }
  TCustomControlEh::MouseMove(Shift, X, Y);
}

// The anchor follows the mouse inside the visible data cells; outside on
// one axis it keeps that axis's coordinate, outside on both the timer
// scrolls instead.
void TCustomGridEh::dragSelection(TGridCoord Cell) {
  const Integer MinCol = FixedColCount() - FrozenColCount();
  // The limit is the last fully visible cell, so dragging over a cell that is cut off doesn't
  // select it. With 2 fixed columns and a last full rolling cell of 5 it is column 7, or the last
  // column if that is lower.
  const Integer MaxCol = std::min(FixedColCount() + FHorzAxis->RolLastFullVisCel(), FHorzAxis->CelCount() - 1);
  const Integer MinRow = FixedRowCount() - FrozenRowCount();
  const Integer MaxRow = std::min(FixedRowCount() + FVertAxis->RolLastFullVisCel(), FVertAxis->CelCount() - 1);
  const bool ColIn = Cell.X >= MinCol && Cell.X <= MaxCol;
  const bool RowIn = Cell.Y >= MinRow && Cell.Y <= MaxRow;
  if (!ColIn && !RowIn) return;
  if (!RowIn) Cell.Y = FAnchorCell.Y;
  if (!ColIn) Cell.X = FAnchorCell.X;
  if (!(Cell == FAnchorCell)) SetAnchorCell(Cell.X, Cell.Y);
}

void TCustomGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The reset runs when the method is left, by an exception as well. Until then the state still
  // names the finished operation, also during the base class call at the end. The full repaint
  // removes what is left of the sizing lines.
  const TScopeExit Reset([this] {
    if (FGridState == gsNormalEh) return;
    FGridState = gsNormalEh;
    Invalidate();
  });
  switch (FGridState) {
    case gsSelectingEh:
      // The release is treated as one last move, so a quick drag still selects up to where the
      // button came up. The state must still be gsSelectingEh for this.
      MouseMove(Shift, X, Y);
      SetGridTimer(false, 0);
      UpdateEditor();
      Click();
      break;
    case gsRowSizingEh:
    case gsColSizingEh: {
      EraseSizingLine();
      if (FGridState == gsColSizingEh && UseRightToLeftAlignment()) FSizingPos = ClientWidth() - FSizingPos;
      const bool Cols = FGridState == gsColSizingEh;
      const Integer L = CalcNewSizingLength(Cols ? FHorzAxis : FVertAxis);
      // A line released at or before the cell's start, or one pixel after it, changes nothing: a
      // start of 100 and a release at 90 give -10, and the old length stays.
      if (L > 1) {
        if (Cols)
          ChangeColWidth(FSizingIndex, L);
        else
          ChangeRowHeight(FSizingIndex, L);
        if (ComponentState().Contains(csDesigning)) NotifyDesignerModified();
      }
      break;
    }
    case gsRowMovingEh:
    case gsColMovingEh: {
      // the release is where the user put the column
      if (FGridState == gsColMovingEh) aimColumnMoveAt(TPoint{X, Y});
      // The line and the timer are stopped before the CanEnd calls and the move, so the drag
      // doesn't go on while these run.
      HideMoveWindow();
      SetGridTimer(false, 0);
      const TPoint P{X, Y};
      const bool Rows = FGridState == gsRowMovingEh;
      const bool Can = Rows ? CanEndRowMoving(FMoveFromIndex, FMoveToIndex, P)
                            : CanEndColMoving(FMoveFromIndex, FMoveToIndex, P);
      // The CanEnd calls are made even if the target is still the origin; the move itself is not.
      if (Can && FMoveFromIndex != FMoveToIndex) {
        if (Rows)
          MoveRow(FMoveFromIndex, FMoveToIndex);
        else
          MoveColumn(FMoveFromIndex, FMoveToIndex);
        if (ComponentState().Contains(csDesigning)) NotifyDesignerModified();
      }
      UpdateEditor();
      break;
    }
    case gsNormalEh: UpdateEditor(); break;
  }
  TCustomControlEh::MouseUp(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------
// hot tracking

void TCustomGridEh::UpdateHotTrackAtPos(TPoint Pos) {
  if (ComponentState().Contains(csDesigning)) return;
  const TGridCoord Cell = MouseCoord(Pos.X, Pos.Y);
  // The hot cell was stored on an earlier move and the grid may have shrunk since, so it is
  // checked against the present counts before it is repainted.
  const auto insideFull = [this](TGridCoord C) {
    return C.X >= 0 && C.Y >= 0 && C.X < FullColCount() && C.Y < FullRowCount();
  };
  if (CanHotTrackCell(Cell.X, Cell.Y)) {
    if (!(Cell == FHotTrackCell)) {
      if (insideFull(FHotTrackCell)) InvalidateCell(FHotTrackCell.X, FHotTrackCell.Y);
      FHotTrackCell = Cell;
      if (Cell.X >= 0 && Cell.Y >= 0) InvalidateCell(Cell.X, Cell.Y);
    }
  } else if (!(FHotTrackCell == TGridCoord{-1, -1})) {
    if (insideFull(FHotTrackCell)) InvalidateCell(FHotTrackCell.X, FHotTrackCell.Y);
    FHotTrackCell = {-1, -1};
  }
  // The position inside the cell is refreshed on each move, also while the hot cell stays the
  // same.
  if (!(FHotTrackCell == TGridCoord{-1, -1})) {
    const TRect R = CalcCellRect(FHotTrackCell.X, FHotTrackCell.Y);
    FHotTrackInCellPos = TPoint{Pos.X - R.Left, Pos.Y - R.Top};
  }

  // Beyond the cell itself, the spot also holds the place within it. The new spot is filled and
  // compared with the old one, and on a difference both cells are repainted.
  FillHotTrackSpot(FNewHotTrackSpot, Pos.X, Pos.Y);
  if (HotTrackSpotsEqual(FOldHotTrackSpot, FNewHotTrackSpot)) return;
  if (FNewHotTrackSpot->Col >= 0 && FNewHotTrackSpot->Row >= 0) InvalidateHotTrackSpot(FNewHotTrackSpot);
  if (FOldHotTrackSpot->Col >= 0 && FOldHotTrackSpot->Row >= 0) InvalidateHotTrackSpot(FOldHotTrackSpot);
  // The contents are copied because the next move fills FNewHotTrackSpot again, and the old spot
  // must keep its values for the comparison.
  FOldHotTrackSpot->Assign(FNewHotTrackSpot);
}

void TCustomGridEh::FillHotTrackSpot(TGridHotTrackSpotEh* Spot, Integer X, Integer Y) {
  if (ComponentState().Contains(csDesigning)) return;
  const TGridCoord Cell = MouseCoord(X, Y);
  if (!CanHotTrackCell(Cell.X, Cell.Y)) {
    Spot->Col = -1;
    Spot->Row = -1;
    return;
  }
  Spot->Col = Cell.X;
  Spot->Row = Cell.Y;
  // A cell with a negative coordinate has no rectangle to measure from, so the offsets inside the
  // cell keep their earlier values.
  if (Cell.X < 0 || Cell.Y < 0) return;
  const TRect R = CalcCellRect(Cell.X, Cell.Y);
  // An X of 130 in a cell shown from 50 gives 80; if the cell's first 20 pixels are scrolled away,
  // the correction below makes it 100.
  Spot->InCellX = X - R.Left;
  Spot->InCellY = Y - R.Top;
  // Offsets count from the whole cell, also when its start is scrolled away.
  if (Cell.X == FHorzAxis->StartVisCel()) Spot->InCellX += FHorzAxis->RolStartVisCelOfst();
  if (Cell.Y == FVertAxis->StartVisCel()) Spot->InCellY += FVertAxis->RolStartVisCelOfst();
}

// Checks the upper bounds alone, so the caller must have ruled out negative coordinates, as
// UpdateHotTrackAtPos does.
void TCustomGridEh::InvalidateHotTrackSpot(TGridHotTrackSpotEh* Spot) {
  if (Spot->Col < FullColCount() && Spot->Row < FullRowCount()) InvalidateCell(Spot->Col, Spot->Row);
}

// ---------------------------------------------------------------------------
// cell mouse calls

void TCustomGridEh::CellMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                                  TPoint GridMousePos, TPoint CellMousePos) {
  // The event handler runs first and can set Processed to keep the default handling from running.
  // It gets the mouse position relative to the cell, while the default handling gets the grid
  // position too.
  bool Processed = false;
  if (OnCellMouseDown) OnCellMouseDown(this, Cell, Button, Shift, CellMousePos.X, CellMousePos.Y, Processed);
  if (!Processed) DefaultCellMouseDown(Cell, Button, Shift, ACellRect, GridMousePos, CellMousePos);
}

void TCustomGridEh::CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                                   TPoint GridMousePos, TPoint CellMousePos) {
  bool Processed = false;
  if (OnCellMouseClick) OnCellMouseClick(this, Cell, Button, Shift, CellMousePos.X, CellMousePos.Y, Processed);
  if (!Processed) DefaultCellMouseClick(Cell, Button, Shift, ACellRect, GridMousePos, CellMousePos);
}
