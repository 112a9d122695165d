/*
 * Decides which cursor shows and which control the mouse is in, on top of the window messages and
 * input hooks. A hook on mouse moves records the window that got the event, then compares the
 * control under the pointer with the remembered one and sends leave and enter messages. Cursor
 * choice runs through WM_SETCURSOR and ends in SetCursor, which applies the cursor to that
 * recorded window's widget. All of this shares one TMouseState, and the hook must be installed
 * before the recorded window or control means anything.
 */
#include "platform/ui/windowing/mouse.h"

#include "platform/rtl/component.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/windowingstate_p.h"

#include <QCursor>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

using namespace gdi;

namespace {

// Forgets the mouse control when it is freed.
class TMouseWatch : public TComponent {
public:
  TMouseWatch() : TComponent(nullptr) {}
  TControl* Control = nullptr;
  // Moves the free notification along with the pointer, so at most one control is registered here.
  // Null just stops watching.
  void Watch(TControl* AControl) {
    if (Control) Control->RemoveFreeNotification(this);
    Control = AControl;
    if (Control) Control->FreeNotification(this);
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Control) Control = nullptr;
  }
};

}  // namespace

// The state behind the cursor functions, the drag settings and the enter and leave tracking.
// Cursors only grows: a handle is a position in it, so removing an entry would make other handles
// point to the wrong cursor.
struct windowing_detail::TMouseState {
  // Between tests: the cursors given out stay, the rest goes.
  void Reset() {
    // The watcher object is kept, but it must drop its control here or it would stay registered
    // with it.
    if (Watch) Watch->Watch(nullptr);
    Registered.clear();
    Screen = crDefault;
    Shown = nullptr;
    LastWindow = nullptr;
    // Clearing this makes the next call that needs the hooks install them again.
    Installed = false;
    DragImmediate = true;
    DragThreshold = DefaultDragThreshold;
  }

  static constexpr Integer DefaultDragThreshold = 5;

  std::vector<QCursor> Cursors;         // handle n is Cursors[n - 1]
  std::map<int, HCURSOR> Shapes;        // Qt shape -> its handle
  std::map<TCursor, HCURSOR> Registered;  // positive indexes
  HCURSOR Shown = nullptr;
  TCursor Screen = crDefault;
  HWND LastWindow = nullptr;  // the window the last mouse event went to
  std::unique_ptr<TMouseWatch> Watch;
  bool Installed = false;
  bool DragImmediate = true;
  Integer DragThreshold = DefaultDragThreshold;
};

namespace {

using windowing_detail::TMouseState;

TMouseState& mouseState() { return WindowingState().Mouse.Get(); }

// Adds one so that the first cursor, at index 0, gets handle 1 and a null handle stays free to
// mean no cursor.
HCURSOR handleOf(std::size_t Index) { return reinterpret_cast<HCURSOR>(Index + 1); }

// Returns null for the null handle and for numbers past the end. The pointer goes into the vector,
// so it must not be kept across addCursor, which may move the elements.
const QCursor* cursorOf(HCURSOR Cursor) {
  const std::size_t N = reinterpret_cast<std::size_t>(Cursor);
  const auto& Cursors = mouseState().Cursors;
  return N >= 1 && N <= Cursors.size() ? &Cursors[N - 1] : nullptr;
}

HCURSOR addCursor(const QCursor& Cursor) {
  auto& Cursors = mouseState().Cursors;
  Cursors.push_back(Cursor);
  return handleOf(Cursors.size() - 1);
}

// Maps the built-in indexes to Qt shapes; several share one, and crDefault or an unknown index
// ends as the arrow.
Qt::CursorShape shapeOf(TCursor Index) {
  switch (Index) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

// Creates a shape's cursor on first use and reuses its handle afterwards, so repeated cursor
// changes don't grow the list.
HCURSOR shapeHandle(Qt::CursorShape Shape) {
  TMouseState& S = mouseState();
  const auto It = S.Shapes.find(int(Shape));
  if (It != S.Shapes.end()) return It->second;
  return S.Shapes[int(Shape)] = addCursor(QCursor(Shape));
}

// The cursor a window shows for a non-client hit code.
TCursor hitCursor(int Hit) {
  switch (Hit) {
    case HTLEFT:
    case HTRIGHT: return crSizeWE;
    case HTTOP:
    case HTBOTTOM: return crSizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return crSizeNWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return crSizeNESW;
    default: return crArrow;
  }
}

void ensureMouseHooks() {
  if (!mouseState().Installed) InstallMouseHooks();
}

// Asks W, the window under the mouse, again which cursor it shows.
void askCursorAgain(HWND W) {
  if (!W || !IsWindow(W)) return;
  // Repeats what a mouse move would send: the hit test at the current position comes first,
  // because its code travels in the low word of the WM_SETCURSOR parameter, with the mouse message
  // in the high word.
  const LRESULT Hit = SendMessage(W, WM_NCHITTEST, 0, PointToLParam(CursorPos()));
  SendMessage(W, WM_SETCURSOR, HandleToWParam(W), MAKELPARAM(WORD(Hit), WORD(WM_MOUSEMOVE)));
}

}  // namespace

// ---------------------------------------------------------------------------
// cursors

namespace gdi {

// Records the handle even when the last mouse window is gone or has no widget, so GetCursor still
// answers. A null or unknown handle hides the cursor over the widget.
HCURSOR SetCursor(HCURSOR Cursor) {
  TMouseState& S = mouseState();
  const HCURSOR Old = S.Shown;
  S.Shown = Cursor;
  IWindow* Object = FindWindowObject(S.LastWindow);
  if (QWidget* Widget = Object ? Object->Widget() : nullptr) {
    if (const QCursor* C = cursorOf(Cursor))
      Widget->setCursor(*C);
    else
      Widget->setCursor(Qt::BlankCursor);
  }
  return Old;
}

HCURSOR GetCursor() { return mouseState().Shown; }

HCURSOR CreateCursorFromImage(const QCursor& Cursor) { return addCursor(Cursor); }

}  // namespace gdi

HCURSOR GetCursorHandle(TCursor Index) {
  TMouseState& S = mouseState();
  if (Index > 0) {
    const auto It = S.Registered.find(Index);
    // A positive index nobody registered shows the arrow.
    return It != S.Registered.end() ? It->second : shapeHandle(Qt::ArrowCursor);
  }
  return shapeHandle(shapeOf(Index));
}

void SetCursorHandle(TCursor Index, HCURSOR Cursor) {
  TMouseState& S = mouseState();
  if (Index <= 0) return;  // the built-ins stay
  if (Cursor)
    S.Registered[Index] = Cursor;
  else
    S.Registered.erase(Index);
}

TCursor ScreenCursor() { return mouseState().Screen; }

void SetScreenCursor(TCursor Value) {
  // Without the hooks LastWindow would stay null, and the change would reach no widget until
  // later.
  ensureMouseHooks();
  TMouseState& S = mouseState();
  if (S.Screen == Value) return;
  // Must be stored before the window is asked again, because WMSetCursor reads it through
  // ScreenCursor.
  S.Screen = Value;
  if (Value != crDefault)
    SetCursor(GetCursorHandle(Value));
  else
    askCursorAgain(S.LastWindow);
}

// Tries the candidates in order: the screen cursor, the child under the pointer, this control's
// own cursor, the inherited handler, the parent, and last the hit code. A nonzero Result means a
// cursor was chosen and ends the search. The screen cursor applies to client hits only, so a
// window border keeps its sizing cursors.
void TWinControl::WMSetCursor(TWMSetCursor& Message) {
  if (HandleAllocated() && Message.CursorWnd == Handle() && Message.HitTest == HTCLIENT) {
    TCursor Shape = ScreenCursor();
    if (Shape == crDefault) {
      if (TControl* Child = ControlAtPos(ScreenToClient(CursorPos()), false)) Shape = Child->Cursor();
      if (Shape == crDefault) Shape = Cursor();
    }
    if (Shape != crDefault) {
      gdi::SetCursor(GetCursorHandle(Shape));
      Message.Result = 1;
      return;
    }
  }
  DispatchAs<TControl>(Message);
  if (Message.Result != 0) return;
  // The window's default: the parent may choose, else the hit code does.
  if (Parent() && Parent()->HandleAllocated()) {
    // The message still names the child's window, so a parent running this handler skips its own
    // client branch and its own hit code default, and only passes the question further up.
    Message.Result = Parent()->Perform(WM_SETCURSOR, AsMessage(Message).WParam, AsMessage(Message).LParam);
    if (Message.Result != 0) return;
  }
  // Only the window named in the message falls back to the hit code: HTLEFT gives crSizeWE, while
  // a client hit with no cursor set gives the arrow.
  if (Message.CursorWnd == (HandleAllocated() ? Handle() : nullptr)) {
    gdi::SetCursor(GetCursorHandle(hitCursor(Message.HitTest)));
    Message.Result = 1;
  }
}

// During mouse capture nothing is refreshed. A graphic control has no window of its own, so its
// parent's window is asked instead.
void TControl::CMCursorChanged(TMessage&) {
  // Only a control under the mouse, or a graphic child there that shows its
  // parent's cursor, changes what shows.
  TControl* Under = GetCaptureControl() ? nullptr : FindDragTarget(CursorPos(), false);
  if (!Under) return;
  auto* Windowed = dynamic_cast<TWinControl*>(Under);
  if (Under == this || (!Windowed && Under->Parent() == this))
    askCursorAgain(Windowed ? Windowed->Handle() : Under->Parent()->Handle());
}

// ---------------------------------------------------------------------------
// the mouse's drag settings

bool TMouse::DragImmediate() const { return mouseState().DragImmediate; }
void TMouse::SetDragImmediate(bool Value) { mouseState().DragImmediate = Value; }
Integer TMouse::DragThreshold() const { return mouseState().DragThreshold; }
void TMouse::SetDragThreshold(Integer Value) { mouseState().DragThreshold = Value; }

TMouse& Mouse() {
  static TMouse Facade;  // stateless: the settings live in the mouse state
  return Facade;
}

// ---------------------------------------------------------------------------
// enter and leave

TControl* MouseControl() {
  const TMouseState& S = mouseState();
  return S.Watch ? S.Watch->Control : nullptr;
}

// Sends CM_MOUSELEAVE and CM_MOUSEENTER when the control under the pointer has changed since the
// last call.
void CheckMouseControl() {
  ensureMouseHooks();
  TMouseState& S = mouseState();
  const TPoint P = CursorPos();
  TControl* Target = nullptr;
  if (TControl* Capture = GetCaptureControl()) {
    // While a control holds the capture, no other control can be entered; moving outside its
    // client area leaves it with no successor.
    if (PtInRect(Capture->ClientRect(), Capture->ScreenToClient(P))) Target = Capture;
  } else {
    Target = FindDragTarget(P, false);
  }
  TControl* Old = MouseControl();
  if (Target == Old) return;
  // The new control is watched before any handler runs, so handlers already see it through
  // MouseControl.
  S.Watch->Watch(Target);
  if (Old) Old->Perform(CM_MOUSELEAVE, 0, 0);
  // The leave handler may free the target or move the mouse control on. The watcher then no longer
  // holds Target, and the enter message is skipped.
  if (Target && MouseControl() == Target) Target->Perform(CM_MOUSEENTER, 0, 0);
}

void InstallMouseHooks() {
  TMouseState& S = mouseState();
  if (S.Installed) return;
  S.Installed = true;
  if (!S.Watch) S.Watch = std::make_unique<TMouseWatch>();
  // Takes the current hooks out, wraps only MouseMoved and puts the whole set back, so the other
  // hooks stay as they were.
  TInputHooks Hooks = SetInputHooks({});
  Hooks.MouseMoved = [Previous = std::move(Hooks.MouseMoved)](HWND Window, TPoint ScreenPoint) {
    if (Previous) Previous(Window, ScreenPoint);
    // Set before the check, so that a cursor set by an enter or leave handler lands on the window
    // the mouse is in now.
    mouseState().LastWindow = Window;
    CheckMouseControl();
  };
  SetInputHooks(std::move(Hooks));
}

namespace test {

void ResetMouse() { mouseState().Reset(); }

}  // namespace test
