// TWinControl: the window, the children, painting and the frame.
#include "platform/ui/windowing/controls.h"

#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/regions.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"
#include "platform/ui/windowing/window_p.h"

#include <QImage>
#include <algorithm>

using namespace gdi;

namespace {

// Moves the DC's logical origin so that (DX, DY) becomes (0, 0).
void moveWindowOrg(HDC DC, int DX, int DY) {
  // Lowering the origin moves later drawing right and down: from origin (0, 0), a child at (10,
  // 20) gives (-10, -20), and its (0, 0) lands where (10, 20) was. Calls add up, which lets
  // PaintTo and PaintControls nest.
  POINT P;
  GetWindowOrgEx(DC, &P);
  SetWindowOrgEx(DC, P.X - DX, P.Y - DY, nullptr);
}

// SaveDC / RestoreDC around a scope, also when painting raises.
class TSavedDC {
public:
  // The level SaveDC returned is kept, so each scope restores its own state however deeply these
  // objects nest.
  explicit TSavedDC(HDC DC) : FDC(DC), FLevel(SaveDC(DC)) {}
  ~TSavedDC() { RestoreDC(FDC, FLevel); }
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;

private:
  HDC FDC;
  int FLevel;
};

template <class T>
void eraseFrom(std::vector<T*>& List, const void* Item) {
  // Compares plain addresses, so removeControl can pass the same pointer for each of its lists;
  // this needs TControl and TWinControl pointers to one object to hold the same address. A list
  // without the item stays as it is.
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

// Before the window exists: what the control's WM_NCCALCSIZE (a form's
// caption, border and menu bar, bevels) leaves of its size, so that a client
// size set then is the one the window gets.  The window's own default frame
// (border, client edge, scroll bars) needs the window's styles and counts
// from its creation.
TRect clientRectBeforeWindow(TWinControl* Control) {
  // The answer is the size that is left, moved to (0, 0). A 200 x 100 control whose bevels take 2
  // on each side, with no other frame, gets (2, 2, 198, 98) back and returns 196 x 96.
  NCCALCSIZE_PARAMS Params;
  Params.rgrc[0] = Rect(0, 0, Control->Width(), Control->Height());
  Control->Perform(WM_NCCALCSIZE, /*CalcValidRects=*/1, reinterpret_cast<LPARAM>(&Params));
  const TRect& R = Params.rgrc[0];
  // A frame larger than the control would give a negative size, so both sides stop at 0.
  return Rect(0, 0, std::max(R.Width(), 0), std::max(R.Height(), 0));
}

}  // namespace

// ---------------------------------------------------------------------------
// life cycle

const TMessageMap& TWinControl::MessageMap() {
  // Built once, on the first call, on top of TControl's map. Some handlers serve two messages, so
  // they must go by the message's own number where the difference matters, as WMScroll does.
  static const TMessageMap Map(TControl::MessageMap(), {
      {WM_PAINT, &TWinControl::WMPaint},
      {WM_ERASEBKGND, &TWinControl::WMEraseBkgnd},
      {WM_NCCALCSIZE, &TWinControl::WMNCCalcSize},
      {WM_NCPAINT, &TWinControl::WMNCPaint},
      {WM_SIZE, &TWinControl::WMSize},
      {WM_WINDOWPOSCHANGED, &TWinControl::WMWindowPosChanged},
      {WM_COMMAND, &TWinControl::WMCommand},
      {WM_NOTIFY, &TWinControl::WMNotify},
      {WM_HSCROLL, &TWinControl::WMScroll},
      {WM_VSCROLL, &TWinControl::WMScroll},
      {WM_MOUSEWHEEL, &TWinControl::WMMouseWheel},
      {CM_SHOWINGCHANGED, &TWinControl::CMShowingChanged},
      {CM_VISIBLECHANGED, &TWinControl::CMVisibleChanged},
      {CM_ENABLEDCHANGED, &TWinControl::CMEnabledChanged},
      {CM_COLORCHANGED, &TWinControl::CMColorChanged},
      {CM_FONTCHANGED, &TWinControl::CMFontChanged},
      {CM_CTL3DCHANGED, &TWinControl::CMCtl3DChanged},
      {CM_PARENTCTL3DCHANGED, &TWinControl::CMParentCtl3DChanged},
      {CM_SHOWHINTCHANGED, &TWinControl::CMShowHintChanged},
      {CM_BIDIMODECHANGED, &TWinControl::CMBiDiModeChanged},
      {CM_PARENTDOUBLEBUFFEREDCHANGED, &TWinControl::CMParentDoubleBufferedChanged},
      {CM_BORDERCHANGED, &TWinControl::CMBorderChanged},
      {CM_RECREATEWND, &TWinControl::CMRecreateWnd},
      {CM_INVALIDATE, &TWinControl::CMInvalidate},
      {WM_SETFOCUS, &TWinControl::WMSetFocus},
      {WM_KEYDOWN, &TWinControl::WMKeyDown},
      {WM_SYSKEYDOWN, &TWinControl::WMKeyDown},
      {WM_KEYUP, &TWinControl::WMKeyUp},
      {WM_SYSKEYUP, &TWinControl::WMKeyUp},
      {WM_CHAR, &TWinControl::WMChar},
      {WM_SETCURSOR, &TWinControl::WMSetCursor},
      {CM_ENTER, &TWinControl::CMEnter},
      {CM_EXIT, &TWinControl::CMExit},
      {CM_CHILDKEY, &TWinControl::CMChildKey},
      {CM_DIALOGKEY, &TWinControl::CMDialogKey},
      {CM_DIALOGCHAR, &TWinControl::CMDialogChar},
  });
  return Map;
}

// The brush belongs to this object: CMColorChanged keeps it at FColor, WMEraseBkgnd fills with it,
// and the destructor frees it.
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(new TBrush) { FBrush->SetColor(FColor); }

TWinControl::~TWinControl() {
  // Does nothing when BeforeDestruction has already released the tree.
  releaseTree();
  // Destroying the window left its shape here for a successor. None is coming, so the region is
  // deleted.
  if (FKeptShape) DeleteObject(FKeptShape);
  FBrush->Free();
}

// Windows and children go while the object is still whole, so virtual calls made on the way reach
// the overrides of derived classes. Inside ~TWinControl they would stop at this class.
void TWinControl::BeforeDestruction() {
  Destroying();
  // Before the windows go: the focus may lie in them.
  if (IFocusHost* Host = FocusHostOf(this); Host && FParent) Host->DefocusControl(this);
  releaseTree();
  TControl::BeforeDestruction();
}

void TWinControl::releaseTree() {
  if (FTreeFreed) return;
  // Set before the work, so a call that comes back here during the teardown returns at once.
  FTreeFreed = true;
  // The windows of the whole subtree go first; the children freed afterwards then have no window
  // left to take down.
  DestroyHandle();
  freeChildren();
}

void TWinControl::freeChildren() {
  // Each child leaves the lists as it goes (its destruction takes it out of
  // its parent); children are made with new.
  while (ControlCount() > 0) {
    // The count is read anew each round because Free shrinks the lists. Windowed children stand
    // behind the graphic ones in Controls, so they go first. A child that stayed listed would be
    // freed again in the next round, which the assertion catches.
    TControl* Child = Controls(ControlCount() - 1);
    Child->Free();
    assert(std::find(FControls.begin(), FControls.end(), Child) == FControls.end() &&
           std::find(FWinControls.begin(), FWinControls.end(), Child) == FWinControls.end() &&
           "a freed child stays in its parent's list");
  }
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // insertControl leaves out the alignment of a child that is still being read, so it is made up
  // for here.
  Realign();
}

// Written as the root itself, a control's children are all its own: a
// form-like root that holds designed controls lists them itself.
void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  if (Root == this) return;
  for (Integer I = 0; I < ControlCount(); ++I)
    if (TControl* Child = Controls(I); Child->Owner() == Root) Proc(Child);
}

// ---------------------------------------------------------------------------
// messages

void TWinControl::WndProc(TMessage& Message) {
  // Graphic children have no window, so their mouse input arrives here and is offered to them
  // before this control's own handlers. The wheel messages are left out: they carry screen
  // coordinates, which the hit test in client coordinates would misread.
  const bool RoutedMouse = Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST &&
                           Message.Msg != WM_MOUSEWHEEL && Message.Msg != WM_MOUSEHWHEEL;
  if (RoutedMouse && routeToGraphicChild(Message.As<TWMMouse>())) return;
  // The capture belongs to the window even when a graphic child asked for it, so the cancel is
  // passed on to that child. This control then handles the message as well.
  if (Message.Msg == WM_CANCELMODE && HandleAllocated() && GetCapture() == Handle()) {
    TControl* Capturer = GetCaptureControl();
    if (Capturer && Capturer != this && Capturer->Parent() == this) Capturer->Perform(WM_CANCELMODE, 0, 0);
  }
  TControl::WndProc(Message);
}

bool TWinControl::routeToGraphicChild(TWMMouse& Message) {
  TControl* Control = nullptr;
  // While this window holds the capture, a capturing graphic child gets the input wherever the
  // pointer is. When the control itself is the capturer, Control stays null and the message is
  // handled here, without a hit test.
  if (HandleAllocated() && GetCapture() == Handle()) {
    TControl* Capturer = GetCaptureControl();
    if (Capturer && Capturer != this && Capturer->Parent() == this) Control = Capturer;
  } else {
    Control = ControlAtPos(Message.Pos(), /*AllowDisabled=*/false);
  }
  if (!Control) return false;
  // The child expects its own coordinates: a point (35, 50) over a child at (30, 40) becomes (5,
  // 10).
  const TPoint P{Message.XPos - Control->Left(), Message.YPos - Control->Top()};
  Message.Result = Control->Perform(Message.Msg, WPARAM(Message.Keys), PointToLParam(P));
  return true;
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // Messages are also performed before a window exists, for instance by SetBounds and
  // clientRectBeforeWindow; those end in TControl's default handling.
  if (!FWindow) {
    TControl::DefaultHandler(Message);
    return;
  }
  // A hosted Qt control sees the event it came from only here, after every
  // handler had its say.
  if (DeliverToNativeWidget(FWindow->Handle(), Message)) return;
  FWindow->DefaultWindowMessage(Message);
}

void TWinControl::WMSize(TWMSize& Message) {
  Realign();
  DispatchAs<TControl>(Message);
}

void TWinControl::WMWindowPosChanged(TWMWindowPosChanged& Message) {
  // A position change that arrives during the window's destruction is not copied, so the fields
  // keep the bounds that CreateParams gives the next window.
  if (!FControlState.Contains(csDestroyingHandle)) updateBounds();
  DispatchAs<TControl>(Message);
}

void TWinControl::updateBounds() {
  if (!FWindow) return;
  const TRect R = FWindow->Bounds();
  // Equal bounds end here, so a message that changes only the visibility or the Z order leaves the
  // anchor rules alone.
  if (R == BoundsRect()) return;
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
  UpdateAnchorRules();
}

void TWinControl::WMCommand(TWMCommand& Message) {
  // A native child's notice goes back to the child control as CN_COMMAND.
  if (TWinControl* Child = FindControl(Message.Ctl); Child && Child != this) {
    Message.Result = Child->Perform(CN_COMMAND, AsMessage(Message).WParam, AsMessage(Message).LParam);
    return;
  }
  DispatchAs<TControl>(Message);
}

void TWinControl::WMNotify(TWMNotify& Message) {
  if (Message.NMHdr) {
    if (TWinControl* Child = FindControl(Message.NMHdr->hwndFrom); Child && Child != this) {
      Message.Result = Child->Perform(CN_NOTIFY, AsMessage(Message).WParam, AsMessage(Message).LParam);
      return;
    }
  }
  DispatchAs<TControl>(Message);
}

void TWinControl::WMScroll(TWMScroll& Message) {
  if (TWinControl* Child = FindControl(Message.ScrollBar); Child && Child != this) {
    const TMessage& M = AsMessage(Message);
    // CN_BASE is added to the number that came in, so the scroll bar's control can still tell
    // horizontal from vertical, and both parameters pass unchanged.
    Message.Result = Child->Perform(CN_BASE + M.Msg, M.WParam, M.LParam);
    return;
  }
  DispatchAs<TControl>(Message);
}

void TWinControl::WMMouseWheel(TWMMouseWheel& Message) {
  // A notch a child window passes up was offered, as CM_MOUSEWHEEL, to the
  // child's control and every control around it: each hears it once.
  TWinControl* PassedUpFrom = FindControl(ui_detail::WheelPassedUpFrom());
  if (!PassedUpFrom || !ContainsControl(PassedUpFrom)) {
    // CM_MOUSEWHEEL carries the shift state where the wheel message has MK_*.
    const TShiftState Shift = KeysToShiftState(Word(Message.Keys));
    // The low word holds the shift state and the high word the delta. A turn of -120 is stored as
    // 0xFF88, so a reader must take the high word as signed.
    const WPARAM W = MAKEWPARAM(WORD(Shift.Bits()), WORD(Message.WheelDelta));
    TMessage Wheel{CM_MOUSEWHEEL, W, AsMessage(Message).LParam, 0};
    MouseWheelHandler(Wheel);
    Message.Result = Wheel.Result;
  }
  // A result other than 0 means that a handler used the wheel; otherwise the message goes on to
  // TControl's handling. A notch passed up from inside skips the offer above and comes straight to
  // this test.
  if (Message.Result == 0) DispatchAs<TControl>(Message);
}

void TWinControl::MouseWheelHandler(TMessage& Message) { Perform(Message); }

void TWinControl::cancelCaptureInside() {
  if (!HandleAllocated()) return;
  const HWND Capture = GetCapture();
  // The capture may lie in this window or in one below it, and a control about to be hidden or
  // disabled must not keep it. Sending to the capturing window lets its WndProc pass the cancel on
  // to a graphic child.
  if (Capture && (Capture == Handle() || IsChild(Handle(), Capture))) SendMessage(Capture, WM_CANCELMODE, 0, 0);
}

void TWinControl::CMShowingChanged(TMessage&) {
  // UpdateShowing has set FShowing to the new state before this message. The other flags keep
  // size, place, Z order and activation as they are.
  const UINT Show = FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | Show);
}

void TWinControl::CMVisibleChanged(TMessage&) {
  if (!FVisible) cancelCaptureInside();
  UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
  // Comes before the window is disabled, so that a drag or press in progress ends first.
  if (!FEnabled) cancelCaptureInside();
  DispatchAs<TControl>(Message);
  if (HandleAllocated()) EnableWindow(Handle(), FEnabled ? 1 : 0);
}

void TWinControl::CMColorChanged(TMessage& Message) {
  DispatchAs<TControl>(Message);
  // WMEraseBkgnd fills with this brush, so it has to follow the colour.
  FBrush->SetColor(FColor);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  DispatchAs<TControl>(Message);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMCtl3DChanged(TMessage&) {
  // FCtl3DBorder says that the current window's border was chosen by Ctl3D in
  // AddSingleBorderStyle. The choice is a window style set at creation, so a new window is needed;
  // other windows keep theirs.
  if (FCtl3DBorder) RecreateWnd();
  NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMParentCtl3DChanged(TMessage&) {
  if (!FParentCtl3D || !FParent) return;
  SetCtl3D(FParent->Ctl3D());
  // SetCtl3D clears this flag when the value changes, as it would for a value set on the control
  // itself. Here the value came from the parent, so the link is put back.
  FParentCtl3D = true;
}

void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }

// Reading order, scroll-bar side and alignment are styles of the window
// (CreateParams), so only a new window shows the change.  Outside a
// middle-east locale no style depends on BiDiMode.
void TWinControl::CMBiDiModeChanged(TMessage&) {
  if (SysLocale.MiddleEast) RecreateWnd();
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::CMParentDoubleBufferedChanged(TMessage&) {
  if (!FParentDoubleBuffered || !FParent) return;
  SetDoubleBuffered(FParent->DoubleBuffered());
  // Put back for the same reason as in CMParentCtl3DChanged: SetDoubleBuffered ends the link to
  // the parent.
  FParentDoubleBuffered = true;
}

void TWinControl::CMBorderChanged(TMessage&) {
  // A window, if there is one, must also work out its frame again. SWP_FRAMECHANGED asks for that
  // through WM_NCCALCSIZE, with size and place unchanged.
  Realign();
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
}

void TWinControl::CMRecreateWnd(TMessage&) {
  // The focus dies with the old window of this control or of a child inside
  // it; the new window takes it back.
  TWinControl* WasFocused = FocusedControl();
  if (WasFocused && !ContainsControl(WasFocused)) WasFocused = nullptr;
  {
    // Controls inside can see from csRecreating that their windows go only for a moment. The scope
    // guard clears the flag in the whole subtree, also when creating the new window raises.
    updateRecreatingFlag(true);
    const TScopeExit Done([this] { updateRecreatingFlag(false); });
    DestroyHandle();
    // The window comes back here only if the control is visible and its parents show; otherwise it
    // waits for the next call that needs a handle. That is why the focus is given back only after
    // a test for a window.
    UpdateControlState();
  }
  if (WasFocused && WasFocused->HandleAllocated()) gdi::SetFocus(WasFocused->Handle());
}

void TWinControl::CMInvalidate(TMessage&) {
  // An opaque control is taken to cover its whole area, so its background is not erased first.
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, FControlStyle.Contains(csOpaque) ? 0 : 1);
}

// ---------------------------------------------------------------------------
// the window

HWND TWinControl::Handle() {
  // Asking for the handle creates the window, and the parents' windows too. Code that must not
  // cause this tests HandleAllocated() or FWindow first.
  HandleNeeded();
  return FWindow->Handle();
}

bool TWinControl::HandleAllocated() const { return FWindow != nullptr; }

void TWinControl::HandleNeeded() {
  if (FWindow) return;
  // The parent's window has to exist first because CreateParams puts its handle into WndParent.
  // CreateHandle tests FWindow once more, in case the window was made meanwhile.
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

void TWinControl::SetParentWindow(HWND Value) {
  // A parent control takes precedence, so the call is ignored while there is one. Otherwise the
  // old window goes, since CreateParams reads the parent window only at creation.
  if (FParent || FParentWindow == Value) return;
  DestroyHandle();
  FParentWindow = Value;
  UpdateControlState();
}

bool TWinControl::ShowsWithoutParent() const { return FParentWindow != nullptr; }

void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams();
  // Cleared for each new window; AddSingleBorderStyle sets it again when the control asks for such
  // a border.
  FCtl3DBorder = false;
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  // A container keeps its own painting out of its child windows and lets dialog navigation go into
  // them.
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  // A control's content is left-justified; right-to-left alignment shows it
  // from the right.
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
  if (UseRightToLeftScrollBar()) Params.ExStyle |= WS_EX_LEFTSCROLLBAR;
  if (UseRightToLeftAlignment()) Params.ExStyle |= WS_EX_RIGHT;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.WndParent = FParent ? FParent->Handle() : FParentWindow;
  Params.ClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WinClassName = ClassName();
}

void TWinControl::AddSingleBorderStyle(TCreateParams& Params) {
  FCtl3DBorder = true;
  // The control gets one kind of border, a sunken client edge or a thin line. FCtl3DBorder records
  // that the choice hangs on Ctl3D, for CMCtl3DChanged.
  if (FCtl3D) {
    Params.Style &= ~WS_BORDER;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  } else {
    Params.Style |= WS_BORDER;
  }
}

void TWinControl::CreateWnd() {
  TCreateParams Params;
  CreateParams(Params);
  // A child window cannot exist without a parent. A control meant as a top-level window must have
  // dropped WS_CHILD in CreateParams by now.
  if (!Params.WndParent && (Params.Style & WS_CHILD))
    throw EInvalidOperation(QStringLiteral("Control '%s' has no parent window"), {Name()});
  CreateWindowHandle(Params);
  assert(FWindow && "CreateWindowHandle made no window");
  if (AutoSize()) AdjustSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  // FWindow is set before Realize runs, so code that asks for the handle meanwhile finds this
  // window instead of starting a second one.
  FWindow = std::make_unique<TContainerWindow>(this, Params);
  FWindow->Realize();
}

void TWinControl::CreateHandle() {
  if (FWindow) return;
  CreateWnd();
  // Windows may be created in another order than the list's, so the new one is put at its place
  // among its siblings.
  if (FParent)
    SetWindowPos(FWindow->Handle(), FParent->precedingWindow(this), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (FKeptShape) {
    // SetWindowRgn takes over the region, so the pointer is only cleared afterwards; deleting the
    // region here would free it twice.
    SetWindowRgn(FWindow->Handle(), FKeptShape, /*Redraw=*/0);
    FKeptShape = nullptr;
  }
  for (TControl* Child : FControls) Child->UpdateAnchorRules();
  for (TWinControl* Child : FWinControls) Child->UpdateAnchorRules();
  // The client area may have shrunk inside the frame.
  Realign();
}

HWND TWinControl::precedingWindow(TWinControl* Control) const {
  // FWinControls runs from the bottom to the top, and SetWindowPos puts a window directly below
  // the one it is given. So the nearest higher sibling with a window is sought: in the list A, B,
  // C with windows for A and C, a new B gets C's handle and lands between them. With none above,
  // it goes to the top.
  auto It = std::find(FWinControls.begin(), FWinControls.end(), Control);
  if (It != FWinControls.end())
    for (++It; It != FWinControls.end(); ++It)
      if ((*It)->FWindow) return (*It)->FWindow->Handle();
  return HWND_TOP;
}

void TWinControl::DestroyHandle() {
  if (!FWindow) return;
  // Children go through their own DestroyHandle instead of vanishing with this window, so each
  // keeps its shape, hears WM_DESTROY and resets its FShowing.
  for (TWinControl* Child : FWinControls) Child->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // The shape survives a recreation or a move to another parent.
  if (FWindow->Shape() && !FKeptShape) FKeptShape = CreateRgnFromRegion(*FWindow->Shape());
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  FControlState.Include(csDestroyingHandle);
  const TScopeExit Done([&State = FControlState] { State.Exclude(csDestroyingHandle); });
  // The order matters: canvases give back their device contexts and WM_DESTROY is heard while the
  // window still exists. FWindow is emptied last.
  freeDeviceContextsOfWindow();
  Perform(WM_DESTROY, 0, 0);
  // With FShowing false, UpdateShowing sees a change for the next window and sends
  // CM_SHOWINGCHANGED again.
  FShowing = false;
  FWindow.reset();
}

void TWinControl::freeDeviceContextsOfWindow() {
  auto release = [](TControl* C) {
    if (auto* Custom = dynamic_cast<TCustomControl*>(C)) static_cast<TControlCanvas*>(Custom->Canvas())->FreeHandle();
    if (auto* Graphic = dynamic_cast<TGraphicControl*>(C)) static_cast<TControlCanvas*>(Graphic->Canvas())->FreeHandle();
  };
  // Graphic children draw on this window, so their canvases hold its device contexts too. Windowed
  // children let go of theirs when their own windows are destroyed.
  release(this);
  for (TControl* Child : FControls) release(Child);
}

void TWinControl::RecreateWnd() {
  // Without a window there is nothing to do: the next one reads the current properties in
  // CreateParams.
  if (FWindow) Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::updateRecreatingFlag(bool Recreating) {
  if (Recreating)
    FControlState.Include(csRecreating);
  else
    FControlState.Exclude(csRecreating);
  for (TWinControl* Child : FWinControls) Child->updateRecreatingFlag(Recreating);
}

// FShowing tells only about this control. Hiding a parent leaves its children's flags set, so the
// whole chain has to be asked.
bool TWinControl::Showing() const { return FShowing && (!FParent || FParent->Showing()); }

void TWinControl::UpdateControlState() {
  TWinControl* Root = this;
  while (Root->FParent) {
    Root = Root->FParent;
    // Below a parent that does not show, nothing is created yet. When that parent shows later, its
    // UpdateShowing comes down to this control.
    if (!Root->Showing()) return;
  }
  // The topmost control must be able to show without a parent, here by having a parent window;
  // otherwise the tree stays without windows.
  if (Root->ShowsWithoutParent()) UpdateShowing();
}

void TWinControl::UpdateShowing() {
  const bool ShowControl = FVisible && !FControlState.Contains(csReadingState) &&
                           !ComponentState().Contains(csDestroying);
  if (ShowControl) {
    // The window is created hidden and the children are brought up to date inside it before it is
    // shown, so it appears with its contents in place. The list is copied because creating or
    // showing a child may change it.
    if (!FWindow) CreateHandle();
    const std::vector<TWinControl*> Children = FWinControls;
    for (TWinControl* Child : Children) Child->UpdateShowing();
  }
  if (FWindow && FShowing != ShowControl) {
    // Changed before the message because CMShowingChanged reads it. When a handler raises, the old
    // value comes back, so the next UpdateShowing tries again.
    FShowing = ShowControl;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      FShowing = !ShowControl;
      throw;
    }
  }
}

void TWinControl::ShowControl(TControl*) {
  if (FParent) FParent->ShowControl(this);
}

// ---------------------------------------------------------------------------
// children

TControl* TWinControl::Controls(Integer Index) const {
  // One index runs over both lists, graphic children first. With 2 graphic and 3 windowed
  // children, index 3 is FWinControls[1]; an index below 0 or from 5 on raises EListError.
  const Integer Graphic = Integer(FControls.size());
  if (Index < 0 || Index >= ControlCount()) throw EListError(QStringLiteral("List index out of bounds (%d)"), {Index});
  return Index < Graphic ? FControls[Index] : FWinControls[Index - Graphic];
}

void TWinControl::insertControl(TControl* AControl) {
  // The list messages carry the control in WParam and 1 for an insertion or 0 for a removal in
  // LParam. This one comes before the lists change, CM_CONTROLLISTCHANGE after.
  Perform(CM_CONTROLLISTCHANGING, reinterpret_cast<WPARAM>(AControl), 1);
  auto* Windowed = dynamic_cast<TWinControl*>(AControl);
  if (Windowed) {
    FWinControls.push_back(Windowed);
    FTabList.push_back(Windowed);
  } else {
    FControls.push_back(AControl);
  }
  // Set before the messages below, because handlers such as CMParentCtl3DChanged read the parent's
  // value through it and do nothing without one.
  AControl->FParent = this;
  // A child still being read skips these steps, so inherited values do not overwrite its own
  // during loading.
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (Windowed) {
      Windowed->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
      Windowed->Perform(CM_PARENTDOUBLEBUFFEREDCHANGED, 0, 0);
      // Comes after the inherited values are in place, so that the window is created with them.
      Windowed->UpdateControlState();
    } else if (HandleAllocated()) {
      AControl->Invalidate();
    }
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::removeControl(TControl* AControl) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  Perform(CM_CONTROLLISTCHANGING, reinterpret_cast<WPARAM>(AControl), 0);
  if (auto* Windowed = dynamic_cast<TWinControl*>(AControl)) {
    // The focus has to leave the control before its window goes, and the host is looked up while
    // the control still belongs to this tree.
    if (IFocusHost* Host = FocusHostOf(this)) Host->DefocusControl(Windowed);
    Windowed->DestroyHandle();
  }
  else if (HandleAllocated())
    AControl->InvalidateControl(AControl->Visible(), /*IsOpaque=*/false);
  // The kind of the control does not matter here, since a list that lacks it is left unchanged.
  eraseFrom(FControls, AControl);
  eraseFrom(FWinControls, AControl);
  eraseFrom(FTabList, AControl);
  AControl->FParent = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  // The remaining children may take over the room of an aligned one.
  Realign();
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls, bool AllLevels) {
  auto hits = [&](TControl* C) {
    // The point is made relative to the child before the test. CM_HITTEST comes last, so the child
    // is asked only when it is visible, enabled as required and under the point.
    const TPoint P{Pos.X - C->Left(), Pos.Y - C->Top()};
    return Rect(0, 0, C->Width(), C->Height()).Contains(P) && C->Visible() && (C->Enabled() || AllowDisabled) &&
           C->Perform(CM_HITTEST, 0, PointToLParam(P)) != 0;
  };
  TControl* Result = nullptr;
  // Later entries lie on top, and child windows cover graphic children. So both lists are searched
  // from the end, windows first, and the first hit stops the search.
  if (AllowWinControls)
    for (auto It = FWinControls.rbegin(); It != FWinControls.rend() && !Result; ++It)
      if (hits(*It)) Result = *It;
  for (auto It = FControls.rbegin(); It != FControls.rend() && !Result; ++It)
    if (hits(*It)) Result = *It;
  if (AllLevels) {
    // Goes on inside the hit control in that control's coordinates; when nothing deeper is hit,
    // the control itself stays the answer.
    if (auto* Windowed = dynamic_cast<TWinControl*>(Result)) {
      const TPoint Inner{Pos.X - Windowed->Left(), Pos.Y - Windowed->Top()};
      if (TControl* Deeper = Windowed->ControlAtPos(Inner, AllowDisabled, AllowWinControls, true)) Result = Deeper;
    }
  }
  return Result;
}

TControl* TWinControl::FindChildControl(const String& ControlName) {
  // Controls may have no name, and an empty search text would match the first of them.
  if (ControlName.isEmpty()) return nullptr;
  for (Integer I = 0; I < ControlCount(); ++I)
    if (CompareText(Controls(I)->Name(), ControlName) == 0) return Controls(I);
  return nullptr;
}

bool TWinControl::ContainsControl(TControl* AControl) {
  // The search starts at AControl itself, so a control contains itself. A null pointer gives
  // false.
  for (TControl* C = AControl; C; C = C->Parent())
    if (C == this) return true;
  return false;
}

void TWinControl::FlipChildren(bool AllLevels) {
  const Integer Width = ClientWidth();
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* Child = Controls(I);
    // Mirrors the place inside the client area: at width 200 a child 50 wide at 10 moves to 200 -
    // 10 - 50 = 140. A second flip brings it back to 10.
    Child->SetLeft(Width - Child->Left() - Child->Width());
    if (auto* Windowed = dynamic_cast<TWinControl*>(Child); Windowed && AllLevels) Windowed->FlipChildren(true);
  }
}

void TWinControl::Broadcast(TMessage& Message) {
  for (Integer I = 0; I < ControlCount(); ++I) {
    // The children share one message object, and the first one to set a result other than 0 ends
    // the round.
    Controls(I)->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage Message{Msg, 0, 0, 0};
  Broadcast(Message);
}

void TWinControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto& List = FParent->FWinControls;
  auto It = std::find(List.begin(), List.end(), this);
  if (It == List.end()) return;
  // The end of the list is the top of the Z order. Without a window only the list changes, and
  // CreateHandle later places the new window by it.
  List.erase(It);
  if (TopMost)
    List.push_back(this);
  else
    List.insert(List.begin(), this);
  if (FWindow)
    SetWindowPos(FWindow->Handle(), TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------
// bounds

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // A refused size drops the whole call, the new position too.
  if (!checkNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  if (FWindow) {
    // The window's WM_WINDOWPOSCHANGED brings the fields along.
    SetWindowPos(FWindow->Handle(), nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const bool Sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // Handlers hear of the move without a window as well, but LParam is 0, so there is no
    // WINDOWPOS to read. The fields are already set, and updateBounds has nothing to copy.
    Perform(WM_WINDOWPOSCHANGED, 0, 0);
    if (Sized) SendSizeMessage();
  }
  UpdateAnchorRules();
  RequestAlign();
}

TRect TWinControl::GetClientRect() {
  if (!FWindow) return clientRectBeforeWindow(this);
  // The window's ClientRect lies at its place inside the frame, as PaintTo uses it; callers here
  // get the same size starting at (0, 0).
  const TRect C = FWindow->ClientRect();
  return Rect(0, 0, C.Width(), C.Height());
}

void TWinControl::SetClientSize(TPoint Value) {
  const TRect Client = GetClientRect();
  // Keeps the thickness of the frame: a control 200 wide with a client width of 196 that is to get
  // 300 becomes 200 - 196 + 300 = 304 wide.
  SetBounds(FLeft, FTop, FWidth - Client.Right + Value.X, FHeight - Client.Bottom + Value.Y);
}

TPoint TWinControl::GetClientOrigin() {
  if (FWindow) return FWindow->ClientToScreen({0, 0});
  // Before there is a window, the place is added up from the parents' origins, without this
  // control's own frame.
  if (FParent) {
    const TPoint P = FParent->ClientOrigin();
    return {P.X + FLeft, P.Y + FTop};
  }
  return {FLeft, FTop};
}

void TWinControl::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  // Alignment waits until the children and the control itself have their new sizes; otherwise a
  // half-scaled layout would be aligned in between. The guard turns it on again also when a child
  // raises.
  DisableAlign();
  const TScopeExit Enable([this] { EnableAlign(); });
  for (Integer I = 0; I < ControlCount(); ++I) Controls(I)->ChangeScale(M, D, IsDpiChange);
  TControl::ChangeScale(M, D, IsDpiChange);
}

// ---------------------------------------------------------------------------
// painting

void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

void TWinControl::Update() {
  // Without a window nothing is painted, and none is created for it.
  if (FWindow) UpdateWindow(FWindow->Handle());
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

HDC TWinControl::GetDeviceContext(HWND& WindowHandle) {
  // The caller needs the window too, since a device context is released together with the window
  // it came from.
  WindowHandle = Handle();
  return GetDC(WindowHandle);
}

void TWinControl::WMPaint(TWMPaint& Message) {
  // Without graphic children the default handling paints everything. CustomPaint sets
  // csCustomPaint to ask for the longer way in any case.
  if (!FControlState.Contains(csCustomPaint) && FControls.empty()) {
    DispatchAs<TControl>(Message);
    return;
  }
  PaintHandler(Message);
}

void TWinControl::CustomPaint(TWMPaint& Message) {
  FControlState.Include(csCustomPaint);
  const TScopeExit Restore([&State = FControlState] { State.Exclude(csCustomPaint); });
  // Dispatching at TWinControl leads back to WMPaint, which now finds the flag and calls
  // PaintHandler even without graphic children.
  DispatchAs<TWinControl>(Message);
}

void TWinControl::PaintHandler(TWMPaint& Message) {
  PAINTSTRUCT PS;
  HDC DC = Message.DC;
  // A device context that comes with the message, as from PaintTo, belongs to the caller. So
  // BeginPaint and EndPaint run only when there is none.
  if (!DC) DC = BeginPaint(Handle(), &PS);
  const TScopeExit End([Window = Message.DC ? nullptr : FWindow->Handle(), Begun = Message.DC ? nullptr : &PS] {
    if (Begun) EndPaint(Window, Begun);
  });
  if (FControls.empty()) {
    PaintWindow(DC);
  } else {
    // The exclusions below end with this block. PaintControls then gets the former clip back and
    // can paint the opaque children into the areas left out.
    TSavedDC Saved(DC);
    int Clip = SIMPLEREGION;
    // The window's own painting leaves out what opaque children cover.
    for (TControl* C : FControls) {
      if (!C->Visible() || !C->ControlStyle().Contains(csOpaque)) continue;
      Clip = ExcludeClipRect(DC, C->Left(), C->Top(), C->Left() + C->Width(), C->Top() + C->Height());
      // Nothing of the window is left to paint, so its own painting is skipped as well.
      if (Clip == NULLREGION) break;
    }
    if (Clip != NULLREGION) PaintWindow(DC);
  }
  PaintControls(DC, nullptr);
}

void TWinControl::PaintWindow(HDC DC) {
  // The window's own default painting; Perform would come back to PaintHandler.
  TMessage Message{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(Message);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  // Painting starts at First and goes upwards; a null First, or one not in the list, means all
  // graphic children.
  auto It = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
  if (It == FControls.end()) It = FControls.begin();
  const bool Copy = FControlState.Contains(csPaintCopy);
  // A child's painting may add or remove children; walk a snapshot.
  const std::vector<TControl*> Children(It, FControls.end());
  for (TControl* C : Children) {
    const TRect R = C->BoundsRect();
    if (!C->Visible() || !RectVisible(DC, &R)) continue;
    // For a copy made by PaintTo, only children marked as replicatable are painted, and they see
    // csPaintCopy themselves for that time.
    if (Copy && !C->ControlStyle().Contains(csReplicatable)) continue;
    if (Copy) C->FControlState.Include(csPaintCopy);
    const TScopeExit Done([C] { C->FControlState.Exclude(csPaintCopy); });
    // Each child draws from its own (0, 0), clipped to its size, and its changes to the device
    // context end with this round.
    TSavedDC Saved(DC);
    moveWindowOrg(DC, C->Left(), C->Top());
    IntersectClipRect(DC, 0, 0, C->Width(), C->Height());
    C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  }
}

void PerformEraseBackground(TControl* Control, HDC DC) {
  TWinControl* Parent = Control->Parent();
  if (!Parent) return;
  TSavedDC Saved(DC);
  // The parent draws in its own coordinates, so the origin moves the other way: for a control at
  // (30, 40) the parent's point (30, 40) falls on (0, 0) here.
  moveWindowOrg(DC, -Control->Left(), -Control->Top());
  // The parent's erase leaves its opaque children out, this one too; here
  // the background is wanted under it.
  const TControlStyle Style = Control->ControlStyle();
  TControlStyle Transparent = Style;
  Transparent.Exclude(csOpaque);
  Control->SetControlStyle(Transparent);
  const TScopeExit Restore([Control, Style] { Control->SetControlStyle(Style); });
  Parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
}

void TWinControl::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  TSavedDC Saved(Message.DC);
  // Leaving out the opaque graphic children avoids filling areas that they paint over anyway.
  for (TControl* C : FControls)
    if (C->Visible() && C->ControlStyle().Contains(csOpaque))
      ExcludeClipRect(Message.DC, C->Left(), C->Top(), C->Left() + C->Width(), C->Top() + C->Height());
  FillRect(Message.DC, ClientRect(), FBrush->Handle());
  // Tells the sender that the background is done, so it is not erased again.
  Message.Result = 1;
}

void TWinControl::PaintTo(HDC DC, Integer X, Integer Y) {
  // PaintControls reads this flag to leave out children that cannot be replicated.
  FControlState.Include(csPaintCopy);
  const TScopeExit Done([&State = FControlState] { State.Exclude(csPaintCopy); });
  TSavedDC Saved(DC);
  moveWindowOrg(DC, X, Y);
  IntersectClipRect(DC, 0, 0, FWidth, FHeight);
  // The frame as the window paints it (its own WM_NCPAINT: scroll bars,
  // bevels, a form's caption), then the client area at its place inside it.
  const HWND Window = Handle();
  Perform(WM_NCPAINT, 1, 0);
  const HDC Frame = GetWindowDC(Window);
  // The copy brings the whole window over, client area included; the erase and paint below then
  // put fresh contents over that part.
  BitBlt(DC, 0, 0, FWidth, FHeight, Frame, 0, 0, SRCCOPY);
  ReleaseDC(Window, Frame);
  const TRect C = FWindow->ClientRect();
  moveWindowOrg(DC, C.Left, C.Top);
  IntersectClipRect(DC, 0, 0, C.Width(), C.Height());
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  const std::vector<TWinControl*> Children = FWinControls;
  // Children go from the bottom to the top, each at its place in this client area, to which the
  // origin was moved above. Visible is asked, not Showing, so a control whose parents are hidden
  // can be copied too.
  for (TWinControl* Child : Children)
    if (Child->Visible()) Child->PaintTo(DC, Child->Left(), Child->Top());
}

void TWinControl::PaintTo(TCanvas* Canvas, Integer X, Integer Y) {
  Canvas->Lock();
  const TScopeExit Unlock([Canvas] { Canvas->Unlock(); });
  PaintTo(Canvas->Handle(), X, Y);
}

TContainerWindow* TWinControl::ensureWindow() {
  HandleNeeded();
  return FWindow.get();
}

// ---------------------------------------------------------------------------
// frame

void TWinControl::WMNCCalcSize(TWMNCCalcSize& Message) {
  // The inherited handling takes its part of the frame first, so the bevels lie inside it.
  DispatchAs<TControl>(Message);
  if (FBevelKind == bkNone || !Message.CalcSize_Params) return;
  // Only the chosen edges give up room. paintBevels adds the same amounts back, so the two must
  // change together.
  const int Edge = BevelEdgeSize();
  TRect& R = Message.CalcSize_Params->rgrc[0];
  if (FBevelEdges.Contains(beLeft)) R.Left += Edge;
  if (FBevelEdges.Contains(beTop)) R.Top += Edge;
  if (FBevelEdges.Contains(beRight)) R.Right -= Edge;
  if (FBevelEdges.Contains(beBottom)) R.Bottom -= Edge;
}

void TWinControl::WMNCPaint(TWMNCPaint& Message) {
  DispatchAs<TControl>(Message);
  if (FBevelKind == bkNone || FBevelWidth <= 0 || !FWindow) return;
  const HWND Window = FWindow->Handle();
  // A window device context reaches the frame as well, and its coordinates start at the window's
  // corner, as those of FWindow->ClientRect() do.
  const HDC DC = GetWindowDC(Window);
  paintBevels(DC);
  ReleaseDC(Window, DC);
}

void TWinControl::paintBevels(HDC DC) {
  // The bevel rings surround the client area and its scroll bars.
  const DWORD Style = DWORD(GetWindowLong(FWindow->Handle(), GWL_STYLE));
  // Works outwards from the client area: first the scroll bars, which lie between it and the
  // bevels, then the bevel edges. That gives back the rectangle WMNCCalcSize started to shrink.
  TRect Inside = FWindow->ClientRect();
  if (Style & WS_VSCROLL) {
    if (DWORD(GetWindowLong(FWindow->Handle(), GWL_EXSTYLE)) & WS_EX_LEFTSCROLLBAR)
      Inside.Left -= GetSystemMetrics(SM_CXVSCROLL);
    else
      Inside.Right += GetSystemMetrics(SM_CXVSCROLL);
  }
  if (Style & WS_HSCROLL) Inside.Bottom += GetSystemMetrics(SM_CYHSCROLL);
  const int Edge = BevelEdgeSize();
  TRect R = Inside;
  if (FBevelEdges.Contains(beLeft)) R.Left -= Edge;
  if (FBevelEdges.Contains(beTop)) R.Top -= Edge;
  if (FBevelEdges.Contains(beRight)) R.Right += Edge;
  if (FBevelEdges.Contains(beBottom)) R.Bottom += Edge;
  {
    // Wider bevels leave room inside their rings: the background.
    TSavedDC Saved(DC);
    // The client area and scroll bars are kept out of the fill, so only the bevel band gets the
    // background.
    ExcludeClipRect(DC, Inside.Left, Inside.Top, Inside.Right, Inside.Bottom);
    FillRect(DC, R, FBrush->Handle());
  }
  // Both tables are indexed by the TBevelCut value and must follow its order. An entry of 0 draws
  // no ring, though BevelEdgeSize still keeps room for any cut but bvNone.
  const UINT Inner[] = {0, BDR_SUNKENINNER, BDR_RAISEDINNER, 0};
  const UINT Outer[] = {0, BDR_SUNKENOUTER, BDR_RAISEDOUTER, 0};
  UINT Flags = UINT(FBevelEdges.Bits());  // beLeft..beBottom are BF_LEFT..BF_BOTTOM
  if (FBevelKind == bkFlat) Flags |= BF_FLAT;
  if (!FCtl3D) Flags |= BF_MONO;
  DrawEdge(DC, &R, Inner[FBevelInner] | Outer[FBevelOuter], Flags);
}

Integer TWinControl::BevelEdgeSize() const {
  Integer Size = 0;
  // Each ring counts on its own: with a width of 2, inner and outer together take 4 on each chosen
  // edge, one of them alone takes 2.
  if (FBevelInner != bvNone) Size += FBevelWidth;
  if (FBevelOuter != bvNone) Size += FBevelWidth;
  return Size;
}

void TWinControl::SetBorderWidth(TBorderWidth Value) {
  // As in the bevel setters below, an unchanged value sends nothing. A new one goes through
  // CM_BORDERCHANGED, which realigns the children and has the window work out its frame again.
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelEdges(TBevelEdges Value) {
  if (FBevelEdges == Value) return;
  FBevelEdges = Value;
  Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelInner(TBevelCut Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelOuter(TBevelCut Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelKind(TBevelKind Value) {
  if (FBevelKind == Value) return;
  FBevelKind = Value;
  Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::SetBevelWidth(TBevelWidth Value) {
  if (FBevelWidth == Value) return;
  FBevelWidth = Value;
  Perform(CM_BORDERCHANGED, 0, 0);
}

// ---------------------------------------------------------------------------
// tab order and stored properties

TTabOrder TWinControl::TabOrder() const {
  // The order is the place in the parent's FTabList, so without a parent there is none and the
  // answer is -1.
  if (!FParent) return -1;
  const auto& List = FParent->FTabList;
  auto It = std::find(List.begin(), List.end(), this);
  return It == List.end() ? -1 : TTabOrder(It - List.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value) {
  if (!FParent) return;
  auto& List = FParent->FTabList;
  auto It = std::find(List.begin(), List.end(), this);
  if (It == List.end()) return;
  List.erase(It);
  // Counted after the removal, so Value is the final place: moving A to 2 in A, B, C leaves B, C
  // and gives B, C, A. A negative or too large value means the end.
  const auto Count = TTabOrder(List.size());
  const TTabOrder Place = Value < 0 || Value > Count ? Count : Value;
  List.insert(List.begin() + Place, this);
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  // An existing window takes the style in place, without being recreated; a later one gets it from
  // CreateParams.
  if (FWindow) {
    const DWORD Style = FWindow->Style();
    FWindow->SetStyle(Value ? Style | WS_TABSTOP : Style & ~WS_TABSTOP);
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::GetTabOrderList(TList* List) {
  // Each child comes before its own children: A with A1 and A2, then B, gives A, A1, A2, B. Hidden
  // and disabled controls and those without a tab stop are listed too, so the caller has to
  // filter.
  for (TWinControl* Child : FTabList) {
    List->Add(Child);
    Child->GetTabOrderList(List);
  }
}

void TWinControl::SetDoubleBuffered(bool Value) {
  if (FDoubleBuffered == Value) return;
  FDoubleBuffered = Value;
  // A value of its own ends the link to the parent; CMParentDoubleBufferedChanged sets the flag
  // again when the value came from there.
  FParentDoubleBuffered = false;
  NotifyControls(CM_PARENTDOUBLEBUFFEREDCHANGED);
}

void TWinControl::SetParentDoubleBuffered(bool Value) {
  if (FParentDoubleBuffered == Value) return;
  FParentDoubleBuffered = Value;
  // Turning the link on takes over the parent's value at once. Turning it off changes no value,
  // since the handler returns when the flag is false.
  if (FParent) Perform(CM_PARENTDOUBLEBUFFEREDCHANGED, 0, 0);
}

void TWinControl::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  // Cleared before the message, so handlers already see a control that no longer follows its
  // parent.
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  if (FParent) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

// ---------------------------------------------------------------------------
// images of controls

namespace test {

std::unique_ptr<TBitmap> Snapshot(TWinControl* Control) {
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf32bit);
  // The full size, frame included, as PaintTo paints it. The contents are painted anew, whereas
  // WindowImage shows what the window already holds.
  Bitmap->SetSize(Control->Width(), Control->Height());
  Control->PaintTo(Bitmap->Canvas(), 0, 0);
  return Bitmap;
}

}  // namespace test

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TWinControl* Window = FindControl(WindowFromPoint(Pos));
  if (!Window) return nullptr;
  // Pos is a screen point, and ControlAtPos wants client coordinates. When no child is hit, the
  // window's own control is the target.
  TControl* Control = Window->ControlAtPos(Window->ScreenToClient(Pos), AllowDisabled);
  return Control ? Control : Window;
}

std::unique_ptr<TBitmap> GrabWindow(TWinControl* Control, const TRect& Rect) {
  TContainerWindow* W = Control->ensureWindow();
  const TRect C = W->ClientRect();
  // An empty Rect means the whole window with its frame. Any other is in client coordinates and is
  // shifted to the client area's place: with that at (4, 23), a Rect from (0, 0) is grabbed from
  // (4, 23).
  const QRect Area = IsRectEmpty(Rect) ? QRect(0, 0, W->Bounds().Width(), W->Bounds().Height())
                                       : ToQRect(Rect).translated(C.Left, C.Top);
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetImage(W->Grab(Area));
  return Bitmap;
}
