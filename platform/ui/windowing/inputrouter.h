// The input router: Qt input events become window messages.
//
// Every widget the windowing layer attaches (a window's container widget, or
// a native Qt widget a control hosts) has its input events caught here and
// turned into messages for its window, which are queued as input and drained
// at once (msgqueue.h).  Tests inject at the same entry points (RouteMouse,
// RouteKey ...) that the Qt events end in.
//
// Mouse (screen coordinates throughout the entry points).  A pointer
// message goes to a window that was under the pointer when the user made
// it, never to one shown, raised or moved there since.  The rule, in the
// order the code applies it (DEVELOPERS.md tells why each step is there,
// with the cases that found it):
//   When the event comes in (RouteMouse):
//   1. With a capture window, the message is the captor's, in its client
//      coordinates, without hit test or WM_SETCURSOR; a press counts as
//      made on the window under the pointer, since Qt hands the captor
//      every press, wherever it was made.  A press that came to another top
//      level where the captor's top level now lies in front was made before
//      that showed: it goes by step 2 instead, and step 5 refuses it.
//   2. Else a press within the double-click time and distance of the press
//      before, on a top level a modal window has disabled since, counts as
//      made on the press before's window (the third click of a triple click
//      whose double click opened it).  When the top level it came to takes
//      no input, a press is refused at once (step 7), and so is what its
//      button makes.  Else the hit test finds the control (WM_NCHITTEST;
//      HTTRANSPARENT passes to the parent; a move sends WM_SETCURSOR):
//      HTCLIENT gives the client message (client point, MK_*), anything else
//      the WM_NC* message (screen point, WParam = hit code).  A second press
//      of the same button in the same window within GetDoubleClickTime ms
//      and SM_CXDOUBLECLK x SM_CYDOUBLECLK pixels of the first is
//      WM_xBUTTONDBLCLK when the window class has CS_DBLCLKS (non-client
//      presses always).
//   When it is taken out of the queue (the target is settled, then step 8
//   runs, then the target is settled again):
//   3. While a popup menu of the program is open (it holds the pointer, so
//      the message was made before it showed), a press closes it as a
//      click outside does, whatever lies under the point now, and the rest
//      goes nowhere; so does a press Qt reads for one of our windows only
//      once the menu is open, before Qt hands it to the menu.
//   4. Refused while a Qt window of the program is in front of ours (a
//      message box), and when the press it belongs to was refused.
//   5. With a capture window: a press made before the captor's top level
//      showed (step 1) ends the capture's mode (WM_CANCELMODE: a drop-down
//      list closes as on a click outside it) and is refused; else the
//      captor takes it, also one queued before the capture was set.
//   6. Else the control it was made on; hidden or disabled meanwhile, its
//      nearest parent that still takes input, hit-tested at the point;
//      refused when its top level takes no input any more (disabled,
//      hidden, destroyed, below a modal window since).  A press whose
//      capture the release queued before it has ended goes to the window
//      under the pointer it was made on (step 1).  A double click taken by
//      another window than its first press's is the press (in steps 5 and
//      6: the captor keeps it when its class has CS_DBLCLKS).
//   7. A refused press acts as a click on such a window does when the
//      program is idle: the Qt window in front (restored if minimized),
//      else the modal one of ours, comes forward and keeps the keyboard
//      (TInputHooks::RefusedPress); so does a press Qt drops itself, made
//      on a window below its modal window.  The release, the moves made with
//      the button held and the double click behind a refused press are
//      refused with it.
//   8. A press whose top level is not the active one sends WM_MOUSEACTIVATE
//      and activates the top level unless the answer is MA_NOACTIVATE...;
//      the ...ANDEAT answers drop the press.
// Wheel: WM_MOUSEWHEEL, screen point, to the window under the pointer when
//   the turn came that accepts input, or its nearest parent that does (over
//   a window of the program that is not ours, a menu or a message box, the
//   key target), by the mouse's rule when it is taken out: refused when its
//   top level takes no input any more or a Qt window is in front.
// Keys and input-method characters go to the key target (the focused
//   window) as it is when they are taken out of the queue; those that come
//   while a window the window system hid is coming back (focus.h,
//   WindowSystemMinimized; 2 s at most) act on nothing; while a Qt
//   window of the program is in front (a popup menu, a message box) they go
//   to it, through Qt as the window system would give them, the box made
//   Qt's active window first: a key typed ahead into it, Alt+letter
//   included, answers it as one typed once it showed.
// Keys: WM_KEYDOWN / WM_KEYUP, or WM_SYSKEYDOWN / WM_SYSKEYUP with Alt (and
//   no Ctrl) or for F10; auto-repeat gives further downs with bit 30 set and
//   no ups.  The VK of letters, digits and punctuation comes from the
//   physical key (X11 key code) when the platform reports one, else from the
//   Qt key, with the Russian layout's letters placed on their keys.
//   TranslateMessage then posts one WM_CHAR (WM_SYSCHAR with Alt) per UTF-16
//   unit of the key's text; control characters follow our rules: Ctrl+A..Z
//   1..26, Ctrl+[ \ ] 27..29, Enter 13, Ctrl+Enter 10, Backspace 8
//   (Ctrl+Backspace 127), Tab 9, Esc 27; other Ctrl keys make none.
// Input-method commits become WM_CHAR per UTF-16 unit; there are no WM_IME_*
//   messages.
// System changes (palette, locale, theme) send WM_SYSCOLORCHANGE,
//   WM_SETTINGCHANGE, WM_THEMECHANGED to every top-level and utility window.
#pragma once

#include "platform/ui/windowing/messages.h"

#include <functional>

class QWidget;

// ---------------------------------------------------------------------------
// widgets and hooks

// Input of Widget becomes messages for Window.  A Native widget (a Qt control
// a windowed control hosts) gets its input only through dispatch: the
// control's default handling hands it back with DeliverToNativeWidget.
// Attaching a widget again re-targets it.
void AttachInput(gdi::HWND Window, QWidget* Widget, bool Native = false);
// Input of Widget is Qt's again.
void DetachInput(QWidget* Widget);
// The native-widget bridge: when Message is being dispatched from a Qt event
// of a native widget of Window, gives the event to that widget (a key down
// without its text, a character as text only, mouse events as they came) and
// answers True.  Handlers that zero CharCode or take the message win, because
// the widget sees the event only here.
bool DeliverToNativeWidget(gdi::HWND Window, const TMessage& Message);

// What the focus and activation layer adds to the router.
struct TInputHooks {
  // The window key messages, characters and the wheel go to (the focused
  // window), given the window whose widget got the event; unset: that window.
  std::function<gdi::HWND(gdi::HWND Arrived)> KeyTarget;
  // Whether a top-level window is the active one; unset: always (no click
  // activation).
  std::function<bool(gdi::HWND TopLevel)> IsActive;
  // Activates a top level after a click (WM_ACTIVATE WA_INACTIVE to the old
  // one, WA_CLICKACTIVE to the new).
  std::function<void(gdi::HWND TopLevel)> ActivateByClick;
  // The window system activated or deactivated a top level.
  std::function<void(gdi::HWND TopLevel, bool Active)> WindowActivation;
  // A press refused on a window below a modal one (its top level disabled),
  // when it came or when it was taken: the innermost modal window comes
  // forward, restored if minimized, and keeps the keyboard.
  std::function<void()> RefusedPress;
  // After each routed mouse event: the cursor's screen position and the
  // window the event went to (mouse enter/leave, hints).
  std::function<void(gdi::HWND Window, TPoint ScreenPoint)> MouseMoved;
};
// Installs the hooks and returns the previous ones.
TInputHooks SetInputHooks(TInputHooks Hooks);

// ---------------------------------------------------------------------------
// entry points

enum class TMouseAction { Down, Up, Move };

// A mouse event over Window (the window whose widget got it).  Shift gives
// ssShift, ssCtrl, ssAlt; the button state is the router's own.
void RouteMouse(gdi::HWND Window, TMouseAction Action, TPoint ScreenPoint, TMouseButton Button, TShiftState Shift);
// A wheel turn of Delta (120 = one notch away from the user).
void RouteWheel(gdi::HWND Window, TPoint ScreenPoint, int Delta, TShiftState Shift);
// A key going down or up in Window.  Text: the characters the key types (may
// be empty); ScanCode 0 takes the usual one for the key.
void RouteKey(gdi::HWND Window, bool Down, gdi::WORD VirtualKey, TShiftState Shift, const String& Text = String(),
              bool AutoRepeat = false, int ScanCode = 0);
// An input-method commit in Window.
void RouteCommit(gdi::HWND Window, const String& Text);
// Sends Msg to every top-level and utility window (system change notices).
void BroadcastToTopLevels(gdi::UINT Msg, gdi::WPARAM WParam, gdi::LPARAM LParam);

// ---------------------------------------------------------------------------
// keys

// The virtual key of a Qt key event: from the physical key when
// NativeScanCode is an X11 key code (on X11 and Wayland), else from the Qt
// key and the keypad modifier.  0 when the key has none.
gdi::WORD VirtualKeyFromQt(int QtKey, unsigned QtModifiers, unsigned NativeScanCode);
// The set-1 scan code of a virtual key (MapVirtualKey); 0 when unknown.
int ScanCodeOfVirtualKey(gdi::WORD VirtualKey);
// The characters TranslateMessage makes for a key (see the rules above).
String KeyCharacters(gdi::WORD VirtualKey, TShiftState Shift, const String& Text);

// Shortcuts: the key plus modifier bits.
using TShortCut = Word;
inline constexpr TShortCut scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);

// Shift states from the router's key table (GetKeyState's) and message data.
TShiftState KeysToShiftState(Word Keys);          // MK_* (+ Alt from the key table)
TShiftState KeyDataToShiftState(Integer KeyData); // Alt from the key data, Shift and Ctrl from the table
TShiftState KeyboardStateToShiftState();          // the table

namespace gdi {

// The key table: high bit set while down, low bit toggled by each press.
// Mouse buttons are VK_LBUTTON, VK_RBUTTON, VK_MBUTTON.  GetKeyState answers
// as of the input message last taken out of the queue, so a key handled
// after more were typed (F4, then Shift+Z, while the program was busy) sees
// the Shift of its own time; GetAsyncKeyState answers as of the input that
// came in last.
SHORT GetKeyState(int VirtualKey);
SHORT GetAsyncKeyState(int VirtualKey);

// Mouse capture: every mouse message goes to the capture window.  Changing
// it sends WM_CAPTURECHANGED (LParam = the new window) to the old one.
HWND SetCapture(HWND Window);  // the previous capture window
BOOL ReleaseCapture();
HWND GetCapture();

// The last cursor position the router saw (screen).
BOOL GetCursorPos(POINT& Point);
inline TPoint CursorPos() {
  POINT P;
  GetCursorPos(P);
  return P;
}
BOOL SetCursorPos(int X, int Y);

// Double-click time in ms (500 unless set).
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT Milliseconds);

}  // namespace gdi

namespace ui_detail {

// Forgets a window whose handle is being released: capture, last click,
// attached widgets.
void ForgetWindowInput(gdi::HWND Window);

// Where the pointer was on the screen at the last mouse input, as the window
// system put it: a window that moves under the pointer (a frame drag of our
// own) follows it.  The cursor (GetCursorPos) comes through our windows'
// places, and input made before the window system took in a move of its
// window lies off by that move there.
TPoint PointerOnScreen();

}  // namespace ui_detail

// ---------------------------------------------------------------------------
// test seams

namespace test {

// Forgets pressed keys and buttons, the capture, the last click and the
// hooks (between tests).
void ResetInput();

}  // namespace test
