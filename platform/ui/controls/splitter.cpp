/*
 * Resizes a neighbouring control by dragging. MouseDown finds the control, notes the mouse
 * position and starting size and works out the largest size allowed; MouseMove derives each new
 * size from those fixed values, and MouseUp ends the drag and reports a change. FControl is the
 * drag's state: while it is null, moves and releases do nothing here.
 */
#include "platform/ui/controls/splitter.h"

#include "platform/rtl/typinfo.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csCaptureMouse);
  SetAlign(alLeft);  // and the cursor that goes with it
  SetWidth(3);
}

void TSplitter::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  // DescribeControlProperties has declared alNone and left-top anchors; these defaults replace
  // them to match what the constructor sets.
  Props.Override("Align").Default(alLeft);
  Props.Override("Anchors").Default(AnchorAlign(alLeft));
  Props.Override("Cursor").Default(crHSplit);
  Props.Add("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
  Props.Add<TControl>("Color", &TControl::Color, &TControl::SetColor);
  Props.Add("OnMoved", &TSplitter::OnMoved, &TSplitter::OnMoved);
}

void TSplitter::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

void TSplitter::RequestAlign() {
  SetCursor(Align() == alTop || Align() == alBottom ? crVSplit : crHSplit);
  TGraphicControl::RequestAlign();
}

TControl* TSplitter::findControl() const {
  if (!Parent()) return nullptr;
  for (Integer I = 0; I < Parent()->ControlCount(); ++I) {
    TControl* C = Parent()->Controls(I);
    // The edges must meet exactly: for alLeft, a control at 0 with width 100 matches a splitter at
    // 100, not one at 101. The first match in the parent's order is taken.
    if (C == this || !C->Visible() || C->Align() != Align()) continue;
    const bool Touches = (Align() == alLeft && C->Left() + C->Width() == Left()) ||
                         (Align() == alRight && C->Left() == Left() + Width()) ||
                         (Align() == alTop && C->Top() + C->Height() == Top()) ||
                         (Align() == alBottom && C->Top() == Top() + Height());
    if (Touches) return C;
  }
  return nullptr;
}

// The far edge is the client area's, or the nearest edge of the controls
// aligned to the opposite side.
Integer TSplitter::roomBeyond() const {
  // Needs a parent; MouseDown calls this after findControl has found a sibling, which proves there
  // is one.
  const TRect Client = Parent()->ClientRect();
  Integer Edge = 0;
  switch (Align()) {
    case alLeft: Edge = Client.Right; break;
    case alRight: Edge = Client.Left; break;
    case alTop: Edge = Client.Bottom; break;
    default: Edge = Client.Top; break;
  }
  for (Integer I = 0; I < Parent()->ControlCount(); ++I) {
    TControl* C = Parent()->Controls(I);
    if (!C->Visible()) continue;
    if (Align() == alLeft && C->Align() == alRight) Edge = std::min(Edge, C->Left());
    if (Align() == alRight && C->Align() == alLeft) Edge = std::max(Edge, C->Left() + C->Width());
    if (Align() == alTop && C->Align() == alBottom) Edge = std::min(Edge, C->Top());
    if (Align() == alBottom && C->Align() == alTop) Edge = std::max(Edge, C->Top() + C->Height());
  }
  switch (Align()) {
    // With a client width of 400, a right-aligned control at 300 and a 3-pixel splitter at 100,
    // the room is 300 - 103 = 197.
    case alLeft: return Edge - (Left() + Width());
    case alRight: return Left() - Edge;
    case alTop: return Edge - (Top() + Height());
    default: return Top() - Edge;
  }
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FControl = findControl();
  if (!FControl) return;
  // Kept in the parent's coordinates because the splitter moves along with the resized control,
  // which shifts its own X and Y under a still mouse.
  FDownPos = parentPos(X, Y);
  FStartSize = sizeOf(FControl);
  // Continuing that example, a size of 100 may grow to 100 + 197 - 30 = 267, leaving 30 pixels
  // beyond the splitter.
  FMaxSize = FStartSize + roomBeyond() - FMinSize;
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FControl) return;
  const Integer Moved = parentPos(X, Y) - FDownPos;
  const bool GrowsForward = Align() == alLeft || Align() == alTop;
  const Integer Size =
      std::clamp(FStartSize + (GrowsForward ? Moved : -Moved), FMinSize, std::max(FMinSize, FMaxSize));
  if (vertical())
    FControl->SetWidth(Size);
  else
    FControl->SetHeight(Size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  TControl* const Sized = FControl;
  // Cleared before OnMoved, so the handler runs with the drag over. A plain click, or a drag back
  // to the starting size, raises no event.
  FControl = nullptr;
  if (Sized && sizeOf(Sized) != FStartSize && OnMoved) OnMoved(this);
}
