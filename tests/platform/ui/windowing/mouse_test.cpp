/*
 * Drives simulated mouse input through a small tree of controls and checks capture, enter and
 * leave notices, the cursor shown and the table of cursor handles. The controls write what happens
 * to them into one shared log, in order of arrival, and the tests compare filtered parts of it.
 * Points are given relative to the control named in the call, even when they lie outside it. Mouse
 * position, capture and cursor are global state that carries over from step to step within a test,
 * so the order of the steps matters; the fixture resets it around each test.
 */
#include "platform/ui/windowing/mouse.h"

#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/support/testing.h"

#include <QCursor>

#include <functional>

using namespace gdi;

namespace {

using TMouseLog = std::vector<String>;

// Writes its mouse events, and the enter and leave notices of its children,
// to a log.
class TMouseBox : public TCustomControl {
  RTL_CLASS(TMouseBox, TCustomControl)
public:
  TMouseBox(TComponent* AOwner, const String& AName, TMouseLog* ALog) : TCustomControl(AOwner), Log(ALog) {
    SetName(AName);
    FControlStyle.Include(csAcceptsControls);
  }
  TMouseLog* Log;

  // Notices about a child carry the child's address in LParam; with a zero LParam the notice
  // concerns the box itself and is not logged here. The message goes on to the inherited handler
  // in both cases, so the box's own events still fire.
  void WndProc(TMessage& Message) override {
    if ((Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) && Message.LParam)
      Log->push_back(Name() + (Message.Msg == CM_MOUSEENTER ? " hears enter of " : " hears leave of ") +
                     reinterpret_cast<TControl*>(Message.LParam)->Name());
    TCustomControl::WndProc(Message);
  }
};

class TMouseSpot : public TGraphicControl {
  RTL_CLASS(TMouseSpot, TGraphicControl)
public:
  TMouseSpot(TComponent* AOwner, const String& AName) : TGraphicControl(AOwner) { SetName(AName); }
};

// The handlers copy the name but keep only a pointer to the log, so the log has to outlive the
// control. The fixture meets this by freeing R in TearDown, while its Log member still exists.
void logEvents(TControl* C, TMouseLog* Log) {
  const String N = C->Name();
  C->OnMouseEnter = [Log, N](TObject*) { Log->push_back(N + " enter"); };
  C->OnMouseLeave = [Log, N](TObject*) { Log->push_back(N + " leave"); };
  C->OnMouseDown = [Log, N](TObject*, TMouseButton, TShiftState, int X, int Y) {
    Log->push_back(QStringLiteral("%1 down %2,%3").arg(N).arg(X).arg(Y));
  };
  C->OnMouseMove = [Log, N](TObject*, TShiftState, int X, int Y) {
    Log->push_back(QStringLiteral("%1 move %2,%3").arg(N).arg(X).arg(Y));
  };
  C->OnMouseUp = [Log, N](TObject*, TMouseButton, TShiftState, int X, int Y) {
    Log->push_back(QStringLiteral("%1 up %2,%3").arg(N).arg(X).arg(Y));
  };
  C->OnClick = [Log, N](TObject*) { Log->push_back(N + " click"); };
}

// The root R at (100, 100) 200 x 200 on the desktop, the windowed W at
// (20, 20) 60 x 60 and the graphic G at (100, 20) 40 x 40 inside it.
class MouseTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::ResetUi();
    R = new TMouseBox(nullptr, "R", &Log);
    R->SetBounds(100, 100, 200, 200);
    R->SetParentWindow(GetDesktopWindow());
    W = new TMouseBox(R, "W", &Log);
    W->SetBounds(20, 20, 60, 60);
    W->SetParent(R);
    G = new TMouseSpot(R, "G");
    G->SetBounds(100, 20, 40, 40);
    G->SetParent(R);
    // The casts give the list one element type; the three pointers have different classes and no
    // common type would be deduced.
    for (TControl* C : {static_cast<TControl*>(R), static_cast<TControl*>(W), static_cast<TControl*>(G)})
      logEvents(C, &Log);
    test::Activate(R);
  }
  void TearDown() override {
    R->Free();
    test::ResetUi();
  }

  // Log lines with any of Words in them, in log order.
  TMouseLog only(std::initializer_list<const char*> Words) const {
    TMouseLog L;
    for (const String& S : Log)
      if (std::any_of(Words.begin(), Words.end(), [&S](const char* W) { return S.contains(QLatin1String(W)); }))
        L.push_back(S);
    return L;
  }

  TMouseLog Log;
  TMouseBox* R = nullptr;
  TMouseBox* W = nullptr;
  TMouseSpot* G = nullptr;
};

TEST_F(MouseTest, CaptureBringsEveryMouseMessageAndClicksOnlyInside) {
  test::MouseDown(W, {10, 10});
  EXPECT_EQ(GetCaptureControl(), W);
  // W starts at (120, 120) on the desktop, so this is (420, 70) there, while R ends at x = 300.
  // The capture still brings the move to W, in W's own coordinates.
  test::MouseMove(W, {300, -50});  // outside the root window too
  test::MouseUp(W, {300, -50});
  EXPECT_EQ(GetCaptureControl(), nullptr);
  // The release lies outside W's 60 x 60 area, so the press ends without a click.
  EXPECT_EQ(only({" down", " move", " up", "click"}),
            (TMouseLog{"W down 10,10", "W move 300,-50", "W up 300,-50"}));

  Log.clear();
  test::Click(W, {5, 6});
  // The click is logged before the up event, so an OnClick handler runs while OnMouseUp is still
  // to come.
  EXPECT_EQ(only({"W "}), (TMouseLog{"W enter", "W down 5,6", "W click", "W up 5,6"})) << "W was left at the release";

  // A graphic control's capture is held by its parent's window.
  test::MouseDown(G, {1, 1});
  EXPECT_EQ(GetCaptureControl(), G);
  // G has no window of its own: the window-level capture names R, and the control-level capture
  // remembers that G is meant.
  EXPECT_EQ(GetCapture(), R->Handle());
  test::MouseUp(G, {1, 1});
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(MouseTest, EnterAndLeaveFollowTheControlUnderTheCursor) {
  struct Step {
    const char* Name;
    TControl* Over;
    TPoint Point;
    TMouseLog Expected;
  };
  // The steps build on each other, each starting where the last one left the mouse. The control
  // being left is reported before the one being entered, and a control's own event before the
  // notice to its parent. R has no parent control, so its own enter and leave bring no "hears"
  // line. The point (190, 190) in R misses both W, which ends at 80, and G, which ends at (140,
  // 60).
  const std::vector<Step> Steps = {
      {"into W", W, {5, 5}, {"W enter", "R hears enter of W"}},
      {"within W", W, {6, 6}, {}},
      {"W to G", G, {5, 5}, {"W leave", "R hears leave of W", "G enter", "R hears enter of G"}},
      {"G to R itself", R, {190, 190}, {"G leave", "R hears leave of G", "R enter"}},
      {"out of everything", R, {400, 400}, {"R leave"}},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    Log.clear();
    test::MouseMove(S.Over, S.Point);
    EXPECT_EQ(only({"enter", "leave"}), S.Expected);
  }
  EXPECT_EQ(MouseControl(), nullptr);

  // With the capture only the capturing control counts.
  test::MouseMove(W, {5, 5});
  test::MouseDown(W, {5, 5});
  Log.clear();
  // G is under the cursor but gets no enter, because W holds the capture; W itself is told that it
  // was left, and entered again on the way back.
  test::MouseMove(G, {5, 5});
  test::MouseMove(W, {7, 7});
  EXPECT_EQ(only({"leave", "enter"}), (TMouseLog{"W leave", "R hears leave of W", "W enter", "R hears enter of W"}));
  test::MouseUp(W, {7, 7});

  // A freed mouse control is forgotten.
  G->SetBounds(150, 150, 30, 30);
  test::MouseMove(R, {160, 160});
  EXPECT_EQ(MouseControl(), G);
  G->Free();
  // The fixture's pointer would otherwise keep the address of a freed control.
  G = nullptr;
  EXPECT_EQ(MouseControl(), nullptr);
}

// A screen cursor other than crDefault overrides the controls. Otherwise the control under the
// point decides: W, a windowed child with no cursor set, shows the arrow and not R's hand.
TEST_F(MouseTest, CursorComesFromTheScreenThenTheControlUnderThePoint) {
  R->SetCursor(crHandPoint);
  G->SetCursor(crCross);
  struct Step {
    const char* Name;
    TControl* Over;
    TCursor ScreenCursor;
    TCursor Expected;
  };
  const Step Steps[] = {
      {"root's own", R, crDefault, crHandPoint},
      {"graphic child's", G, crDefault, crCross},
      {"windowed child without one: arrow", W, crDefault, crArrow},
      {"Screen.Cursor wins", G, crHourGlass, crHourGlass},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    SetScreenCursor(S.ScreenCursor);
    test::MouseMove(S.Over, S.Over == R ? TPoint{190, 190} : TPoint{5, 5});
    EXPECT_EQ(GetCursor(), GetCursorHandle(S.Expected));
  }
  // Screen.Cursor applies at once and gives the choice back at once.
  SetScreenCursor(crSQLWait);
  EXPECT_EQ(GetCursor(), GetCursorHandle(crSQLWait));
  SetScreenCursor(crDefault);
  EXPECT_EQ(GetCursor(), GetCursorHandle(crCross));
}

TEST_F(MouseTest, ANewCursorShowsAtOnceUnderTheMouseOnly) {
  test::MouseMove(G, {5, 5});
  G->SetCursor(crHandPoint);
  EXPECT_EQ(GetCursor(), GetCursorHandle(crHandPoint));
  W->SetCursor(crIBeam);
  EXPECT_EQ(GetCursor(), GetCursorHandle(crHandPoint)) << "W is not under the mouse";
  // With crDefault the graphic control has no cursor of its own and falls back on R's. Changing
  // R's cursor must therefore take effect although the mouse is over G.
  G->SetCursor(crDefault);
  R->SetCursor(crCross);
  EXPECT_EQ(GetCursor(), GetCursorHandle(crCross)) << "G shows its parent's cursor";
  test::MouseMove(W, {5, 5});
  W->SetCursor(crSizeNS);
  EXPECT_EQ(GetCursor(), GetCursorHandle(crSizeNS));
}

// Taking away the capturer's ability to receive input, directly or through its parent, must send
// it exactly one WM_CANCELMODE and release the capture. Each case is undone before the next, which
// needs W enabled and visible for a new press.
TEST_F(MouseTest, DisablingOrHidingTheCapturerCancelsTheMouseAction) {
  struct Case {
    const char* Name;
    std::function<void()> Stop, Restore;
  };
  const Case Cases[] = {
      {"W disabled", [this] { W->SetEnabled(false); }, [this] { W->SetEnabled(true); }},
      {"W hidden", [this] { W->SetVisible(false); }, [this] { W->SetVisible(true); }},
      {"its parent disabled", [this] { R->SetEnabled(false); }, [this] { R->SetEnabled(true); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    int Cancels = 0;
    // Replacing WindowProc puts the counter in front of the control's normal handling, which still
    // has to run through WndProc.
    W->WindowProc = [this, &Cancels](TMessage& M) {
      if (M.Msg == WM_CANCELMODE) ++Cancels;
      W->WndProc(M);
    };
    test::MouseDown(W, {5, 5});
    ASSERT_EQ(GetCapture(), W->Handle());
    C.Stop();
    EXPECT_EQ(Cancels, 1);
    EXPECT_EQ(GetCapture(), nullptr);
    // The counting handler refers to the local Cancels, so it has to be replaced before this round
    // ends.
    W->WindowProc = [this](TMessage& M) { W->WndProc(M); };
    C.Restore();
    test::MouseUp(W, {5, 5});
  }
}

TEST_F(MouseTest, CursorTableRegistersFromOneAndAnswersTheDefaultForUnknownIndexes) {
  // Looks for the first free index the way a program can without a list: an unregistered index
  // answers with the default cursor's handle. The new cursor must therefore have a handle
  // different from the default one, or the next search would return the same index.
  auto registerCursor = [] {
    TCursor I = 1;
    while (GetCursorHandle(I) != GetCursorHandle(crDefault)) ++I;
    SetCursorHandle(I, CreateCursorFromImage(QCursor(Qt::OpenHandCursor)));
    return I;
  };
  EXPECT_EQ(GetCursorHandle(42), GetCursorHandle(crDefault));
  EXPECT_NE(GetCursorHandle(crHandPoint), GetCursorHandle(crDefault));
  EXPECT_EQ(registerCursor(), 1);
  EXPECT_EQ(registerCursor(), 2);
  EXPECT_NE(GetCursorHandle(1), GetCursorHandle(2));
  // The reset drops registered cursors, so the search starts at 1 again.
  test::ResetMouse();
  EXPECT_EQ(registerCursor(), 1);
}

}  // namespace
