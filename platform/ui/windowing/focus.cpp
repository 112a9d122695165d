#include "platform/ui/windowing/focus.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/caption_p.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/dragdrop.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/qtwindows_p.h"
#include "platform/ui/windowing/window.h"
#include "platform/ui/windowing/windowingstate_p.h"
#include "platform/ui/windowing/xevents_p.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <map>

using namespace gdi;

struct windowing_detail::TFocusState {
  HWND Focus = nullptr;
  HWND Active = nullptr;
  std::map<HWND, HWND> LastFocus;  // top level -> the window focused in it last
  HWND QtAsked = nullptr;          // the top level Qt was asked to activate and has not reported yet
  bool Installed = false;      // the router hooks
  bool PumpInstalled = false;  // the pump filter (kept between tests)
  bool AltAlone = false;       // Alt went down and no other key or button since
  bool AltHeld = false;        // Alt is down (its repeats keep AltAlone as it is)

  void Reset() {
    Focus = nullptr;
    Active = nullptr;
    LastFocus.clear();
    QtAsked = nullptr;
    Installed = false;
    AltAlone = false;
    AltHeld = false;
  }
};

namespace {

using windowing_detail::TFocusState;

TFocusState& focusState() { return WindowingState().Focus.Get(); }

HWND live(HWND Window) { return Window && IsWindow(Window) ? Window : nullptr; }

void ensureFocusHooks() {
  if (!focusState().Installed) InstallFocusHooks();
}

bool isInside(HWND Window, HWND TopLevel) { return Window && TopLevelWindow(Window) == TopLevel; }

// Qt follows our activation: the top level's widget becomes Qt's active
// window.  Qt reports an activation later than it is asked for, so a widget
// it still shows active is asked again when another request is under way
// (a wait window freed before Qt got to it would otherwise leave Qt's
// activation on a window that is gone).
void followInQt(HWND TopLevel) {
  IWindow* Object = FindWindowObject(TopLevel);
  QWidget* Widget = Object ? Object->Widget() : nullptr;
  if (!Widget || !Widget->isVisible()) return;
  TFocusState& S = focusState();
  if (Widget->isActiveWindow() && (!S.QtAsked || S.QtAsked == TopLevel)) return;
  S.QtAsked = TopLevel;
  // An activated window comes to the front.  Without a window manager X
  // maps a window shown again where it stood, under any window another
  // client raised meanwhile.
  gdi::SetWindowPos(TopLevel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (IsWindow(TopLevel)) Widget->activateWindow();
}

// Qt has not yet caught up with an activation it was asked for: what it
// reports meanwhile is the past, not the application losing the activation.
bool qtBehind() {
  const HWND Asked = focusState().QtAsked;
  return Asked && IsWindow(Asked);
}

// The modal form running innermost; nullptr when none.
HWND modalInFront() {
  if (Screen)
    for (Integer I = Screen->FormCount() - 1; I >= 0; --I) {
      TCustomForm* F = Screen->Forms(I);
      if (F->Modal() && F->HandleAllocated() && IsWindowEnabled(F->Handle())) return F->Handle();
    }
  return nullptr;
}

// The window a press refused below a modal one brings forward: the modal
// form (the innermost), else the active window.  A window manager that
// minimized the modal form activates the disabled one below it.
HWND windowInFront() {
  const HWND Modal = modalInFront();
  return Modal ? Modal : GetActiveWindow();
}

// The window in front comes forward restored, raised and active, with the
// keyboard where its focus is.
void bringFrontForward() {
  const HWND Front = windowInFront();
  if (!Front) return;
  ShowWindow(Front, SW_RESTORE);
  gdi::SetWindowPos(Front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (GetActiveWindow() != Front) {
    ActivateWindow(Front);
    return;
  }
  focusState().QtAsked = nullptr;  // asked again: the window system may have moved its focus
  followInQt(Front);
}

// Step 3's mask: which DLGC_ answer claims the key; 0 for other keys.
LRESULT dialogKeyMask(WPARAM Key) {
  switch (Key) {
    case VK_TAB: return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return DLGC_WANTARROWS;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: return DLGC_WANTALLKEYS;
    default: return 0;
  }
}

void notifyFocusChanged(TWinControl* Control, TWinControl* New) {
  Control->Perform(CM_FOCUSCHANGED, 0, LPARAM(New));
  for (Integer I = 0; I < Control->ControlCount(); ++I)
    if (auto* Child = dynamic_cast<TWinControl*>(Control->Controls(I))) notifyFocusChanged(Child, New);
}

bool keyIsDown(int VirtualKey) { return GetKeyState(VirtualKey) < 0; }

// Escape that neither the focused control (an open drop-down, an edit in
// progress) nor a Cancel button took: a mouse mode in the window (a dragged
// band, the caption's drag) ends first, else a modal form closes as its
// caption's close button closes it, through CloseQuery and OnClose.
void escapeModalForm(TWinControl* Root, TCMDialogKey& Message) {
  auto* Form = dynamic_cast<TCustomForm*>(Root);
  if (!Form || !Form->Modal()) return;
  Message.Result = 1;
  const HWND Capture = GetCapture();
  if (Capture && (Capture == Form->Handle() || IsChild(Form->Handle(), Capture)))
    SendMessage(Capture, WM_CANCELMODE, 0, 0);
  else
    Form->Close();
}

}  // namespace

// ---------------------------------------------------------------------------
// the trackers

namespace gdi {

HWND GetFocus() { return live(focusState().Focus); }

HWND GetActiveWindow() { return live(focusState().Active); }

HWND SetFocus(HWND Window) {
  ensureFocusHooks();
  TFocusState& S = focusState();
  if (Window && !IsWindow(Window)) return nullptr;
  const HWND Old = GetFocus();
  if (Window == Old) return Old;
  if (Window) {
    const HWND Top = TopLevelWindow(Window);
    if (GetActiveWindow() != Top) {
      // The top level's activation may focus something of its own first.
      S.LastFocus[Top] = Window;
      ActivateWindow(Top);
      if (GetFocus() == Window) return Old;
    }
  }
  const HWND Previous = GetFocus();
  S.Focus = Window;
  if (Previous) SendMessage(Previous, WM_KILLFOCUS, HandleToWParam(Window), 0);
  if (Window && S.Focus == Window && IsWindow(Window)) {
    S.LastFocus[TopLevelWindow(Window)] = Window;
    SendMessage(Window, WM_SETFOCUS, HandleToWParam(Previous), 0);
  }
  return Old;
}

HWND SetActiveWindow(HWND Window) {
  const HWND Old = GetActiveWindow();
  if (Window && !IsWindow(Window)) return nullptr;
  ActivateWindow(Window ? TopLevelWindow(Window) : nullptr);
  return Old;
}

}  // namespace gdi

void ActivateWindow(HWND TopLevel, WORD How) {
  ensureFocusHooks();
  TFocusState& S = focusState();
  if (TopLevel && !IsWindow(TopLevel)) return;
  const HWND Old = GetActiveWindow();
  if (TopLevel == Old) {
    // Ours already (activated while hidden, or the window system took the
    // focus away meanwhile): the window system is asked again.
    if (TopLevel) followInQt(TopLevel);
    return;
  }
  S.Active = TopLevel;
  if (Old) {
    if (!TopLevel) {
      if (const HWND Focus = GetFocus()) SendMessage(Focus, WM_CANCELMODE, 0, 0);
    }
    SendMessage(Old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), LPARAM(TopLevel));
  }
  if (!TopLevel) {
    if (S.Active == nullptr) SetFocus(nullptr);
    return;
  }
  if (S.Active != TopLevel) return;  // a handler activated another one
  SendMessage(TopLevel, WM_ACTIVATE, MAKEWPARAM(How, 0), LPARAM(Old));
  if (S.Active != TopLevel || !IsWindow(TopLevel)) return;
  followInQt(TopLevel);
  if (!isInside(GetFocus(), TopLevel)) {
    const auto It = S.LastFocus.find(TopLevel);
    const HWND Last = It != S.LastFocus.end() ? live(It->second) : nullptr;
    SetFocus(Last && isInside(Last, TopLevel) ? Last : TopLevel);
  }
}

// ---------------------------------------------------------------------------
// focus hosts

TWinControl* FocusRoot(TControl* Control) {
  if (!Control) return nullptr;
  TControl* C = Control;
  while (C->Parent()) C = C->Parent();
  return dynamic_cast<TWinControl*>(C);
}

IFocusHost* FocusHostOf(TControl* Control) { return dynamic_cast<IFocusHost*>(FocusRoot(Control)); }

void ChangeFocusedControl(TWinControl* Root, TWinControl* Old, TWinControl* New) {
  TWinControl* Common = Old;
  while (Common && !(New && Common->ContainsControl(New))) {
    if (Common == Root) break;
    Common->Perform(CM_EXIT, 0, 0);
    Common = Common->Parent();
  }
  if (!Common) Common = Root;
  if (New && Common != New) {
    // Enter from the child of Common on the way down to New.
    std::vector<TWinControl*> Path;
    for (TWinControl* C = New; C && C != Common; C = C->Parent()) Path.push_back(C);
    for (auto It = Path.rbegin(); It != Path.rend(); ++It) (*It)->Perform(CM_ENTER, 0, 0);
  }
  if (Root) notifyFocusChanged(Root, New);
}

TWinControl* FocusedControl() { return FindControl(GetFocus()); }

// ---------------------------------------------------------------------------
// key routing

namespace {

bool isButtonDown(UINT Msg) {
  switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK: return true;
    default: return false;
  }
}

// Alt pressed and released with no other key and no mouse button between
// opens the menu bar (WM_SYSCOMMAND SC_KEYMENU to the top level), as F10
// does; pressing it shows the access keys.  A button the window manager
// kept for itself counts too: under openbox Alt and a drag moves the
// window, and the menu bar left open took the next click for nothing.
void trackLoneAlt(const MSG& Msg) {
  bool& Alone = focusState().AltAlone;
  const bool AltKey = Msg.wParam == VK_MENU;
  switch (Msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Held long, Alt repeats: a repeat keeps what came since it went
      // down (a press under Alt and a long drag is no lone Alt).
      bool& Held = focusState().AltHeld;
      if (!(AltKey && Held)) Alone = AltKey;
      Held = AltKey || Held;
      // The manager's note may come before the Alt it follows is taken
      // out (a busy program): only another key ends it.
      if (!AltKey) ui_detail::TakeManagerAltPress();
      if (AltKey) ui_detail::ShowKeyboardCues(TopLevelWindow(Msg.hwnd));
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!AltKey) return;
      focusState().AltHeld = false;
      if (const bool Taken = ui_detail::TakeManagerAltPress(); !std::exchange(Alone, false) || Taken) return;
      SendMessage(TopLevelWindow(Msg.hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return;
    default:
      if (isButtonDown(Msg.message)) Alone = false;
      return;
  }
}

}  // namespace

bool IsKeyMsg(MSG& Msg) {
  if (ui_detail::DragKeyMessage(Msg)) return true;
  TWinControl* C = FindControl(Msg.hwnd);
  if (!C) return false;
  TWinControl* Root = FocusRoot(C);
  trackLoneAlt(Msg);
  if (!IsWindow(Msg.hwnd)) return true;
  switch (Msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      if (IFocusHost* Host = FocusHostOf(C)) {
        TMessage Key{Msg.message, Msg.wParam, Msg.lParam, 0};
        if (Host->IsShortCut(Key.As<TWMKey>())) return true;
        if (!IsWindow(Msg.hwnd)) return true;
      }
      if (C->Perform(CM_CHILDKEY, Msg.wParam, LPARAM(C)) != 0) return true;
      const LRESULT Mask = dialogKeyMask(Msg.wParam);
      // WM_GETDLGCODE carries the key's message: a control may want only some keys.
      if (Mask && C->Perform(CM_WANTSPECIALKEY, Msg.wParam, Msg.lParam) == 0 &&
          (C->Perform(WM_GETDLGCODE, 0, LPARAM(&Msg)) & Mask) == 0 &&
          Root->Perform(CM_DIALOGKEY, Msg.wParam, Msg.lParam) != 0)
        return true;
      return false;
    }
    case WM_CHAR:
      if ((C->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) != 0) return false;
      return Root->Perform(CM_DIALOGCHAR, Msg.wParam, Msg.lParam) != 0;
    case WM_SYSCHAR: return Root->Perform(CM_DIALOGCHAR, Msg.wParam, Msg.lParam) != 0;
    default: return false;
  }
}

void InstallFocusHooks() {
  TFocusState& S = focusState();
  if (S.Installed) return;
  S.Installed = true;
  TInputHooks Input = SetInputHooks({});
  Input.KeyTarget = [](HWND Arrived) {
    const HWND Focus = GetFocus();
    return Focus ? Focus : Arrived;
  };
  Input.IsActive = [](HWND TopLevel) { return GetActiveWindow() == TopLevel; };
  Input.ActivateByClick = [](HWND TopLevel) { ActivateWindow(TopLevel, WA_CLICKACTIVE); };
  Input.RefusedPress = bringFrontForward;
  // Qt's own activation reports lag behind ours and differ between window
  // systems; clicks activate through the router.  From Qt we take only the
  // application losing the activation (no window of the program has Qt's
  // focus) and regaining it, never through a window that does not activate
  // (a window system may ignore that hint).
  Input.WindowActivation = [](HWND TopLevel, bool Active) {
    if (Active && TopLevel == focusState().QtAsked) focusState().QtAsked = nullptr;
    if (Active && !GetActiveWindow() && !(GetWindowLong(TopLevel, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
      ActivateWindow(TopLevel);
    else if (!Active && TopLevel == GetActiveWindow() && !QGuiApplication::focusWindow() && !qtBehind())
      ActivateWindow(nullptr);
  };
  SetInputHooks(std::move(Input));
  if (S.PumpInstalled) return;
  S.PumpInstalled = true;
  TPumpHooks Pump = SetPumpHooks({});
  Pump.Filter = [Previous = std::move(Pump.Filter)](MSG& Msg) {
    if (Previous && Previous(Msg)) return true;
    return IsKeyMsg(Msg);
  };
  SetPumpHooks(std::move(Pump));
}

void WindowSystemMinimized(gdi::HWND Window) {
  const HWND Modal = modalInFront();
  if (!Modal) return;
  if (Window == Modal) ui_detail::ComingBack(FindWindowObject(Window)->Widget()->windowHandle());
  // Qt is still taking the state change in: the form comes back once it has.
  QTimer::singleShot(0, [] {
    if (modalInFront()) bringFrontForward();
  });
}

namespace test {

void ResetFocus() { focusState().Reset(); }

}  // namespace test

// ---------------------------------------------------------------------------
// TWinControl: focus and keys

bool TWinControl::CanFocus() {
  TWinControl* Root = FocusRoot(this);
  for (TWinControl* C = this; C && C != Root; C = C->Parent())
    if (!C->Visible() || !C->Enabled()) return false;
  return Root == this ? Visible() && Enabled() : true;
}

bool TWinControl::Focused() { return HandleAllocated() && GetFocus() == Handle(); }

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (IFocusHost* Host = FocusHostOf(this))
    Host->FocusControl(this);
  else
    gdi::SetFocus(Handle());
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  TList List;
  GetTabOrderList(&List);
  const Integer Count = List.Count();
  if (Count == 0) return nullptr;
  Integer Start = List.IndexOf(CurControl);
  if (Start < 0) Start = GoForward ? Count - 1 : 0;
  Integer I = Start;
  do {
    I = GoForward ? (I + 1) % Count : (I + Count - 1) % Count;
    auto* C = static_cast<TWinControl*>(List.Items(I));
    if (C->CanFocus() && (!CheckTabStop || C->TabStop()) && (!CheckParent || C->Parent() == this)) return C;
  } while (I != Start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* Next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) Next->SetFocus();
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDown(TWMKey& Message) {
  TWinControl* Root = FocusRoot(this);
  IFocusHost* Host = FocusHostOf(this);
  if (Host && Root != this && Host->KeyPreview() && Root->DoKeyDown(Message)) return true;
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  Word Key = Message.CharCode;
  KeyDown(Key, KeyDataToShiftState(Message.KeyData));
  Message.CharCode = Key;
  return Key == 0;
}

bool TWinControl::DoKeyUp(TWMKey& Message) {
  TWinControl* Root = FocusRoot(this);
  IFocusHost* Host = FocusHostOf(this);
  if (Host && Root != this && Host->KeyPreview() && Root->DoKeyUp(Message)) return true;
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  Word Key = Message.CharCode;
  KeyUp(Key, KeyDataToShiftState(Message.KeyData));
  Message.CharCode = Key;
  return Key == 0;
}

bool TWinControl::DoKeyPress(TWMKey& Message) {
  TWinControl* Root = FocusRoot(this);
  IFocusHost* Host = FocusHostOf(this);
  if (Host && Root != this && Host->KeyPreview() && Root->DoKeyPress(Message)) return true;
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  Char Key(Message.CharCode);
  KeyPress(Key);
  Message.CharCode = Key.unicode();
  return Key.unicode() == 0;
}

void TWinControl::WMSetFocus(TWMSetFocus& Message) {
  IFocusHost* Host = FocusHostOf(this);
  if (Host) {
    if (!Host->SetFocusedControl(this)) return;
  } else {
    TWinControl* Root = FocusRoot(this);
    TWinControl* Old = FindControl(Message.FocusedWnd);
    if (Old && FocusRoot(Old) != Root) Old = nullptr;
    ChangeFocusedControl(Root, Old, this);
  }
  DispatchAs<TControl>(Message);
}

void TWinControl::WMKeyDown(TWMKey& Message) {
  if (!DoKeyDown(Message)) DispatchAs<TControl>(Message);
}

void TWinControl::WMKeyUp(TWMKey& Message) {
  if (!DoKeyUp(Message)) DispatchAs<TControl>(Message);
}

void TWinControl::WMChar(TWMKey& Message) {
  if (!DoKeyPress(Message)) DispatchAs<TControl>(Message);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }

void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::CMChildKey(TCMChildKey& Message) {
  if (TWinControl* P = Parent()) Message.Result = P->Perform(CM_CHILDKEY, Message.CharCode, LPARAM(Message.Sender));
}

void TWinControl::CMDialogKey(TCMDialogKey& Message) {
  if (!Parent() && !keyIsDown(VK_MENU)) {
    TWinControl* Active = FocusedControl();
    if (Active && FocusRoot(Active) != this) Active = nullptr;
    switch (Message.CharCode) {
      case VK_TAB:
        if (keyIsDown(VK_CONTROL)) break;
        SelectNext(Active, !keyIsDown(VK_SHIFT), true);
        Message.Result = 1;
        return;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (Active && Active->Parent()) {
          Active->Parent()->SelectNext(Active, Message.CharCode == VK_RIGHT || Message.CharCode == VK_DOWN, false);
          Message.Result = 1;
        }
        return;
      default: break;
    }
  }
  Broadcast(AsMessage(Message));
  if (!Parent() && Message.Result == 0 && Message.CharCode == VK_ESCAPE) escapeModalForm(this, Message);
}

void TWinControl::CMDialogChar(TCMDialogChar& Message) { Broadcast(AsMessage(Message)); }
