/*
 * Drives the input router with mouse, wheel, key and input method events and checks the exact
 * messages that come out. A fake window logs what it receives, lets a test step in through a
 * callback, and otherwise answers as a plain window, so expectations are mostly lists of message
 * ids in order. The first tests call the Route functions directly with screen points; the later
 * ones send real Qt events to a widget attached to the window. Capture, key state, click history,
 * hooks and the queue are shared by the process, so they are reset around each test, and the clock
 * is moved by hand. Input routed from inside a handler waits its turn in the queue, and several
 * tests depend on that.
 */
#include "platform/ui/windowing/inputrouter.h"

#include "platform/rtl/clock.h"
#include "platform/ui/windowing/dispatch.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/msgqueue.h"
#include "tests/support/testing.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using namespace gdi;

namespace {

// A window at Origin on the screen with a Border-pixel frame around its client
// area; it logs every message and answers hit tests and activation as an
// ordinary window does.  Its widget, when it has one, covers the whole window.
class TFakeWindow : public TMessageTarget, public IWindow {
public:
  TFakeWindow(TPoint Origin, TSize Size, int Border = 2, HWND Parent = nullptr)
      : FOrigin(Origin), FSize(Size), FBorder(Border), FParent(Parent) {
    Handle = AllocateWindowHandle(this);
  }
  ~TFakeWindow() override { ReleaseWindowHandle(Handle); }

  HWND Handle = nullptr;
  // Holds copies in order of arrival. References taken from it with Last or As stay valid only
  // until the log grows or is cleared.
  std::vector<TMessage> Log;
  // Runs first; answering True handles the message.
  std::function<bool(TMessage&)> On;
  // Class style bits; with the default 0 the window gets no double clicks, so a test that wants
  // them sets CS_DBLCLKS.
  UINT Style = 0;
  bool Enabled = true;
  // Borrowed, not owned: the test keeps the widget alive while the window may hand it out.
  QWidget* View = nullptr;

  // Builds a new vector on each call, so a begin and end pair must come from one saved result, not
  // from two calls.
  std::vector<UINT> Ids() const {
    std::vector<UINT> Result;
    for (const TMessage& M : Log) Result.push_back(M.Msg);
    return Result;
  }
  // Searches from the newest entry back and gives null when the message never came, which tests
  // also use to check that something was not sent.
  const TMessage* Last(UINT Msg) const {
    for (auto It = Log.rbegin(); It != Log.rend(); ++It)
      if (It->Msg == Msg) return &*It;
    return nullptr;
  }
  // Measured from the window's own corner: 100 x 50 with a border of 2 gives (2, 2) to (98, 48).
  // The hit test takes only its size, 96 x 46.
  TRect ClientRect() const { return Rect(FBorder, FBorder, FSize.cx - FBorder, FSize.cy - FBorder); }

  // IWindow
  void WindowMessage(TMessage& Message) override { Perform(Message); }
  HWND ParentWindow() const override { return FParent; }
  UINT ClassStyle() const override { return Style; }
  bool AcceptsInput() const override { return Enabled; }
  // Client coordinates start inside the frame, so origin and border are both added: client (0, 0)
  // of a window at (100, 200) with border 2 is screen (102, 202). ScreenToClient must stay its
  // exact inverse.
  TPoint ClientToScreen(TPoint P) const override { return {P.X + FOrigin.X + FBorder, P.Y + FOrigin.Y + FBorder}; }
  TPoint ScreenToClient(TPoint P) const override { return {P.X - FOrigin.X - FBorder, P.Y - FOrigin.Y - FBorder}; }
  // The widget covers the frame too, so the border is left out here: widget (12, 7) is screen
  // (112, 207).
  TPoint WidgetToScreen(TPoint P) const override { return {P.X + FOrigin.X, P.Y + FOrigin.Y}; }
  QWidget* Widget() const override { return View; }

  // TMessageTarget
  void WndProc(TMessage& Message) override {
    // Logged before the callback and the dispatch, so the log keeps the message as it arrived; a
    // Result or character changed later does not show in it.
    Log.push_back(Message);
    if (On && On(Message)) return;
    Dispatch(Message);
  }
  void DefaultHandler(TMessage& Message) override {
    // An attached native widget gets the message first; the answers below serve only what it did
    // not take.
    if (DeliverToNativeWidget(Handle, Message)) return;
    switch (Message.Msg) {
      case WM_NCHITTEST: {
        const TPoint Client = ScreenToClient(LParamToPoint(Message.LParam));
        const TRect R = ClientRect();
        // The whole window in client coordinates, (-2, -2) to (98, 48) for the usual size. The
        // client area is tested first because it lies inside this rectangle; what is left between
        // the two is the frame.
        const TRect Window = Rect(-FBorder, -FBorder, R.Width() + FBorder, R.Height() + FBorder);
        Message.Result = Bounds(0, 0, R.Width(), R.Height()).Contains(Client) ? HTCLIENT
                         : Window.Contains(Client)                        ? HTBORDER
                                                                           : HTNOWHERE;
        return;
      }
      case WM_MOUSEACTIVATE:
        Message.Result = MA_ACTIVATE;
        return;
      default:
        DefaultWindowMessage(Message);
    }
  }

private:
  TPoint FOrigin;
  TSize FSize;
  int FBorder;
  HWND FParent;
};

class InputRouterTest : public ::testing::Test {
protected:
  // Resets before the test as well as after, so state left by tests of other fixtures in the same
  // program cannot leak in.
  void SetUp() override {
    test::ResetQueue();
    test::ResetInput();
  }
  void TearDown() override {
    test::ResetInput();
    test::ResetQueue();
  }

  // Must be declared before the scope below, which is built on it and so has to be destroyed
  // first.
  TManualClock Clock{0, 10000};
  TClockScope ClockScope{Clock};
};

// Window at (100, 200), 100 x 50 with a 2-pixel frame: client (0,0) is screen (102, 202).
constexpr TPoint WindowOrigin{100, 200};

// The clock does not move between the press and the release, so the gap between two clicks is
// exactly what the test advances between them.
void click(HWND Window, TPoint Screen, TMouseButton Button = mbLeft, TShiftState Shift = {}) {
  RouteMouse(Window, TMouseAction::Down, Screen, Button, Shift);
  RouteMouse(Window, TMouseAction::Up, Screen, Button, Shift);
}

// Leaves out hit tests, cursor, activation and move messages. The range checks work because the
// left, right and middle button messages are numbered consecutively, in the client set and in the
// non-client set.
std::vector<UINT> buttonMessages(const TFakeWindow& W) {
  std::vector<UINT> Result;
  for (const TMessage& M : W.Log)
    if ((M.Msg >= WM_LBUTTONDOWN && M.Msg <= WM_MBUTTONDBLCLK) ||
        (M.Msg >= WM_NCLBUTTONDOWN && M.Msg <= WM_NCMBUTTONDBLCLK))
      Result.push_back(M.Msg);
  return Result;
}

TEST_F(InputRouterTest, ClientPressIsHitTestedAndCarriesClientCoordinates) {
  TFakeWindow W(WindowOrigin, {100, 50});
  RouteMouse(W.Handle, TMouseAction::Down, {112, 207}, mbLeft, {ssShift});
  EXPECT_EQ(W.Ids(), (std::vector<UINT>{WM_NCHITTEST, WM_LBUTTONDOWN}));
  EXPECT_EQ(LParamToPoint(W.Log[0].LParam), (TPoint{112, 207})) << "hit tests get the screen point";
  const TWMMouse& Down = W.Last(WM_LBUTTONDOWN)->As<TWMMouse>();
  // Screen (112, 207) less the client origin (102, 202).
  EXPECT_EQ(Down.Pos(), (TPoint{10, 5}));
  EXPECT_EQ(Down.Keys, MK_LBUTTON | MK_SHIFT);
  RouteMouse(W.Handle, TMouseAction::Up, {112, 207}, mbLeft, {});
  EXPECT_EQ(W.Last(WM_LBUTTONUP)->As<TWMMouse>().Keys, 0) << "the button is up in its own up message";
}

TEST_F(InputRouterTest, PressInTheFrameGivesTheNonClientMessage) {
  TFakeWindow W(WindowOrigin, {100, 50});
  RouteMouse(W.Handle, TMouseAction::Down, {150, 248}, mbLeft, {});
  // Screen (150, 248) is client (48, 46). The client area is 46 high, so its last row is 45 and
  // the point falls in the bottom frame, which reaches to 47.
  EXPECT_EQ(W.Ids(), (std::vector<UINT>{WM_NCHITTEST, WM_NCLBUTTONDOWN}));
  const TWMNCHitMessage& Down = W.Last(WM_NCLBUTTONDOWN)->As<TWMNCHitMessage>();
  EXPECT_EQ(Down.HitTest, HTBORDER);
  EXPECT_EQ(Down.XCursor, 150);
  EXPECT_EQ(Down.YCursor, 248);
}

TEST_F(InputRouterTest, MoveSetsTheCursorBeforeTheMoveMessage) {
  TFakeWindow W(WindowOrigin, {100, 50});
  RouteMouse(W.Handle, TMouseAction::Move, {103, 203}, mbLeft, {});
  // The hit test comes first because its answer travels in WM_SETCURSOR, and the cursor is settled
  // before the window hears of the move.
  EXPECT_EQ(W.Ids(), (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE}));
  const TWMSetCursor& SC = W.Last(WM_SETCURSOR)->As<TWMSetCursor>();
  EXPECT_EQ(SC.CursorWnd, W.Handle);
  EXPECT_EQ(SC.HitTest, HTCLIENT);
  EXPECT_EQ(SC.MouseMsg, WM_MOUSEMOVE);
  POINT P;
  GetCursorPos(P);
  EXPECT_EQ(P, (TPoint{103, 203}));
}

TEST_F(InputRouterTest, TransparentHitPassesToTheParent) {
  TFakeWindow Parent(WindowOrigin, {100, 50});
  TFakeWindow Child({110, 210}, {20, 20}, 0, Parent.Handle);
  Child.On = [](TMessage& M) {
    if (M.Msg != WM_NCHITTEST) return false;
    M.Result = HTTRANSPARENT;
    return true;
  };
  // The point lies in both windows. After HTTRANSPARENT the parent gets a hit test of its own, and
  // its answer decides which press message it receives.
  RouteMouse(Child.Handle, TMouseAction::Down, {115, 215}, mbRight, {});
  EXPECT_EQ(Child.Ids(), (std::vector<UINT>{WM_NCHITTEST}));
  EXPECT_EQ(Parent.Ids(), (std::vector<UINT>{WM_NCHITTEST, WM_RBUTTONDOWN}));
}

// Both limits are inclusive: 500 ms and 4 pixels still pair, 501 ms and 5 pixels do not. Distance
// is judged on each axis by itself, so (-4, 4) pairs although it is more than 5 pixels away in a
// straight line.
TEST_F(InputRouterTest, DoubleClicksNeedTheClassStyleTimeAndDistance) {
  struct Case {
    const char* Name;
    UINT Style;
    UInt64 Gap;
    int Dx, Dy;
    UINT Second;
  };
  const Case Cases[] = {
      {"300 ms, 3 px", CS_DBLCLKS, 300, 3, 0, WM_LBUTTONDBLCLK},
      {"without CS_DBLCLKS", 0, 300, 3, 0, WM_LBUTTONDOWN},
      {"600 ms apart", CS_DBLCLKS, 600, 0, 0, WM_LBUTTONDOWN},
      {"at the time limit", CS_DBLCLKS, 500, 0, 0, WM_LBUTTONDBLCLK},
      {"past the time limit", CS_DBLCLKS, 501, 0, 0, WM_LBUTTONDOWN},
      {"4 px away", CS_DBLCLKS, 100, -4, 4, WM_LBUTTONDBLCLK},
      {"5 px across", CS_DBLCLKS, 100, 5, 0, WM_LBUTTONDOWN},
      {"5 px down", CS_DBLCLKS, 100, 0, -5, WM_LBUTTONDOWN},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Forgets the last press of the previous case, so each case starts with a first click.
    test::ResetInput();
    TFakeWindow W(WindowOrigin, {100, 50});
    W.Style = C.Style;
    click(W.Handle, {140, 220});
    Clock.Advance(C.Gap);
    click(W.Handle, {140 + C.Dx, 220 + C.Dy});
    EXPECT_EQ(buttonMessages(W), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, C.Second, WM_LBUTTONUP}));
  }
}

// The clock stands still here, so time never separates two presses; only the window, the button
// and what came between them decide whether they pair.
TEST_F(InputRouterTest, DoubleClickPairsDoNotOverlap) {
  TFakeWindow A(WindowOrigin, {100, 50});
  TFakeWindow B({300, 200}, {100, 50});
  A.Style = B.Style = CS_DBLCLKS;
  click(A.Handle, {140, 220});
  click(A.Handle, {140, 220});
  click(A.Handle, {140, 220});  // a third press starts a new pair
  click(B.Handle, {340, 220});  // another window: no pair with A's press
  click(A.Handle, {140, 220}, mbRight);
  click(A.Handle, {140, 220}, mbLeft);  // the right press came between
  EXPECT_EQ(buttonMessages(A), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                                  WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                                  WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(buttonMessages(B), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(InputRouterTest, CaptureTakesEveryMouseMessageInItsClientCoordinates) {
  TFakeWindow Captor(WindowOrigin, {100, 50});
  TFakeWindow Other({300, 200}, {100, 50});
  RouteMouse(Captor.Handle, TMouseAction::Down, {110, 210}, mbLeft, {});
  EXPECT_EQ(SetCapture(Captor.Handle), nullptr);
  // Drops the hit test and the press that led up to the capture, so the indexes below count from
  // the first captured message.
  Captor.Log.clear();
  RouteMouse(Other.Handle, TMouseAction::Move, {90, 195}, mbLeft, {});
  RouteMouse(Other.Handle, TMouseAction::Up, {350, 230}, mbLeft, {});
  EXPECT_TRUE(Other.Log.empty());
  EXPECT_EQ(Captor.Ids(), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONUP})) << "no hit test, no WM_SETCURSOR";
  EXPECT_EQ(Captor.Log[0].As<TWMMouse>().Pos(), (TPoint{-12, -7})) << "left of and above the window";
  // The move was routed with an empty shift state; the button shows because the earlier press is
  // still held.
  EXPECT_EQ(Captor.Log[0].As<TWMMouse>().Keys, MK_LBUTTON);
  EXPECT_EQ(Captor.Log[1].As<TWMMouse>().Pos(), (TPoint{248, 28}));
  // The button release does not end the capture; it lasts until another window takes it or
  // ReleaseCapture is called.
  EXPECT_EQ(GetCapture(), Captor.Handle);

  SetCapture(Other.Handle);
  EXPECT_EQ(Captor.Ids().back(), WM_CAPTURECHANGED);
  // The window that loses the capture is told in LParam which window took it.
  EXPECT_EQ(LParamToHandle(Captor.Log.back().LParam), Other.Handle);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Other.Ids().back(), WM_CAPTURECHANGED);
}

// A press whose handler hands the capture to another window (a grid passing
// a click to its cell editor) hands it the release that came in while the
// press was handled, in its client coordinates; so the next click reaches
// the window it is made on.
TEST_F(InputRouterTest, TheReleaseBehindAPressGoesToTheCaptureOfItsTurn) {
  TFakeWindow Grid(WindowOrigin, {100, 50});
  TFakeWindow Editor({112, 212}, {40, 20}, 0);
  Grid.On = [&](TMessage& M) {
    if (M.Msg != WM_LBUTTONDOWN) return false;
    // Routed from inside the press handler, so it is queued and gets its target only after the
    // handler has returned, when the capture is already the editor's.
    RouteMouse(Grid.Handle, TMouseAction::Up, {122, 217}, mbLeft, {});
    SetCapture(Editor.Handle);
    return true;
  };
  Editor.On = [](TMessage& M) {
    if (M.Msg == WM_LBUTTONUP) ReleaseCapture();
    return false;
  };
  RouteMouse(Grid.Handle, TMouseAction::Down, {122, 217}, mbLeft, {});
  EXPECT_EQ(buttonMessages(Grid), (std::vector<UINT>{WM_LBUTTONDOWN}));
  ASSERT_EQ(buttonMessages(Editor), (std::vector<UINT>{WM_LBUTTONUP}));
  // The editor has no frame, so screen (122, 217) less its origin (112, 212) gives (10, 5).
  EXPECT_EQ(Editor.Last(WM_LBUTTONUP)->As<TWMMouse>().Pos(), (TPoint{10, 5}));
  EXPECT_EQ(GetCapture(), nullptr);
  Grid.Log.clear();
  // The grid's handler is still installed, so this press queues another release, which goes to the
  // editor and makes it drop the capture again. The click's own release then finds no capture and
  // reaches the grid.
  click(Grid.Handle, {180, 240});
  EXPECT_EQ(buttonMessages(Grid), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

// A double click that a press handed to a capture window whose class has
// no double clicks is the press there, not a release.
TEST_F(InputRouterTest, ADoubleClickMovedToACaptorWithoutDoubleClicksIsThePress) {
  TFakeWindow Grid(WindowOrigin, {100, 50});
  Grid.Style = CS_DBLCLKS;
  TFakeWindow Editor({112, 212}, {40, 20}, 0);
  const TPoint At{122, 217};
  bool First = true;
  Grid.On = [&](TMessage& M) {
    // The message test stands first so that other messages do not use up First. The flag lets the
    // handler act on one press only.
    if (M.Msg != WM_LBUTTONDOWN || !std::exchange(First, false)) return false;
    RouteMouse(Grid.Handle, TMouseAction::Up, At, mbLeft, {});
    // Same window, button, place and time as the press being handled, and the grid has CS_DBLCLKS,
    // so this one pairs into a double click before the capture moves it to the editor, whose style
    // is 0.
    RouteMouse(Grid.Handle, TMouseAction::Down, At, mbLeft, {});
    SetCapture(Editor.Handle);
    return true;
  };
  RouteMouse(Grid.Handle, TMouseAction::Down, At, mbLeft, {});
  EXPECT_EQ(buttonMessages(Editor), (std::vector<UINT>{WM_LBUTTONUP, WM_LBUTTONDOWN}));
}

// A message that no window takes any more when it comes out of the queue
// (its window disabled meanwhile) is dropped unhandled: the key state stays
// as the last message taken came, here without Shift or a button down.
TEST_F(InputRouterTest, AMessageDroppedUnhandledLeavesTheKeyState) {
  TFakeWindow Typed(WindowOrigin, {100, 50});
  TFakeWindow Clicked({300, 200}, {100, 50});
  Typed.On = [&](TMessage& M) {
    if (M.Msg != WM_KEYDOWN) return false;
    // The press waits in the queue while this key is handled; disabling its window afterwards
    // means that nobody can take it when its turn comes.
    RouteMouse(Clicked.Handle, TMouseAction::Down, {320, 220}, mbLeft, {ssShift});
    Clicked.Enabled = false;
    return true;
  };
  RouteKey(Typed.Handle, true, 'A', {});
  EXPECT_TRUE(buttonMessages(Clicked).empty());
  // The mask keeps the high bit, which says the key is down; the low bit is the toggle and does
  // not matter here.
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
}

TEST_F(InputRouterTest, DisabledWindowsGetNoMouseInput) {
  TFakeWindow W(WindowOrigin, {100, 50});
  W.Enabled = false;
  click(W.Handle, {120, 220});
  // Not even a hit test reaches a disabled window.
  EXPECT_TRUE(W.Log.empty());
}

TEST_F(InputRouterTest, ClickActivationRunsBeforeThePressIsDispatched) {
  TFakeWindow Form(WindowOrigin, {100, 50});
  TFakeWindow DropDown({300, 200}, {100, 50});
  std::vector<HWND> Activated;
  TInputHooks Hooks;
  // Says that the drop-down is active, so a press on the form has to ask for activation first.
  Hooks.IsActive = [&](HWND Top) { return Top == DropDown.Handle; };
  Hooks.ActivateByClick = [&](HWND Top) {
    Activated.push_back(Top);
    PostMessage(DropDown.Handle, WM_USER, 0, 0);  // the drop-down closes on deactivation
  };
  SetInputHooks(Hooks);
  bool NoticePending = false;
  Form.On = [&](TMessage& M) {
    MSG Notice;
    if (M.Msg == WM_LBUTTONDOWN)
      NoticePending = PeekMessage(Notice, DropDown.Handle, WM_USER, WM_USER, PM_NOREMOVE);
    return false;
  };
  RouteMouse(Form.Handle, TMouseAction::Down, {120, 220}, mbLeft, {});
  EXPECT_EQ(Form.Ids(), (std::vector<UINT>{WM_NCHITTEST, WM_MOUSEACTIVATE, WM_LBUTTONDOWN}));
  const TWMMouseActivate& MA = Form.Log[1].As<TWMMouseActivate>();
  EXPECT_EQ(MA.TopLevel, Form.Handle);
  EXPECT_EQ(MA.HitTestCode, HTCLIENT);
  EXPECT_EQ(MA.MouseMsg, WM_LBUTTONDOWN);
  EXPECT_EQ(Activated, (std::vector<HWND>{Form.Handle}));
  EXPECT_TRUE(NoticePending) << "the close notice waits while the press is handled";
  // Nothing here pumps the queue explicitly: RouteMouse delivers what was posted during the press
  // before it returns.
  EXPECT_EQ(DropDown.Ids(), (std::vector<UINT>{WM_USER}));
}

// The answer carries two independent decisions, whether to activate the window and whether the
// press still arrives, and the four cases cover each combination.
TEST_F(InputRouterTest, MouseActivateAnswersCanRefuseActivationAndEatThePress) {
  struct Case {
    const char* Name;
    LRESULT Answer;
    bool Activated;
    bool Pressed;
  };
  const Case Cases[] = {
      {"activate", MA_ACTIVATE, true, true},
      {"activate and eat", MA_ACTIVATEANDEAT, true, false},
      {"no activate", MA_NOACTIVATE, false, true},
      {"no activate and eat", MA_NOACTIVATEANDEAT, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::ResetInput();
    TFakeWindow W(WindowOrigin, {100, 50});
    bool Activated = false;
    TInputHooks Hooks;
    // No window counts as active, so the press in each case asks with WM_MOUSEACTIVATE.
    Hooks.IsActive = [](HWND) { return false; };
    Hooks.ActivateByClick = [&](HWND) { Activated = true; };
    SetInputHooks(Hooks);
    W.On = [&](TMessage& M) {
      if (M.Msg != WM_MOUSEACTIVATE) return false;
      // Replaces the MA_ACTIVATE that DefaultHandler would give; returning true keeps that handler
      // from running.
      M.Result = C.Answer;
      return true;
    };
    RouteMouse(W.Handle, TMouseAction::Down, {120, 220}, mbLeft, {});
    EXPECT_EQ(Activated, C.Activated);
    EXPECT_EQ(W.Last(WM_LBUTTONDOWN) != nullptr, C.Pressed);
  }
}

TEST_F(InputRouterTest, WheelGoesToTheWindowUnderThePointerWithScreenPoint) {
  TFakeWindow Grid(WindowOrigin, {100, 50});
  TFakeWindow Edit({300, 200}, {100, 50});
  TInputHooks Hooks;
  // Names Edit as the window with the keyboard focus, to show when the wheel goes by the pointer
  // and when by the focus.
  Hooks.KeyTarget = [&](HWND) { return Edit.Handle; };
  SetInputHooks(Hooks);
  RouteWheel(Grid.Handle, {130, 220}, -240, {ssCtrl});
  EXPECT_TRUE(Edit.Log.empty()) << "the focused window is not under the pointer";
  const TMessage* M = Grid.Last(WM_MOUSEWHEEL);
  ASSERT_NE(M, nullptr);
  const TWMMouseWheel& W = M->As<TWMMouseWheel>();
  // Two notches of 120 towards the user; the sign must survive the packing into the message.
  EXPECT_EQ(W.WheelDelta, -240);
  EXPECT_EQ(W.Keys, MK_CONTROL);
  EXPECT_EQ(W.XPos, 130);
  EXPECT_EQ(W.YPos, 220);

  // A disabled window (a modal run elsewhere) takes no wheel, nor does the
  // focused one for it.
  Grid.Log.clear();
  Grid.Enabled = false;
  RouteWheel(Grid.Handle, {130, 220}, -120, {});
  EXPECT_EQ(Grid.Last(WM_MOUSEWHEEL), nullptr);
  EXPECT_TRUE(Edit.Log.empty());
  Grid.Enabled = true;

  // Outside every window of the program (another program's window, as a
  // capture brings it): nothing.
  RouteWheel(Grid.Handle, {550, 450}, -120, {});
  EXPECT_EQ(Grid.Last(WM_MOUSEWHEEL), nullptr);
  EXPECT_TRUE(Edit.Log.empty());

  // Over a Qt window of the program that is none of ours (a menu, a message
  // box): the focused window.
  QWidget Other;
  // Covers (500, 400) to (600, 500), so the same point that hit nothing a moment ago now lies over
  // a window of this program.
  Other.setGeometry(500, 400, 100, 100);
  Other.show();
  RouteWheel(Grid.Handle, {550, 450}, -120, {});
  EXPECT_EQ(Grid.Last(WM_MOUSEWHEEL), nullptr);
  EXPECT_NE(Edit.Last(WM_MOUSEWHEEL), nullptr);
}

struct TKeyStroke {
  WORD Key;
  TShiftState Shift;
  // The characters the key produced. When empty, the router has to work out the character from the
  // key and the modifiers.
  String Text;
};

// Down and up of each stroke; answers the key and character messages the window got.
std::vector<std::pair<UINT, WPARAM>> typeKeys(TFakeWindow& W, std::initializer_list<TKeyStroke> Strokes) {
  W.Log.clear();
  for (const TKeyStroke& S : Strokes) {
    RouteKey(W.Handle, true, S.Key, S.Shift, S.Text);
    RouteKey(W.Handle, false, S.Key, S.Shift);
  }
  std::vector<std::pair<UINT, WPARAM>> Result;
  for (const TMessage& M : W.Log) Result.push_back({M.Msg, M.WParam});
  return Result;
}

using TKeyMessages = std::vector<std::pair<UINT, WPARAM>>;

TEST_F(InputRouterTest, KeysMakeCharactersByOurRules) {
  TFakeWindow W(WindowOrigin, {100, 50});
  struct Case {
    const char* Name;
    TKeyStroke Stroke;
    TKeyMessages Expected;
  };
  // Ctrl with a letter gives the letter's place in the alphabet, V = 22 and X = 24, with or
  // without text, while Ctrl with a digit gives no character. Alt turns the messages into their
  // system forms, and F10 gets these without Alt. Ctrl and Alt together count as AltGr, so they
  // give ordinary messages and the text as typed. Without text, Shift+7 becomes '&' as on a US
  // keyboard.
  const Case Cases[] = {
      {"Ctrl+V", {'V', {ssCtrl}, "v"}, {{WM_KEYDOWN, 'V'}, {WM_CHAR, 22}, {WM_KEYUP, 'V'}}},
      {"Ctrl+X without text", {'X', {ssCtrl}, ""}, {{WM_KEYDOWN, 'X'}, {WM_CHAR, 24}, {WM_KEYUP, 'X'}}},
      {"Backspace", {VK_BACK, {}, "\b"}, {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}, {WM_KEYUP, VK_BACK}}},
      {"Enter", {VK_RETURN, {}, "\r"}, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}, {WM_KEYUP, VK_RETURN}}},
      {"Ctrl+Enter", {VK_RETURN, {ssCtrl}, ""}, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 10}, {WM_KEYUP, VK_RETURN}}},
      {"Shift+Tab", {VK_TAB, {ssShift}, ""}, {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, 9}, {WM_KEYUP, VK_TAB}}},
      {"Esc", {VK_ESCAPE, {}, "\x1b"}, {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}, {WM_KEYUP, VK_ESCAPE}}},
      {"Alt+X", {'X', {ssAlt}, "x"}, {{WM_SYSKEYDOWN, 'X'}, {WM_SYSCHAR, 'x'}, {WM_SYSKEYUP, 'X'}}},
      {"F10", {VK_F10, {}, ""}, {{WM_SYSKEYDOWN, VK_F10}, {WM_SYSKEYUP, VK_F10}}},
      {"Ctrl+F2", {VK_F2, {ssCtrl}, ""}, {{WM_KEYDOWN, VK_F2}, {WM_KEYUP, VK_F2}}},
      {"Ctrl+1", {'1', {ssCtrl}, "1"}, {{WM_KEYDOWN, '1'}, {WM_KEYUP, '1'}}},
      {"AltGr types the layout's character", {'Q', {ssCtrl, ssAlt}, "@"},
       {{WM_KEYDOWN, 'Q'}, {WM_CHAR, '@'}, {WM_KEYUP, 'Q'}}},
      {"Russian letter on the V key", {'V', {}, QString::fromUtf8("м")},
       {{WM_KEYDOWN, 'V'}, {WM_CHAR, 0x043C}, {WM_KEYUP, 'V'}}},
      {"Shift+A without text", {'A', {ssShift}, ""}, {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}, {WM_KEYUP, 'A'}}},
      {"Shift+7 without text", {'7', {ssShift}, ""}, {{WM_KEYDOWN, '7'}, {WM_CHAR, '&'}, {WM_KEYUP, '7'}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Clears the modifiers and toggles a previous case may have left, which would change the
    // characters derived here.
    test::ResetInput();
    EXPECT_EQ(typeKeys(W, {C.Stroke}), C.Expected);
  }
}

TEST_F(InputRouterTest, CommitsBecomeCharactersPerUtf16Unit) {
  TFakeWindow W(WindowOrigin, {100, 50});
  RouteCommit(W.Handle, QString::fromUtf8("ж"));
  // Beyond 16 bits, so it takes two units: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits
  // 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
  RouteCommit(W.Handle, QString::fromUtf8("\U0001F600"));
  EXPECT_EQ(W.Ids(), (std::vector<UINT>{WM_CHAR, WM_CHAR, WM_CHAR}));
  EXPECT_EQ(W.Log[0].WParam, 0x436u);
  EXPECT_EQ(W.Log[1].WParam, 0xD83Du);
  EXPECT_EQ(W.Log[2].WParam, 0xDE00u);
}

TEST_F(InputRouterTest, KeyDataCarriesScanCodeAltRepeatAndTransition) {
  TFakeWindow W(WindowOrigin, {100, 50});
  RouteKey(W.Handle, true, 'X', {ssAlt}, "x");
  RouteKey(W.Handle, true, 'X', {ssAlt}, "x", /*AutoRepeat=*/true);
  RouteKey(W.Handle, false, 'X', {ssAlt}, "", /*AutoRepeat=*/true);  // auto-repeat ups are dropped
  RouteKey(W.Handle, false, 'X', {ssAlt});
  RouteKey(W.Handle, true, VK_DELETE, {});
  std::vector<std::pair<UINT, std::uint32_t>> Keys;
  for (const TMessage& M : W.Log)
    if (M.Msg != WM_SYSCHAR && M.Msg != WM_CHAR) Keys.push_back({M.Msg, std::uint32_t(M.LParam)});
  // From the low end: a repeat count of 1 in the low word, the scan code from bit 16, extended in
  // bit 24, Alt in bit 29, previously down in bit 30 and going up in bit 31. Five key calls leave
  // four entries because the auto-repeat release was dropped.
  EXPECT_EQ(Keys, (std::vector<std::pair<UINT, std::uint32_t>>{
                      {WM_SYSKEYDOWN, 0x202D0001},  // scan code 45, Alt
                      {WM_SYSKEYDOWN, 0x602D0001},  // repeat: previous state down
                      {WM_SYSKEYUP, 0xE02D0001},    // up: previous down, transition
                      {WM_KEYDOWN, 0x01530001},     // Delete: extended, scan code 83
                  }));
}

TEST_F(InputRouterTest, KeyTableFollowsKeysButtonsAndModifiers) {
  TFakeWindow W(WindowOrigin, {100, 50});
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
  RouteKey(W.Handle, true, VK_CAPITAL, {});
  // The toggle changes on the press, not on the release: 0x8000 for down plus 1 for toggled. The
  // cast is needed because key states are signed.
  EXPECT_EQ(GetKeyState(VK_CAPITAL), SHORT(0x8001));
  RouteKey(W.Handle, false, VK_CAPITAL, {});
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1) << "toggled, up";
  // Index 1 is the character between the key down and the key up. No Shift and no text were given,
  // so the capital comes from the toggle alone.
  EXPECT_EQ(typeKeys(W, {{'A', {}, ""}})[1], (std::pair<UINT, WPARAM>{WM_CHAR, 'A'})) << "Caps Lock on";

  RouteKey(W.Handle, true, VK_CONTROL, {ssCtrl});
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(KeyboardStateToShiftState(), TShiftState({ssCtrl}));
  RouteMouse(W.Handle, TMouseAction::Down, {120, 220}, mbMiddle, {ssCtrl, ssShift});
  EXPECT_LT(GetAsyncKeyState(VK_MBUTTON), 0);
  // Shift was never pressed as a key; the modifiers that came with the mouse press were taken into
  // the key table.
  EXPECT_EQ(KeyboardStateToShiftState(), TShiftState({ssCtrl, ssShift, ssMiddle}));
  EXPECT_EQ(KeysToShiftState(MK_LBUTTON | MK_SHIFT), TShiftState({ssShift, ssLeft}));
  // The argument carries only the Alt bit; Shift and Ctrl are read from the current key table.
  EXPECT_EQ(KeyDataToShiftState(0x20000000), TShiftState({ssShift, ssCtrl, ssAlt}));
  RouteMouse(W.Handle, TMouseAction::Up, {120, 220}, mbMiddle, {});
  // The release came with no modifiers, which also lifts Ctrl although no key up was routed for
  // it.
  EXPECT_EQ(KeyboardStateToShiftState(), TShiftState());
}

TEST_F(InputRouterTest, VirtualKeysOfQtKeys) {
  struct Case {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    WORD Expected;
  };
  // Qt names the character where a virtual key names the key, so a shifted '(' must lead back to 9
  // and a Cyrillic letter to the key it sits on. The keypad modifier separates the two sets of
  // digits and operators, but Home keeps its one code.
  const Case Cases[] = {
      {"letter", Qt::Key_V, Qt::ControlModifier, 'V'},
      {"digit", Qt::Key_5, Qt::NoModifier, '5'},
      {"shifted digit", Qt::Key_ParenLeft, Qt::ShiftModifier, '9'},
      {"F2", Qt::Key_F2, Qt::NoModifier, VK_F2},
      {"F24", Qt::Key_F24, Qt::NoModifier, VK_F24},
      {"keypad *", Qt::Key_Asterisk, Qt::KeypadModifier, VK_MULTIPLY},
      {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
      {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT},
      {"keypad 7", Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD7},
      {"keypad Home", Qt::Key_Home, Qt::KeypadModifier, VK_HOME},
      {"apostrophe", Qt::Key_Apostrophe, Qt::NoModifier, VK_OEM_7},
      {"Ctrl", Qt::Key_Control, Qt::ControlModifier, VK_CONTROL},
      {"Alt", Qt::Key_Alt, Qt::AltModifier, VK_MENU},
      {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
      {"Russian M on the V key", 0x041C, Qt::ControlModifier, 'V'},
      {"Russian Zhe on the semicolon key", 0x0416, Qt::NoModifier, VK_OEM_1},
      {"Russian Yo on the grave key", 0x0401, Qt::NoModifier, VK_OEM_3},
      {"unknown key", Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // offscreen: the native scan code is no X11 key code and is ignored
    EXPECT_EQ(VirtualKeyFromQt(C.Key, unsigned(C.Modifiers.toInt()), 55), C.Expected);
  }
  EXPECT_EQ(ScanCodeOfVirtualKey('A'), 30);
  EXPECT_EQ(ScanCodeOfVirtualKey(VK_F10), 68);
  // Zero stands for a key that has no scan code in the table.
  EXPECT_EQ(ScanCodeOfVirtualKey(VK_BROWSER_BACK), 0);
}

TEST_F(InputRouterTest, ShortCutsPackModifierBits) {
  // The key sits in the low byte and the modifiers above it: 0x56 for V with 0x4000 for Ctrl.
  EXPECT_EQ(ShortCut('V', {ssCtrl}), 0x4056);
  EXPECT_EQ(ShortCut(VK_DELETE, {ssShift, ssAlt}), scShift | scAlt | VK_DELETE);
  // The key code does not fit in the low byte and would run into the modifier bits, so the result
  // is no shortcut.
  EXPECT_EQ(ShortCut(0x100, {}), scNone);
  Word Key = 0;
  TShiftState Shift;
  ShortCutToKey(scCtrl | scShift | VK_F2, Key, Shift);
  EXPECT_EQ(Key, VK_F2);
  EXPECT_EQ(Shift, TShiftState({ssCtrl, ssShift}));
}

// --- real Qt events -----------------------------------------------------------

class QtEventsTest : public InputRouterTest {
protected:
  void SetUp() override {
    // The base resets the input state, so it has to run before the widget is attached.
    InputRouterTest::SetUp();
    View.resize(100, 50);
    Window.View = &View;
    AttachInput(Window.Handle, &View);
  }

  TFakeWindow Window{WindowOrigin, {100, 50}};
  QWidget View;
};

TEST_F(QtEventsTest, KeyEventsBecomeKeyAndCharacterMessages) {
  QKeyEvent Press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  QKeyEvent Release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(&View, &Press);
  QApplication::sendEvent(&View, &Release);
  // Qt's key code is the capital letter, while the text carries the case that was typed; the key
  // message is made from the first and the character from the second.
  QKeyEvent Zhe(QEvent::KeyPress, 0x0416, Qt::NoModifier, QString::fromUtf8("ж"));
  QApplication::sendEvent(&View, &Zhe);
  ASSERT_EQ(Window.Ids(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR}));
  EXPECT_EQ(Window.Log[0].WParam, 'V');
  EXPECT_EQ(Window.Log[1].WParam, 22u);
  EXPECT_EQ(Window.Log[3].WParam, WPARAM(VK_OEM_1));
  EXPECT_EQ(Window.Log[4].WParam, 0x436u);
}

TEST_F(QtEventsTest, InputMethodCommitsBecomeCharacters) {
  QInputMethodEvent Commit;
  Commit.setCommitString(QString::fromUtf8("жы"));
  QApplication::sendEvent(&View, &Commit);
  // A commit has no keys behind it, so there are characters without key down or key up.
  EXPECT_EQ(Window.Ids(), (std::vector<UINT>{WM_CHAR, WM_CHAR}));
  EXPECT_EQ(Window.Log[1].WParam, 0x44Bu);
}

// The global position (999, 999) is false on purpose: the expected points come out only if the
// router starts from the widget position and converts it with the window's own WidgetToScreen.
TEST_F(QtEventsTest, MouseEventsArePlacedThroughTheWindowModel) {
  // widget (12, 7) = screen (112, 207) = client (10, 5)
  QMouseEvent Press(QEvent::MouseButtonPress, QPointF(12, 7), QPointF(999, 999), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&View, &Press);
  QWheelEvent Wheel(QPointF(12, 7), QPointF(999, 999), QPoint(), QPoint(0, 120), Qt::LeftButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&View, &Wheel);
  // The wheel asks the window too whether the pointer is over it.
  EXPECT_EQ(Window.Ids(), (std::vector<UINT>{WM_NCHITTEST, WM_LBUTTONDOWN, WM_NCHITTEST, WM_MOUSEWHEEL}));
  EXPECT_EQ(Window.Last(WM_LBUTTONDOWN)->As<TWMMouse>().Pos(), (TPoint{10, 5}));
  const TWMMouseWheel& W = Window.Last(WM_MOUSEWHEEL)->As<TWMMouseWheel>();
  EXPECT_EQ(W.WheelDelta, 120);
  EXPECT_EQ(W.XPos, 112);
}

TEST_F(QtEventsTest, QtsDoubleClickIsTheSecondPress) {
  // A real double click reaches a widget as press, release, double click,
  // release: the second press comes only as the double click.
  Window.Style = CS_DBLCLKS;
  // The release reports no buttons held, as Qt does, because the button is already up when the
  // event is made.
  const auto Send = [this](QEvent::Type Type) {
    QMouseEvent Event(Type, QPointF(12, 7), QPointF(999, 999), Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&View, &Event);
  };
  for (QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease})
    Send(Type);
  std::vector<UINT> Buttons;
  // Hit test and cursor messages are left out, so the comparison covers everything else the window
  // got.
  for (UINT Id : Window.Ids())
    if (Id != WM_NCHITTEST && Id != WM_SETCURSOR) Buttons.push_back(Id);
  EXPECT_EQ(Buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(QtEventsTest, NativeWidgetGetsInputOnlyThroughDispatch) {
  QLineEdit Edit(&View);
  // With Native set, a key event does not act on the edit directly: it becomes messages for the
  // window first, and what the callback lets pass reaches the edit from DefaultHandler through
  // DeliverToNativeWidget.
  AttachInput(Window.Handle, &Edit, /*Native=*/true);
  // the control vetoes one character and takes one key itself
  Window.On = [](TMessage& M) {
    if (M.Msg == WM_CHAR && M.WParam == 'x') {
      // As gives a view of the same message, so this changes what the default handling sees. The
      // message still goes on, but with no character left to insert.
      M.As<TWMKey>().CharCode = 0;
    }
    // True ends the handling before DefaultHandler, so the edit never learns of Home and its
    // cursor stays at 2.
    return M.Msg == WM_KEYDOWN && M.WParam == VK_HOME;
  };
  for (const char* Text : {"a", "x", "b"}) {
    // Relies on Qt's letter keys being consecutive: 'b' gives Key_A + 1, which is Key_B.
    const int Key = Qt::Key_A + (Text[0] - 'a');
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, QString::fromLatin1(Text));
    QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, QString::fromLatin1(Text));
    QApplication::sendEvent(&Edit, &Press);
    QApplication::sendEvent(&Edit, &Release);
  }
  EXPECT_EQ(Edit.text(), QStringLiteral("ab"));
  EXPECT_EQ(Edit.cursorPosition(), 2);
  QKeyEvent Home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
  QApplication::sendEvent(&Edit, &Home);
  EXPECT_EQ(Edit.cursorPosition(), 2) << "the handler took Home";
  QKeyEvent Left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(&Edit, &Left);
  EXPECT_EQ(Edit.cursorPosition(), 1);
  // Edit is destroyed at the end of this test, before the fixture's window, so it is detached
  // while both are still alive.
  DetachInput(&Edit);
}

TEST_F(QtEventsTest, PaletteChangeReachesEveryTopLevelWindow) {
  TFakeWindow Child({110, 210}, {20, 20}, 0, Window.Handle);
  const QPalette Saved = QApplication::palette();
  QPalette Changed = Saved;
  Changed.setColor(QPalette::Window, Qt::darkCyan);
  QApplication::setPalette(Changed);
  // Puts the application-wide palette back for later tests and is itself a change, hence two
  // messages are expected.
  QApplication::setPalette(Saved);
  const std::vector<UINT> Ids = Window.Ids();
  EXPECT_EQ(std::count(Ids.begin(), Ids.end(), WM_SYSCOLORCHANGE), 2);
  EXPECT_TRUE(Child.Log.empty()) << "children hear of it from their form";
}

}  // namespace
