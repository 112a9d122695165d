/*
 * Places, layers and paints the windows shown during a drag. StartShow and MoveToFor come down to
 * SetBounds in both families; the control family then manages its layered style itself, while the
 * form family relies on its base form. The move line shifts the caller's position by a fixed
 * origin, and its Paint draws the heads and line inside the enlarged window. Two file-level
 * pointers hold the shared windows: the getters fill them on first use and BeforeDestruction
 * clears them, so a later call makes a new window.
 */
#include "gridlib/base/dragwindows.h"

#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

namespace {

TGridDragBoxEh* DragBox = nullptr;
TGridMoveLineEh* MoveLine = nullptr;

// The move line's window reaches this far before its line's start: 3
// pixels across it and 4 along it (the arrow heads).
constexpr TPoint MoveLineOrigin{-3, -4};
// Its thickness across the line, and what the arrow heads add along it.
constexpr Integer MoveLineThickness = 7;
// Four pixels for the arrow head at each end.
constexpr Integer MoveLineArrowsLength = 8;
// Serves as both the form's background and its key, so whatever Paint leaves untouched is
// transparent. A line colour of white would vanish as well.
constexpr TColor MoveLineKeyColor = 0xFFFFFF;  // white, keyed out

// Two-point polylines: the end point itself is not drawn.
void segment(TCanvas* C, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

}  // namespace

// ---------------------------------------------------------------------------
// TGridDragWinEh

const TMessageMap& TGridDragWinEh::MessageMap() {
  static const TMessageMap Map(TCustomControl::MessageMap(), {
      {WM_ERASEBKGND, &TGridDragWinEh::WMEraseBkgnd},
  });
  return Map;
}

TGridDragWinEh::TGridDragWinEh(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(cl3DDkShadow);
  SetBorderWidth(0);
  SetVisible(false);
  // The window has no parent control, so it takes the application's window as the parent its
  // handle needs.
  if (Application) SetParentWindow(Application->Handle());
}

void TGridDragWinEh::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Assigned, not or-ed, so no child style from the base class survives and the bounds count as
  // screen coordinates.
  Params.Style = WS_POPUP;
  Params.ClassStyle |= CS_SAVEBITS;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
  Params.ExStyle |= WS_EX_LAYERED;
}

void TGridDragWinEh::CreateWnd() {
  TCustomControl::CreateWnd();
  // Layered attributes belong to the handle, so they are applied again each time one is created.
  updateLayeredAttributes();
}

void TGridDragWinEh::updateLayeredAttributes() {
  if (ComponentState().Contains(csDesigning) || !HandleAllocated()) return;
  const LONG ExStyle = GetWindowLong(Handle(), GWL_EXSTYLE);
  // An opaque window without a colour key needs no layering. The style is removed, and the window,
  // its frame and its children must then be repainted.
  if (FAlphaBlendValue == 255 && FTransparentColorValue == clNone) {
    SetWindowLong(Handle(), GWL_EXSTYLE, ExStyle & ~LONG(WS_EX_LAYERED));
    RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    return;
  }
  if ((ExStyle & LONG(WS_EX_LAYERED)) == 0) SetWindowLong(Handle(), GWL_EXSTYLE, ExStyle | LONG(WS_EX_LAYERED));
  // The flags choose which of the two values counts, so passing a colour for clNone does no harm.
  // With the field defaults, alpha 200 and key 0, both flags are set and black is keyed out.
  DWORD Flags = 0;
  if (FAlphaBlendValue != 255) Flags |= LWA_ALPHA;
  if (FTransparentColorValue != clNone) Flags |= LWA_COLORKEY;
  SetLayeredWindowAttributes(Handle(), COLORREF(ColorToRGB(FTransparentColorValue)), FAlphaBlendValue, Flags);
}

void TGridDragWinEh::Show() {
  throw Exception(QStringLiteral("Show is not supported. Use StartShow"));
}

// The size is lost, not remembered: the MoveToFor and StartShow overloads that reuse Width() would
// keep it at zero. Bring the window back with an overload that takes both width and height.
void TGridDragWinEh::TemporaryHide() { SetBounds(Left(), Top(), 0, 0); }

void TGridDragWinEh::MoveToFor(TPoint NewPos) { SetBounds(NewPos.X, NewPos.Y, Width(), Height()); }

void TGridDragWinEh::MoveToFor(TPoint NewPos, Integer NewWidth, Integer NewHeight) {
  SetBounds(NewPos.X, NewPos.Y, NewWidth, NewHeight);
}

void TGridDragWinEh::StartShow(TPoint Pos, Integer AWidth, Integer AHeight) {
  // The bounds are set before the window becomes visible, so it does not flash at its old place.
  // SetWindowPos then changes only the stacking order, without activating the window.
  SetBounds(Pos.X, Pos.Y, AWidth, AHeight);
  SetVisible(true);
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TGridDragWinEh::StartShow(TPoint Pos, Integer AHeight) { StartShow(Pos, Width(), AHeight); }

// The plain window-control erase: the background in Color.
void TGridDragWinEh::WMEraseBkgnd(TWMEraseBkgnd& Message) { DispatchAs<TWinControl>(Message); }

// ---------------------------------------------------------------------------
// TGridDragBoxEh

void TGridDragBoxEh::BeforeDestruction() {
  // The test lets only the shared box clear the pointer; without the reset, GetGridDragBoxEh would
  // return a destroyed window.
  if (DragBox == this) DragBox = nullptr;
  TGridDragWinEh::BeforeDestruction();
}

void TGridDragBoxEh::Paint() {
  Canvas()->Brush()->SetColor(clGray);
  Canvas()->FillRect(ClientRect());
}

// ---------------------------------------------------------------------------
// TGridDragFormEh

// A slide sets the value at every step: the window's layering is applied
// again only when AlphaBlend comes on, not once more for nothing.
void TGridDragFormEh::SetAlphaBlendValue(Byte Value) {
  TPopupInactiveFormEh::SetAlphaBlendValue(Value);
  if (Value != 255 && !AlphaBlend()) SetAlphaBlend(true);
}

void TGridDragFormEh::MoveToFor(TPoint NewPos) { SetBounds(NewPos.X, NewPos.Y, Width(), Height()); }

void TGridDragFormEh::MoveToFor(TPoint NewPos, Integer NewWidth, Integer NewHeight) {
  SetBounds(NewPos.X, NewPos.Y, NewWidth, NewHeight);
}

void TGridDragFormEh::StartShow(TPoint Pos, Integer AWidth, Integer AHeight) {
  SetBounds(Pos.X, Pos.Y, AWidth, AHeight);
  TPopupInactiveFormEh::Show();
}

void TGridDragFormEh::StartShow(TPoint Pos, Integer AHeight) {
  SetBounds(Pos.X, Pos.Y, Width(), AHeight);
  TPopupInactiveFormEh::Show();
}

// ---------------------------------------------------------------------------
// TGridMoveLineEh

TGridMoveLineEh::TGridMoveLineEh(TComponent* AOwner) : TGridDragFormEh(AOwner) {
  SetColor(MoveLineKeyColor);
  SetBounds(Left(), Top(), MoveLineThickness, MoveLineThickness);
  // 255 does not switch AlphaBlend on, so the line relies on the colour key alone.
  SetAlphaBlendValue(255);
  SetTransparentColorValue(MoveLineKeyColor);
  SetTransparentColor(true);
  SetDropShadow(false);
}

void TGridMoveLineEh::BeforeDestruction() {
  if (MoveLine == this) MoveLine = nullptr;
  TGridDragFormEh::BeforeDestruction();
}

void TGridMoveLineEh::StartShow(TPoint Pos, bool AIsVert, Integer Size, TWinControl*) {
  // Set before the window is shown, because Paint reads it to choose the orientation.
  FIsVert = AIsVert;
  const TPoint At{Pos.X + MoveLineOrigin.X, Pos.Y + MoveLineOrigin.Y};
  if (FIsVert)
    TGridDragFormEh::StartShow(At, MoveLineThickness, Size + MoveLineArrowsLength);
  else
    TGridDragFormEh::StartShow(At, Size + MoveLineArrowsLength, MoveLineThickness);
}

void TGridMoveLineEh::MoveToFor(TPoint NewPos) {
  // Must use the same origin as StartShow, or the line would jump on its first move. The inherited
  // overload with a size adds no origin.
  TGridDragFormEh::MoveToFor(TPoint{NewPos.X + MoveLineOrigin.X, NewPos.Y + MoveLineOrigin.Y});
}

void TGridMoveLineEh::Paint() {
  TCanvas* C = Canvas();
  C->Pen()->SetColor(FLineColor);
  const Integer W = ClientWidth();
  const Integer H = ClientHeight();
  if (FIsVert) {
    // The rows shrink from 7 pixels through 5 and 3 to 1, since each segment leaves out its end
    // point. The line follows from row 4, and the lower head mirrors the upper one, so both point
    // inwards.
    for (Integer I = 0; I < 4; ++I) segment(C, I, I, 7 - I, I);
    segment(C, 3, 4, 3, H - 4);
    for (Integer I = 0; I < 4; ++I) segment(C, 3 - I, H - 4 + I, 4 + I, H - 4 + I);
  } else {
    // The same figure with the axes swapped: columns of 7, 5, 3 and 1 pixels, the line along row
    // 3, then columns of 1, 3, 5 and 7.
    for (Integer I = 0; I < 4; ++I) segment(C, I, I, I, 7 - I);
    segment(C, 4, 3, W - 4, 3);
    for (Integer I = 0; I < 4; ++I) segment(C, W - 4 + I, 3 - I, W - 4 + I, 4 + I);
  }
}

// ---------------------------------------------------------------------------
// the shared windows

TGridDragBoxEh* GetGridDragBoxEh() {
  if (!DragBox) {
    // The setter only stores the value, so it has to run before the window is made; the field's
    // default of 0 would key out black.
    DragBox = new TGridDragBoxEh(Application);
    DragBox->SetTransparentColorValue(clNone);
  }
  return DragBox;
}

TGridMoveLineEh* GetGridMoveLineEh() {
  if (!MoveLine) MoveLine = new TGridMoveLineEh(Application);
  return MoveLine;
}
