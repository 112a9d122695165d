// Input that arrives while a handler keeps the program busy waits in the
// queue: a key reaches what the user sees when it is taken out, a pointer
// message only a window that was under the pointer when it was made.  One
// table over the kinds of input (key, Alt+letter, character, press,
// release, double click, wheel) and what changed meanwhile (the window
// disabled under a modal one, the window hidden, a popup menu opened by the
// busy key, a message box opened by the busy click), one over the windows
// that came under the pointer since (a top level or a child shown there, a
// window moved there), and a triple click whose double click opens a modal
// window.  The input is routed from inside the busy handler, as the window
// system hands it over then; nothing sleeps.
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/support/testing.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWindow>
#include <QTimer>

#include <functional>
#include <vector>

using namespace gdi;

namespace {

using TQueuedLog = std::vector<String>;

// Safety, started before a Qt window's loop, closes a popup or a modal
// window a fault left open at last, with "still open" in Log, failing the
// case instead of hanging it.
void armSafety(QTimer& Safety, TQueuedLog& Log) {
  Safety.setSingleShot(true);
  QObject::connect(&Safety, &QTimer::timeout, [&Log] {
    Log.push_back("still open");
    if (QWidget* W = QApplication::activePopupWidget()) W->close();
    if (QWidget* W = QApplication::activeModalWidget()) W->close();
  });
}

// A box that logs the input it gets; its first press or key down (the busy
// one) runs Busy once.
class TQueuedBox : public TCustomControl {
  RTL_CLASS(TQueuedBox, TCustomControl)
public:
  TQueuedBox(TComponent* AOwner, const String& AName, TQueuedLog* ALog) : TCustomControl(AOwner), Log(ALog) {
    SetName(AName);
    SetTabStop(true);
    FControlStyle.Include(csDoubleClicks);
  }

  TQueuedLog* Log;
  std::function<void()> Busy;
  std::function<void()> OnDouble;  // runs on each double click, as a handler of it

  void WndProc(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_LBUTTONDOWN: note("press"); break;
      case WM_LBUTTONUP: note("release"); break;
      case WM_LBUTTONDBLCLK: note("double"); break;
      case WM_MOUSEWHEEL: note("wheel"); break;
      case WM_KEYDOWN: note("key " + String(QChar(char16_t(Message.WParam)))); break;
      case WM_CHAR: note("char " + String(QChar(char16_t(Message.WParam)))); break;
      default: break;
    }
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_KEYDOWN) && Busy) std::exchange(Busy, nullptr)();
    TCustomControl::WndProc(Message);
    // after the control's own handling, which takes the capture
    if (Message.Msg == WM_LBUTTONDBLCLK && OnDouble) OnDouble();
  }

private:
  void note(const String& What) { Log->push_back(Name() + ' ' + What); }
};

// Where each kind of input is made: over B, or typed to the focused window.
enum class TKind { Key, AltKey, Character, Press, Release, DoubleClick, Wheel };

class QueuedInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::ResetUi();
    FPreviousResponder = SetModalResponder({});
    FPreviousBox = SetDialogBox(RunMessageBox);
  }
  void TearDown() override {
    freeWindows();
    SetDialogBox(FPreviousBox);
    SetModalResponder(FPreviousResponder);
    test::ResetUi();
  }

  TQueuedBox* root(const String& Name, TRect Bounds) {
    auto* R = new TQueuedBox(nullptr, Name, &Log);
    R->SetBoundsRect(Bounds);
    R->SetParentWindow(GetDesktopWindow());
    Roots.push_back(R);
    return R;
  }
  TQueuedBox* box(TWinControl* Parent, const String& Name, TRect Bounds) {
    auto* B = new TQueuedBox(Parent, Name, &Log);
    B->SetBoundsRect(Bounds);
    B->SetParent(Parent);
    return B;
  }
  void freeWindows() {
    for (TWinControl* R : Roots) R->Free();
    Roots.clear();
  }

  // A press, a release, a double click (press, release, press) or a wheel
  // turn made on Window at At.
  static void pointerInput(TKind Kind, HWND Window, TPoint At) {
    switch (Kind) {
      case TKind::Press: RouteMouse(Window, TMouseAction::Down, At, mbLeft, {}); break;
      case TKind::Release: RouteMouse(Window, TMouseAction::Up, At, mbLeft, {}); break;
      case TKind::DoubleClick:
        for (TMouseAction Action : {TMouseAction::Down, TMouseAction::Up, TMouseAction::Down})
          RouteMouse(Window, Action, At, mbLeft, {});
        break;
      case TKind::Wheel: RouteWheel(Window, At, 120, {}); break;
      default: break;
    }
  }

  TQueuedLog Log;
  std::vector<TWinControl*> Roots;

private:
  TModalResponder FPreviousResponder;
  TDialogBox FPreviousBox;
};

// What a box or a menu answered, into the log.
String answer(const QString& Chosen) { return QString(Chosen).remove(u'&'); }

TEST_F(QueuedInputTest, InputMadeWhileBusyReachesWhatIsThereWhenItIsTaken) {
  enum class TMeanwhile { Disabled, Hidden, Menu, Box };
  struct Case {
    TMeanwhile Meanwhile;
    TKind Kind;
    TQueuedLog Expected;  // after the busy handler's own traffic
  };
  // The menu has "&Jump" and "&Quit"; the box "&Yes" (default) and "&No".
  // Behind mouse input made on a menu or a box comes Escape, which closes
  // what the input left open (a box's Escape answers No) or reaches A.
  const TQueuedLog Nothing;
  const Case Cases[] = {
      // The modal window D opened and disabled the main window: the keys go
      // to D's focused box, the mouse input to nothing.
      {TMeanwhile::Disabled, TKind::Key, {"M key Q", "M char q"}},
      {TMeanwhile::Disabled, TKind::Character, {"M char q"}},
      {TMeanwhile::Disabled, TKind::Press, Nothing},
      {TMeanwhile::Disabled, TKind::Release, Nothing},
      {TMeanwhile::Disabled, TKind::DoubleClick, Nothing},
      {TMeanwhile::Disabled, TKind::Wheel, Nothing},
      // B hid: the mouse input goes to the main window under it, a double
      // click made on B as a press; the keys stay with A.
      {TMeanwhile::Hidden, TKind::Key, {"A key Q", "A char q"}},
      {TMeanwhile::Hidden, TKind::Character, {"A char q"}},
      {TMeanwhile::Hidden, TKind::Press, {"Main press"}},
      {TMeanwhile::Hidden, TKind::Release, {"Main release"}},
      {TMeanwhile::Hidden, TKind::DoubleClick, {"Main press", "Main release", "Main press"}},
      {TMeanwhile::Hidden, TKind::Wheel, {"Main wheel"}},
      // The busy key opened a popup menu, which came over the point: Q picks
      // "&Quit" as typed into the menu; a press made before it showed closes
      // it as a click outside does, picking nothing (its item "&Jump" now
      // under the point included), and the second press of a double click
      // reaches B as a press; a release or a wheel turn leaves it open.
      {TMeanwhile::Menu, TKind::Key, {"menu Quit"}},
      {TMeanwhile::Menu, TKind::Character, {"menu Quit"}},
      {TMeanwhile::Menu, TKind::Press, {"menu none", "A key \x1b", "A char \x1b"}},
      {TMeanwhile::Menu, TKind::Release, {"menu none"}},
      {TMeanwhile::Menu, TKind::DoubleClick, {"menu none", "B release", "B press", "A key \x1b", "A char \x1b"}},
      {TMeanwhile::Menu, TKind::Wheel, {"menu none"}},
      // The busy click opened a message box: Return answers its default,
      // "n" and Alt+N its access key; the main window below it gets nothing.
      {TMeanwhile::Box, TKind::Key, {"box Yes"}},
      {TMeanwhile::Box, TKind::AltKey, {"box No"}},
      {TMeanwhile::Box, TKind::Character, {"box No"}},
      {TMeanwhile::Box, TKind::Press, {"box No"}},
      {TMeanwhile::Box, TKind::Release, {"box No"}},
      {TMeanwhile::Box, TKind::DoubleClick, {"box No"}},
      {TMeanwhile::Box, TKind::Wheel, {"box No"}},
  };
  const char* const Meanwhiles[] = {"disabled", "hidden", "menu", "box"};
  const char* const Kinds[] = {"key", "Alt+letter", "character", "press", "release", "double click", "wheel"};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(Meanwhiles[int(C.Meanwhile)]) + ", " + Kinds[int(C.Kind)]);
    TQueuedBox* Main = root("Main", {0, 0, 300, 200});
    TQueuedBox* A = box(Main, "A", Bounds(10, 10, 100, 50));
    TQueuedBox* B = box(Main, "B", Bounds(10, 100, 100, 50));
    TQueuedBox* D = root("D", {400, 0, 600, 200});
    TQueuedBox* M = box(D, "M", Bounds(10, 10, 100, 50));
    test::Activate(Main);
    A->SetFocus();
    const TPoint OverB = B->ClientToScreen({20, 20});
    const bool ByClick = C.Meanwhile == TMeanwhile::Box;
    // What the user does while A's handler is busy.
    const auto input = [&] {
      const HWND Focused = GetFocus();
      switch (C.Kind) {
        case TKind::Key:
          RouteKey(Focused, true, C.Meanwhile == TMeanwhile::Box ? VK_RETURN : 'Q', {},
                   C.Meanwhile == TMeanwhile::Box ? QStringLiteral("\r") : QStringLiteral("q"));
          RouteKey(Focused, false, C.Meanwhile == TMeanwhile::Box ? VK_RETURN : 'Q', {});
          break;
        case TKind::AltKey:
          RouteKey(Focused, true, VK_MENU, {ssAlt});
          RouteKey(Focused, true, 'N', {ssAlt}, QStringLiteral("n"));
          RouteKey(Focused, false, 'N', {ssAlt});
          RouteKey(Focused, false, VK_MENU, {});
          break;
        case TKind::Character: RouteCommit(Focused, C.Meanwhile == TMeanwhile::Box ? "n" : "q"); break;
        default: pointerInput(C.Kind, B->Handle(), OverB); break;
      }
      const bool Mouse = C.Kind != TKind::Key && C.Kind != TKind::AltKey && C.Kind != TKind::Character;
      if (Mouse && (C.Meanwhile == TMeanwhile::Menu || C.Meanwhile == TMeanwhile::Box))
        RouteKey(Focused, true, VK_ESCAPE, {}, QStringLiteral("\x1b"));
    };
    QTimer Safety;
    armSafety(Safety, Log);
    A->Busy = [&] {
      Log.clear();
      input();
      switch (C.Meanwhile) {
        case TMeanwhile::Disabled:
          EnableWindow(Main->Handle(), false);
          ActivateWindow(D->Handle());
          M->SetFocus();
          break;
        case TMeanwhile::Hidden: B->Hide(); break;
        case TMeanwhile::Menu: {
          QMenu Menu;
          Menu.addAction(QStringLiteral("&Jump"));
          Menu.addAction(QStringLiteral("&Quit"));
          Safety.start(10000);
          const QAction* Chosen = Menu.exec(QPoint(OverB.X - 5, OverB.Y - 5));
          Log.push_back("menu " + (Chosen ? answer(Chosen->text()) : QStringLiteral("none")));
          break;
        }
        case TMeanwhile::Box: {
          Safety.start(10000);
          const TModalResult R = MessageDlg(QStringLiteral("Remove?"), mtConfirmation, {mbYes, mbNo}, 0);
          Log.push_back(R == mrYes ? "box Yes" : R == mrNo ? "box No" : "box other");
          break;
        }
      }
    };
    if (ByClick)
      RouteMouse(A->Handle(), TMouseAction::Down, A->ClientToScreen({5, 5}), mbLeft, {});
    else
      RouteKey(GetFocus(), true, VK_F5, {});
    ASSERT_TRUE(test::PumpUntilIdle());
    Safety.stop();
    EXPECT_EQ(Log, C.Expected);
    if (C.Meanwhile == TMeanwhile::Disabled) {
      EXPECT_EQ(GetActiveWindow(), D->Handle()) << "the modal window let go";
    }
    freeWindows();
    test::ResetUi();
  }
}

// Mouse input made on B while the program is busy goes to B alone, though
// another window lies over the point when it is taken out: a top level or
// a child of the main window shown there since, or a child moved there.  A
// drop-down list shown there since that holds the mouse (the capture, set
// before or after the input came) takes no press made before it showed:
// the press ends the list's mode, as a click outside it does, and is
// refused with what is made with its button held; a release goes to it, as
// the release of a drag from the button that opened it.
TEST_F(QueuedInputTest, PointerInputGoesOnlyToTheWindowItWasMadeOn) {
  enum class TCame { TopLevel, Child, Moved, DropDown, DropDownFirst };
  struct Case {
    TCame Came;
    TKind Kind;
    TQueuedLog Expected;
  };
  // B passes the wheel on to its parent, as a control that does not scroll.
  const TQueuedLog Double{"B press", "B release", "B double"}, Wheel{"B wheel", "Main wheel"};
  const Case Cases[] = {
      {TCame::TopLevel, TKind::Press, {"B press"}}, {TCame::TopLevel, TKind::Release, {"B release"}},
      {TCame::TopLevel, TKind::DoubleClick, Double}, {TCame::TopLevel, TKind::Wheel, Wheel},
      {TCame::Child, TKind::Press, {"B press"}},    {TCame::Child, TKind::Release, {"B release"}},
      {TCame::Child, TKind::DoubleClick, Double},    {TCame::Child, TKind::Wheel, Wheel},
      {TCame::Moved, TKind::Press, {"B press"}},    {TCame::Moved, TKind::Release, {"B release"}},
      {TCame::Moved, TKind::DoubleClick, Double},    {TCame::Moved, TKind::Wheel, Wheel},
      {TCame::DropDown, TKind::Press, {}},          {TCame::DropDown, TKind::Release, {"N release"}},
      {TCame::DropDown, TKind::DoubleClick, {}},    {TCame::DropDown, TKind::Wheel, Wheel},
      {TCame::DropDownFirst, TKind::Press, {}},     {TCame::DropDownFirst, TKind::Release, {"N release"}},
      {TCame::DropDownFirst, TKind::DoubleClick, {}}, {TCame::DropDownFirst, TKind::Wheel, Wheel},
  };
  const char* const Cames[] = {"top level shown", "child shown", "child moved", "drop-down shown",
                               "drop-down shown before the input came"};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(Cames[int(C.Came)]) + ", kind " + std::to_string(int(C.Kind)));
    TQueuedBox* Main = root("Main", {0, 0, 300, 200});
    TQueuedBox* A = box(Main, "A", Bounds(10, 10, 100, 50));
    TQueuedBox* B = box(Main, "B", Bounds(10, 100, 100, 50));
    TQueuedBox* E = box(Main, "E", Bounds(150, 10, 100, 50));
    test::Activate(Main);
    A->SetFocus();
    const TPoint OverB = B->ClientToScreen({20, 20});
    // A list that drops down over B and holds the mouse, as a combo box's.
    const auto dropDown = [&] {
      TQueuedBox* N = root("N", {0, 80, 300, 200});
      SetCapture(N->Handle());
    };
    A->Busy = [&] {
      Log.clear();
      if (C.Came == TCame::DropDownFirst) dropDown();
      pointerInput(C.Kind, B->Handle(), OverB);
      switch (C.Came) {
        case TCame::TopLevel: root("N", {0, 80, 300, 200}); break;
        case TCame::DropDown: dropDown(); break;
        case TCame::DropDownFirst: break;
        case TCame::Child: box(Main, "C", Bounds(0, 90, 200, 80))->BringToFront(); break;
        case TCame::Moved:
          E->SetBoundsRect(Bounds(0, 90, 200, 80));
          E->BringToFront();
          break;
      }
      ASSERT_NE(WindowFromPoint(OverB), B->Handle()) << "nothing came over the point";
    };
    RouteKey(GetFocus(), true, VK_F5, {});
    ASSERT_TRUE(test::PumpUntilIdle());
    EXPECT_EQ(Log, C.Expected);
    const bool DroppedDown = C.Came == TCame::DropDown || C.Came == TCame::DropDownFirst;
    if (DroppedDown && (C.Kind == TKind::Press || C.Kind == TKind::DoubleClick)) {
      EXPECT_EQ(GetCapture(), nullptr) << "the press left the list's mode on";
    }
    freeWindows();
    test::ResetUi();
  }
}

// A press on A takes the mouse (the capture), and the program is busy with
// it; meanwhile the user releases and clicks on B, which the window system
// hands to A, as it holds the mouse.  The release ends the capture when it
// is taken out, so the click goes where it was made: to B.
TEST_F(QueuedInputTest, AClickBehindTheReleaseThatEndsACaptureGoesWhereItWasMade) {
  TQueuedBox* Main = root("Main", {0, 0, 300, 200});
  TQueuedBox* A = box(Main, "A", Bounds(10, 10, 100, 50));
  TQueuedBox* B = box(Main, "B", Bounds(10, 100, 100, 50));
  test::Activate(Main);
  const TPoint OverA = A->ClientToScreen({5, 5}), OverB = B->ClientToScreen({20, 20});
  A->Busy = [&] {
    SetCapture(A->Handle());  // as the press's own handling does
    RouteMouse(A->Handle(), TMouseAction::Up, OverA, mbLeft, {});
    for (TMouseAction Action : {TMouseAction::Down, TMouseAction::Up})
      RouteMouse(A->Handle(), Action, OverB, mbLeft, {});
  };
  RouteMouse(A->Handle(), TMouseAction::Down, OverA, mbLeft, {});
  ASSERT_TRUE(test::PumpUntilIdle());
  EXPECT_EQ(Log, (TQueuedLog{"A press", "A release", "B press", "B release"}));
}

// A press Qt reads for the main window while a popup menu is open (made
// before the menu took the pointer, read late by a busy program) would be
// handed by Qt to the menu, which would pick the item that opened over its
// point: it closes the menu as a click outside does, and picks nothing.
TEST_F(QueuedInputTest, APressReadForOurWindowWhileAMenuIsOpenPicksNothing) {
  TQueuedBox* Main = root("Main", {0, 0, 300, 200});
  TQueuedBox* B = box(Main, "B", Bounds(10, 100, 100, 50));
  test::Activate(Main);
  const TPoint OverB = B->ClientToScreen({20, 20});
  QMenu Menu;
  QObject::connect(Menu.addAction(QStringLiteral("&Jump")), &QAction::triggered, [&] { Log.push_back("Jump"); });
  Menu.popup(QPoint(OverB.X - 5, OverB.Y - 5));
  ASSERT_TRUE(test::PumpUntil([&] { return QApplication::activePopupWidget() == &Menu; }));
  QWindow* Window = FindWindowObject(Main->Handle())->Widget()->windowHandle();
  const QPointF Global(OverB.X, OverB.Y), Local = Window->mapFromGlobal(Global);
  for (const QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent Event(Type, Local, Global, Qt::LeftButton,
                      Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
    QCoreApplication::sendEvent(Window, &Event);
  }
  EXPECT_TRUE(test::PumpUntil([&] { return !Menu.isVisible(); })) << "the press left the menu open";
  EXPECT_EQ(Log, TQueuedLog{});
}

// Three clicks on B at an ordinary pace while the program is busy; the
// double click opens a modal window whose box M comes under the pointer.
// The third click was made on the main window, which the modal window has
// disabled when it is taken: it presses nothing, M included, and brings the
// modal window forward.  So also when the window system hands the third
// click to M, which showed there before the click was made: it came too
// soon after the double click for the user to have seen M.
TEST_F(QueuedInputTest, AClickBehindADoubleClickThatOpensAModalWindowPressesNothing) {
  for (const bool ToModal : {false, true}) {
    SCOPED_TRACE(ToModal ? "third click handed to the modal window" : "third click made before it showed");
    TQueuedBox* Main = root("Main", {0, 0, 300, 200});
    TQueuedBox* A = box(Main, "A", Bounds(10, 10, 100, 50));
    TQueuedBox* B = box(Main, "B", Bounds(10, 100, 100, 50));
    test::Activate(Main);
    A->SetFocus();
    const TPoint OverB = B->ClientToScreen({20, 20});
    const auto click = [&](HWND Window) {
      for (TMouseAction Action : {TMouseAction::Down, TMouseAction::Up}) RouteMouse(Window, Action, OverB, mbLeft, {});
    };
    TQueuedBox* D = nullptr;
    B->OnDouble = [&] {
      D = root("D", {0, 60, 300, 300});
      TQueuedBox* M = box(D, "M", Bounds(0, 0, 200, 150));
      // as a modal run starts: the capture goes, the other windows are disabled
      ReleaseCapture();
      EnableWindow(Main->Handle(), false);
      ActivateWindow(D->Handle());
      M->SetFocus();
      ASSERT_EQ(WindowFromPoint(OverB), M->Handle());
      if (ToModal) click(M->Handle());
    };
    A->Busy = [&] {
      Log.clear();
      click(B->Handle());
      click(B->Handle());
      if (!ToModal) click(B->Handle());
    };
    RouteKey(GetFocus(), true, VK_F5, {});
    ASSERT_TRUE(test::PumpUntilIdle());
    EXPECT_EQ(Log, (TQueuedLog{"B press", "B release", "B double"}));
    ASSERT_TRUE(D);
    EXPECT_EQ(GetActiveWindow(), D->Handle()) << "the modal window let go";
    freeWindows();
    test::ResetUi();
  }
}

// Counts the raises of the Qt modal window in front.
class TModalRaises : public QObject {
public:
  int Count = 0;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::ZOrderChange && Watched == QApplication::activeModalWidget()) ++Count;
    return false;
  }
};

// A click made on the main window while the busy click was opening a
// message box is refused under the box, as one made once it showed: the
// box comes forward, not the main window, and keeps the keyboard (the
// Escape typed behind the click answers it).
TEST_F(QueuedInputTest, AClickRefusedUnderAMessageBoxBringsTheBoxForward) {
  TQueuedBox* Main = root("Main", {0, 0, 300, 200});
  TQueuedBox* A = box(Main, "A", Bounds(10, 10, 100, 50));
  TQueuedBox* B = box(Main, "B", Bounds(10, 100, 100, 50));
  test::Activate(Main);
  A->SetFocus();
  int OursForward = 0;
  TInputHooks Hooks = SetInputHooks({});
  Hooks.RefusedPress = [&OursForward, Previous = Hooks.RefusedPress] {
    ++OursForward;
    if (Previous) Previous();
  };
  SetInputHooks(Hooks);
  TModalRaises Raises;
  qApp->installEventFilter(&Raises);
  // A box the Escape never reaches closes at last, failing the test.
  QTimer Safety;
  armSafety(Safety, Log);
  A->Busy = [&] {
    Log.clear();
    pointerInput(TKind::Press, B->Handle(), B->ClientToScreen({20, 20}));
    pointerInput(TKind::Release, B->Handle(), B->ClientToScreen({20, 20}));
    RouteKey(GetFocus(), true, VK_ESCAPE, {}, QStringLiteral("\x1b"));
    Safety.start(10000);
    const TModalResult R = MessageDlg(QStringLiteral("Remove?"), mtConfirmation, {mbYes, mbNo}, 0);
    Log.push_back(R == mrNo ? "box No" : "box other");
  };
  RouteMouse(A->Handle(), TMouseAction::Down, A->ClientToScreen({5, 5}), mbLeft, {});
  ASSERT_TRUE(test::PumpUntilIdle());
  qApp->removeEventFilter(&Raises);
  EXPECT_EQ(Log, (TQueuedLog{"box No"}));
  EXPECT_EQ(OursForward, 0) << "the main window came forward over the box";
  EXPECT_GT(Raises.Count, 0) << "the box did not come forward";
}

}  // namespace
