// TCustomGridEh messages, focus and timer: buffered painting, focus changes
// that keep the in-place editor, dialog codes, cursors over sizing lines,
// cell clicks from the raw button messages, the cancellation of a mouse
// mode, the auto-scroll timer, the start of moves, the wheel and the anchor.
#include "gridlib/base/painters.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/grid/grids.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/regions.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/mouse.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

namespace {

// The auto-scroll directions, a set in a byte.
enum : Byte { ScrollLeft = 1, ScrollRight = 2, ScrollUp = 4, ScrollDown = 8 };

// The pace in milliseconds of row moves and of ordinary column moves, and the floor that
// moveIntervalFor adds to its result.
constexpr Cardinal MoveTimerInterval = 60;
// The slowest column-moving step: the mouse close to the boundary, or a
// step that just scrolled forward.
constexpr Cardinal SlowMoveInterval = 360;
// How far out (pixels) the interval stops shrinking.
constexpr Integer MaxMoveDistance = 200;
// Past 16 bits the message's coordinates cannot hold the point.
constexpr Integer MaxMessageCoordinate = 32768;

// The interval of a column-moving step D pixels past a boundary, with MaxD
// the largest distance that still counts: 360 ms within 11 pixels down to
// 61 ms at 200.
Cardinal moveIntervalFor(Integer D, Integer MaxD) {
  // At D 60 and MaxD 200, E is 50 and 200 / 50 * 1.5 = 6, so the step takes 66 ms. A smaller MaxD
  // also shortens the slow end: with 100 the longest interval is 210 ms. The division is done in
  // double, or the fraction would be lost before the factor applies.
  D = std::min(D, MaxD);
  const Integer E = D > 10 ? D - 10 : 1;
  return Cardinal(Trunc(double(MaxD) / E * 1.5)) + MoveTimerInterval;
}

bool isDblClickMessage(UINT Msg) {
  return Msg == WM_LBUTTONDBLCLK || Msg == WM_RBUTTONDBLCLK || Msg == WM_MBUTTONDBLCLK;
}

// Leaves the visible child windows that meet Box out of DC's clip when
// Parent clips its children, as its window's paint does.
void excludeChildWindows(TWinControl& Parent, HDC DC, const TRect& Box) {
  // Without this style the window's own paint draws beneath its children, so the buffer must do so
  // too.
  if (!(GetWindowLongPtr(Parent.Handle(), GWL_STYLE) & WS_CLIPCHILDREN)) return;
  for (Integer I = 0; I < Parent.ControlCount(); ++I) {
    TControl* Control = Parent.Controls(I);
    const TRect R = Control->BoundsRect();
    TRect Common;
    if (!IntersectRect(Common, R, Box)) continue;
    // Only controls with a visible window of their own are left out; a windowless control is drawn
    // by the parent and has to stay inside the clip.
    auto* Child = dynamic_cast<TWinControl*>(Control);
    if (Child && Child->HandleAllocated() && IsWindowVisible(Child->Handle()))
      ExcludeClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// the window procedure

void TCustomGridEh::WndProc(TMessage& Message) {
  // The message is read as a mouse message only after the first test has shown that it is one.
  if (!isDblClickMessage(Message.Msg) || WantDoubleClicks(Message.As<TWMMouse>())) {
    TCustomControlEh::WndProc(Message);
    return;
  }
  // The platform then takes the second click for a plain button-down.
  const TControlStyle Saved = FControlStyle;
  // The style is changed for this one message and comes back even if a handler throws.
  const TScopeExit Restore([this, Saved] { FControlStyle = Saved; });
  FControlStyle.Exclude(csDoubleClicks);
  TCustomControlEh::WndProc(Message);
}

TMouseButton TCustomGridEh::buttonOf(UINT Msg) const {
  switch (Msg) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return mbMiddle;
    default: return mbLeft;
  }
}

// Decides whether the cell under the pointer takes a double click as such. Outside the cells the
// answer is true, so the message goes through unchanged; otherwise WantDoubleClicksAt decides,
// with the point given both in the client area and relative to the cell.
bool TCustomGridEh::WantDoubleClicks(const TWMMouse& Message) {
  const TMouseButton Button = buttonOf(Message.Msg);
  const TShiftState Shift = KeysToShiftState(Word(Message.Keys));
  TPoint P = Message.Pos();
  if (Width() > MaxMessageCoordinate || Height() > MaxMessageCoordinate) P = ScreenToClient(GetCursorPosSafeEh());
  const TGridCoord Cell = MouseCoord(P.X, P.Y);
  if (Cell.X < 0 || Cell.Y < 0) return true;
  const TRect R = CalcCellRect(Cell.X, Cell.Y);
  return WantDoubleClicksAt(Cell, Button, Shift, P, TPoint{P.X - R.Left, P.Y - R.Top});
}

// ---------------------------------------------------------------------------
// painting

void TCustomGridEh::WMPaint(TWMPaint& Message) {
  // While painting is locked the message is dropped without validating the window, so its update
  // region stays pending.
  if (PaintLocked()) return;
  if (NeedBufferedPaint() || DoubleBuffered()) FBufferedPaint = true;
  // A given DC means painting straight to it. This also ends the recursion: the buffered path
  // below calls this method again with the memory DC set.
  if (!FBufferedPaint || Message.DC) {
    if (FControlState.Contains(csCustomPaint) || ControlCount() > 0)
      PaintHandler(Message);
    else
      DispatchAs<TCustomControlEh>(Message);
    return;
  }
  const Integer W = ClientWidth(), H = ClientHeight();
  HDC MemDC = CreateCompatibleDC(nullptr);
  HGDIOBJ OldBitmap = SelectObject(MemDC, paintBuffer(W, H));
  // The bitmap must leave the DC before the DC is deleted, because paintBuffer keeps it for the
  // next paint and may delete it when the size changes.
  const TScopeExit FreeDC([=] {
    SelectObject(MemDC, OldBitmap);
    DeleteDC(MemDC);
  });
  PAINTSTRUCT PS;
  HDC DC = BeginPaint(Handle(), &PS);
  // Guards run in reverse order, so EndPaint comes first and the memory DC is freed after it.
  const TScopeExit End([this, &PS] { EndPaint(Handle(), &PS); });
  HRGN Clip = CreateRectRgn(PS.rcPaint.Left, PS.rcPaint.Top, PS.rcPaint.Right, PS.rcPaint.Bottom);
  Perform(WM_ERASEBKGND, WPARAM(MemDC), LPARAM(MemDC));
  SelectClipRgn(MemDC, Clip);
  // SelectClipRgn works on a copy of the region, so the handle can be deleted at once.
  DeleteObject(Clip);
  // The buffer draws what the window's paint shows, which leaves out the
  // visible child windows (the cell editor).
  excludeChildWindows(*this, MemDC, PS.rcPaint);
  Message.DC = MemDC;
  {
    // The DC is taken out of the message again, or the sender would be left with a handle that is
    // deleted on return.
    const TScopeExit ResetDC([&Message] { Message.DC = nullptr; });
    WMPaint(Message);
  }
  // The whole buffer is copied, but the DC from BeginPaint is clipped to the update region, so old
  // buffer content outside it never reaches the screen.
  BitBlt(DC, 0, 0, W, H, MemDC, 0, 0, SRCCOPY);
}

HBITMAP TCustomGridEh::paintBuffer(Integer Width, Integer Height) {
  // The bitmap is kept between paints and made anew only when the client size changes; it must not
  // be selected into a DC at that moment.
  if (FPaintBuffer && FPaintBufferSize == TPoint{Width, Height}) return FPaintBuffer;
  if (FPaintBuffer) DeleteObject(FPaintBuffer);
  // The screen's DC is used because a bitmap compatible with a fresh memory DC would be
  // monochrome.
  HDC ScreenDC = GetDC(nullptr);
  FPaintBuffer = CreateCompatibleBitmap(ScreenDC, Width, Height);
  ReleaseDC(nullptr, ScreenDC);
  FPaintBufferSize = TPoint{Width, Height};
  return FPaintBuffer;
}

// Reports the background as erased without drawing, which avoids a flash before the paint;
// painting therefore has to cover the whole client area.
void TCustomGridEh::WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }

bool TCustomGridEh::NeedBufferedPaint() { return IsStyleServicesEnabledEh(); }

// ---------------------------------------------------------------------------
// focus and keys

void TCustomGridEh::WMSetFocus(TWMSetFocus& Message) {
  FFocused = true;
  DispatchAs<TCustomControlEh>(Message);
  // Focus coming back from the editor or one of its child windows changes nothing to be seen, so
  // the repaint and the editor update are skipped.
  const bool FromEditor = FInplaceEdit && FInplaceEdit->HandleAllocated() && Message.FocusedWnd &&
                          (Message.FocusedWnd == FInplaceEdit->Handle() ||
                           IsChild(FInplaceEdit->Handle(), Message.FocusedWnd));
  if (FInternalFocusResetting || FromEditor) return;
  Invalidate();
  UpdateEditor();
}

void TCustomGridEh::WMKillFocus(TWMKillFocus& Message) {
  FFocused = false;
  DispatchAs<TCustomControlEh>(Message);
  // The repaint comes before the tests below, so the cells are redrawn for the lost focus even
  // when the editor stays.
  Invalidate();
  if (FInternalFocusResetting || !FInplaceEdit) return;
  // The focus going into the editor (the host or its core edit) keeps it.
  const bool ToEditor = FInplaceEdit->HandleAllocated() && Message.FocusedWnd &&
                        (Message.FocusedWnd == FInplaceEdit->Handle() ||
                         IsChild(FInplaceEdit->Handle(), Message.FocusedWnd));
  if (!ToEditor) HideEdit();
}

void TCustomGridEh::WMGetDlgCode(TWMGetDlgCode& Message) {
  Message.Result = DLGC_WANTARROWS;
  // With row selection the arrows are all the grid asks for; Tab and characters stay with the
  // dialog even if their options are set.
  if (FOptions.Contains(goRowSelectEh)) return;
  if (FOptions.Contains(goTabsEh)) Message.Result |= DLGC_WANTTAB;
  if (FOptions.Contains(goEditingEh)) Message.Result |= DLGC_WANTCHARS;
}

void TCustomGridEh::WMChar(TWMKey& Message) {
  const Char Ch = Char(char16_t(Message.CharCode));
  const bool Backspace = Ch.unicode() == 8;
  // Backspace has code 8 and is let in by name, without asking CanEditAcceptKey. Other control
  // codes go to the inherited handler; that is how Enter, code 13, reaches KeyPress and toggles
  // the editor.
  if (FOptions.Contains(goEditingEh) && (Backspace || (Ch.unicode() >= 32 && CanEditAcceptKey(Ch))) &&
      CanEditModify()) {
    ShowEditorChar(Ch);
    return;
  }
  DispatchAs<TCustomControlEh>(Message);
}

void TCustomGridEh::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  DispatchAs<TCustomControlEh>(Message);
  // Set after the inherited answer so that it prevails: while editing is on, Enter goes to the
  // grid and not to the dialog's default button.
  if (FOptions.Contains(goEditingEh) && Message.CharCode == VK_RETURN) Message.Result = 1;
}

// ---------------------------------------------------------------------------
// hit test, cursor and mouse notices

void TCustomGridEh::WMNCHitTest(TWMNCHitTest& Message) {
  DispatchAs<TCustomControlEh>(Message);
  // The point is kept for WMSetCursor, whose message carries no position; the platform sends the
  // hit test before it.
  FHitTest = ScreenToClient(Message.Pos());
}

void TCustomGridEh::WMNCMouseMove(TMessage& Message) {
  DispatchAs<TCustomControlEh>(Message);
  if (FControlStyle.Contains(csNoStdEvents)) return;
  // Non-client messages carry screen coordinates. The halves are read as signed, since a monitor
  // left of or above the main one has negative positions.
  TPoint P{SmallInt(Message.LParamLo()), SmallInt(Message.LParamHi())};
  if (Width() > MaxMessageCoordinate || Height() > MaxMessageCoordinate) P = GetCursorPosSafeEh();
  UpdateHotTrackAtPos(ScreenToClient(P));
}

TCursor TCustomGridEh::SizingCursorAt(TPoint Pos) {
  switch (CalcGridStateAtPos(Pos)) {
    case gsRowSizingEh: return crVSplit;
    case gsColSizingEh: return crHSplit;
    default: return crDefault;
  }
}

void TCustomGridEh::WMSetCursor(TWMSetCursor& Message) {
  // Child windows pass this message up to their parent, so the handle is compared to keep the
  // sizing cursor off the editor and the panels.
  if (HandleAllocated() && Message.CursorWnd == Handle()) {
    const TCursor Cursor = SizingCursorAt(FHitTest);
    if (Cursor != crDefault) {
      gdi::SetCursor(Screen->Cursors(Cursor));
      Message.Result = 1;
      return;
    }
  }
  DispatchAs<TCustomControlEh>(Message);
}

void TCustomGridEh::CMMouseEnter(TCMMouseEnter& Message) {
  DispatchAs<TCustomControlEh>(Message);
  // Entering a child control also arrives here, with that child as Control, and does not count as
  // the pointer being over the grid itself.
  FMouseInControl = Message.Control == nullptr || Message.Control == this;
}

void TCustomGridEh::CMMouseLeave(TCMMouseLeave& Message) {
  DispatchAs<TCustomControlEh>(Message);
  if (Message.Control == nullptr || Message.Control == this) FMouseInControl = false;
  // A point outside the client area clears the hot cell, also when the pointer only left a child.
  UpdateHotTrackAtPos(TPoint{-1, -1});
}

// A nonzero answer hands the mouse to the control at design time, so sizing lines can be dragged
// in the designer.
void TCustomGridEh::CMDesignHitTest(TWMMouse& Message) { Message.Result = IsSizingHitAt(Message.Pos()) ? -1 : 0; }

// ---------------------------------------------------------------------------
// cell clicks from the button messages

TGridCoord TCustomGridEh::cellMouseCall(const TWMMouse& Message, TRect& CellRect) {
  const TGridCoord Cell = MouseCoord(Message.XPos, Message.YPos);
  // CellRect is written if at least one coordinate lies on a cell; with both negative it keeps
  // what the caller put there.
  if (Cell.X >= 0 || Cell.Y >= 0) CellRect = CalcCellRect(Cell.X, Cell.Y);
  return Cell;
}

void TCustomGridEh::WMButtonDown(TWMMouse& Message) {
  DispatchAs<TCustomControlEh>(Message);
  if (FInplaceEdit) FInplaceEdit->SetClickTime(GetMessageTimeEh());
  TRect R;
  // The cell is looked up after the inherited handling, so a scroll made there is already counted.
  // It is kept for WMButtonUp to compare with.
  FMouseDownCell = cellMouseCall(Message, R);
  if (FMouseDownCell.X < 0 && FMouseDownCell.Y < 0) {
    FMouseDownCell = MouseCoord(-1, -1);
    return;
  }
  const TPoint P = Message.Pos();
  CellMouseDown(FMouseDownCell, buttonOf(Message.Msg), KeysToShiftState(Word(Message.Keys)), R, P,
                TPoint{P.X - R.Left, P.Y - R.Top});
}

void TCustomGridEh::WMButtonUp(TWMMouse& Message) {
  // Asked while the state is still the drag's.
  const bool CanClick = CanCellDblClick(Message);
  const UINT Msg = Message.Msg;
  DispatchAs<TCustomControlEh>(Message);
  if (!CanClick) return;
  TRect R;
  const TGridCoord Cell = cellMouseCall(Message, R);
  // A click needs the press and the release on the same cell; dragging from one cell to another
  // gives none.
  if (FMouseDownCell.X < 0 || FMouseDownCell.Y < 0 || !(FMouseDownCell == Cell)) return;
  TShiftState Shift = KeysToShiftState(Word(Message.Keys));
  if (isDblClickMessage(Msg)) Shift.Include(ssDouble);
  const TPoint P = Message.Pos();
  CellMouseClick(Cell, buttonOf(Msg), Shift, R, P, TPoint{P.X - R.Left, P.Y - R.Top});
}

// ---------------------------------------------------------------------------
// cancelling a mouse mode

void TCustomGridEh::WMCancelMode(TMessage& Message) {
  DispatchAs<TCustomControlEh>(Message);
  CancelMode();
}

void TCustomGridEh::CMCancelMode(TCMCancelMode& Message) {
  // The editor hears of it first, because the message is sent to the grid and would not reach the
  // editor by itself.
  if (FInplaceEdit) FInplaceEdit->WindowProc(AsMessage(Message));
  DispatchAs<TCustomControlEh>(Message);
  // A cancel the grid sent itself leaves its own mouse mode running.
  if (Message.Sender != this) CancelMode();
}

void TCustomGridEh::CancelMode() {
  // The state is reset last, after the switch has read it and the cleanup calls have run with the
  // mode still set. States the switch does not name are reset as well.
  const TScopeExit Reset([this] {
    if (FGridState == gsNormalEh) return;
    FGridState = gsNormalEh;
    Invalidate();
  });
  switch (FGridState) {
    case gsSelectingEh: SetGridTimer(false, 0); break;
    case gsRowSizingEh:
    case gsColSizingEh: EraseSizingLine(); break;
    case gsRowMovingEh:
    case gsColMovingEh:
      HideMoveWindow();
      SetGridTimer(false, 0);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// other notices

void TCustomGridEh::CMCtl3DChanged(TMessage& Message) {
  DispatchAs<TCustomControlEh>(Message);
  RecreateWnd();
}

void TCustomGridEh::CMFontChanged(TMessage& Message) {
  if (FInplaceEdit) FInplaceEdit->Font()->Assign(Font());
  DispatchAs<TCustomControlEh>(Message);
}

void TCustomGridEh::CMStyleChanged(TMessage&) {
  ClearButtonsBitmapCacheEh();
  PrepareInternalColors();
}

// ---------------------------------------------------------------------------
// the timer

void TCustomGridEh::SetGridTimer(bool Enabled, Cardinal Interval) {
  // An interval of 0 would stop the timer from ticking, so it becomes 1. Switching off leaves the
  // interval as it was.
  if (Enabled) FGridTimer->SetInterval(Interval == 0 ? 1 : Interval);
  FGridTimer->SetEnabled(Enabled);
}

bool TCustomGridEh::GridTimerEnabled() const { return FGridTimer && FGridTimer->Enabled(); }
Cardinal TCustomGridEh::GridTimerInterval() const { return FGridTimer ? FGridTimer->Interval() : 0; }

void TCustomGridEh::GridTimerTick(TObject*) {
  // A tick still under way when the mode ended finds another state and does nothing.
  if (FGridState != gsSelectingEh && FGridState != gsRowMovingEh && FGridState != gsColMovingEh) return;
  // The pointer is asked for on each tick, because a mouse held still outside the grid sends no
  // move messages.
  const TPoint P = ScreenToClient(GetCursorPosSafeEh());
  const TGridCoord Cell = MouseCoord(P.X, P.Y);
  if (FGridState == gsSelectingEh) {
    // At most one horizontal and one vertical bit are set: a pointer left of the rolling columns
    // and above the rolling rows gives 1 + 4 = 5. Exactly on a boundary nothing scrolls.
    Byte Directions = 0;
    if (!UseRightToLeftAlignment()) {
      if (P.X < FHorzAxis->FixedBoundary())
        Directions |= ScrollLeft;
      else if (P.X > FHorzAxis->ContraStart())
        Directions |= ScrollRight;
    } else {
      // The edges are mirrored but the bits keep their meaning: ScrollLeft leads to lower column
      // numbers, which here lie on the right.
      if (P.X < ClientWidth() - FHorzAxis->ContraStart())
        Directions |= ScrollRight;
      else if (P.X > ClientWidth() - FHorzAxis->FixedBoundary())
        Directions |= ScrollLeft;
    }
    if (P.Y < FVertAxis->FixedBoundary())
      Directions |= ScrollUp;
    else if (P.Y > FVertAxis->ContraStart())
      Directions |= ScrollDown;
    if (Directions != 0) AutoScrollSelection(Directions);
  } else if (FGridState == gsRowMovingEh) {
    UpdateMoveTarget(P.Y, Cell.Y, FVertAxis, /*IsVert=*/true, P);
  } else {
    // Both are noted before the step, so columnMoveInterval can tell whether it scrolled. The
    // column index alone would miss a scroll within one column.
    const Integer OldLeftCol = LeftCol();
    const Int64 OldLeftPos = FHorzAxis->RolStartVisPos();
    UpdateMoveTarget(P.X, Cell.X, FHorzAxis, /*IsVert=*/false, P);
    SetGridTimer(true, columnMoveInterval(P, OldLeftPos, OldLeftCol));
  }
}

// Picks the wait before the next column step: the further the pointer is past an edge, the
// shorter. With the left boundary at screen X 500 and the pointer at 440 the distance is 60, which
// gives 66 ms.
Cardinal TCustomGridEh::columnMoveInterval(TPoint ClientPos, Int64 OldLeftPos, Integer OldLeftCol) {
  if (FMoveToIndex < FHorzAxis->FixedCelCount()) return MoveTimerInterval;
  const Integer M = ClientToScreen(ClientPos).X;
  if (ClientPos.X < FHorzAxis->FixedBoundary()) {
    const Integer S = ClientToScreen(TPoint{FHorzAxis->FixedBoundary(), 0}).X;
    // S itself is the room between the boundary and the screen's left edge. Using it as the limit
    // lets the top speed be reached even when fewer than 200 pixels are available.
    return moveIntervalFor(S - M, std::min(S, MaxMoveDistance));
  }
  if (ClientPos.X <= FHorzAxis->ContraStart()) {
    // After a forward scroll the next step waits longer, so columns do not race past a pointer
    // that is still inside the grid.
    const bool ScrolledForward = LeftCol() > OldLeftCol || FHorzAxis->RolStartVisPos() > OldLeftPos;
    return ScrolledForward ? SlowMoveInterval : MoveTimerInterval;
  }
  const Integer S = ClientToScreen(TPoint{FHorzAxis->ContraStart(), 0}).X;
  return moveIntervalFor(M - S, std::min(Screen->DesktopWidth() - S, MaxMoveDistance));
}

// The anchor is the moving corner of the selection; contra cells are never
// reached this way.
void TCustomGridEh::AutoScrollSelection(Byte Directions) {
  // Both directions are gathered in a copy and set with one call: value 5 takes the anchor from
  // (4, 7) to (3, 6). At the first or last rolling cell that direction stops, and an unchanged
  // anchor makes no call.
  TGridCoord A = FAnchorCell;
  if ((Directions & ScrollLeft) && A.X > FixedColCount()) --A.X;
  if ((Directions & ScrollRight) && A.X < ColCount() - 1) ++A.X;
  if ((Directions & ScrollUp) && A.Y > FixedRowCount()) --A.Y;
  if ((Directions & ScrollDown) && A.Y < RowCount() - 1) ++A.Y;
  if (!(A == FAnchorCell)) SetAnchorCell(A.X, A.Y);
}

// ---------------------------------------------------------------------------
// starting a move

void TCustomGridEh::StartRowMoving(Integer ARow, Integer, Integer) {
  FMoveFromIndex = FMoveToIndex = ARow;
  FGridState = gsRowMovingEh;
  // Pending painting is finished before the move line is drawn, or it would paint over the line.
  Update();
  DrawMoveLine();
  SetGridTimer(true, MoveTimerInterval);
}

void TCustomGridEh::StartColMoving(Integer ACol, Integer X, Integer Y) {
  FMoveFromIndex = ACol;
  const TGridCoord Cell = MouseCoord(X, Y);
  // Only the horizontal extent matters, so row 0 serves for any row.
  const TRect R = CalcCellRect(Cell.X, 0);
  const Integer Mid = R.Left + R.Width() / 2;
  // For a column from 100 to 180 the middle is 140: pressing at 150 puts the target after it, at
  // 130 before it. Right to left, the left half is the far one.
  const bool PastMiddle = UseRightToLeftAlignment() ? X <= Mid : X >= Mid;
  FMoveToIndex = PastMiddle ? Cell.X + 1 : Cell.X;
  FMoveFromCellOriginDistance = X - R.Left;
  // These two tests override the half rule: past the last column the target is the last one, and
  // left of the rolling area it is the first visible one.
  if (Cell.X == -1 && X > FHorzAxis->RolInClientBoundary())
    FMoveToIndex = FHorzAxis->CelCount() - 1;
  else if (Cell.X < LeftCol())
    FMoveToIndex = LeftCol();
  FMovePosRightSite = false;
  FGridState = gsColMovingEh;
  Update();
  DrawMoveLine();
  SetGridTimer(true, MoveTimerInterval);
}

bool TCustomGridEh::CanEndColMoving(Integer& Origin, Integer& Destination, TPoint) {
  // The target was counted with the moved column still in place. Taking column 2 out shifts later
  // ones down by one, so target 5 becomes 4; a move to a lower index needs no correction.
  if (Origin < Destination && !FMovePosRightSite) --Destination;
  return true;
}

// ---------------------------------------------------------------------------
// the wheel

bool TCustomGridEh::DoMouseWheelDownEvent(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, Handled);
  return Handled;
}

bool TCustomGridEh::DoMouseWheelUpEvent(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, Handled);
  return Handled;
}

bool TCustomGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The event comes first and can take over the wheel entirely. After that the result is true even
  // if the grid is already at its end.
  if (DoMouseWheelDownEvent(Shift, MousePos)) return true;
  TGridAxisDataEh* V = FVertAxis;
  const bool Ctrl = Shift.Contains(ssCtrl);
  if (IsSmoothVertScroll()) {
    SetTopPos(TopPos() + (Ctrl ? V->RolClientLen() : MouseWheelScrollStep()));
    return true;
  }
  Integer Target = V->RolStartVisCel() + 1;
  // With Ctrl a page is turned without skipping a row: if rows 10 to 19 show and 19 is cut off, 19
  // becomes the top row; if it shows in full, 20 does.
  if (Ctrl) Target = V->RolLastVisCel() != V->RolLastFullVisCel() ? V->RolLastVisCel() : V->RolLastVisCel() + 1;
  V->SafeSetRolStartVisCel(Target, sstByCellEh);
  return true;
}

bool TCustomGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (DoMouseWheelUpEvent(Shift, MousePos)) return true;
  TGridAxisDataEh* V = FVertAxis;
  const bool Ctrl = Shift.Contains(ssCtrl);
  if (IsSmoothVertScroll()) {
    SetTopPos(TopPos() - (Ctrl ? V->RolClientLen() : MouseWheelScrollStep()));
    return true;
  }
  // A top row that is partly scrolled off is first brought fully into view: row 7 with an offset
  // of 6 gives 7, with an offset of 0 it gives 6.
  Integer Target = V->RolStartVisCelOfst() > 0 ? V->RolStartVisCel() : V->RolStartVisCel() - 1;
  if (Ctrl) {
    V->CheckUpdateRolCelPosArr();
    Integer Cel = 0;
    Int64 Offset = 0;
    V->RolCellAtPos(V->RolStartVisPos() - V->RolClientLen(), Cel, Offset);
    // Rounding up keeps the page from going back too far. From position 500 with 300 visible and
    // rows of 30, position 200 lies 20 pixels into row 6, so row 7 at 210 becomes the top.
    Target = Offset > 0 ? Cel + 1 : Cel;
  }
  V->SafeSetRolStartVisCel(Target, sstByPixelEh);
  return true;
}
