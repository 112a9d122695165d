/*
 * Drives the hint manager with simulated pointer moves, key events and a stepped clock, and checks
 * when a hint appears, what it says, how it is painted and what ends it. The fixture connects the
 * manager to the input router and the message pump, so a routed move reaches the manager, which
 * queries the panel under the pointer by message. Panels log those queries and can alter the
 * answer. Time moves when a test advances the clock, which lets the tests pin a pause to its last
 * unit. Hooks, manager and panels are built afresh for each fixture test and taken down in a fixed
 * order.
 */
#include "platform/ui/windowing/hints.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/window.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <functional>
#include <vector>

using namespace gdi;

namespace {

// A panel that fills itself white and lets a test see and answer the hint
// messages.
class THintPanel : public TCustomControl {
  RTL_CLASS(THintPanel, TCustomControl)
public:
  explicit THintPanel(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle.Include(csAcceptsControls); }

  std::vector<Integer> PauseWasActive;
  std::vector<THintInfo> Shown;
  std::function<void(THintInfo&, TMessage&)> OnHintShow;

  void WndProc(TMessage& Message) override {
    // WParam is 0 when the pointer arrives with no hint up, and 1 when it comes straight from a
    // control whose hint was showing.
    if (Message.Msg == CM_HINTSHOWPAUSE) PauseWasActive.push_back(Integer(Message.WParam));
    if (Message.Msg == CM_HINTSHOW) {
      auto& Info = *reinterpret_cast<THintInfo*>(Message.LParam);
      // The copy is taken before OnHintShow runs, so Shown keeps the values the manager filled in,
      // not what the test changed them to.
      Shown.push_back(Info);
      if (OnHintShow) OnHintShow(Info, Message);
      // A nonzero Result is a refusal, so it goes back as it is, without the inherited handling.
      if (Message.Result) return;
    }
    TCustomControl::WndProc(Message);
  }

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(ClientRect());
  }
};

// A hint window of the test's own: the application may replace the class.
class TRedHintWindow : public THintWindow {
  RTL_CLASS(TRedHintWindow, THintWindow)
public:
  using THintWindow::THintWindow;
  // A fixed size, whatever the text, lets a test check the width and pick a pixel without
  // measuring a font.
  TRect CalcHintRect(Integer, const String&, void*) override { return Rect(0, 0, 40, 20); }
};

// Two 100 x 100 panels side by side at (100, 100) on the desktop, the
// manager wired to the router and the pump.
class HintsTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::ResetQueue();
    test::ResetInput();
    Root = new THintPanel(nullptr);
    // In screen coordinates A spans x 100 to 199 and B 200 to 299, both with y 100 to 199. Screen
    // (130, 140) is therefore A's client point (30, 40), and (230, 140) falls on B.
    Root->SetBounds(100, 100, 200, 100);
    Root->SetParentWindow(GetDesktopWindow());
    A = new THintPanel(Root);
    A->SetBounds(0, 0, 100, 100);
    A->SetParent(Root);
    A->SetShowHint(true);
    // The part before the bar is the popup text; the part after it is what Manager->Hint()
    // returns. B's hint has no bar and serves whole as its popup text.
    A->SetHint("Open|Opens a reference");
    B = new THintPanel(Root);
    B->SetBounds(100, 0, 100, 100);
    B->SetParent(Root);
    B->SetShowHint(true);
    B->SetHint("Save");
    Manager = new THintManager(nullptr);
    TInputHooks Input;
    Input.MouseMoved = [this](HWND W, TPoint P) { Manager->MouseMoved(W, P); };
    InputHooks.Install(SetInputHooks, Input);
    TPumpHooks Pump;
    Pump.Filter = [this](MSG& M) {
      Manager->MessageTaken(M);
      return false;
    };
    PumpHooks.Install(SetPumpHooks, Pump);
  }
  // The hooks the windowing units installed come back: the input router's
  // after its reset, which empties them with the rest of its state.
  void TearDown() override {
    // The filter calls through Manager, so it has to be unhooked before the manager is freed.
    PumpHooks.Restore();
    Manager->Free();
    Root->Free();
    test::ResetQueue();
    test::ResetInput();
    InputHooks.Restore();
  }

  // Takes screen coordinates and then runs the pump, with a condition that never holds, so that
  // whatever the move queued is handled before the test looks at the result.
  void moveTo(TPoint Screen) {
    RouteMouse(Root->Handle(), TMouseAction::Move, Screen, mbLeft, {});
    test::PumpUntil([] { return false; }, 1);
  }
  bool showing() const { return Manager->HintShowing(); }

  // Declared ahead of ClockScope because members are built in declaration order and the scope is
  // constructed from this clock.
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
  THintPanel* Root = nullptr;
  THintPanel* A = nullptr;
  THintPanel* B = nullptr;
  THintManager* Manager = nullptr;
  TSeamScope InputHooks, PumpHooks;
};

TEST_F(HintsTest, AHintShowsAfterThePauseWithThePrefilledInfo) {
  moveTo({130, 140});
  EXPECT_EQ(A->PauseWasActive, std::vector<Integer>{0});
  EXPECT_EQ(Manager->Hint(), "Opens a reference");
  // The default pause is 500: after 499 nothing has been asked or shown, and one more unit brings
  // the hint up.
  test::AdvanceTime(499);
  EXPECT_FALSE(showing());
  EXPECT_TRUE(A->Shown.empty());
  test::AdvanceTime(1);
  ASSERT_TRUE(showing());

  ASSERT_EQ(A->Shown.size(), 1u);
  const THintInfo& Info = A->Shown[0];
  EXPECT_EQ(Info.HintControl, A);
  EXPECT_EQ(Info.HintWindowClass, THintWindow::StaticClass());
  // The default position is the pointer's x and 32 below its y, so 140 becomes 172, which is also
  // the window's Top checked further down.
  EXPECT_EQ(Info.HintPos, (TPoint{130, 140 + 32}));
  EXPECT_EQ(Info.HintMaxWidth, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(Info.HintColor, clInfoBk);
  // CursorRect and CursorPos are in A's client coordinates, unlike HintPos, which is in screen
  // coordinates.
  EXPECT_EQ(Info.CursorRect, Rect(0, 0, 100, 100));
  EXPECT_EQ(Info.CursorPos, (TPoint{30, 40}));
  EXPECT_EQ(Info.ReshowTimeout, 0);
  EXPECT_EQ(Info.HideTimeout, 2500);
  EXPECT_EQ(Info.HintStr, "Open");
  EXPECT_EQ(Info.HintData, nullptr);

  THintWindow* Window = Manager->HintWindow();
  EXPECT_EQ(Window->Caption(), "Open");
  EXPECT_EQ(Window->Left(), 130);
  EXPECT_EQ(Window->Top(), 172);
  const LONG ExStyle = GetWindowLong(Window->Handle(), GWL_EXSTYLE);
  // Comparing with the whole mask demands both bits; a plain nonzero test would pass with one of
  // them.
  EXPECT_EQ(ExStyle & (WS_EX_TOPMOST | WS_EX_NOACTIVATE), WS_EX_TOPMOST | WS_EX_NOACTIVATE);
  EXPECT_NE(GetWindowLong(Window->Handle(), GWL_STYLE) & WS_POPUP, 0);
}

TEST_F(HintsTest, MovingInsideTheCursorRectKeepsTheCycle) {
  moveTo({130, 140});
  test::AdvanceTime(300);
  moveTo({150, 150});
  // 300 + 200 reaches 500 counted from the first move. Had the second move restarted the pause,
  // just 200 would have passed and no hint would show.
  test::AdvanceTime(200);
  EXPECT_TRUE(showing());
  moveTo({160, 160});
  EXPECT_TRUE(showing());
  EXPECT_EQ(A->PauseWasActive.size(), 1u);
  EXPECT_EQ(A->Shown.size(), 1u);
}

TEST_F(HintsTest, HintShowCanChangeTheTextOrRefuse) {
  struct Case {
    const char* Name;
    std::function<void(THintInfo&, TMessage&)> Answer;
    bool Shows;
    String Caption;
  };
  const Case Cases[] = {
      {"Result 1", [](THintInfo&, TMessage& M) { M.Result = 1; }, false, ""},
      {"empty text", [](THintInfo& I, TMessage&) { I.HintStr = ""; }, false, ""},
      {"new text", [](THintInfo& I, TMessage&) { I.HintStr = "Changed"; }, true, "Changed"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Manager->CancelHint();
    // The clock stands still while the pointer is over B, so B's own pause cannot run out and put
    // up a hint before the pointer returns to A.
    moveTo({250, 150});  // over B: a new cycle for A
    A->OnHintShow = C.Answer;
    moveTo({130, 140});
    test::AdvanceTime(500);
    EXPECT_EQ(showing(), C.Shows);
    if (C.Shows) {
      EXPECT_EQ(Manager->HintWindow()->Caption(), C.Caption);
    }
  }
}

TEST_F(HintsTest, OnShowHintSeesTheTextAndMayRefuse) {
  String Seen;
  Manager->OnShowHint = [&](String& HintStr, bool& CanShow, THintInfo&) {
    Seen = HintStr;
    CanShow = false;
  };
  moveTo({130, 140});
  test::AdvanceTime(500);
  EXPECT_EQ(Seen, "Open");
  EXPECT_FALSE(showing());
}

TEST_F(HintsTest, LeavingTheCursorRectHidesAndAsksAgainAfterTheShortPause) {
  moveTo({130, 140});
  test::AdvanceTime(500);
  ASSERT_TRUE(showing());
  moveTo({230, 140});
  EXPECT_FALSE(showing());
  EXPECT_EQ(B->PauseWasActive, std::vector<Integer>{1});
  // With a hint already up, the next control waits 50 instead of 500: hidden after 49, shown after
  // one more.
  test::AdvanceTime(49);
  EXPECT_FALSE(showing());
  test::AdvanceTime(1);
  ASSERT_TRUE(showing());
  EXPECT_EQ(Manager->HintWindow()->Caption(), "Save");
}

TEST_F(HintsTest, CMHintShowPauseMayChangeThePause) {
  // The old procedure is kept for two uses: the replacement passes messages on to it, and it is
  // put back at the end.
  auto Previous = A->WindowProc;
  A->WindowProc = [Previous](TMessage& M) {
    // LParam points to the pause itself, so writing 100 through it shortens the wait from 500 to
    // 100.
    if (M.Msg == CM_HINTSHOWPAUSE) *reinterpret_cast<Integer*>(M.LParam) = 100;
    Previous(M);
  };
  moveTo({130, 140});
  test::AdvanceTime(99);
  EXPECT_FALSE(showing());
  test::AdvanceTime(1);
  EXPECT_TRUE(showing());
  A->WindowProc = Previous;
}

TEST_F(HintsTest, TheHintGoesAfterTheHidePauseAndForPressesAndKeys) {
  moveTo({130, 140});
  test::AdvanceTime(500);
  ASSERT_TRUE(showing());
  test::AdvanceTime(2499);
  EXPECT_TRUE(showing());
  test::AdvanceTime(1);
  EXPECT_FALSE(showing());
  // The pointer has not moved, so a hint that timed out must stay away however long it rests
  // there.
  test::AdvanceTime(5000);
  EXPECT_FALSE(showing());

  moveTo({230, 140});
  test::AdvanceTime(500);
  ASSERT_TRUE(showing());
  RouteKey(Root->Handle(), true, VK_SHIFT, {ssShift});
  // The fixture hooks the router for mouse moves alone; a key reaches the manager through the
  // pump's filter, so the pump has to run before the check.
  test::PumpUntil([] { return false; }, 1);
  EXPECT_FALSE(showing());
  RouteKey(Root->Handle(), false, VK_SHIFT, {});
  test::AdvanceTime(5000);
  EXPECT_FALSE(showing());  // the cycle ended; only a move starts another
}

TEST_F(HintsTest, HideTimeoutMinusOneKeepsTheHint) {
  A->OnHintShow = [](THintInfo& I, TMessage&) { I.HideTimeout = -1; };
  moveTo({130, 140});
  // 10000 covers the 500 pause and runs far beyond the default 2500 hide time, so a hint still up
  // shows that -1 turned hiding off.
  test::AdvanceTime(10000);
  EXPECT_TRUE(showing());
}

TEST_F(HintsTest, ControlsWithoutShowHintTakeItFromTheirParent) {
  auto* Inner = new THintPanel(B);
  Inner->SetBounds(10, 10, 50, 50);
  Inner->SetParent(B);
  EXPECT_TRUE(Inner->ShowHint());
  // Inner covers screen (210, 110) to (260, 160), so this point is over Inner, not bare B. Inner
  // gets the message, while the text "Save" comes from B because Inner has none of its own.
  moveTo({230, 130});
  test::AdvanceTime(500);
  ASSERT_EQ(Inner->Shown.size(), 1u);
  EXPECT_EQ(Manager->HintWindow()->Caption(), "Save");

  Manager->CancelHint();
  // A still has its hint text, so the flag alone is what keeps the hint away.
  A->SetShowHint(false);
  moveTo({130, 140});
  test::AdvanceTime(1000);
  EXPECT_FALSE(showing());
}

TEST_F(HintsTest, TheHintWindowPaintsItsTextOnTheHintColour) {
  moveTo({130, 140});
  test::AdvanceTime(500);
  ASSERT_TRUE(showing());
  THintWindow* Window = Manager->HintWindow();
  std::unique_ptr<TBitmap> Image = GrabWindow(Window);
  const int W = Image->Width(), H = Image->Height();
  ASSERT_GT(W, 10);
  ASSERT_GT(H, 8);
  const TColor Back = TColor(ColorToRGB(clInfoBk));
  // The corner pixel gives the frame colour. The frame is one pixel wide: (0, 0) and (W - 1, H -
  // 1) match it, while (1, 1) and (W - 2, H - 2) are already background.
  const TColor Frame = PixelAt(Image.get(), 0, 0);
  EXPECT_NE(Frame, Back);
  EXPECT_EQ(PixelAt(Image.get(), W - 1, H - 1), Frame);
  EXPECT_EQ(PixelAt(Image.get(), 1, 1), Back);
  EXPECT_EQ(PixelAt(Image.get(), W - 2, H - 2), Back);
  const int Inside = (W - 2) * (H - 2);
  // Text pixels are counted as whatever inside the frame is not background, so blended glyph edges
  // count too. A 40 by 20 window would have 38 * 18 = 684 inner pixels.
  const int Text = Inside - CountPixels(Image.get(), Rect(1, 1, W - 1, H - 1), Back);
  EXPECT_GT(Text, 10);  // "Open" drawn
}

TEST_F(HintsTest, TheApplicationCanReplaceTheHintWindowClass) {
  // Class and colour are set before the pointer moves, so they are in place when the cycle builds
  // its hint.
  Manager->SetHintWindowClass(TRedHintWindow::StaticClass());
  Manager->SetHintColor(clRed);
  moveTo({130, 140});
  test::AdvanceTime(500);
  ASSERT_TRUE(showing());
  THintWindow* Window = Manager->HintWindow();
  EXPECT_EQ(Window->ClassType(), TRedHintWindow::StaticClass());
  EXPECT_EQ(Window->Width(), 40);
  std::unique_ptr<TBitmap> Image = GrabWindow(Window);
  EXPECT_EQ(PixelAt(Image.get(), 35, 5), TColor(ColorToRGB(clRed)));
}

TEST(HintWindowTest, TakesTheScreensHintFont) {
  // This test runs without the fixture and uses the global Screen, so it brings the forms up
  // itself and frees its window before shutting them down.
  InitializeForms();
  Screen->HintFont()->SetName(QStringLiteral("Arial"));
  Screen->HintFont()->SetSize(14);
  auto* Window = new THintWindow(nullptr);
  EXPECT_EQ(Window->Font()->Name(), "Arial");
  EXPECT_EQ(Window->Font()->Size(), 14);
  EXPECT_EQ(Window->Font()->Color(), clInfoText);
  Window->Free();
  FinalizeForms();
}

TEST_F(HintsTest, AControlFreedDuringItsCycleEndsIt) {
  moveTo({130, 140});
  // A goes away while its 500 pause is still running. The manager must drop its pointer at once,
  // and the later advance past the pause checks that no hint comes up for the freed control.
  A->Free();
  EXPECT_EQ(Manager->HintControl(), nullptr);
  test::AdvanceTime(1000);
  EXPECT_FALSE(showing());
}

}  // namespace
