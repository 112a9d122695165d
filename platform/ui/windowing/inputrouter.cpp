#include "platform/ui/windowing/inputrouter.h"

#include "platform/rtl/clock.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/dropshadow_p.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/msgqueue_p.h"
#include "platform/ui/windowing/qtwindows_p.h"
#include "platform/ui/windowing/window.h"
#include "platform/ui/windowing/window_p.h"
#include "platform/ui/windowing/windowingstate_p.h"
#include "platform/ui/windowing/xevents_p.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

using namespace gdi;

namespace {

// ---------------------------------------------------------------------------
// key tables

// Evdev key codes (X11 key code - 8) of the printable block, which are also
// their set-1 scan codes, and the virtual key of each on a US keyboard.
// Virtual keys of letters and punctuation follow the physical key, so
// Ctrl+C and the other letter shortcuts work under any layout.
struct TPhysicalKey {
  int Code;
  WORD VirtualKey;
};
constexpr TPhysicalKey PhysicalKeys[] = {
    {2, '1'},          {3, '2'},           {4, '3'},          {5, '4'},           {6, '5'},
    {7, '6'},          {8, '7'},           {9, '8'},          {10, '9'},          {11, '0'},
    {12, VK_OEM_MINUS}, {13, VK_OEM_PLUS}, {16, 'Q'},         {17, 'W'},          {18, 'E'},
    {19, 'R'},         {20, 'T'},          {21, 'Y'},         {22, 'U'},          {23, 'I'},
    {24, 'O'},         {25, 'P'},          {26, VK_OEM_4},    {27, VK_OEM_6},     {30, 'A'},
    {31, 'S'},         {32, 'D'},          {33, 'F'},         {34, 'G'},          {35, 'H'},
    {36, 'J'},         {37, 'K'},          {38, 'L'},         {39, VK_OEM_1},     {40, VK_OEM_7},
    {41, VK_OEM_3},    {43, VK_OEM_5},     {44, 'Z'},         {45, 'X'},          {46, 'C'},
    {47, 'V'},         {48, 'B'},          {49, 'N'},         {50, 'M'},          {51, VK_OEM_COMMA},
    {52, VK_OEM_PERIOD}, {53, VK_OEM_2},   {86, VK_OEM_102},
};

// Set-1 scan codes of the other keys; the extended ones (E0 prefix) share
// their code with a keypad key and set bit 24 of the key data.
struct TScanCode {
  WORD VirtualKey;
  int Code;
  bool Extended;
};
constexpr TScanCode ScanCodes[] = {
    {VK_ESCAPE, 1, false},   {VK_BACK, 14, false},    {VK_TAB, 15, false},      {VK_RETURN, 28, false},
    {VK_CONTROL, 29, false}, {VK_LCONTROL, 29, false}, {VK_RCONTROL, 29, true}, {VK_SHIFT, 42, false},
    {VK_LSHIFT, 42, false},  {VK_RSHIFT, 54, false},  {VK_MULTIPLY, 55, false}, {VK_MENU, 56, false},
    {VK_LMENU, 56, false},   {VK_RMENU, 56, true},    {VK_SPACE, 57, false},    {VK_CAPITAL, 58, false},
    {VK_F1, 59, false},      {VK_F2, 60, false},      {VK_F3, 61, false},       {VK_F4, 62, false},
    {VK_F5, 63, false},      {VK_F6, 64, false},      {VK_F7, 65, false},       {VK_F8, 66, false},
    {VK_F9, 67, false},      {VK_F10, 68, false},     {VK_NUMLOCK, 69, true},   {VK_SCROLL, 70, false},
    {VK_NUMPAD7, 71, false}, {VK_NUMPAD8, 72, false}, {VK_NUMPAD9, 73, false},  {VK_SUBTRACT, 74, false},
    {VK_NUMPAD4, 75, false}, {VK_NUMPAD5, 76, false}, {VK_NUMPAD6, 77, false},  {VK_ADD, 78, false},
    {VK_NUMPAD1, 79, false}, {VK_NUMPAD2, 80, false}, {VK_NUMPAD3, 81, false},  {VK_NUMPAD0, 82, false},
    {VK_DECIMAL, 83, false}, {VK_F11, 87, false},     {VK_F12, 88, false},      {VK_HOME, 71, true},
    {VK_UP, 72, true},       {VK_PRIOR, 73, true},    {VK_LEFT, 75, true},      {VK_RIGHT, 77, true},
    {VK_END, 79, true},      {VK_DOWN, 80, true},     {VK_NEXT, 81, true},      {VK_INSERT, 82, true},
    {VK_DELETE, 83, true},   {VK_DIVIDE, 53, true},   {VK_SNAPSHOT, 55, true},  {VK_LWIN, 91, true},
    {VK_RWIN, 92, true},     {VK_APPS, 93, true},
};

// Qt keys with a virtual key of their own.
struct TQtKey {
  int Key;
  WORD VirtualKey;
};
constexpr TQtKey QtKeys[] = {
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Return, VK_RETURN},     {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},     {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT},  {Qt::Key_SysReq, VK_SNAPSHOT},   {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Home, VK_HOME},       {Qt::Key_End, VK_END},           {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},
    {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},     {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Meta, VK_LWIN},         {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},    {Qt::Key_Alt, VK_MENU},          {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_NumLock, VK_NUMLOCK},  {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Menu, VK_APPS},       {Qt::Key_Help, VK_HELP},         {Qt::Key_Space, VK_SPACE},
    // shifted digits (US)
    {Qt::Key_Exclam, '1'},         {Qt::Key_At, '2'},               {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},         {Qt::Key_Percent, '5'},          {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},      {Qt::Key_Asterisk, '8'},         {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
    // punctuation (US positions)
    {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1},       {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},   {Qt::Key_Comma, VK_OEM_COMMA},   {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3},  {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5},   {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
};

// Keypad keys while NumLock is on.
constexpr TQtKey KeypadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},     {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE},      {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Comma, VK_DECIMAL},
};

// The Russian layout's letters (upper case, as Qt reports them) on their
// physical keys.
constexpr TQtKey CyrillicKeys[] = {
    {0x0419, 'Q'}, {0x0426, 'W'}, {0x0423, 'E'},      {0x041A, 'R'},      {0x0415, 'T'},        {0x041D, 'Y'},
    {0x0413, 'U'}, {0x0428, 'I'}, {0x0429, 'O'},      {0x0417, 'P'},      {0x0425, VK_OEM_4},   {0x042A, VK_OEM_6},
    {0x0424, 'A'}, {0x042B, 'S'}, {0x0412, 'D'},      {0x0410, 'F'},      {0x041F, 'G'},        {0x0420, 'H'},
    {0x041E, 'J'}, {0x041B, 'K'}, {0x0414, 'L'},      {0x0416, VK_OEM_1}, {0x042D, VK_OEM_7},   {0x042F, 'Z'},
    {0x0427, 'X'}, {0x0421, 'C'}, {0x041C, 'V'},      {0x0418, 'B'},      {0x0422, 'N'},        {0x042C, 'M'},
    {0x0411, VK_OEM_COMMA},       {0x042E, VK_OEM_PERIOD},                {0x0401, VK_OEM_3},
};

template <class Table>
WORD lookupKey(const Table& Keys, int Key) {
  for (const TQtKey& K : Keys)
    if (K.Key == Key) return K.VirtualKey;
  return 0;
}

const TScanCode* scanCodeOf(WORD VirtualKey) {
  for (const TScanCode& S : ScanCodes)
    if (S.VirtualKey == VirtualKey) return &S;
  return nullptr;
}

// The characters of an unshifted and a shifted key on a US keyboard.
struct TUsChars {
  WORD VirtualKey;
  char Plain;
  char Shifted;
};
constexpr TUsChars UsChars[] = {
    {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'}, {'5', '5', '%'},
    {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('}, {'0', '0', ')'},
    {VK_SPACE, ' ', ' '}, {VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'}, {VK_OEM_3, '`', '~'},
    {VK_OEM_4, '[', '{'}, {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'}, {VK_OEM_7, '\'', '"'},
    {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'}, {VK_SUBTRACT, '-', '-'}, {VK_DIVIDE, '/', '/'},
    {VK_DECIMAL, '.', '.'},
};

// ---------------------------------------------------------------------------
// router state

// The Qt event behind the messages of a native widget, for the bridge.
struct TNativeSource {
  QPointer<QWidget> Widget;
  std::unique_ptr<QEvent> Event;
  char16_t PendingHighSurrogate = 0;
};

struct TAttachment {
  HWND Window = nullptr;
  bool Native = false;
};

class TRouterFilter;

// A press: the window it came to, its button, where and when.
struct TPress {
  HWND Window = nullptr;
  TMouseButton Button = mbLeft;
  TPoint Point;
  UInt64 Time = 0;

  // Whether a press of Button at Point at Now comes within the double-click
  // time and distance of this one: the one test of a double click and of a
  // quick run of clicks.
  bool Near(TMouseButton B, TPoint P, UInt64 Now) const {
    return Window && B == Button && Now - Time <= GetDoubleClickTime() &&
           std::abs(P.X - Point.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
           std::abs(P.Y - Point.Y) <= GetSystemMetrics(SM_CYDOUBLECLK);
  }
};

// What befalls a pair of clicks after its first press is queued, shared by
// what is made with it: the double click, and the moves and the release
// made with a button held.
struct TPressFate {
  // A Qt popup menu took the first press (it closed on it): the second
  // press is no double click then.
  bool Lost = false;
  // The press was refused: so is its double click, and what is made with
  // its button held.
  bool Refused = false;
};

// The first press of a pair (Window: the window it went to, after the hit
// test), which the next press may make a double click while Open.
struct TPair {
  TPress First;
  bool Client = true;
  bool Open = false;
  std::shared_ptr<TPressFate> Fate;
};

constexpr UINT DefaultDoubleClickTime = 500;

}  // namespace

struct windowing_detail::TRouter {
  TRouter() = default;
  TRouter(const TRouter&) = delete;
  TRouter& operator=(const TRouter&) = delete;
  // The filters go with the router: a router made again installs its own.
  ~TRouter();

  // Between tests: hooks, keys, capture, the last press, the cursor and the
  // double-click time go back to start-up; attached widgets stay.
  void Reset();

  TInputHooks Hooks;
  // The key table as input arrives (0x80 down, 0x01 toggled), and as the
  // input message last taken out of the queue came with: a key handled
  // after others were typed reads the Shift of its own time.
  std::array<Byte, 256> Keys{};
  std::array<Byte, 256> MessageKeys{};
  HWND Capture = nullptr;
  // The last press as it came (what a quick next click continues), and the
  // pair of clicks open.
  TPress LastPress;
  TPair Pair;
  // The fate of the press whose button is held (heldFate).
  std::shared_ptr<TPressFate> Held;
  QHash<QObject*, TAttachment> Attached;
  TRouterFilter* Filter = nullptr;  // owned
  // Owned; the application deletes it first when it goes before the router.
  QPointer<QObject> SystemFilter;
  QObject* Replaying = nullptr;  // the widget a bridged event is being given to
  // The window a press Qt is handing on came to, and its time stamp
  // (notePressWindow).
  QPointer<QWindow> PressCameTo;
  quint64 PressStamp = 0;
  // The cursor and the double-click time are read from other threads
  // (message stamps of PostMessage).
  std::atomic<std::int64_t> CursorPacked{0};
  // The pointer on the screen as the window system reported it last
  // (PointerOnScreen).
  TPoint Pointer;
  std::atomic<UINT> DoubleClickTime{DefaultDoubleClickTime};
};

namespace {

using windowing_detail::TRouter;

TRouter& router() { return WindowingState().Router.Get(); }

void setCursor(TPoint P) { router().CursorPacked.store((std::int64_t(P.X) << 32) | std::uint32_t(P.Y)); }

TPoint cursor() {
  const std::int64_t V = router().CursorPacked.load();
  return {Integer(V >> 32), Integer(std::uint32_t(V))};
}

bool keyDown(int VirtualKey) { return (router().Keys[VirtualKey & 0xFF] & 0x80) != 0; }
bool messageKeyDown(int VirtualKey) { return (router().MessageKeys[VirtualKey & 0xFF] & 0x80) != 0; }

void setKey(int VirtualKey, bool Down) {
  Byte& K = router().Keys[VirtualKey & 0xFF];
  if (Down && !(K & 0x80)) K ^= 0x01;
  K = Down ? (K | 0x80) : (K & ~0x80);
}

// Shift, Ctrl and Alt follow the modifiers every event carries.
void syncModifiers(TShiftState Shift) {
  setKey(VK_SHIFT, Shift.Contains(ssShift));
  setKey(VK_CONTROL, Shift.Contains(ssCtrl));
  setKey(VK_MENU, Shift.Contains(ssAlt));
}

WORD mouseKeys() {
  WORD Keys = 0;
  if (keyDown(VK_LBUTTON)) Keys |= MK_LBUTTON;
  if (keyDown(VK_RBUTTON)) Keys |= MK_RBUTTON;
  if (keyDown(VK_MBUTTON)) Keys |= MK_MBUTTON;
  if (keyDown(VK_SHIFT)) Keys |= MK_SHIFT;
  if (keyDown(VK_CONTROL)) Keys |= MK_CONTROL;
  return Keys;
}

int buttonKey(TMouseButton Button) {
  switch (Button) {
    case mbLeft: return VK_LBUTTON;
    case mbRight: return VK_RBUTTON;
    case mbMiddle: return VK_MBUTTON;
  }
  return VK_LBUTTON;
}

// The client message of a mouse action; the non-client one is $160 lower.
UINT clientMessage(TMouseAction Action, TMouseButton Button, bool Double) {
  constexpr UINT NonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;
  static_assert(WM_LBUTTONDBLCLK - NonClientOffset == WM_NCLBUTTONDBLCLK);
  if (Action == TMouseAction::Move) return WM_MOUSEMOVE;
  const UINT Down = Button == mbLeft ? WM_LBUTTONDOWN : Button == mbRight ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  if (Action == TMouseAction::Up) return Down + 1;
  return Double ? Down + 2 : Down;
}

UINT nonClient(UINT ClientMsg) { return ClientMsg - (WM_MOUSEMOVE - WM_NCMOUSEMOVE); }

bool isNonClient(UINT Msg) { return Msg >= WM_NCMOUSEMOVE && Msg <= WM_NCMBUTTONDBLCLK; }

// A second press of the same button in the same part of the same window,
// close enough in time and place to the pair's first; else the press
// starts a pair.
bool isDoubleClick(HWND Window, bool Client, TMouseButton Button, TPoint Point, UInt64 Now) {
  TPair& P = router().Pair;
  const bool Double = P.Open && P.First.Window == Window && P.Client == Client && P.First.Near(Button, Point, Now);
  if (Double)
    P.Open = false;  // a third press starts a new pair
  else
    P = {{Window, Button, Point, Now}, Client, true, std::make_shared<TPressFate>()};
  return Double;
}

// The window a press at Point continues a click on: the one the press
// before came to when this one comes near it (the third click of a triple
// click); none otherwise.
HWND continuedClick(TMouseButton Button, TPoint Point, UInt64 Now) {
  const TPress& Last = router().LastPress;
  return Last.Near(Button, Point, Now) && IsWindow(Last.Window) ? Last.Window : nullptr;
}

// Click activation, run when a press is taken out of the queue (M: the
// press as it goes then): answers whether the press stays.  A press that
// goes to the capture window activates nothing.
bool clickActivation(const MSG& M) {
  const TInputHooks& H = router().Hooks;
  if (router().Capture) return true;
  const HWND Top = TopLevelWindow(M.hwnd);
  if (!Top || !H.IsActive || H.IsActive(Top)) return true;
  const LRESULT Hit = isNonClient(M.message) ? LRESULT(M.wParam) : HTCLIENT;
  const LRESULT Answer =
      SendMessage(M.hwnd, WM_MOUSEACTIVATE, HandleToWParam(Top), MAKELPARAM(WORD(Hit), WORD(M.message)));
  if (Answer != MA_NOACTIVATE && Answer != MA_NOACTIVATEANDEAT && H.ActivateByClick) H.ActivateByClick(Top);
  return Answer != MA_ACTIVATEANDEAT && Answer != MA_NOACTIVATEANDEAT;
}

using TKeyTable = std::array<Byte, 256>;

// A message for the queue; queueInput stamps its time and place.
MSG inputMsg(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) { return {Window, Msg, WParam, LParam, 0, {}}; }
using ui_detail::TInputTarget;

// Queues Input (its Msg's window, number and parameters, and what travels
// with it) with the cursor position and the key table it comes with.
// Qt(Keys) hands the input to a Qt window of the program in front of ours.
void queueInput(ui_detail::TInputMessage Input,
                std::function<void(const MSG& M, const TKeyTable& Keys)> Qt = nullptr) {
  Input.Msg.pt = cursor();
  auto Keys = std::make_shared<const TKeyTable>(router().Keys);
  Input.OnTake = [Keys] { router().MessageKeys = *Keys; };
  if (Qt) Input.ToQt = [Keys, M = Input.Msg, Qt = std::move(Qt)] { Qt(M, *Keys); };
  ui_detail::QueueInput(std::move(Input));
}

// ---------------------------------------------------------------------------
// input handed to the program's own Qt windows (qtwindows_p.h)

using ui_detail::PopupInFront;
using ui_detail::QtWindowInFront;

Qt::KeyboardModifiers qtModifiers(const TKeyTable& Keys) {
  Qt::KeyboardModifiers Result;
  if (Keys[VK_SHIFT] & 0x80) Result |= Qt::ShiftModifier;
  if (Keys[VK_CONTROL] & 0x80) Result |= Qt::ControlModifier;
  if (Keys[VK_MENU] & 0x80) Result |= Qt::AltModifier;
  return Result;
}

// The Qt key of a virtual key (the unshifted one of those that share it).
int qtKeyOf(WORD VirtualKey) {
  if (VirtualKey >= 'A' && VirtualKey <= 'Z') return Qt::Key_A + (VirtualKey - 'A');
  if (VirtualKey >= '0' && VirtualKey <= '9') return Qt::Key_0 + (VirtualKey - '0');
  if (VirtualKey >= VK_NUMPAD0 && VirtualKey <= VK_NUMPAD9) return Qt::Key_0 + (VirtualKey - VK_NUMPAD0);
  if (VirtualKey >= VK_F1 && VirtualKey <= VK_F24) return Qt::Key_F1 + (VirtualKey - VK_F1);
  for (const TQtKey& K : QtKeys)
    if (K.VirtualKey == VirtualKey) return K.Key;
  for (const TQtKey& K : KeypadKeys)
    if (K.VirtualKey == VirtualKey) return K.Key;
  return 0;
}

// A key or character message, as Qt's key event for the Qt window in front.
void keyToQt(const MSG& M, const String& Text, const TKeyTable& Keys) {
  if (M.message == WM_CHAR || M.message == WM_SYSCHAR) {
    // A letter or digit is its key too: a message box matches access keys by key.
    const QChar C = QChar(char16_t(M.wParam)).toUpper();
    const int Key = C.unicode() < 0x80 && C.isLetterOrNumber() ? int(C.unicode()) : 0;
    ui_detail::KeyToQtWindow(QEvent::KeyPress, Key, qtModifiers(Keys), QString(QChar(char16_t(M.wParam))), false);
    return;
  }
  const bool Down = M.message == WM_KEYDOWN || M.message == WM_SYSKEYDOWN;
  constexpr LPARAM RepeatBit = LPARAM(1) << 30;
  ui_detail::KeyToQtWindow(Down ? QEvent::KeyPress : QEvent::KeyRelease, qtKeyOf(WORD(M.wParam)), qtModifiers(Keys),
                           Down ? Text : QString(), Down && (M.lParam & RepeatBit));
}

// ---------------------------------------------------------------------------
// mouse

// The window a mouse message at Screen goes to, starting from the window
// under it (WM_NCHITTEST; HTTRANSPARENT passes to the parent), and the hit
// code; Target 0 when a hit-test handler destroyed it.
HWND hitTest(HWND Under, TPoint Screen, LRESULT& Hit) {
  HWND Target = Under;
  IWindow* Object = FindWindowObject(Target);
  Hit = SendMessage(Target, WM_NCHITTEST, 0, PointToLParam(Screen));
  while (Hit == HTTRANSPARENT) {
    IWindow* ParentObject = FindWindowObject(Object->ParentWindow());
    if (!ParentObject) break;
    Target = Object->ParentWindow();
    Object = ParentObject;
    Hit = SendMessage(Target, WM_NCHITTEST, 0, PointToLParam(Screen));
  }
  return IsWindow(Target) ? Target : nullptr;
}

// The message for a mouse action to Target with hit code Hit: the client
// message in its client coordinates, else the non-client one (screen
// point, WParam = the hit code).
MSG mouseMessage(HWND Target, LRESULT Hit, UINT ClientMsg, WPARAM Keys, TPoint Screen) {
  if (Hit != HTCLIENT) return inputMsg(Target, nonClient(ClientMsg), WPARAM(Hit), PointToLParam(Screen));
  return inputMsg(Target, ClientMsg, Keys, PointToLParam(FindWindowObject(Target)->ScreenToClient(Screen)));
}

// A refused press acts as a click on a window below a modal one does when
// the program is idle: a Qt window of the program in front (a message box)
// comes forward, else, where the press's top level is disabled, the modal
// window of ours.
void refusePress(HWND Window) {
  if (QWidget* Front = QtWindowInFront()) {
    ui_detail::BringForward(Front);
    return;
  }
  const TInputHooks& H = router().Hooks;
  const HWND Top = TopLevelWindow(Window);
  if (Top && !IsWindowEnabled(Top) && H.RefusedPress) H.RefusedPress();
}

bool takesInput(HWND Window) {
  IWindow* Object = FindWindowObject(Window);
  return Object && Object->AcceptsInput();
}

// Window and its parents up to its top level, the top level last: where a
// pointer message may go, as it was under the pointer when it came.
std::vector<HWND> madeOn(HWND Window) {
  std::vector<HWND> Chain;
  for (IWindow* Object = FindWindowObject(Window); Object; Object = FindWindowObject(Window = Object->ParentWindow()))
    Chain.push_back(Window);
  return Chain;
}

// The window of Chain (madeOn's) a message made on it goes to now: the first
// that still takes input (a control hidden or disabled meanwhile gives its
// parent the message, as the window system then would); none when the top
// level takes none any more (disabled, hidden, destroyed, below a modal
// window).
HWND stillTaking(const std::vector<HWND>& Chain) {
  if (Chain.empty() || !takesInput(Chain.back())) return nullptr;
  for (HWND Window : Chain)
    if (takesInput(Window)) return Window;
  return nullptr;
}

// A mouse action as it arrived, for the target rule.
struct TMouseArrival {
  TMouseAction Action;
  TMouseButton Button;
  bool Double;    // the router made it a double click for the window it came to
  WPARAM Keys;    // the MK_ state it came with
  // The pair of clicks it belongs to: a press's, or for the moves and the
  // release, the held press's; nullptr for moves with no button held.
  std::shared_ptr<TPressFate> Fate;
  std::vector<HWND> MadeOn;  // the window it came to, as madeOn gives it
};

bool stillDouble(const TMouseArrival& A) { return A.Double && !A.Fate->Lost; }

// Mouse input goes to the window holding the capture when it is taken out
// of the queue, as a client message in that window's client coordinates: a
// press that hands the capture to another window (a grid's to its cell
// editor) hands it the release that came in behind it too.
void toCaptor(const TMouseArrival& A, HWND Captor, MSG& M) {
  IWindow* Object = FindWindowObject(Captor);
  if (Captor == M.hwnd && !isNonClient(M.message) && stillDouble(A) == A.Double) return;
  // A double click becomes the press for a class without double clicks.
  const bool Double = stillDouble(A) && (Object->ClassStyle() & CS_DBLCLKS);
  M = {Captor, clientMessage(A.Action, A.Button, Double), A.Keys,
       PointToLParam(Object->ScreenToClient({M.pt.X, M.pt.Y})), M.time, M.pt};
}

// Without a capture, M goes to Target, a window it came to: as it came when
// Target is the window it was made for and it is still the same kind of
// message, else as the press or action made on Target now.
void toWindowMadeOn(const TMouseArrival& A, HWND Target, MSG& M) {
  const bool Double = stillDouble(A);
  if (Target == M.hwnd && Double == A.Double) return;
  LRESULT Hit = isNonClient(M.message) ? LRESULT(M.wParam) : HTCLIENT;
  if (Target != M.hwnd) Hit = SendMessage(Target, WM_NCHITTEST, 0, PointToLParam({M.pt.X, M.pt.Y}));
  const bool KeepsDouble = Double && Target == M.hwnd;
  const MSG Now = mouseMessage(Target, Hit, clientMessage(A.Action, A.Button, KeepsDouble), A.Keys, {M.pt.X, M.pt.Y});
  M = {Now.hwnd, Now.message, Now.wParam, Now.lParam, M.time, M.pt};
}

// Whether a press that came to Window at Screen was made before Captor's
// top level showed there: the window system hands a press to the window
// the user saw under the pointer, so one that came to another top level
// where Captor's now lies in front was made before that showed (a
// drop-down list opened by the click before, while the program was busy).
bool madeBeforeCaptorShowed(HWND Window, HWND Captor, TPoint Screen) {
  const HWND Top = TopLevelWindow(Captor);
  return FindWindowObject(Window) && TopLevelWindow(Window) != Top && TopLevelWindow(WindowFromPoint(Screen)) == Top;
}

// The target rule of a mouse message when it is taken out: steps 3 to 6
// of the pointer rule in inputrouter.h.
std::function<TInputTarget(MSG&)> mouseTarget(TMouseArrival A) {
  return [A](MSG& M) {
    if (PopupInFront()) return TInputTarget::QtWindow;
    if ((A.Fate && A.Fate->Refused) || QtWindowInFront()) return TInputTarget::None;
    const HWND Captor = router().Capture;
    if (FindWindowObject(Captor)) {
      if (A.Action == TMouseAction::Down && !A.MadeOn.empty() &&
          madeBeforeCaptorShowed(A.MadeOn.front(), Captor, {M.pt.X, M.pt.Y})) {
        SendMessage(Captor, WM_CANCELMODE, 0, 0);
        return TInputTarget::None;
      }
      toCaptor(A, Captor, M);
      return TInputTarget::Window;
    }
    const HWND Target = stillTaking(A.MadeOn);
    if (!Target) return TInputTarget::None;
    toWindowMadeOn(A, Target, M);
    return TInputTarget::Window;
  };
}

// The pair of clicks a mouse action made now belongs to: a press's (a
// double click shares its first press's), held while its button is; moves
// with a button held and the release carry the held press's.
std::shared_ptr<TPressFate> heldFate(TMouseAction Action) {
  TRouter& R = router();
  if (Action == TMouseAction::Down) return R.Held = R.Pair.Fate;
  if (Action == TMouseAction::Up) return std::exchange(R.Held, nullptr);
  const bool Holding = keyDown(VK_LBUTTON) || keyDown(VK_RBUTTON) || keyDown(VK_MBUTTON);
  return Holding ? R.Held : nullptr;
}

// MadeOn: the window the user made it on (M's own unless a capture took it).
void queueMouse(const MSG& M, HWND MadeOn, TMouseAction Action, TMouseButton Button, bool Double,
                std::shared_ptr<void> Source) {
  const bool Press = Action == TMouseAction::Down;
  const TMouseArrival A{Action, Button, Double, mouseKeys(), heldFate(Action), madeOn(MadeOn)};
  const bool First = Press && !Double;
  ui_detail::TInputMessage Input{.Msg = M, .Source = std::move(Source), .Resolve = mouseTarget(A)};
  if (Press) {
    Input.OnRemove = clickActivation;
    Input.OnDrop = [Window = M.hwnd, Fate = A.Fate] {
      Fate->Refused = true;
      refusePress(Window);
    };
  }
  // A popup menu holds the pointer while it is open, so mouse input of ours
  // taken out while one is open was made before it showed, whatever now
  // lies under it: a press closes the menu, as a click outside does, and
  // the rest goes nowhere.  The first press of a pair that closes a menu
  // leaves the second a plain press.
  queueInput(std::move(Input), [Action, Fate = A.Fate, First](const MSG&, const TKeyTable&) {
    if (First) Fate->Lost = true;
    if (Action == TMouseAction::Down) ui_detail::ClosePopups();
  });
}

// The window a press at Screen is made on while Captor holds the mouse: the
// one under the pointer (Qt hands the capture's window every press, made
// wherever the user pressed), else Captor.  A release queued before the
// press may end the capture before the press is taken out: the press then
// goes where the user made it, not to a window that held the mouse then.
HWND underPointer(TPoint Screen, HWND Captor) {
  const HWND Under = WindowFromPoint(Screen);
  if (!Under) return Captor;
  LRESULT Hit = HTNOWHERE;
  const HWND Target = hitTest(Under, Screen, Hit);
  return Target ? Target : Captor;
}

// A press on a window that takes no input when it comes is refused at
// once, and so is what is made with its button held.
void refuseAtArrival(HWND Window, TMouseAction Action) {
  if (Action == TMouseAction::Down) {
    router().Held = std::make_shared<TPressFate>(TPressFate{.Refused = true});
    refusePress(Window);
  } else if (Action == TMouseAction::Up) {
    router().Held = nullptr;
  }
}

// Pointer: where the window system puts the pointer on the screen, which
// Screen (through our windows' places) is while no window moves.
void routeMouse(HWND Window, TMouseAction Action, TPoint Screen, TPoint Pointer, TMouseButton Button,
                TShiftState Shift, std::shared_ptr<void> Source) {
  TRouter& R = router();
  setCursor(Screen);
  R.Pointer = Pointer;
  syncModifiers(Shift);
  if (Action != TMouseAction::Move) setKey(buttonKey(Button), Action == TMouseAction::Down);
  const UInt64 Now = GetTickCount64();

  // A press made before the capture's window showed goes by the window it
  // came to, so that it is taken out as made there.
  HWND Target = R.Capture && IsWindow(R.Capture) ? R.Capture : nullptr;
  if (Target && Action == TMouseAction::Down && madeBeforeCaptorShowed(Window, Target, Screen)) Target = nullptr;
  if (Target) {
    // The capture window takes everything in its client coordinates.
    if (Action == TMouseAction::Down) R.LastPress = {Target, Button, Screen, Now};
    IWindow* Object = FindWindowObject(Target);
    const bool Double = Action == TMouseAction::Down &&
                        isDoubleClick(Target, true, Button, Screen, Now) &&
                        (Object->ClassStyle() & CS_DBLCLKS);
    queueMouse(mouseMessage(Target, HTCLIENT, clientMessage(Action, Button, Double), mouseKeys(), Screen),
               Action == TMouseAction::Down ? underPointer(Screen, Target) : Target, Action, Button, Double,
               std::move(Source));
  } else {
    // The widget of a window with a drop shadow shows the shadow too.
    if (ui_detail::OverDropShadow(Window, Screen)) Window = WindowFromPoint(Screen);
    if (Action == TMouseAction::Down) {
      // A click is made on what the user saw: a modal window that showed
      // under a quick run of clicks since the one before (a double click
      // that opened it) was not there for the user yet.
      const HWND Before = continuedClick(Button, Screen, Now);
      const HWND TopBefore = TopLevelWindow(Before);
      if (Before && TopBefore != TopLevelWindow(Window) && !IsWindowEnabled(TopBefore)) Window = Before;
      R.LastPress = {Window, Button, Screen, Now};
    }
    IWindow* Object = FindWindowObject(Window);
    if (!Object || !Object->AcceptsInput()) {
      if (Object) refuseAtArrival(Window, Action);
      return;
    }
    LRESULT Hit = HTNOWHERE;
    Target = hitTest(Window, Screen, Hit);
    if (!Target) return;
    const bool Client = Hit == HTCLIENT;
    if (Action == TMouseAction::Move)
      SendMessage(Target, WM_SETCURSOR, HandleToWParam(Target), MAKELPARAM(WORD(Hit), WORD(WM_MOUSEMOVE)));
    const bool Double = Action == TMouseAction::Down && isDoubleClick(Target, Client, Button, Screen, Now) &&
                        (!Client || (FindWindowObject(Target)->ClassStyle() & CS_DBLCLKS));
    queueMouse(mouseMessage(Target, Hit, clientMessage(Action, Button, Double), mouseKeys(), Screen), Target, Action,
               Button, Double, std::move(Source));
  }
  if (R.Hooks.MouseMoved) R.Hooks.MouseMoved(Target, Screen);
  ui_detail::DrainInput();
}

// ---------------------------------------------------------------------------
// keys and the wheel

HWND keyTarget(HWND Arrived) {
  const TInputHooks& H = router().Hooks;
  const HWND Target = H.KeyTarget ? H.KeyTarget(Arrived) : Arrived;
  return IsWindow(Target) ? Target : nullptr;
}

// Keys and characters go to the window focused when they are taken out of
// the queue: keys typed while the program was busy reach the field the user
// sees by then (the next one after a Tab, the new window's after a key that
// opened it, the menu or the message box a key or a click opened).
TInputTarget toKeyTarget(MSG& M) {
  if (QtWindowInFront()) return TInputTarget::QtWindow;
  M.hwnd = keyTarget(M.hwnd);
  return M.hwnd ? TInputTarget::Window : TInputTarget::None;
}

void queueKey(const MSG& M, String Text, std::shared_ptr<void> Source) {
  queueInput({.Msg = M, .Text = Text, .Source = std::move(Source), .Resolve = toKeyTarget},
             [Text](const MSG& Came, const TKeyTable& Keys) { keyToQt(Came, Text, Keys); });
}

// Whether a window of the program that is not one of ours (a Qt menu, a
// message box) is at Screen.
bool programWindowAt(TPoint Screen) {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
         QGuiApplication::topLevelAt(QPoint(Screen.X, Screen.Y)) != nullptr;
}

// The window a wheel turn at Screen goes to: the one under the pointer
// (where the turn arrived, or another of ours when a capture brought it),
// or the nearest enabled parent of a disabled one; none under a modal run.
// Over another window of the program (a menu, a message box) the focused
// window takes it; over another program's window or the bare desktop,
// nothing does.
HWND wheelTarget(HWND Arrived, TPoint Screen) {
  HWND Under = nullptr;
  if (FindWindowObject(Arrived) && SendMessage(Arrived, WM_NCHITTEST, 0, PointToLParam(Screen)) != HTNOWHERE)
    Under = Arrived;
  else
    Under = WindowFromPoint(Screen);
  if (!Under) return programWindowAt(Screen) ? keyTarget(Arrived) : nullptr;
  for (IWindow* Object = FindWindowObject(Under); Object; Object = FindWindowObject(Under = Object->ParentWindow()))
    if (Object->AcceptsInput()) return Under;
  return nullptr;
}

// The wheel goes to the window it came to, as the mouse does: the window
// under the pointer then (or its nearest parent that still takes input when
// it is taken out); nothing when its top level takes no input any more or
// a Qt window of the program is in front of ours.
void routeWheel(HWND Window, TPoint Screen, int Delta, TShiftState Shift, std::shared_ptr<void> Source) {
  setCursor(Screen);
  syncModifiers(Shift);
  const HWND Target = wheelTarget(Window, Screen);
  if (!Target) return;
  auto ToTarget = [MadeOn = madeOn(Target)](MSG& M) {
    if (QtWindowInFront()) return TInputTarget::None;
    M.hwnd = stillTaking(MadeOn);
    return M.hwnd ? TInputTarget::Window : TInputTarget::None;
  };
  queueInput({.Msg = inputMsg(Target, WM_MOUSEWHEEL, MAKEWPARAM(mouseKeys(), WORD(SHORT(Delta))), PointToLParam(Screen)),
              .Source = std::move(Source),
              .Resolve = ToTarget});
  ui_detail::DrainInput();
}

void routeKey(HWND Window, bool Down, WORD VirtualKey, TShiftState Shift, const String& Text, bool AutoRepeat,
              int ScanCode, bool Extended, std::shared_ptr<void> Source) {
  if (!Down && AutoRepeat) return;  // auto-repeat makes further downs only
  syncModifiers(Shift);
  const bool Repeat = Down && (AutoRepeat || keyDown(VirtualKey));
  setKey(VirtualKey, Down);
  const HWND Target = keyTarget(Window);
  if (!Target || ui_detail::WindowComingBack()) return;
  const bool Alt = VirtualKey == VK_MENU ? Down : Shift.Contains(ssAlt);
  const bool System = (Alt && !Shift.Contains(ssCtrl)) || VirtualKey == VK_F10;
  const std::uint32_t KeyData = 1 | (std::uint32_t(ScanCode & 0xFF) << 16) | (Extended ? 1u << 24 : 0) |
                                (Alt ? 1u << 29 : 0) | (Repeat || !Down ? 1u << 30 : 0) | (Down ? 0 : 1u << 31);
  const UINT Msg = Down ? (System ? WM_SYSKEYDOWN : WM_KEYDOWN) : (System ? WM_SYSKEYUP : WM_KEYUP);
  queueKey(inputMsg(Target, Msg, VirtualKey, LPARAM(KeyData)), Down ? KeyCharacters(VirtualKey, Shift, Text) : String(),
           std::move(Source));
  ui_detail::DrainInput();
}

void routeCommit(HWND Window, const String& Text, std::shared_ptr<void> Source) {
  const HWND Target = keyTarget(Window);
  if (!Target || Text.isEmpty() || ui_detail::WindowComingBack()) return;
  for (QChar C : Text) queueKey(inputMsg(Target, WM_CHAR, C.unicode(), 1), String(), Source);
  ui_detail::DrainInput();
}

// ---------------------------------------------------------------------------
// Qt events

TShiftState shiftOf(Qt::KeyboardModifiers Modifiers) {
  TShiftState S;
  if (Modifiers & Qt::ShiftModifier) S.Include(ssShift);
  if (Modifiers & Qt::ControlModifier) S.Include(ssCtrl);
  if (Modifiers & Qt::AltModifier) S.Include(ssAlt);
  return S;
}

bool buttonOf(Qt::MouseButton Qt, TMouseButton& Button) {
  switch (Qt) {
    case Qt::LeftButton: Button = mbLeft; return true;
    case Qt::RightButton: Button = mbRight; return true;
    case Qt::MiddleButton: Button = mbMiddle; return true;
    default: return false;
  }
}

// The screen point of a position in Widget, through the window model when
// the widget is the window's own or inside it.
TPoint screenOf(HWND Window, QWidget* Widget, QPointF Position) {
  IWindow* Object = FindWindowObject(Window);
  QPoint Local = Position.toPoint();
  QWidget* Container = Object ? Object->Widget() : nullptr;
  if (Container && Container != Widget && Container->isAncestorOf(Widget)) Local = Widget->mapTo(Container, Local);
  if (!Object || (Container && Container != Widget && !Container->isAncestorOf(Widget))) {
    const QPoint Global = Widget->mapToGlobal(Position.toPoint());
    return {Global.x(), Global.y()};
  }
  return Object->WidgetToScreen({Local.x(), Local.y()});
}

std::shared_ptr<void> nativeSource(QWidget* Widget, const QEvent* Event) {
  auto Source = std::make_shared<TNativeSource>();
  Source->Widget = Widget;
  Source->Event.reset(Event->clone());
  return Source;
}

// Where the pointer was on the screen at M, which came at Screen through our
// windows' places: on X the server's own root point, which no move of the
// window the server had not taken in yet puts off; else Screen.
TPoint pointerOf(const QMouseEvent* M, TPoint Screen) {
  if (!M->spontaneous() || QGuiApplication::platformName() != QLatin1String("xcb")) return Screen;
  const QPoint Global = M->globalPosition().toPoint();
  return {Global.x(), Global.y()};
}

// Notes the window a press Qt hands on came to: the window system's choice,
// made when the user pressed.
void notePressWindow(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonDblClick) return;
  if (auto* Window = qobject_cast<QWindow*>(Watched)) {
    router().PressCameTo = Window;
    router().PressStamp = static_cast<QMouseEvent*>(Event)->timestamp();
  }
}

// The window Press, which Qt hands Widget (of our Window) at Screen, was
// made on.  Qt hands every press to the widget that grabbed the mouse, even
// one the window system had given another of our top levels before the
// grab: a busy program reads a click made before its list showed once the
// list holds the mouse.  That press was made on the window of that top level
// under it.
HWND pressCameTo(HWND Window, QWidget* Widget, const QMouseEvent* Press, TPoint Screen) {
  QWindow* Came = std::exchange(router().PressCameTo, nullptr);
  if (!Came || Press->timestamp() != router().PressStamp) return Window;
  while (QWindow* Parent = Came->parent()) Came = Parent;
  if (Came == Widget->window()->windowHandle()) return Window;
  for (QWidget* Top : QApplication::topLevelWidgets()) {
    const auto It = router().Attached.constFind(Top);
    if (Top->windowHandle() == Came && It != router().Attached.constEnd())
      return ui_detail::WindowOfTopLevelAt(It->Window, Screen);
  }
  return Window;
}

class TRouterFilter : public QObject {
public:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    TRouter& R = router();
    if (Watched == R.Replaying) return false;
    auto It = R.Attached.constFind(Watched);
    if (It == R.Attached.constEnd()) return false;
    const TAttachment A = *It;
    const ui_detail::TQtDelivery Delivery;
    auto* Widget = static_cast<QWidget*>(Watched);
    const auto Source = [&] { return A.Native ? nativeSource(Widget, Event) : nullptr; };
    switch (Event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:  // the second press: Qt hands widgets no press of its own for it
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: {
        auto* M = static_cast<QMouseEvent*>(Event);
        TMouseButton Button = mbLeft;
        const TMouseAction Action = Event->type() == QEvent::MouseMove      ? TMouseAction::Move
                                    : Event->type() == QEvent::MouseButtonRelease ? TMouseAction::Up
                                                                                  : TMouseAction::Down;
        if (Action != TMouseAction::Move && !buttonOf(M->button(), Button)) return true;
        const TPoint Screen = screenOf(A.Window, Widget, M->position());
        const HWND Window = Action == TMouseAction::Down ? pressCameTo(A.Window, Widget, M, Screen) : A.Window;
        routeMouse(Window, Action, Screen, pointerOf(M, Screen), Button, shiftOf(M->modifiers()), Source());
        return true;
      }
      case QEvent::Wheel: {
        auto* W = static_cast<QWheelEvent*>(Event);
        if (W->angleDelta().y() != 0)
          routeWheel(A.Window, screenOf(A.Window, Widget, W->position()), W->angleDelta().y(),
                     shiftOf(W->modifiers()), Source());
        return true;
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        key(A.Window, static_cast<QKeyEvent*>(Event), Source());
        return true;
      case QEvent::InputMethod: {
        auto* I = static_cast<QInputMethodEvent*>(Event);
        routeCommit(A.Window, I->commitString(), Source());
        return true;
      }
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
        if (R.Hooks.WindowActivation && Widget->isWindow())
          R.Hooks.WindowActivation(TopLevelWindow(A.Window), Event->type() == QEvent::WindowActivate);
        return false;
      default:
        return false;
    }
  }

private:
  static void key(HWND Window, QKeyEvent* K, std::shared_ptr<void> Source) {
    const bool Down = K->type() == QEvent::KeyPress;
    const WORD VirtualKey = VirtualKeyFromQt(K->key(), K->modifiers(), K->nativeScanCode());
    if (!VirtualKey) {
      // A key without a virtual key (a symbol of another layout) still types.
      if (Down) routeCommit(Window, K->text(), std::move(Source));
      return;
    }
    const TScanCode* Scan = scanCodeOf(VirtualKey);
    // Navigation keys on the keypad are the non-extended twins; keypad Enter is extended.
    const bool Keypad = K->modifiers() & Qt::KeypadModifier;
    const bool Extended = Keypad ? VirtualKey == VK_RETURN : (Scan && Scan->Extended);
    routeKey(Window, Down, VirtualKey, shiftOf(K->modifiers()), K->text(), K->isAutoRepeat(),
             ScanCodeOfVirtualKey(VirtualKey), Extended, std::move(Source));
  }

};

// Watches the application object for system changes.  A filter on the
// application sees every event of every object, so it lets all others pass
// untouched.
class TSystemFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::WindowStateChange) ui_detail::QtWindowStateChanged(Watched);
    if (ui_detail::PressBelowPopup(Watched, Event)) return true;
    notePressWindow(Watched, Event);
    if (Watched != QCoreApplication::instance()) return false;
    const ui_detail::TQtDelivery Delivery;
    switch (Event->type()) {
      case QEvent::ApplicationPaletteChange: BroadcastToTopLevels(WM_SYSCOLORCHANGE, 0, 0); break;
      case QEvent::LocaleChange: BroadcastToTopLevels(WM_SETTINGCHANGE, 0, 0); break;
      // the application window passes it on to every window
      case QEvent::ThemeChange: SendMessage(ApplicationHandle(), WM_THEMECHANGED, 0, 0); break;
      default: break;
    }
    return false;
  }
};

TRouterFilter& filter() {
  TRouter& R = router();
  if (!R.Filter) {
    R.Filter = new TRouterFilter;
    if (QCoreApplication* App = QCoreApplication::instance()) {
      R.SystemFilter = new TSystemFilter(App);
      App->installEventFilter(R.SystemFilter);
      ui_detail::WatchButtonPresses(ui_detail::PressedBelowQtModal);
    }
  }
  return *R.Filter;
}

// Sends Event to the native widget past the router.
void giveToWidget(QWidget* Widget, QEvent* Event) {
  TRouter& R = router();
  QObject* Previous = R.Replaying;
  R.Replaying = Widget;
  const TScopeExit Restore([&R, Previous] { R.Replaying = Previous; });
  const ui_detail::TQtDelivery Delivery;
  QCoreApplication::sendEvent(Widget, Event);
}

bool physicalKeysKnown() {
  const QString Platform = QGuiApplication::platformName();
  return Platform == QLatin1String("xcb") || Platform.startsWith(QLatin1String("wayland"));
}

}  // namespace

// ---------------------------------------------------------------------------
// widgets and hooks

void AttachInput(HWND Window, QWidget* Widget, bool Native) {
  assert(Widget && "attaching no widget");
  TRouter& R = router();
  TRouterFilter& F = filter();
  if (!R.Attached.contains(Widget)) {
    Widget->installEventFilter(&F);
    QObject::connect(Widget, &QObject::destroyed, &F, [](QObject* Gone) { router().Attached.remove(Gone); });
  }
  R.Attached.insert(Widget, {Window, Native});
  Widget->setAttribute(Qt::WA_InputMethodEnabled);
}

void DetachInput(QWidget* Widget) {
  TRouter& R = router();
  if (!R.Attached.remove(Widget)) return;
  Widget->removeEventFilter(R.Filter);
  QObject::disconnect(Widget, &QObject::destroyed, R.Filter, nullptr);
}

bool DeliverToNativeWidget(HWND Window, const TMessage& Message) {
  const auto Source = std::static_pointer_cast<TNativeSource>(ui_detail::DispatchedSource(Window, Message.Msg));
  if (!Source || !Source->Widget) return false;
  QEvent* Original = Source->Event.get();
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      if (Message.WParamLo() == 0) return false;
      auto* K = static_cast<QKeyEvent*>(Original);
      if (Original->type() != QEvent::KeyPress && Original->type() != QEvent::KeyRelease) return false;
      // The characters come separately with WM_CHAR, so the widget sees only the key here.
      QKeyEvent Key(K->type(), K->key(), K->modifiers(), K->nativeScanCode(), K->nativeVirtualKey(),
                    K->nativeModifiers(), QString(), K->isAutoRepeat(), K->count());
      giveToWidget(Source->Widget, &Key);
      return true;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      const char16_t Unit = Message.WParamLo();
      if (Unit == 0) return false;
      if (QChar::isHighSurrogate(Unit)) {
        Source->PendingHighSurrogate = Unit;
        return true;
      }
      QString Text;
      if (QChar::isLowSurrogate(Unit) && Source->PendingHighSurrogate) Text += QChar(Source->PendingHighSurrogate);
      Text += QChar(Unit);
      Source->PendingHighSurrogate = 0;
      if (Original->type() == QEvent::InputMethod) {
        QInputMethodEvent Commit;
        Commit.setCommitString(Text);
        giveToWidget(Source->Widget, &Commit);
      } else {
        const auto* K = static_cast<QKeyEvent*>(Original);
        QKeyEvent Typed(QEvent::KeyPress, 0, K->modifiers(), Text);
        giveToWidget(Source->Widget, &Typed);
      }
      return true;
    }
    default: {
      const QEvent::Type T = Original->type();
      const bool Mouse = T == QEvent::MouseButtonPress || T == QEvent::MouseButtonRelease ||
                         T == QEvent::MouseMove || T == QEvent::Wheel;
      if (!Mouse) return false;
      std::unique_ptr<QEvent> Copy(Original->clone());
      giveToWidget(Source->Widget, Copy.get());
      return true;
    }
  }
}

TInputHooks SetInputHooks(TInputHooks Hooks) {
  std::swap(router().Hooks, Hooks);
  return Hooks;
}

// ---------------------------------------------------------------------------
// entry points

void RouteMouse(HWND Window, TMouseAction Action, TPoint ScreenPoint, TMouseButton Button, TShiftState Shift) {
  routeMouse(Window, Action, ScreenPoint, ScreenPoint, Button, Shift, nullptr);
}

void RouteWheel(HWND Window, TPoint ScreenPoint, int Delta, TShiftState Shift) {
  routeWheel(Window, ScreenPoint, Delta, Shift, nullptr);
}

void RouteKey(HWND Window, bool Down, WORD VirtualKey, TShiftState Shift, const String& Text, bool AutoRepeat,
              int ScanCode) {
  const TScanCode* Scan = scanCodeOf(VirtualKey);
  routeKey(Window, Down, VirtualKey, Shift, Text, AutoRepeat, ScanCode ? ScanCode : ScanCodeOfVirtualKey(VirtualKey),
           Scan && Scan->Extended, nullptr);
}

void RouteCommit(HWND Window, const String& Text) { routeCommit(Window, Text, nullptr); }

void BroadcastToTopLevels(UINT Msg, WPARAM WParam, LPARAM LParam) {
  ForEachWindowHandle([&](HWND Window) {
    IWindow* Object = FindWindowObject(Window);
    if (Object && !Object->ParentWindow()) SendMessage(Window, Msg, WParam, LParam);
  });
}

// ---------------------------------------------------------------------------
// keys

WORD VirtualKeyFromQt(int QtKey, unsigned QtModifiers, unsigned NativeScanCode) {
  const bool Keypad = QtModifiers & Qt::KeypadModifier;
  constexpr unsigned X11KeyCodeOffset = 8;
  if (!Keypad && NativeScanCode > X11KeyCodeOffset && physicalKeysKnown()) {
    const int Code = int(NativeScanCode - X11KeyCodeOffset);
    for (const TPhysicalKey& K : PhysicalKeys)
      if (K.Code == Code) return K.VirtualKey;
  }
  if (Keypad) {
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) return WORD(VK_NUMPAD0 + (QtKey - Qt::Key_0));
    if (const WORD VK = lookupKey(KeypadKeys, QtKey)) return VK;
  }
  if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return WORD('A' + (QtKey - Qt::Key_A));
  if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) return WORD('0' + (QtKey - Qt::Key_0));
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return WORD(VK_F1 + (QtKey - Qt::Key_F1));
  if (const WORD VK = lookupKey(QtKeys, QtKey)) return VK;
  return lookupKey(CyrillicKeys, QtKey);
}

int ScanCodeOfVirtualKey(WORD VirtualKey) {
  for (const TPhysicalKey& K : PhysicalKeys)
    if (K.VirtualKey == VirtualKey) return K.Code;
  const TScanCode* S = scanCodeOf(VirtualKey);
  return S ? S->Code : 0;
}

String KeyCharacters(WORD VirtualKey, TShiftState Shift, const String& Text) {
  const bool Ctrl = Shift.Contains(ssCtrl);
  const bool Alt = Shift.Contains(ssAlt);
  if (Ctrl && !Alt) {
    // Ctrl with Alt is AltGr and types the layout's character.
    if (VirtualKey >= 'A' && VirtualKey <= 'Z') return String(QChar(char16_t(VirtualKey - 'A' + 1)));
    switch (VirtualKey) {
      case VK_OEM_4: return String(QChar(char16_t(27)));
      case VK_OEM_5: return String(QChar(char16_t(28)));
      case VK_OEM_6: return String(QChar(char16_t(29)));
      case VK_RETURN: return String(QChar(char16_t(10)));
      case VK_BACK: return String(QChar(char16_t(127)));
      default: return String();
    }
  }
  switch (VirtualKey) {
    case VK_RETURN: return String(QChar(char16_t(13)));
    case VK_BACK: return String(QChar(char16_t(8)));
    case VK_TAB: return String(QChar(char16_t(9)));
    case VK_ESCAPE: return String(QChar(char16_t(27)));
    default: break;
  }
  if (!Text.isEmpty()) {
    String Printable;
    for (QChar C : Text)
      if (C.unicode() >= 0x20 && C.unicode() != 0x7F) Printable += C;
    return Printable;
  }
  // No text from the platform: the US layout's character of the key.
  if (VirtualKey >= 'A' && VirtualKey <= 'Z') {
    const bool Upper = Shift.Contains(ssShift) != ((router().Keys[VK_CAPITAL] & 0x01) != 0);
    return String(QChar(char16_t(Upper ? VirtualKey : VirtualKey - 'A' + 'a')));
  }
  if (VirtualKey >= VK_NUMPAD0 && VirtualKey <= VK_NUMPAD9) return String(QChar(char16_t('0' + VirtualKey - VK_NUMPAD0)));
  for (const TUsChars& C : UsChars)
    if (C.VirtualKey == VirtualKey) return String(QChar(Shift.Contains(ssShift) ? C.Shifted : C.Plain));
  return String();
}

TShortCut ShortCut(Word Key, TShiftState Shift) {
  if (Key & 0xFF00) return scNone;
  TShortCut Result = Key;
  if (Shift.Contains(ssShift)) Result |= scShift;
  if (Shift.Contains(ssCtrl)) Result |= scCtrl;
  if (Shift.Contains(ssAlt)) Result |= scAlt;
  return Result;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) {
  Key = ShortCut & ~(scShift | scCtrl | scAlt);
  Shift = TShiftState();
  if (ShortCut & scShift) Shift.Include(ssShift);
  if (ShortCut & scCtrl) Shift.Include(ssCtrl);
  if (ShortCut & scAlt) Shift.Include(ssAlt);
}

TShiftState KeysToShiftState(Word Keys) {
  TShiftState S;
  if (Keys & MK_SHIFT) S.Include(ssShift);
  if (Keys & MK_CONTROL) S.Include(ssCtrl);
  if (Keys & MK_LBUTTON) S.Include(ssLeft);
  if (Keys & MK_RBUTTON) S.Include(ssRight);
  if (Keys & MK_MBUTTON) S.Include(ssMiddle);
  if (messageKeyDown(VK_MENU)) S.Include(ssAlt);
  return S;
}

TShiftState KeyDataToShiftState(Integer KeyData) {
  constexpr Integer AltMask = 0x20000000;
  TShiftState S;
  if (messageKeyDown(VK_SHIFT)) S.Include(ssShift);
  if (messageKeyDown(VK_CONTROL)) S.Include(ssCtrl);
  if (KeyData & AltMask) S.Include(ssAlt);
  return S;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState S;
  if (messageKeyDown(VK_SHIFT)) S.Include(ssShift);
  if (messageKeyDown(VK_CONTROL)) S.Include(ssCtrl);
  if (messageKeyDown(VK_MENU)) S.Include(ssAlt);
  if (messageKeyDown(VK_LBUTTON)) S.Include(ssLeft);
  if (messageKeyDown(VK_RBUTTON)) S.Include(ssRight);
  if (messageKeyDown(VK_MBUTTON)) S.Include(ssMiddle);
  return S;
}

namespace gdi {

namespace {

SHORT keyState(const std::array<Byte, 256>& Table, int VirtualKey) {
  const Byte K = Table[VirtualKey & 0xFF];
  return SHORT((K & 0x80 ? 0x8000 : 0) | (K & 0x01));
}

}  // namespace

SHORT GetKeyState(int VirtualKey) { return keyState(router().MessageKeys, VirtualKey); }

SHORT GetAsyncKeyState(int VirtualKey) { return keyState(router().Keys, VirtualKey); }

HWND SetCapture(HWND Window) {
  TRouter& R = router();
  const HWND Previous = R.Capture;
  if (Window == Previous || !IsWindow(Window)) return Previous;
  R.Capture = Window;
  if (IWindow* Old = FindWindowObject(Previous))
    if (QWidget* W = Old->Widget()) W->releaseMouse();
  if (QWidget* W = FindWindowObject(Window)->Widget())
    if (W->isVisible()) W->grabMouse();
  if (Previous) SendMessage(Previous, WM_CAPTURECHANGED, 0, HandleToLParam(Window));
  return Previous;
}

BOOL ReleaseCapture() {
  TRouter& R = router();
  const HWND Previous = R.Capture;
  if (!Previous) return true;
  R.Capture = nullptr;
  if (IWindow* Old = FindWindowObject(Previous))
    if (QWidget* W = Old->Widget()) W->releaseMouse();
  SendMessage(Previous, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() { return router().Capture; }

BOOL GetCursorPos(POINT& Point) {
  Point = cursor();
  return true;
}

BOOL SetCursorPos(int X, int Y) {
  setCursor({X, Y});
  router().Pointer = {X, Y};
  return true;
}

UINT GetDoubleClickTime() { return router().DoubleClickTime.load(); }

BOOL SetDoubleClickTime(UINT Milliseconds) {
  router().DoubleClickTime.store(Milliseconds ? Milliseconds : DefaultDoubleClickTime);
  return true;
}

}  // namespace gdi

namespace ui_detail {

bool IsRoutedWidget(const QWidget* Widget) { return router().Attached.contains(const_cast<QWidget*>(Widget)); }

TPoint PointerOnScreen() { return router().Pointer; }

void ForgetWindowInput(HWND Window) {
  TRouter& R = router();
  if (R.Capture == Window) R.Capture = nullptr;
  if (R.Pair.First.Window == Window) R.Pair.Open = false;
  for (auto It = R.Attached.begin(); It != R.Attached.end();) {
    if (It->Window == Window) {
      It.key()->removeEventFilter(R.Filter);
      QObject::disconnect(It.key(), &QObject::destroyed, R.Filter, nullptr);
      It = R.Attached.erase(It);
    } else {
      ++It;
    }
  }
}

}  // namespace ui_detail

namespace test {

void ResetInput() { router().Reset(); }

}  // namespace test

windowing_detail::TRouter::~TRouter() {
  // Widgets still attached outlive the router (their windows are released
  // later); they stop routing here.
  for (auto It = Attached.begin(); It != Attached.end(); ++It) It.key()->removeEventFilter(Filter);
  delete Filter;
  delete SystemFilter.data();
}

void windowing_detail::TRouter::Reset() {
  Hooks = TInputHooks();
  Keys.fill(0);
  MessageKeys.fill(0);
  Capture = nullptr;
  LastPress = TPress();
  Pair = TPair();
  Held = nullptr;
  PressCameTo = nullptr;
  Pointer = TPoint();
  setCursor({0, 0});
  DoubleClickTime.store(DefaultDoubleClickTime);
}
