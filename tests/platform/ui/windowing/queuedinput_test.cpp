// Input that arrives while a handler keeps the program busy waits in the
// queue and reaches what the user sees when it is taken out: one table over
// the kinds of input (key, character, press, release, double click, wheel)
// and what changed meanwhile (the window disabled under a modal one, the
// window hidden, a popup menu opened by the busy key, a message box opened
// by the busy click).  The input is routed from inside the busy handler, as
// the window system hands it over then; nothing sleeps.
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
#include <QTimer>

#include <functional>
#include <vector>

using namespace gdi;

namespace {

using TQueuedLog = std::vector<String>;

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
  }

private:
  void note(const String& What) { Log->push_back(Name() + ' ' + What); }
};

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

  TQueuedLog Log;
  std::vector<TWinControl*> Roots;

private:
  TModalResponder FPreviousResponder;
  TDialogBox FPreviousBox;
};

// Where each kind of input is made: over B, or typed to the focused window.
enum class TKind { Key, Character, Press, Release, DoubleClick, Wheel };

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
      // The busy key opened a popup menu: Q picks "&Quit" as typed into the
      // menu; a press outside it closes it, and the second press of a double
      // click reaches B as a press; a release or a wheel turn leaves it open.
      {TMeanwhile::Menu, TKind::Key, {"menu Quit"}},
      {TMeanwhile::Menu, TKind::Character, {"menu Quit"}},
      {TMeanwhile::Menu, TKind::Press, {"menu none", "A key \x1b", "A char \x1b"}},
      {TMeanwhile::Menu, TKind::Release, {"menu none"}},
      {TMeanwhile::Menu, TKind::DoubleClick, {"menu none", "B release", "B press", "A key \x1b", "A char \x1b"}},
      {TMeanwhile::Menu, TKind::Wheel, {"menu none"}},
      // The busy click opened a message box: Return answers its default,
      // "n" its access key; the main window below it gets nothing.
      {TMeanwhile::Box, TKind::Key, {"box Yes"}},
      {TMeanwhile::Box, TKind::Character, {"box No"}},
      {TMeanwhile::Box, TKind::Press, {"box No"}},
      {TMeanwhile::Box, TKind::Release, {"box No"}},
      {TMeanwhile::Box, TKind::DoubleClick, {"box No"}},
      {TMeanwhile::Box, TKind::Wheel, {"box No"}},
  };
  const char* const Meanwhiles[] = {"disabled", "hidden", "menu", "box"};
  const char* const Kinds[] = {"key", "character", "press", "release", "double click", "wheel"};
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
        case TKind::Character: RouteCommit(Focused, C.Meanwhile == TMeanwhile::Box ? "n" : "q"); break;
        case TKind::Press: RouteMouse(B->Handle(), TMouseAction::Down, OverB, mbLeft, {}); break;
        case TKind::Release: RouteMouse(B->Handle(), TMouseAction::Up, OverB, mbLeft, {}); break;
        case TKind::DoubleClick:
          for (TMouseAction Action : {TMouseAction::Down, TMouseAction::Up, TMouseAction::Down})
            RouteMouse(B->Handle(), Action, OverB, mbLeft, {});
          break;
        case TKind::Wheel: RouteWheel(B->Handle(), OverB, 120, {}); break;
      }
      const bool Mouse = C.Kind != TKind::Key && C.Kind != TKind::Character;
      if (Mouse && (C.Meanwhile == TMeanwhile::Menu || C.Meanwhile == TMeanwhile::Box))
        RouteKey(Focused, true, VK_ESCAPE, {}, QStringLiteral("\x1b"));
    };
    // A Qt window left open by a fault closes at last, failing the case.
    QTimer Safety;
    Safety.setSingleShot(true);
    QObject::connect(&Safety, &QTimer::timeout, [&] {
      Log.push_back("still open");
      if (QWidget* W = QApplication::activePopupWidget()) W->close();
      if (QWidget* W = QApplication::activeModalWidget()) W->close();
    });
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
          const QAction* Chosen = Menu.exec(QPoint(700, 400));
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

}  // namespace
