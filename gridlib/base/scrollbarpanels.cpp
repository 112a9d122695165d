/*
 * Puts a scroll bar on a panel for a grid, and a grip in a corner that resizes the window around
 * it. A press on the bar asks the panel, which asks the grid, whether it may go on; a scroll goes
 * through barScroll to the grid's ScrollBarCommand. SetParams carries range and position the other
 * way, from its caller to the bar. The grip notes the form's bounds and the mouse point on a
 * press, and works out each later move from them. Its region and cursor are renewed whenever its
 * size or corner changes.
 */
#include "gridlib/base/scrollbarpanels.h"

#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/regions.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/window.h"

#include <cassert>

using namespace gdi;

// ---------------------------------------------------------------------------
// TControlScrollBarEh

const TMessageMap& TControlScrollBarEh::MessageMap() {
  static const TMessageMap Map(TScrollBar::MessageMap(), {
      {WM_RBUTTONDOWN, &TControlScrollBarEh::WMOtherButtonDown},
      {WM_MBUTTONDOWN, &TControlScrollBarEh::WMOtherButtonDown},
      {CM_DESIGNHITTEST, &TControlScrollBarEh::CMDesignHitTest},
  });
  return Map;
}

bool TControlScrollBarEh::pressAllowed() {
  auto* Panel = dynamic_cast<TGridScrollBarPanelControlEh*>(Parent());
  // A bar whose parent is not such a panel takes every press.
  return !Panel || Panel->FocusGridOnScrollBarMouseDown(this);
}

void TControlScrollBarEh::WMLButtonDown(TWMMouse& Message) {
  // A refused press ends here and never reaches the scroll bar's own handling.
  if (pressAllowed()) TScrollBar::WMLButtonDown(Message);
}

void TControlScrollBarEh::WMOtherButtonDown(TWMMouse& Message) {
  if (pressAllowed()) DispatchAs<TScrollBar>(Message);
}

void TControlScrollBarEh::WMCancelMode(TWMCancelMode& Message) {
  auto* Panel = dynamic_cast<TGridScrollBarPanelControlEh*>(Parent());
  // Disabling the bar in SetParams sends this message while the user may still hold the mouse
  // button down, so it is dropped for that moment.
  if (Panel && Panel->IgnoreCancelMode()) return;
  TScrollBar::WMCancelMode(Message);
}

void TControlScrollBarEh::WMMouseActivate(TWMMouseActivate& Message) { Message.Result = MA_NOACTIVATE; }

// A nonzero answer lets the bar handle the mouse itself at design time.
void TControlScrollBarEh::CMDesignHitTest(TMessage& Message) { Message.Result = 1; }

// ---------------------------------------------------------------------------
// TGridScrollBarPanelControlEh

TGridScrollBarPanelControlEh::TGridScrollBarPanelControlEh(TComponent* AOwner, TScrollBarKind AKind)
    : TCustomPanel(AOwner), FKind(AKind) {
  // Holds in debug builds only. For any other owner grid() returns null, which its callers test
  // for.
  assert(dynamic_cast<TGridScrollBarOwnerEh*>(AOwner) && "a scroll-bar panel is owned by its grid");
  FControlStyle.Exclude(csAcceptsControls);
  FControlStyle.Exclude(csSetCaption);
  FScrollBar = new TControlScrollBarEh(this);
  // The bar finds its panel through Parent, so its press and cancel-mode checks depend on this.
  FScrollBar->SetParent(this);
  FScrollBar->SetKind(AKind);
  FScrollBar->OnScroll = TScrollEvent(this, &TGridScrollBarPanelControlEh::barScroll);
  FScrollBar->SetCtl3D(false);
  FScrollBar->SetParentCtl3D(false);
  FScrollBar->SetTabStop(false);
  FScrollBar->SetDoubleBuffered(false);
  FScrollBar->SetParentDoubleBuffered(false);
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  SetDoubleBuffered(true);
}

TGridScrollBarOwnerEh* TGridScrollBarPanelControlEh::grid() const {
  return dynamic_cast<TGridScrollBarOwnerEh*>(Owner());
}

const TScrollEvent& TGridScrollBarPanelControlEh::OnScroll() const { return FScrollBar->OnScroll; }

// The panel has no event of its own: this replaces barScroll, and scrolls then no longer reach the
// grid through it.
void TGridScrollBarPanelControlEh::SetOnScroll(TScrollEvent Value) { FScrollBar->OnScroll = Value; }

void TGridScrollBarPanelControlEh::SetKeepMaxSizeInDefault(bool Value) {
  if (Value == FKeepMaxSizeInDefault) return;
  FKeepMaxSizeInDefault = Value;
  Realign();
}

Integer TGridScrollBarPanelControlEh::MaxSizeForExtraPanel() {
  // Keeps back twice the thickness of a horizontal bar: a width of 200 with a thickness of 17
  // leaves 166. A panel narrower than 34 would give a negative result.
  return Width() - 2 * GetSystemMetrics(SM_CYHSCROLL);
}

void TGridScrollBarPanelControlEh::SetParams(Integer APosition, Integer AMin, Integer AMax, Integer APageSize) {
  FScrollBar->SetEnabled(true);
  // A page size left from a longer range may exceed the new maximum, so it is cleared before the
  // range is set and given its new value after.
  if (FScrollBar->PageSize() > AMax) FScrollBar->SetPageSize(0);
  // A reversed range shrinks to the single point AMin, which disables the bar below.
  if (AMax < AMin) AMax = AMin;
  FScrollBar->SetParams(APosition, AMin, AMax);
  FScrollBar->SetPageSize(APageSize);
  // There is nothing to scroll when the page covers the range: 0 to 9 with a page of 10 disables
  // the bar, with a page of 9 it stays enabled.
  if (AMax <= AMin || AMax - AMin < APageSize) {
    // Disabling takes the capture from a pressed bar; its cancel-mode must
    // not end the press the user is still making.
    FIgnoreCancelMode = true;
    const TScopeExit Restore([this] { FIgnoreCancelMode = false; });
    FScrollBar->SetEnabled(false);
  }
}

void TGridScrollBarPanelControlEh::barScroll(TObject*, TScrollCode ScrollCode, int& ScrollPos) {
  // Right to left, a horizontal bar counts from its other end: with a Max of 100, position 30
  // becomes 70.
  if (FKind == sbHorizontal && UseRightToLeftAlignment()) ScrollPos = FScrollBar->Max() - ScrollPos;
  if (auto* Grid = grid()) Grid->ScrollBarCommand(FKind, Integer(ScrollCode), ScrollPos, /*AllowRightToLeftSwap=*/true);
  // Hands back where the bar stands after the grid's answer, which may differ from the position
  // asked for.
  ScrollPos = FScrollBar->Position();
}

bool TGridScrollBarPanelControlEh::FocusGridOnScrollBarMouseDown(TControlScrollBarEh*) {
  auto* Grid = grid();
  return !Grid || Grid->FocusGridOnMouseDown();
}

void TGridScrollBarPanelControlEh::Invalidate() {
  TCustomPanel::Invalidate();
  // Invalidating the panel does not repaint the child windows on it, so each is invalidated too.
  for (Integer I = 0; I < ControlCount(); ++I) Controls(I)->Invalidate();
}

void TGridScrollBarPanelControlEh::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // A layout short of room can work out a negative size, which counts as zero here.
  TCustomPanel::SetBounds(ALeft, ATop, std::max(AWidth, 0), std::max(AHeight, 0));
}

void TGridScrollBarPanelControlEh::Resize() {
  TCustomPanel::Resize();
  // Placed with or without a window: a grid sets its panels' bounds before
  // it is shown, and the bar must follow them then too.
  auto* Grid = grid();
  const Integer Box = Grid ? Grid->ScrollBarBoxSize(FKind) : GetSystemMetrics(SM_CYHSCROLL);
  // Box is the bar's thickness and the panel gives its length: a vertical panel 30 x 200 with a
  // Box of 17 gets its bar at (13, 0), 17 x 200.
  const Integer W = FKind == sbVertical ? Box : Width();
  const Integer H = FKind == sbVertical ? Height() : Box;
  // A panel thicker than its bar leaves the extra room at the left or top.
  FScrollBar->SetBounds(Width() - W, Height() - H, W, H);
}

// ---------------------------------------------------------------------------
// TSizeGripPanelEh

const TMessageMap& TSizeGripPanelEh::MessageMap() {
  static const TMessageMap Map(TCustomPanel::MessageMap(), {
      {WM_NCHITTEST, &TSizeGripPanelEh::WMNCHitTest},
      {WM_WINDOWPOSCHANGED, &TSizeGripPanelEh::WMWindowPosChanged},
      {WM_ERASEBKGND, &TSizeGripPanelEh::WMEraseBkgnd},
  });
  return Map;
}

TSizeGripPanelEh::TSizeGripPanelEh(TComponent* AOwner) : TCustomPanel(AOwner) {
  FControlStyle.Exclude(csAcceptsControls);
  SetParentBackground(false);
}

void TSizeGripPanelEh::SetPosition(TSizeGripPosition Value) {
  if (Value == FPosition) return;
  FPosition = Value;
  updateWindowRegion();
  Invalidate();
}

void TSizeGripPanelEh::SetTriangleWindow(bool Value) {
  if (Value == FTriangleWindow) return;
  FTriangleWindow = Value;
  updateWindowRegion();
}

void TSizeGripPanelEh::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomPanel::SetBounds(ALeft, ATop, std::max(AWidth, 0), std::max(AHeight, 0));
}

// Climbs the parents to the window the grip resizes. The climb ends at a control without a parent,
// at a window that is not a child window, or at an MDI child.
TWinControl* TSizeGripPanelEh::FindResizableForm() {
  TWinControl* Control = Parent();
  while (Control) {
    if (!Control->Parent()) break;
    if (Control->HandleAllocated()) {
      const LONG Style = GetWindowLong(Control->Handle(), GWL_STYLE);
      const LONG ExStyle = GetWindowLong(Control->Handle(), GWL_EXSTYLE);
      // An MDI child carries WS_CHILD and yet has a frame of its own to resize, so it needs its
      // own test.
      if (!(Style & WS_CHILD) || (ExStyle & WS_EX_MDICHILD)) break;
    }
    Control = Control->Parent();
  }
  if (!Control) return nullptr;
  // A minimized or maximized form has no size to drag; the null result makes the callers treat the
  // grip as idle.
  if (auto* Form = dynamic_cast<TCustomForm*>(Control))
    if (Form->WindowState() != wsNormal) return nullptr;
  return Control;
}

bool TSizeGripPanelEh::IsGripInFormCorner() {
  TWinControl* Form = FindResizableForm();
  if (!Form || !Form->HandleAllocated()) return false;
  if (!(GetWindowLong(Form->Handle(), GWL_STYLE) & WS_THICKFRAME)) return false;
  const bool RightToLeft = UseRightToLeftAlignment();
  // Compares bottom corners only, the left ones when reading right to left. A difference of 3
  // pixels on either axis still counts as the corner, 4 does not.
  const TPoint Grip = ClientToScreen({RightToLeft ? 0 : Width(), Height()});
  const TPoint Corner = Form->ClientToScreen({RightToLeft ? 0 : Form->ClientWidth(), Form->ClientHeight()});
  return std::abs(Grip.X - Corner.X) < 4 && std::abs(Grip.Y - Corner.Y) < 4;
}

bool TSizeGripPanelEh::IsGripActive() {
  switch (FGripActiveStatus) {
    case gasNeverEh: return false;
    case gasAlwaysEh: return true;
    case gasAutoEh: return IsGripInFormCorner();
  }
  return false;
}

void TSizeGripPanelEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  // Without the capture, moves outside the small panel would not arrive and the drag would stall.
  if (!MouseCapture() || !IsGripActive()) return;
  TWinControl* Form = FindResizableForm();
  if (!Form) return;
  FInitFormSize = {Form->Width(), Form->Height()};
  FInitFormPos = {Form->Left(), Form->Top()};
  // Kept in screen coordinates, because the panel moves along with the form and its client
  // coordinates would shift under the mouse.
  FMouseMousePos = ClientToScreen({X, Y});
}

void TSizeGripPanelEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  if (!MouseCapture() || FMouseMousePos.X == -1) return;
  const TPoint P = ClientToScreen({X, Y});
  if (P.X == FMouseMousePos.X && P.Y == FMouseMousePos.Y) return;
  TWinControl* Form = FindResizableForm();
  if (!Form) return;
  // Measured from the start of the drag, not from the last move, so rounding or limits on the
  // form's size do not add up.
  const Integer Dx = P.X - FMouseMousePos.X, Dy = P.Y - FMouseMousePos.Y;
  const bool Left = FPosition == sgpTopLeft || FPosition == sgpBottomLeft;
  const bool Top = FPosition == sgpTopLeft || FPosition == sgpTopRight;
  // On the left or top side position and size change together, which holds the far edge still.
  // With Left 100 and Width 300, a Dx of -20 gives 80 and 320, and the right edge stays at 400.
  Form->SetBounds(Left ? FInitFormPos.X + Dx : FInitFormPos.X, Top ? FInitFormPos.Y + Dy : FInitFormPos.Y,
                  Left ? FInitFormSize.X - Dx : FInitFormSize.X + Dx, Top ? FInitFormSize.Y - Dy : FInitFormSize.Y + Dy);
  // Repaints at once, so the form's content keeps up with the drag.
  Form->Update();
}

void TSizeGripPanelEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseUp(Button, Shift, X, Y);
  // Marks that no drag is under way, which MouseMove tests.
  FMouseMousePos = {-1, -1};
}

void TSizeGripPanelEh::Paint() {
  Canvas()->Brush()->SetColor(StyleServices()->GetSystemColor(clBtnFace));
  Canvas()->FillRect(ClientRect());
  if (!IsGripActive()) return;
  if (StyleServices()->Enabled()) {
    // The style engine has size boxes for the two bottom corners only; the
    // top corners take the box of the same side.
    const bool Left = FPosition == sgpTopLeft || FPosition == sgpBottomLeft;
    const auto Details = StyleServices()->GetElementDetails(Left ? tsSizeBoxLeftAlign : tsSizeBoxRightAlign);
    StyleServices()->DrawElement(Canvas()->Handle(), Details, TRect(0, 0, Width(), Height()));
    return;
  }
  paintClassicGrip();
}

void TSizeGripPanelEh::paintClassicGrip() {
  const bool Left = FPosition == sgpTopLeft || FPosition == sgpBottomLeft;
  // Despite its name, DFCS_SCROLLSIZEGRIPRIGHT is the grip for a lower-left corner.
  const UINT State = Left ? DFCS_SCROLLSIZEGRIPRIGHT : DFCS_SCROLLSIZEGRIP;
  RECT R = TRect(0, 0, ClientWidth(), ClientHeight());
  if (FPosition == sgpBottomLeft || FPosition == sgpBottomRight) {
    DrawFrameControl(Canvas()->Handle(), &R, DFC_SCROLL, State);
    return;
  }
  // A top grip is the bottom one drawn upside down.
  const HDC DC = Canvas()->Handle();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(R);
  // Must come before the extents, which MM_TEXT ignores. Origin and negative height turn y into
  // height - y: at a height of 17, 0 lands on 17 and 17 on 0.
  SetMapMode(DC, MM_ANISOTROPIC);
  SetWindowOrgEx(DC, 0, ClientHeight(), nullptr);
  SetWindowExtEx(DC, ClientWidth(), -ClientHeight(), nullptr);
  SetViewportExtEx(DC, ClientWidth(), ClientHeight(), nullptr);
  DrawFrameControl(DC, &R, DFC_SCROLL, State);
  // The canvas goes on using this DC, so the mapping is put back.
  SetWindowOrgEx(DC, 0, 0, nullptr);
  SetWindowExtEx(DC, ClientWidth(), ClientHeight(), nullptr);
  SetMapMode(DC, MM_TEXT);
}

void TSizeGripPanelEh::updateWindowRegion() {
  // Before there is a window the settings are only stored; CreateWnd calls this again.
  if (!HandleAllocated()) return;
  if (!FTriangleWindow) {
    // A null region removes the triangle and shows the whole rectangle again.
    SetWindowRgn(Handle(), nullptr, /*Redraw=*/1);
    updateCursor();
    return;
  }
  const Integer W = Width(), H = Height();
  POINT Points[3];
  // The middle point is the right angle and sits in the corner that FPosition names. At 20 x 20,
  // bottom right gives (0, 20), (20, 20), (20, 0).
  switch (FPosition) {
    case sgpBottomRight: Points[0] = {0, H}; Points[1] = {W, H}; Points[2] = {W, 0}; break;
    case sgpBottomLeft: Points[0] = {W, H}; Points[1] = {0, H}; Points[2] = {0, 0}; break;
    case sgpTopLeft: Points[0] = {W - 1, 0}; Points[1] = {0, 0}; Points[2] = {0, H - 1}; break;
    case sgpTopRight: Points[0] = {W, H - 1}; Points[1] = {W, 0}; Points[2] = {1, 0}; break;
  }
  // The system owns the region once it is set, so it must not be deleted here.
  SetWindowRgn(Handle(), CreatePolygonRgn(Points, 3, WINDING), /*Redraw=*/1);
  updateCursor();
}

void TSizeGripPanelEh::updateCursor() {
  if (!IsGripActive()) {
    SetCursor(crDefault);
    return;
  }
  const bool Diagonal = FPosition == sgpTopLeft || FPosition == sgpBottomRight;
  SetCursor(Diagonal ? crSizeNWSE : crSizeNESW);
}

void TSizeGripPanelEh::CreateWnd() {
  TCustomPanel::CreateWnd();
  updateWindowRegion();
  Invalidate();
}

void TSizeGripPanelEh::Resize() {
  TCustomPanel::Resize();
  // A region keeps the size it was made with, so each resize needs a new one.
  updateWindowRegion();
}

// Goes straight to TWinControl's handling, past that of TCustomPanel.
void TSizeGripPanelEh::WMNCHitTest(TMessage& Message) { DispatchAs<TWinControl>(Message); }

void TSizeGripPanelEh::WMWindowPosChanged(TWMWindowPosChanged& Message) {
  DispatchAs<TCustomPanel>(Message);
  // A move can bring the grip into the form's corner or out of it, which decides the cursor in
  // automatic mode.
  updateCursor();
}

// Reports the background as erased: Paint fills the whole client area, and erasing first would
// flicker.
void TSizeGripPanelEh::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }
