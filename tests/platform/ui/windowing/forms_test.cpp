/*
 * Drives forms, the application object, the screen and the main menu through simulated input and
 * compares bounds, focus, activation, event order and painted pixels with fixed expectations. The
 * base fixture starts the forms layer and redirects two seams, so failures reach the test runner
 * and error boxes become text; two derived fixtures add a form to drag and a form with a menu.
 * Recorder types append what they hear to string lists that tests mostly compare whole, so order
 * and repeats count. Input is routed to a window and takes effect as the queue is pumped; modal
 * runs take their answers from scripts filled beforehand.
 */
#include "platform/ui/windowing/forms.h"

#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputmark_p.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/qtwindows_p.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/window.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

namespace {

using namespace gdi;

class FormsTest : public ::testing::Test {
protected:
  // The forms layer comes up first and the seams are redirected on top of it; TearDown undoes this
  // in the opposite order.
  void SetUp() override {
    InitializeForms();
    Reporter.Install(test::SetFailureReporter, [](const String& Message) { ADD_FAILURE() << Message.toStdString(); });
    // Error boxes are modal runs: keep them as lines of text.
    DialogBox.Install(SetDialogBox, [this](const TModalRequest& R) {
      // A box becomes "caption|text". While the application has no title the caption part is
      // empty, so a failure reads "|Bad value."; with the title "Catalog" it reads "Catalog|Store
      // failed.".
      Boxes.append(R.Caption + u'|' + R.Text);
      return mrOk;
    });
  }
  // The seams go back before the forms are finalized, because their handlers write into this
  // fixture. The queue, input and focus are global state that would otherwise carry messages, a
  // capture or a focused window over into the next test.
  void TearDown() override {
    DialogBox.Restore();
    Reporter.Restore();
    FinalizeForms();
    test::ResetQueue();
    test::ResetInput();
    test::ResetFocus();
  }

  // The form is owned by Application, so tests free it only when they need it gone earlier. It is
  // made with plain new and not through CreateForm, which means its OnCreate waits for the first
  // show.
  TForm* NewForm(const String& Caption) {
    auto* F = new TForm(Application);
    F->SetCaption(Caption);
    return F;
  }

  // Declared before the seam scopes: members are destroyed in reverse order, so the list outlives
  // the scope whose handler appends to it.
  QStringList Boxes;
  TSeamScope Reporter, DialogBox;
};

// Records the events of a form.
struct TRecorder : TObject {
  // Handlers append in the order they are called, and several events of one form can share one
  // recorder; the list then proves their relative order as well as their number.
  QStringList Log;
  TCloseAction Action = caHide;
  bool CanClose = true;
  bool ThrowOnClose = false;
  void Close(TObject*, TCloseAction& A) {
    Log.append("close");
    // The entry is logged before the throw, and A keeps the value the caller gave it. ThrowOnClose
    // can be switched off between two closes to let the second one through.
    if (ThrowOnClose) throw Exception(QStringLiteral("Store failed"));
    A = Action;
  }
  void CloseQuery(TObject*, bool& C) {
    Log.append("query");
    C = CanClose;
  }
  void Activate(TObject*) { Log.append("activate"); }
  void Deactivate(TObject*) { Log.append("deactivate"); }
  void MouseDown(TObject*, TMouseButton, TShiftState, int, int) { Log.append("down"); }
};

// A windowed control that logs the cancel notices, its own mouse enter and
// its presses.
class TSpy : public TCustomControl {
  RTL_CLASS(TSpy, TCustomControl)
public:
  // The name is set first because every log line starts with it. The constructor's owner is also
  // the parent, so freeing that parent frees the spy.
  TSpy(TWinControl* AParent, const String& AName, TRect Bounds, QStringList* ALog)
      : TCustomControl(AParent), Log(ALog) {
    SetName(AName);
    SetBoundsRect(Bounds);
    SetParent(AParent);
    OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Log->append(Name() + " down"); };
  }
  // Borrowed from the test, which reads the same list the control writes. Several spies can share
  // one list, and that is how the order between two controls is checked.
  QStringList* Log;
  bool WantEscape = false;  // claims Escape as an open drop-down does

  void WndProc(TMessage& M) override {
    // Claiming the key means answering the query with 1 and not passing it on. With WantEscape
    // false the message falls through to the inherited handling like any other.
    if (M.Msg == CM_WANTSPECIALKEY && M.WParam == VK_ESCAPE && WantEscape) {
      M.Result = 1;
      return;
    }
    // Logging happens before the inherited WndProc runs, so the entries follow the order of
    // arrival even if the inherited handling sends further messages.
    if (M.Msg == WM_CANCELMODE) Log->append(Name() + " WM_CANCELMODE");
    if (M.Msg == CM_CANCELMODE)
      Log->append(Name() + " CM_CANCELMODE from " + reinterpret_cast<TControl*>(M.LParam)->Name());
    // LParam 0 marks the control's own enter; a notice with another LParam is not logged, which
    // keeps the entries of one spy free of those for other controls.
    if (M.Msg == CM_MOUSEENTER && M.LParam == 0) Log->append(Name() + " enter");
    TCustomControl::WndProc(M);
  }
};

// The screen point is computed once, before the press, so the release lands on the same spot even
// if the press moves the window. Both are routed before the queue is pumped; the effects can be
// checked only after this returns.
void clickClient(TWinControl* C, TPoint P = {5, 5}) {
  const TPoint S = C->ClientToScreen(P);
  RouteMouse(C->Handle(), TMouseAction::Down, S, mbLeft, {});
  RouteMouse(C->Handle(), TMouseAction::Up, S, mbLeft, {});
  ProcessMessages();
}

TEST_F(FormsTest, FrameTableGivesTheClientArea) {
  // The client area is the 320 x 240 window less its frame. A sizeable frame takes 4 pixels on
  // each side and a 23 pixel caption: 320 - 8 = 312 and 240 - 8 - 23 = 209. A dialog has 3 pixel
  // borders, giving 314 x 211, and a tool window has a 17 pixel caption, giving 314 x 217.
  struct Case {
    TFormBorderStyle Style;
    int ClientWidth, ClientHeight;
  } Cases[] = {{bsNone, 320, 240}, {bsSizeable, 312, 209}, {bsDialog, 314, 211}, {bsToolWindow, 314, 217}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Style));
    TForm* F = NewForm("frame");
    F->SetBorderStyle(C.Style);
    F->Show();
    EXPECT_EQ(F->Width(), 320);
    EXPECT_EQ(F->ClientWidth(), C.ClientWidth);
    EXPECT_EQ(F->ClientHeight(), C.ClientHeight);
    F->Free();
  }
}

TEST_F(FormsTest, AClientSizeSetBeforeTheWindowIsTheShownWindowsClientSize) {
  const int MenuRow = GetSystemMetrics(SM_CYMENU);
  // The frame sums run backwards here: a sizeable form needs 300 + 8 = 308 by 200 + 31 = 231, a
  // dialog 300 + 6 = 306 by 200 + 29 = 229. A menu bar adds one row to the height only.
  struct Case {
    const char* Name;
    TFormBorderStyle Style;
    bool Menu;
    int Width, Height;  // of the window around a client area of 300 x 200
  } Cases[] = {
      {"bordered", bsSizeable, false, 308, 231},
      {"dialog", bsDialog, false, 306, 229},
      {"borderless", bsNone, false, 300, 200},
      {"bordered with a menu bar", bsSingle, true, 306, 229 + MenuRow},
  };
  for (const Case& C : Cases) {
    // Both orders must agree: without a window the frame has to be computed from the style and the
    // menu, with one it can be taken from the window itself.
    for (const bool WindowFirst : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(C.Name, WindowFirst ? "window first" : "no window yet").toStdString());
      TForm* F = NewForm("client");
      F->SetBorderStyle(C.Style);
      if (C.Menu) {
        auto* Menu = new TMainMenu(F);
        // Boxes only serves as the list this item would log to; nothing clicks it in this test.
        AddLoggingItem(F, Menu->Items(), "&File", 0, Boxes);
        F->SetMenu(Menu);
      }
      if (WindowFirst) F->HandleNeeded();
      F->SetClientWidth(300);
      F->SetClientHeight(200);
      EXPECT_EQ(F->HandleAllocated(), WindowFirst) << "the size alone makes no window";
      EXPECT_EQ(F->Width(), C.Width);
      EXPECT_EQ(F->Height(), C.Height);
      EXPECT_EQ(F->ClientRect(), Rect(0, 0, 300, 200));
      F->Show();
      EXPECT_EQ(F->ClientRect(), Rect(0, 0, 300, 200));
      EXPECT_EQ(F->Width(), C.Width);
      EXPECT_EQ(F->Height(), C.Height);
      F->Free();
    }
  }
}

TEST_F(FormsTest, TheWindowSystemsTitleIsTheCaptionAlsoWhenGivenBeforeTheWindow) {
  TForm* F = NewForm("Catalog");
  F->Show();
  QWidget* W = FindWindowObject(F->Handle())->Widget();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->windowTitle(), QStringLiteral("Catalog"));
  F->SetCaption("Statistics");
  EXPECT_EQ(W->windowTitle(), QStringLiteral("Statistics"));
  F->Free();
}

TEST_F(FormsTest, AWheelNotchGoesUpTheControlsOnceUntilOneUsesIt) {
  struct Case {
    const char* Name;
    bool PanelUses;
    QStringList Heard;
  } Cases[] = {
      {"nobody uses it", false, {"inner", "panel", "form"}},
      {"the panel uses it", true, {"inner", "panel"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QStringList Heard;
    // Makes a handler that notes its own name and then decides whether the notch counts as used.
    // Name and Uses are captured by value since the handler outlives this call; Heard is captured
    // by reference so the handlers share one list.
    const auto hear = [&Heard](const char* Name, bool Uses) {
      return TMouseWheelEvent([&Heard, Name, Uses](TObject*, TShiftState, int, TPoint, bool& Handled) {
        Heard << Name;
        Handled = Uses;
      });
    };
    TForm* F = NewForm("wheel");
    auto* Panel = new TCustomControl(F);
    Panel->SetBounds(10, 10, 200, 150);
    Panel->SetParent(F);
    auto* Inner = new TCustomControl(F);
    Inner->SetBounds(10, 10, 100, 80);
    Inner->SetParent(Panel);
    F->OnMouseWheel = hear("form", false);
    Panel->OnMouseWheel = hear("panel", C.PanelUses);
    Inner->OnMouseWheel = hear("inner", false);
    F->Show();
    test::Activate(F);
    Inner->SetFocus();
    // One notch is sent to the innermost control. With nobody using it the list must be inner,
    // panel, form, one entry each; a second delivery to a parent would show up as a repeated name.
    test::Wheel(Inner, {5, 5}, -WHEEL_DELTA);
    EXPECT_EQ(Heard, C.Heard);
    F->Free();
  }
}

TEST_F(FormsTest, ScreenListsFormsAndFirstCreatedIsMainForm) {
  TForm* A = nullptr;
  TForm* B = nullptr;
  // CreateForm fills in the pointer it is given. The first form made this way becomes the main
  // form, while the screen lists the forms in order of creation.
  Application->CreateForm(A);
  Application->CreateForm(B);
  EXPECT_EQ(Application->MainForm(), A);
  ASSERT_EQ(Screen->FormCount(), 2);
  EXPECT_EQ(Screen->Forms(0), A);
  EXPECT_EQ(Screen->Forms(1), B);
  B->Free();
  EXPECT_EQ(Screen->FormCount(), 1);
}

TEST_F(FormsTest, OnCreateRunsOnceAfterTheMostDerivedConstructor) {
  struct TLogged : TForm {
    QStringList* Log;
    TLogged(TComponent* AOwner, QStringList* ALog) : TForm(AOwner), Log(ALog) { Log->append("constructor"); }
    // Neither override calls the inherited method, so the list holds only the points at which the
    // form layer calls them. DoCreate stays the most derived one because it is called after the
    // constructor has finished; a virtual call from the TForm constructor would not reach TLogged.
    void DoCreate() override { Log->append("create"); }
    void DoShow() override { Log->append("show"); }
  };
  QStringList Log;
  // CreateForm runs DoCreate itself, so the later shows add only "show". The log grows from two
  // entries to four, without a second "create".
  TLogged* Made = CreateForm<TLogged>(Application, &Log);
  EXPECT_EQ(Log, QStringList({"constructor", "create"}));
  Made->Show();
  Made->Hide();
  Made->Show();
  EXPECT_EQ(Log, QStringList({"constructor", "create", "show", "show"}));

  // Plain new: the first show runs it, before OnShow.
  Log.clear();
  auto* Plain = new TLogged(Application, &Log);
  EXPECT_EQ(Log, QStringList({"constructor"}));
  Plain->Show();
  Plain->Hide();
  Plain->Show();
  EXPECT_EQ(Log, QStringList({"constructor", "create", "show", "show"}));

  // A failing OnCreate is reported and the form still shows.
  TForm* Failing = NewForm("failing");
  Failing->OnCreate = [](TObject*) { throw Exception(QStringLiteral("Bad start.")); };
  Failing->Show();
  EXPECT_TRUE(Failing->Visible());
  // The text has one full stop, although messages given without one, such as "Store failed", get
  // one added before they are displayed.
  EXPECT_EQ(Boxes, QStringList({"|Bad start."}));
}

TEST_F(FormsTest, ShowActivatesAndHideHandsActivationBack) {
  TRecorder R;
  TForm* A = NewForm("A");
  TForm* B = NewForm("B");
  // Only A is recorded: its own show activates it, B's show deactivates it, and hiding B activates
  // it again, which makes the three entries below.
  A->OnActivate = {&R, &TRecorder::Activate};
  A->OnDeactivate = {&R, &TRecorder::Deactivate};
  A->Show();
  EXPECT_TRUE(A->Active());
  EXPECT_EQ(Screen->ActiveForm(), A);
  B->Show();
  EXPECT_EQ(Screen->ActiveForm(), B);
  EXPECT_FALSE(A->Active());
  B->Hide();
  EXPECT_EQ(Screen->ActiveForm(), A);
  EXPECT_EQ(R.Log, QStringList({"activate", "deactivate", "activate"}));
}


TEST_F(FormsTest, NonActivatingPopupLeavesTheActiveForm) {
  struct TPopup : TForm {
    using TForm::TForm;
    void CreateParams(TCreateParams& P) override {
      TForm::CreateParams(P);
      // The styles are added after the inherited CreateParams has filled the structure; set
      // before, they could be overwritten.
      P.ExStyle |= WS_EX_NOACTIVATE | WS_EX_TOPMOST;
    }
  };
  TForm* Main = NewForm("main");
  Main->Show();
  auto* Popup = new TPopup(Application);
  Popup->SetBorderStyle(bsNone);
  Popup->Show();
  EXPECT_TRUE(IsWindowVisible(Popup->Handle()));
  EXPECT_EQ(Screen->ActiveForm(), Main);
  TRecorder R;
  Popup->OnMouseDown = {&R, &TRecorder::MouseDown};
  // The window is asked directly what a mouse press should do to activation. The click that
  // follows checks the same rule through the input path: the press is delivered, but the active
  // form stays.
  EXPECT_EQ(SendMessage(Popup->Handle(), WM_MOUSEACTIVATE, HandleToWParam(Popup->Handle()), 0), MA_NOACTIVATE);
  clickClient(Popup);
  EXPECT_EQ(R.Log, QStringList({"down"}));
  EXPECT_EQ(Screen->ActiveForm(), Main);
  EXPECT_FALSE(Popup->Active());

  // A window system that activates it anyway is not followed.
  ActivateWindow(nullptr);
  // The one event object is sent twice, first to the popup and then to the main window. With no
  // form active beforehand, the popup's leaves the active form null, while the main window's sets
  // it; the second half proves that such an event is normally followed.
  QEvent Activation(QEvent::WindowActivate);
  QCoreApplication::sendEvent(FindWindowObject(Popup->Handle())->Widget(), &Activation);
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
  QCoreApplication::sendEvent(FindWindowObject(Main->Handle())->Widget(), &Activation);
  EXPECT_EQ(Screen->ActiveForm(), Main);
}

TEST_F(FormsTest, AClickElsewhereCancelsTheActiveControlsModeBeforeThePress) {
  QStringList Log;
  TForm* Main = NewForm("main");
  auto* Edit = new TSpy(Main, "Edit", Rect(10, 10, 110, 30), &Log);
  auto* Grid = new TSpy(Main, "Grid", Rect(10, 50, 110, 150), &Log);
  Main->Show();
  Edit->SetFocus();
  clickClient(Grid);
  // The whole list is compared, so this also shows that Grid, the control being pressed, gets no
  // cancel notice of its own, and that Edit hears of the press while Grid's handler has not yet
  // run.
  EXPECT_EQ(Log, QStringList({"Edit CM_CANCELMODE from Grid", "Grid down"}));
}

// A focusable control that logs its CM_ENTER and CM_EXIT.
class TFocusLog : public TCustomControl {
  RTL_CLASS(TFocusLog, TCustomControl)
public:
  // TabStop is set so that the control can be part of the tab chain. Instances start with the same
  // bounds, and a test that needs them apart moves them afterwards.
  TFocusLog(TWinControl* AParent, const String& AName, QStringList* ALog) : TCustomControl(AParent), Log(ALog) {
    SetName(AName);
    SetBounds(10, 10, 60, 20);
    SetTabStop(true);
    SetParent(AParent);
  }
  QStringList* Log;

  // A parent gets these notices too when the focus moves into or out of one of its children, so a
  // TFocusLog used as a container logs for the controls inside it.
  void WndProc(TMessage& M) override {
    if (M.Msg == CM_ENTER) Log->append(Name() + " enter");
    if (M.Msg == CM_EXIT) Log->append(Name() + " exit");
    TCustomControl::WndProc(M);
  }
};

TEST_F(FormsTest, FreeingTheActiveFormHandsActivationBackAsHidingDoes) {
  QStringList Log;
  TForm* A = NewForm("A");
  auto* Edit = new TFocusLog(A, "Edit", &Log);
  A->Show();
  Edit->SetFocus();
  // Pumping here settles the first form's activation and focus, so what is checked later can only
  // come from the wait form.
  ProcessMessages();
  TForm* Wait = NewForm("wait");
  Wait->Show();
  ASSERT_EQ(Screen->ActiveForm(), Wait);
  // The checks directly after Free run before any pump, so the handover has to happen inside Free.
  // They are repeated after ProcessMessages because a late activation event must not undo it.
  Wait->Free();
  EXPECT_EQ(Screen->ActiveForm(), A);
  EXPECT_EQ(GetFocus(), Edit->Handle()) << "keys reach the control focused before";
  // Qt hears of the wait window's activation only now, when it is gone.
  ProcessMessages();
  EXPECT_EQ(Screen->ActiveForm(), A);
  EXPECT_EQ(GetFocus(), Edit->Handle());
}

TEST_F(FormsTest, ControlsFreedWithTheFocusLeaveTheFormFocusedAndForgotten) {
  // The focused control itself, and a panel around the focused control.
  for (bool FreeParent : {false, true}) {
    SCOPED_TRACE(FreeParent ? "parent freed" : "control freed");
    QStringList Log;
    TForm* Main = NewForm("main");
    auto* Box = new TFocusLog(Main, "Box", &Log);
    Box->SetBounds(0, 0, 200, 100);
    auto* Edit = new TFocusLog(Box, "Edit", &Log);
    auto* Other = new TFocusLog(Main, "Other", &Log);
    Other->SetTop(120);
    Main->Show();
    Edit->SetFocus();
    ASSERT_EQ(Main->ActiveControl(), Edit);
    // Drops the enter entries of the first focus change. What remains is what freeing causes: "Box
    // exit" when Box survives, and nothing when it was freed, followed by "Other enter" from the
    // focus change below.
    Log.clear();

    (FreeParent ? static_cast<TControl*>(Box) : Edit)->Free();
    EXPECT_EQ(Main->ActiveControl(), nullptr);
    EXPECT_EQ(GetFocus(), Main->Handle()) << "the form keeps the keyboard";
    Other->SetFocus();
    EXPECT_EQ(Main->ActiveControl(), Other);
    // Nothing reaches the freed controls; a surviving Box is only left.
    EXPECT_EQ(Log, FreeParent ? QStringList({"Other enter"}) : QStringList({"Box exit", "Other enter"}));
    Main->Free();
  }
}

TEST_F(FormsTest, ShowModalCancelsTheMouseCapture) {
  QStringList Log;
  TForm* Main = NewForm("main");
  auto* Grid = new TSpy(Main, "Grid", Rect(10, 50, 110, 150), &Log);
  Main->Show();
  RouteMouse(Grid->Handle(), TMouseAction::Down, Grid->ClientToScreen({5, 5}), mbLeft, {});
  ProcessMessages();
  ASSERT_EQ(GetCapture(), Grid->Handle());
  // Removes the "Grid down" of the press, so the final comparison sees only what ShowModal sent.
  Log.clear();
  TForm* Dialog = NewForm("Dialog");
  test::ModalScript Script;
  Script.Then([&](TModalRequest& R) {
    // Checked inside the run: the capture must be gone by the time the dialog is up, or mouse
    // moves would still go to a window that the modal run has disabled.
    EXPECT_EQ(GetCapture(), nullptr);
    R.Form->SetModalResult(mrOk);
  });
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_EQ(Log, QStringList({"Grid WM_CANCELMODE"}));
}

TEST_F(FormsTest, IdleEntersAControlThatAppearsUnderTheRestingMouse) {
  QStringList Log;
  TForm* Main = NewForm("main");
  Main->Show();
  RouteMouse(Main->Handle(), TMouseAction::Move, Main->ClientToScreen({50, 50}), mbLeft, {});
  ProcessMessages();
  // The spy covers 40 to 80 in both directions and the mouse rests at 50, 50, so it appears under
  // the pointer without any move. Creating it logs nothing; the enter has to come from the idle
  // pass while the pump runs.
  new TSpy(Main, "Panel", Rect(40, 40, 80, 80), &Log);
  EXPECT_TRUE(Log.isEmpty());
  test::PumpUntil([&Log] { return !Log.isEmpty(); });
  EXPECT_EQ(Log, QStringList({"Panel enter"}));
}

TEST_F(FormsTest, ApplicationHintsFollowTheMouseAndEndOnAKey) {
  // The clock moves only when told to, so the hint delay is passed by AdvanceTime and the test
  // does not really wait.
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
  QStringList Log;
  TForm* Main = NewForm("main");
  auto* Panel = new TSpy(Main, "Panel", Rect(10, 10, 110, 110), &Log);
  Panel->SetShowHint(true);
  // The part before the bar is the short text for the hint window, the part after it is the long
  // one that Hint returns. The long text is there as soon as the mouse is over the control; the
  // window needs the pause.
  Panel->SetHint("Open|Opens a reference");
  Main->Show();
  RouteMouse(Panel->Handle(), TMouseAction::Move, Panel->ClientToScreen({5, 5}), mbLeft, {});
  ProcessMessages();
  THintManager* Hints = Application->HintManager();
  EXPECT_EQ(Hints->HintControl(), Panel);
  EXPECT_EQ(Hints->Hint(), "Opens a reference");
  test::AdvanceTime(Application->HintPause());
  ASSERT_TRUE(Hints->HintShowing());
  EXPECT_EQ(Hints->HintWindow()->Caption(), "Open");
  RouteKey(Panel->Handle(), true, 'A', {});
  ProcessMessages();
  EXPECT_FALSE(Hints->HintShowing());
}

// Escape that no control takes closes a modal form the way its caption's
// close button does; a control that claims it, or a mouse mode in the form,
// takes the first one.  A form shown without ShowModal keeps it.
TEST_F(FormsTest, EscapeClosesAModalFormOnceNothingInItTakesTheKey) {
  struct Case {
    const char* Name;
    bool Claimed;      // the focused control claims Escape
    bool Captured;     // the control holds the mouse
    QStringList Seen;  // what the first Escape does
  } Cases[] = {
      {"nothing takes it", false, false, {"query", "close"}},
      {"an open drop-down", true, false, {}},
      {"a mouse mode", false, true, {"Spy WM_CANCELMODE"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QStringList Log;
    TRecorder R;
    TForm* Dialog = NewForm("Dialog");
    Dialog->OnCloseQuery = {&R, &TRecorder::CloseQuery};
    Dialog->OnClose = {&R, &TRecorder::Close};
    auto* Spy = new TSpy(Dialog, "Spy", Rect(10, 10, 110, 110), &Log);
    Spy->WantEscape = C.Claimed;
    // Set inside the script step and read after ShowModal returns, since the step runs within that
    // call.
    bool OpenAfterFirst = false;
    test::ModalScript Script;
    Script.Then([&](TModalRequest&) {
      Spy->SetFocus();
      if (C.Captured) {
        RouteMouse(Spy->Handle(), TMouseAction::Down, Spy->ClientToScreen({5, 5}), mbLeft, {});
        ProcessMessages();
        ASSERT_EQ(GetCapture(), Spy->Handle());
        // Clears the "Spy down" entry, so the captured case records only what Escape does to the
        // mouse mode.
        Log.clear();
      }
      test::Key(VK_ESCAPE);
      // Completes the press after Escape was handled, so the button does not stay down for the
      // next case.
      if (C.Captured) RouteMouse(Spy->Handle(), TMouseAction::Up, Spy->ClientToScreen({5, 5}), mbLeft, {});
      // Escape that nothing takes sets a result at once, while a claimed or cancelling Escape
      // leaves mrNone. In the latter case the step has to set mrOk itself, because a step that
      // leaves no result is an error.
      OpenAfterFirst = Dialog->ModalResult() == mrNone;
      Log.append(R.Log);
      if (OpenAfterFirst) Dialog->SetModalResult(mrOk);
    });
    const TModalResult Result = Dialog->ShowModal();
    EXPECT_EQ(OpenAfterFirst, C.Claimed || C.Captured);
    EXPECT_EQ(Result, OpenAfterFirst ? mrOk : mrCancel);
    // CloseQuery runs once the step hands the run back: the same way out as
    // the caption's close button.
    if (!OpenAfterFirst) Log.append(R.Log);
    // For an untouched Escape, R.Log is still empty inside the step and is added after the run,
    // giving query and close once. In the other cases the query and close caused by mrOk are left
    // out on purpose, since only the first Escape is compared.
    EXPECT_EQ(Log, C.Seen);
    Dialog->Free();
  }
  TForm* Modeless = NewForm("Modeless");
  Modeless->Show();
  Modeless->SetFocus();
  test::Key(VK_ESCAPE);
  EXPECT_TRUE(Modeless->Visible());
}

TEST_F(FormsTest, CloseQueryRefusalKeepsTheFormOpen) {
  TRecorder R;
  TForm* F = NewForm("F");
  F->OnCloseQuery = {&R, &TRecorder::CloseQuery};
  F->OnClose = {&R, &TRecorder::Close};
  F->Show();
  // The first Close stops after the query: OnClose is not asked and the form stays. The second
  // goes through both, so the log has two queries but one close.
  R.CanClose = false;
  F->Close();
  EXPECT_TRUE(F->Visible());
  R.CanClose = true;
  F->Close();
  EXPECT_FALSE(F->Visible());
  EXPECT_EQ(R.Log, QStringList({"query", "query", "close"}));
}

// A close asked for by the window system (its close button, a window
// manager's WM_DELETE_WINDOW) goes through the form's own close, which may
// refuse it; Qt never hides the window by itself.
TEST_F(FormsTest, TheWindowSystemsCloseRequestGoesThroughTheFormsClose) {
  TRecorder R;
  TForm* F = NewForm("F");
  F->OnCloseQuery = {&R, &TRecorder::CloseQuery};
  F->OnClose = {&R, &TRecorder::Close};
  F->Show();
  QWidget* Widget = FindWindowObject(F->Handle())->Widget();
  R.CanClose = false;
  // A Qt event starts out accepted, so finding it not accepted shows that the form's handling
  // turned it down. Were it left accepted, Qt would hide the widget whatever the form decided.
  QCloseEvent Refused;
  QCoreApplication::sendEvent(Widget, &Refused);
  ProcessMessages();
  EXPECT_FALSE(Refused.isAccepted());
  EXPECT_TRUE(F->Visible());
  EXPECT_TRUE(Widget->isVisible());
  R.CanClose = true;
  QCloseEvent Granted;
  QCoreApplication::sendEvent(Widget, &Granted);
  ProcessMessages();
  EXPECT_FALSE(F->Visible());
  EXPECT_EQ(R.Log, QStringList({"query", "query", "close"}));
}

TEST_F(FormsTest, CloseWithCaFreeReleasesAfterThePump) {
  TRecorder R;
  R.Action = caFree;
  TForm* Main = NewForm("main");
  Application->CreateForm(Main);  // another form is the main one
  TForm* F = NewForm("F");
  F->OnClose = {&R, &TRecorder::Close};
  F->Show();
  F->Close();
  // Counted after Close but before the pump: the form must still be listed here and disappear only
  // as the queue runs. This lets code up the call chain of Close go on using the form until
  // control is back in the message loop.
  const int Before = Screen->FormCount();
  ProcessMessages();
  EXPECT_EQ(Screen->FormCount(), Before - 1);
}

TEST_F(FormsTest, MainFormOnCloseThrowingShowsOneErrorAndKeepsRunning) {
  TRecorder R;
  R.ThrowOnClose = true;
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  Application->SetTitle("Catalog");
  Main->OnClose = {&R, &TRecorder::Close};
  Main->Show();
  // Posted, not sent, so the exception leaves the handler inside the message loop, whose error
  // handling is the thing under test.
  PostMessage(Main->Handle(), WM_CLOSE, 0, 0);
  ProcessMessages();
  EXPECT_EQ(Boxes, QStringList({"Catalog|Store failed."}));
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(Main->Visible());
  R.ThrowOnClose = false;
  // This message has to be in the queue before Run starts: closing the main form is what ends the
  // loop, and nothing else here would make Run return.
  PostMessage(Main->Handle(), WM_CLOSE, 0, 0);
  Application->Run();  // the close terminates
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(FormsTest, ExceptionBoundary) {
  struct TThrower : TObject {
    bool Abort = false;
    void Proc(TMessage& M) {
      // The window procedure also receives messages other than the test's own, and throwing on
      // those would add boxes nobody counts.
      if (M.Msg != WM_USER) return;
      // The global qualifier is needed because the member Abort hides the function. Its exception
      // is the silent one: the loop swallows it, so the second message adds no box.
      if (Abort) ::Abort();
      throw EConvertError(QStringLiteral("Bad value"));
    }
  } T;
  HWND W = AllocateHWnd({&T, &TThrower::Proc});
  PostMessage(W, WM_USER, 0, 0);
  ProcessMessages();
  T.Abort = true;
  PostMessage(W, WM_USER, 0, 0);
  ProcessMessages();
  EXPECT_EQ(Boxes, QStringList({"|Bad value."}));
  struct TCatcher : TObject {
    QStringList Seen;
    void OnException(TObject*, Exception* E) { Seen.append(E->ClassName()); }
  } C;
  // With a handler installed the exception goes to it and no box appears, which is why the count
  // of boxes stays at 1.
  Application->OnException = {&C, &TCatcher::OnException};
  T.Abort = false;
  PostMessage(W, WM_USER, 0, 0);
  ProcessMessages();
  EXPECT_EQ(C.Seen, QStringList({"EConvertError"}));
  EXPECT_EQ(Boxes.size(), 1);
  DeallocateHWnd(W);
}

TEST_F(FormsTest, HandleExceptionHandsItsSenderToOnException) {
  TObject* Heard = nullptr;
  Application->OnException = [&](TObject* Sender, Exception*) { Heard = Sender; };
  // This local hides the fixture's seam of the same name; it is only a form whose address can be
  // recognized as the sender.
  TForm* Reporter = NewForm("reporter");
  try {
    throw EConvertError(QStringLiteral("Bad value"));
  } catch (const Exception&) {
    // Only the sender is passed, so the call has to be made inside the catch block, where the
    // exception being handled is still current.
    Application->HandleException(Reporter);
  }
  EXPECT_EQ(Heard, Reporter);
  // Errors the message loop catches have no sender of their own.
  Application->HandleException(std::make_exception_ptr(EConvertError(QStringLiteral("Bad value"))));
  EXPECT_EQ(Heard, Application);
}

TEST_F(FormsTest, IdleAndTerminate) {
  struct TIdler : TObject {
    int Calls = 0;
    void Idle(TObject*, bool& Done) {
      // Terminates from the third idle call, so idling has to repeat even though the handler
      // reports Done each time. The check below accepts more than three calls, as the pump may
      // idle once more before it looks at its condition.
      if (++Calls == 3) Application->Terminate();
      Done = true;
    }
  } I;
  Application->OnIdle = {&I, &TIdler::Idle};
  EXPECT_TRUE(test::PumpUntil([] { return Application->Terminated(); }));
  EXPECT_GE(I.Calls, 3);
  EXPECT_EQ(Application->Handle(), ApplicationHandle());
}

TEST_F(FormsTest, ShowModalAnsweredByScript) {
  TForm* Main = NewForm("main");
  Main->Show();
  TForm* Dialog = NewForm("Dialog");
  TForm* Inner = NewForm("Inner");
  TModalResult InnerResult = mrNone;
  QStringList Order;
  // Steps are used up in the order the modal runs begin. The first belongs to Dialog; it starts
  // Inner while it is still running, and that nested run takes the second step, the plain mrYes.
  test::ModalScript Script;
  Script
      .Then([&](TModalRequest& R) {
        EXPECT_EQ(R.Form, Dialog);
        EXPECT_TRUE(Dialog->Active());
        EXPECT_FALSE(IsWindowEnabled(Main->Handle()));
        InnerResult = Inner->ShowModal();
        Order.append("inner returned");
        // Once the inner run ends, activation must return to the dialog that started it and not to
        // Main, which the outer run still keeps disabled.
        EXPECT_TRUE(Dialog->Active());
        R.Form->SetModalResult(mrOk);
      })
      .Answer(mrYes);
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_EQ(InnerResult, mrYes);
  EXPECT_EQ(Order, QStringList({"inner returned"}));
  EXPECT_FALSE(Dialog->Visible());
  // After the outer run the changes are undone: Dialog is hidden, Main is enabled and becomes the
  // active form again.
  EXPECT_TRUE(IsWindowEnabled(Main->Handle()));
  EXPECT_EQ(Screen->ActiveForm(), Main);
  EXPECT_EQ(Script.Log(), QStringList({"form TForm 'Dialog'", "form TForm 'Inner'"}));
}

TEST_F(FormsTest, ShowModalErrors) {
  TForm* Dialog = NewForm("Lonely");
  {
    test::ModalScript Script;
    // With no step queued, the run fails by exception and does not wait for an answer that cannot
    // come; the form has to be hidden again on that way out too.
    EXPECT_RAISES(Dialog->ShowModal(), EUnansweredModal, "No answer scripted for form TForm 'Lonely'");
    EXPECT_FALSE(Dialog->Visible());
    // A step that leaves no result fails as well.
    Script.Then([](TModalRequest&) {});
    EXPECT_RAISES(Dialog->ShowModal(), EUnansweredModal, "Modal form TForm ('Lonely') was left without a result");
  }
  Dialog->Show();
  // The form is now visible, so ShowModal refuses it before a run starts.
  EXPECT_RAISES(Dialog->ShowModal(), EInvalidOperation, "Cannot make a visible window modal");
}

TEST_F(FormsTest, ModalCloseQueryAndCloseAction) {
  TRecorder R;
  TForm* Dialog = NewForm("D");
  Dialog->OnCloseQuery = {&R, &TRecorder::CloseQuery};
  R.CanClose = false;
  test::ModalScript Script;
  // The refused result goes back to 0 and the next answer is asked for.
  Script.Answer(mrOk).Then([&](TModalRequest& Q) {
    R.CanClose = true;
    Q.Form->Close();  // a modal Close is mrCancel
  });
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
  EXPECT_EQ(R.Log, QStringList({"query", "query"}));
}

TEST_F(FormsTest, ModalBlocksOnlyWindowsVisibleAtItsStart) {
  TRecorder Before, After;
  TForm* Main = NewForm("main");
  Main->OnMouseDown = {&Before, &TRecorder::MouseDown};
  Main->Show();
  TForm* Dialog = NewForm("D");
  // Created before the run but not yet visible, so the run does not disable it. Main is visible at
  // the start and its click is lost, while Popup, shown from inside the run, gets its click.
  TForm* Popup = NewForm("popup");
  Popup->SetBorderStyle(bsNone);
  Popup->OnMouseDown = {&After, &TRecorder::MouseDown};
  test::ModalScript Script;
  Script.Then([&](TModalRequest& R) {
    clickClient(Main);
    Popup->Show();
    clickClient(Popup);
    R.Form->SetModalResult(mrOk);
  });
  Dialog->ShowModal();
  EXPECT_TRUE(Before.Log.isEmpty());
  EXPECT_EQ(After.Log, QStringList({"down"}));
}

// A modal form offers no minimize; should the window system minimize it
// anyway, a press on the window below brings it back, and a form left
// minimized shows normal at its next show.
TEST_F(FormsTest, AModalFormIsNeverOutOfReach) {
  TForm* Main = NewForm("main");
  Main->SetBounds(100, 100, 320, 240);
  Main->Show();
  TForm* Dialog = NewForm("Dialog");  // sizeable, with the minimize and maximize boxes
  Dialog->SetBounds(150, 150, 200, 150);
  // Read again at each use, because the minimize box is taken off for the modal run and put back
  // after it.
  const auto style = [&] { return DWORD(GetWindowLong(Dialog->Handle(), GWL_STYLE)); };
  const auto minimized = [&] {
    return (FindWindowObject(Dialog->Handle())->Widget()->windowState() & Qt::WindowMinimized) != 0;
  };
  const auto minimizeByTheWindowSystem = [&] {
    // Sets the state on the Qt widget directly, which goes around the form's own refusal of
    // SC_MINIMIZE and stands for a window manager acting by itself.
    QWidget* W = FindWindowObject(Dialog->Handle())->Widget();
    W->setWindowState(W->windowState() | Qt::WindowMinimized);
  };
  test::ModalScript Script;
  Script
      .Then([&](TModalRequest& R) {
        EXPECT_EQ(style() & WS_MINIMIZEBOX, 0u);
        EXPECT_NE(style() & WS_MAXIMIZEBOX, 0u);
        SendMessage(Dialog->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        EXPECT_FALSE(minimized()) << "the command is refused";
        // Minimized anyway, and the window below activated by the window system.
        minimizeByTheWindowSystem();
        ActivateWindow(Main->Handle());
        clickClient(Main);
        EXPECT_FALSE(minimized()) << "a press below brings it back";
        EXPECT_EQ(GetActiveWindow(), Dialog->Handle());
        // Leaves the dialog minimized as the run ends, so the second run in the next step can
        // check that its show brings the form up in the normal state.
        minimizeByTheWindowSystem();
        R.Form->SetModalResult(mrOk);
      })
      .Then([&](TModalRequest& R) {
        EXPECT_FALSE(minimized()) << "left minimized, shown normal";
        R.Form->SetModalResult(mrOk);
      });
  Dialog->ShowModal();
  EXPECT_NE(style() & WS_MINIMIZEBOX, 0u) << "outside a modal run the box is back";
  // The second run takes the second step of the script; without this call that step would be
  // reported as unused.
  Dialog->ShowModal();
}

// Keys that come while a modal form the window system minimized is out of
// sight act on nothing (the window system gives them to the main window,
// and the form keeps the focus); once the form shows again they reach it.
TEST_F(FormsTest, KeysTypedWhileAModalFormIsOutOfSightActOnNothing) {
  TForm* Main = NewForm("main");
  Main->Show();
  TForm* Dialog = NewForm("Dialog");
  QStringList Typed;
  auto* Field = new TSpy(Dialog, "Field", Rect(10, 10, 110, 40), &Typed);
  Field->SetTabStop(true);
  Field->OnKeyPress = TKeyPressEvent([&](TObject*, Char& Key) { Typed.append(QString(Key)); });
  QWidget* Widget = nullptr;
  // Types each character as a key down with its text and a key up. The key code is that of the
  // upper case letter, as virtual keys have no case, so 'a' is sent as key 'A' with the text "a".
  const auto type = [Main](const char* Text) {
    for (const char* C = Text; *C; ++C) {
      const WORD Key = QChar(*C).toUpper().unicode();
      RouteKey(Main->Handle(), true, Key, {}, QString(QChar(*C)));
      RouteKey(Main->Handle(), false, Key, {});
    }
  };
  test::ModalScript Script;
  Script.Then([&](TModalRequest& R) {
    Field->SetFocus();
    Widget = FindWindowObject(Dialog->Handle())->Widget();
    Widget->setWindowState(Widget->windowState() | Qt::WindowMinimized);
    type("ab");
    // Both conditions are needed: the widget may have lost its minimized state while the input
    // mark is still waiting for the window to come back, and keys typed then would still be
    // dropped.
    EXPECT_TRUE(test::PumpUntil([&] { return !Widget->isMinimized() && !ui_detail::WindowComingBack(); }))
        << "the form stayed out of sight";
    // Still routed to the main window's handle. It arrives in Field because the dialog holds the
    // focus, so the log is "c" alone, without the "ab" typed earlier.
    type("c");
    ProcessMessages();
    EXPECT_EQ(GetActiveWindow(), Dialog->Handle());
    R.Form->SetModalResult(mrOk);
  });
  Dialog->ShowModal();
  EXPECT_EQ(Typed, QStringList({"c"}));
}

// A window system that never reports the form shown again does not keep
// the keyboard from the program: after the input mark's patience keys act.
TEST_F(FormsTest, KeysActAgainWhenTheWindowSystemNeverShowsAFormAgain) {
  test::TStepClock Clock{0};
  TClockScope ClockScope{Clock};
  TForm* Main = NewForm("main");
  QStringList Typed;
  auto* Field = new TSpy(Main, "Field", Rect(10, 10, 110, 40), &Typed);
  Field->OnKeyPress = TKeyPressEvent([&](TObject*, Char& Key) { Typed.append(QString(Key)); });
  Main->Show();
  Field->SetFocus();
  const auto type = [Main](char C) {
    const WORD Key = QChar(C).toUpper().unicode();
    RouteKey(Main->Handle(), true, Key, {}, QString(QChar(C)));
    RouteKey(Main->Handle(), false, Key, {});
    ProcessMessages();
  };
  QWindow Silent;  // never shown: no state change, no expose ever comes
  // Marks the window as on its way back, which makes keys act on nothing until it reports itself
  // or the patience runs out.
  ui_detail::ComingBack(&Silent);
  type('a');
  EXPECT_TRUE(ui_detail::WindowComingBack());
  // Stops one unit short of the limit: 'b' is still dropped. The further step of 1 makes the time
  // passed equal to the patience, and then the mark no longer counts, so 'c' is the first key to
  // act.
  Clock.Advance(ui_detail::InputMarkPatience - 1);
  type('b');
  Clock.Advance(1);
  EXPECT_FALSE(ui_detail::WindowComingBack());
  type('c');
  EXPECT_EQ(Typed, QStringList({"c"}));
}

TEST_F(FormsTest, DialogRequestsGoThroughTheResponder) {
  TModalRequest Request;
  Request.Kind = "dialog";
  Request.Text = "Delete the record?";
  Request.Default = mrNo;
  // The fixture's handler answers mrOk although the request's default is mrNo. A script set up
  // afterwards takes over entirely: once its one answer is used, the next request raises and does
  // not fall back to that handler.
  EXPECT_EQ(ExecuteModal(Request), mrOk);  // the dialog box of the fixture
  test::ModalScript Script;
  Script.Answer(mrYes);
  EXPECT_EQ(ExecuteModal(Request), mrYes);
  EXPECT_RAISES(ExecuteModal(Request), EUnansweredModal, "No answer scripted for dialog 'Delete the record?'");
}

TEST_F(FormsTest, UnusedAnswersAreReported) {
  QStringList Failures;
  // Replaces the fixture's reporter, which would turn the expected message into a test failure.
  // The script below sits in its own block because it reports unused answers when it is destroyed,
  // which must happen before the comparison.
  test::SetFailureReporter([&](const String& M) { Failures.append(M); });
  { test::ModalScript Script; Script.Answer(mrOk); }
  EXPECT_EQ(Failures, QStringList({"ModalScript: 1 answer(s) left unused"}));
}

TEST_F(FormsTest, TranslucentAndStayOnTopStyles) {
  TForm* F = NewForm("F");
  F->SetFormStyle(fsStayOnTop);
  F->SetAlphaBlend(true);
  F->SetAlphaBlendValue(200);
  F->Show();
  EXPECT_TRUE(GetWindowLong(F->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  BYTE Alpha = 0;
  DWORD Flags = 0;
  // Null stands for the colour key, which is of no interest here. The flags must name alpha alone,
  // and the window must carry the layered style for the alpha value to apply.
  ASSERT_TRUE(GetLayeredWindowAttributes(F->Handle(), nullptr, &Alpha, &Flags));
  EXPECT_EQ(Alpha, 200);
  EXPECT_EQ(Flags, DWORD(LWA_ALPHA));
  EXPECT_TRUE(GetWindowLong(F->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(FormsTest, ScreenMonitors) {
  // Two screens side by side: the left one is primary and has a work area 40 pixels shorter than
  // its bounds, while the right one uses its full height. The desktop is the rectangle around
  // both, 3200 wide and as high as the taller one, 1080.
  TMonitorInfo Left{TRect(0, 0, 1920, 1080), TRect(0, 0, 1920, 1040), 96, 0, 0, true};
  TMonitorInfo Right{TRect(1920, 0, 3200, 1024), TRect(1920, 0, 3200, 1024), 144, 340, 270, false};
  test::SetMonitors({Left, Right});
  EXPECT_EQ(Screen->MonitorCount(), 2);
  EXPECT_EQ(Screen->WorkAreaRect(), TRect(0, 0, 1920, 1040));
  EXPECT_EQ(Screen->DesktopRect(), TRect(0, 0, 3200, 1080));
  EXPECT_EQ(Screen->MonitorFromPoint({2000, 10})->PixelsPerInch(), 144);
  // The point 5000, 10 lies on no monitor. By default the nearest one answers, here the right one,
  // whose edge is at 3200; mdNull asks for null instead and mdPrimary for the primary one.
  EXPECT_EQ(Screen->MonitorFromPoint({5000, 10})->MonitorNum(), 1);
  EXPECT_EQ(Screen->MonitorFromPoint({5000, 10}, mdNull), nullptr);
  EXPECT_EQ(Screen->MonitorFromPoint({5000, 10}, mdPrimary)->MonitorNum(), 0);
  // This rectangle covers 120 columns of the left monitor, 1800 to 1920, and 280 of the right one,
  // so the monitor with the larger share is chosen, not the one holding its left edge.
  EXPECT_EQ(Screen->MonitorFromRect(TRect(1800, 0, 2200, 100))->MonitorNum(), 1);
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  TForm* F = NewForm("F");
  F->SetPosition(poScreenCenter);
  F->SetDefaultMonitor(dmPrimary);
  F->Show();
  // Centred in the work area, not in the full bounds: (1920 - 320) / 2 = 800 and (1040 - 240) / 2
  // = 400. The full height of 1080 would give 420.
  EXPECT_EQ(F->BoundsRect(), Bounds(800, 400, 320, 240));
  // The monitor list is global, so the test puts it back before it ends.
  test::SetMonitors({});
}

TEST_F(FormsTest, ACentringPositionSetAfterAShowCentresTheNextShow) {
  const TRect Area = Screen->WorkAreaRect();
  // Worked out from the current work area, so the expectation holds on whatever screen the tests
  // run. The offsets matter when the area does not start at 0, 0.
  const TRect Centred = Bounds(Area.Left + (Area.Width() - 320) / 2, Area.Top + (Area.Height() - 240) / 2, 320, 240);
  TForm* F = NewForm("F");
  F->SetBounds(10, 20, 320, 240);
  F->Show();
  EXPECT_EQ(F->BoundsRect(), Bounds(10, 20, 320, 240)) << "a designed place is kept";
  F->Hide();
  F->SetPosition(poScreenCenter);
  F->Show();
  EXPECT_EQ(F->BoundsRect(), Centred);
  F->Hide();
  // once centred, a move by the program or the user stands at the next show
  F->SetBounds(30, 40, 320, 240);
  F->Show();
  EXPECT_EQ(F->BoundsRect(), Bounds(30, 40, 320, 240));
  F->Hide();
  // Centring is used up by the show that carried it out. Going by way of poDesigned makes the next
  // line a real change of the property, which asks for centring once more.
  F->SetPosition(poDesigned);
  F->SetPosition(poScreenCenter);
  F->Show();
  EXPECT_EQ(F->BoundsRect(), Centred);
}

TEST_F(FormsTest, SizeableFramesAnswerEdgesAndCorners) {
  // A 320 x 240 sizeable form has a 4 pixel border, and its corners reach 27 pixels along the
  // edges. So 1, 26 is still the top left corner while 1, 27 is the left edge, and on the bottom
  // edge the right corner starts at 320 - 27 = 293. The caption covers rows 4 to 26 and the client
  // area starts at 27; column 320 is already outside. Styles without sizing answer HTBORDER on
  // their frame.
  struct Case {
    TFormBorderStyle Style;
    TPoint Window;  // window coordinates of a 320 x 240 form
    LRESULT Hit;
  } Cases[] = {
      {bsSizeable, {1, 1}, HTTOPLEFT},        {bsSizeable, {160, 1}, HTTOP},
      {bsSizeable, {318, 3}, HTTOPRIGHT},     {bsSizeable, {1, 26}, HTTOPLEFT},
      {bsSizeable, {1, 27}, HTLEFT},          {bsSizeable, {319, 120}, HTRIGHT},
      {bsSizeable, {3, 239}, HTBOTTOMLEFT},   {bsSizeable, {160, 236}, HTBOTTOM},
      {bsSizeable, {292, 239}, HTBOTTOM},     {bsSizeable, {293, 239}, HTBOTTOMRIGHT},
      {bsSizeable, {160, 4}, HTCAPTION},      {bsSizeable, {160, 26}, HTCAPTION},
      {bsSizeable, {160, 27}, HTCLIENT},      {bsSizeable, {4, 120}, HTCLIENT},
      {bsSizeable, {320, 120}, HTNOWHERE},    {bsSizeToolWin, {319, 239}, HTBOTTOMRIGHT},
      {bsSizeToolWin, {160, 10}, HTCAPTION},  {bsSingle, {0, 120}, HTBORDER},
      {bsDialog, {319, 239}, HTBORDER},       {bsToolWindow, {160, 1}, HTBORDER},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(QString("%1 at %2,%3").arg(int(C.Style)).arg(C.Window.X).arg(C.Window.Y).toStdString());
    TForm* F = NewForm("hit");
    F->SetBorderStyle(C.Style);
    F->SetBounds(100, 100, 320, 240);
    F->Show();
    // The message takes screen coordinates, so the form's position, 100, 100, is added to the
    // point within the window.
    EXPECT_EQ(SendMessage(F->Handle(), WM_NCHITTEST, 0, PointToLParam({100 + C.Window.X, 100 + C.Window.Y})), C.Hit);
    F->Free();
  }
}

TEST_F(FormsTest, AMaximizedFormHasNoSizingBorder) {
  TForm* F = NewForm("max");
  F->Show();
  F->SetWindowState(wsMaximized);
  const TRect B = F->BoundsRect();
  // Right and Bottom lie just outside the rectangle, so 1 is taken off each to hit the last pixel.
  // On a form in its normal state this pixel would be the bottom right sizing corner.
  EXPECT_EQ(SendMessage(F->Handle(), WM_NCHITTEST, 0, PointToLParam({B.Right - 1, B.Bottom - 1})), HTBORDER);
}

// The form's own drag (the offscreen platform has no system move or resize):
// points are given on the screen, whatever the form's position by then.
class FrameDragTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    F = NewForm("drag");
    F->SetBounds(100, 100, 320, 240);
    // Records presses that reach the form as client clicks. A press on the frame must not be among
    // them.
    F->OnMouseDown = {&R, &TRecorder::MouseDown};
    F->Show();
  }
  // The conversion is made anew at each call. A drag moves the form between calls, so client
  // coordinates worked out in advance would point somewhere else by the time they are used.
  void Down(TPoint Screen) { test::MouseDown(F, F->ScreenToClient(Screen)); }
  void Move(TPoint Screen) { test::MouseMove(F, F->ScreenToClient(Screen)); }
  void Up(TPoint Screen) { test::MouseUp(F, F->ScreenToClient(Screen)); }

  TForm* F = nullptr;
  TRecorder R;
};

TEST_F(FrameDragTest, CaptionMovesTheForm) {
  // Row 110 is 10 pixels into the window and so in the caption. The offset is measured from the
  // press: 260, 115 is 10 and 5 further on, giving 110, 105, and 280, 130 is 30 and 20 further,
  // giving 130, 120.
  Down({250, 110});
  EXPECT_EQ(GetCapture(), F->Handle());
  Move({260, 115});
  EXPECT_EQ(F->BoundsRect(), Bounds(110, 105, 320, 240));
  Move({280, 130});
  Up({280, 130});
  EXPECT_EQ(F->BoundsRect(), Bounds(130, 120, 320, 240));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(R.Log.isEmpty()) << R.Log.join(',').toStdString();
  // Over, the moves reach the form again without moving it.
  Move({300, 200});
  EXPECT_EQ(F->BoundsRect(), Bounds(130, 120, 320, 240));
}

TEST_F(FrameDragTest, EdgesResizeWithinConstraints) {
  // Presses in a row lie apart: two on one spot would make a double click.
  struct Case {
    const char* Name;
    TPoint Press, Release;
    TRect Expected;
  } Cases[] = {
      {"right", {419, 200}, {469, 180}, Bounds(100, 100, 370, 240)},
      {"bottom", {250, 339}, {250, 300}, Bounds(100, 100, 320, 201)},
      {"bottom-right past the maximum", {419, 339}, {619, 439}, Bounds(100, 100, 400, 280)},
      {"left keeps the right edge", {100, 200}, {50, 200}, Bounds(50, 100, 370, 240)},
      {"bottom-right under the minimum", {419, 339}, {300, 200}, Bounds(100, 100, 250, 200)},
      {"top-left under the minimum", {101, 101}, {300, 250}, Bounds(170, 140, 250, 200)},
      {"top past the maximum", {250, 100}, {250, 0}, Bounds(100, 60, 320, 280)},
  };
  F->Constraints()->SetMinWidth(250);
  F->Constraints()->SetMinHeight(200);
  F->Constraints()->SetMaxWidth(400);
  F->Constraints()->SetMaxHeight(280);
  // Presses on the right edge start at 419, the last column of 100 + 320. Dragging it to 469 adds
  // 50 and the change in Y is ignored; the bottom edge from 339 to 300 takes off 39 and leaves
  // 201. The corner dragged by 200 and 100 would reach 520 x 340 and is held at 400 x 280.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    F->SetBounds(100, 100, 320, 240);
    Down(C.Press);
    Move(C.Release);
    Up(C.Release);
    // When the left or top edge is held back by a limit, the opposite edge stays put. For the top
    // left corner the width would be 320 - 199 = 121 and becomes 250, so the left side is 420 -
    // 250 = 170; the height becomes 200 and the top 340 - 200 = 140. For the top edge alone, 340 -
    // 280 = 60.
    EXPECT_EQ(F->BoundsRect(), C.Expected);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(FrameDragTest, AMaximizedFormStaysPut) {
  test::SetMonitors({{TRect(0, 0, 1920, 1080), TRect(0, 0, 1920, 1040), 96, 0, 0, true}});
  F->SetWindowState(wsMaximized);
  Down({500, 10});
  // The press is in the caption, yet no drag may start, so there is no capture and the later moves
  // have nothing to act on.
  EXPECT_EQ(GetCapture(), nullptr);
  Move({600, 100});
  Up({600, 100});
  EXPECT_EQ(F->BoundsRect(), TRect(0, 0, 1920, 1040));
  test::SetMonitors({});
}

TEST_F(FrameDragTest, CancelModePutsTheFormBack) {
  Down({419, 339});
  Move({450, 400});
  // The corner went 31 to the right and 61 down, so 320 x 240 has become 351 x 301. The resize
  // takes effect during the drag, which is why a cancel has to restore the earlier bounds and not
  // merely stop.
  EXPECT_EQ(F->BoundsRect(), Bounds(100, 100, 351, 301));
  SendMessage(F->Handle(), WM_CANCELMODE, 0, 0);
  EXPECT_EQ(F->BoundsRect(), Bounds(100, 100, 320, 240));
  EXPECT_EQ(GetCapture(), nullptr);
  // A move after the cancel must change nothing: the drag is over although no button release was
  // sent.
  Move({500, 450});
  EXPECT_EQ(F->BoundsRect(), Bounds(100, 100, 320, 240));
}

TEST_F(FormsTest, ScreenFontsFollowTheFontMap) {
  TStrings* Fonts = Screen->Fonts();
  EXPECT_EQ(Fonts->Count(), ScreenFontNames().size());
  EXPECT_EQ(Fonts->IndexOf("Corporate Sans"), -1);
  AddFontAlias("Corporate Sans", "DejaVu Serif");
  // The same list object is handed out after the change and its contents have followed, so a
  // caller that kept the pointer sees the new name.
  EXPECT_EQ(Screen->Fonts(), Fonts);
  const Integer I = Fonts->IndexOf("Corporate Sans");
  ASSERT_GE(I, 0);
  // Strictly less on one side and strictly greater on the other: the alias is sorted in without
  // regard to case, not added at the end, and has no equal beside it.
  EXPECT_LT(Fonts->Strings(I - 1).compare(Fonts->Strings(I), Qt::CaseInsensitive), 0);
  EXPECT_GT(Fonts->Strings(I + 1).compare(Fonts->Strings(I), Qt::CaseInsensitive), 0);
  ResetFontAliases();
  EXPECT_EQ(Screen->Fonts()->IndexOf("Corporate Sans"), -1);
}

TEST_F(FormsTest, ScreenCursorsAreTheCursorTable) {
  const HCURSOR Own = CreateCursorFromImage(QCursor(Qt::OpenHandCursor));
  EXPECT_EQ(Screen->Cursors(crHandPoint), GetCursorHandle(crHandPoint));
  // An index nobody has set answers with the default cursor, not with null. Setting null later
  // takes the entry out again and brings this fallback back.
  EXPECT_EQ(Screen->Cursors(40), Screen->Cursors(crDefault));
  Screen->SetCursors(40, Own);
  EXPECT_EQ(Screen->Cursors(40), Own);
  EXPECT_EQ(GetCursorHandle(40), Own);
  Screen->SetCursors(40, nullptr);
  EXPECT_EQ(Screen->Cursors(40), Screen->Cursors(crDefault));
}

TEST_F(FormsTest, AShownFormFocusesItsActiveControlElseItsFirstTabStop) {
  TForm* F = NewForm("focus");
  // Controls are 25 high and 30 apart, so they do not overlap: orders 0, 1 and 2 start at rows 10,
  // 40 and 70.
  auto control = [&](int TabOrder, bool TabStop) {
    auto* C = new TCustomControl(F);
    C->SetParent(F);
    C->SetBounds(10, 10 + 30 * TabOrder, 80, 25);
    C->SetTabStop(TabStop);
    C->SetTabOrder(TabOrder);
    return C;
  };
  TCustomControl* NoStop = control(0, false);
  TCustomControl* First = control(1, true);
  TCustomControl* Second = control(2, true);
  F->Show();
  EXPECT_TRUE(First->Focused());
  EXPECT_EQ(F->ActiveControl(), First);
  // Tab and Shift+Tab go round the tab stops.
  test::Key(VK_TAB);
  EXPECT_TRUE(Second->Focused());
  test::Key(VK_TAB);
  EXPECT_TRUE(First->Focused());
  // The focus is on First, so going backwards wraps round to Second and passes over NoStop, which
  // comes earlier in the tab order but is no tab stop.
  test::Key(VK_TAB, {ssShift});
  EXPECT_TRUE(Second->Focused());
  EXPECT_FALSE(NoStop->Focused());
  F->Hide();

  TForm* G = NewForm("told");
  auto* Told = new TCustomControl(G);
  Told->SetParent(G);
  Told->SetTabStop(true);
  auto* Other = new TCustomControl(G);
  Other->SetParent(G);
  Other->SetTabStop(true);
  // Told comes first and would get the focus by the tab stop rule; the active control set before
  // the show takes precedence.
  G->SetActiveControl(Other);
  G->Show();
  EXPECT_TRUE(Other->Focused());
}

TEST_F(FormsTest, WindowStateKeepsTheNormalBounds) {
  test::SetMonitors({{TRect(0, 0, 1920, 1080), TRect(0, 0, 1920, 1040), 96, 0, 0, true}});
  TForm* F = NewForm("state");
  F->SetBounds(100, 100, 320, 240);
  F->Show();
  WINDOWPLACEMENT P;
  F->SetWindowState(wsMaximized);
  EXPECT_EQ(F->BoundsRect(), TRect(0, 0, 1920, 1040));
  ASSERT_TRUE(GetWindowPlacement(F->Handle(), &P));
  EXPECT_EQ(P.showCmd, UINT(SW_SHOWMAXIMIZED));
  EXPECT_EQ(P.rcNormalPosition, Bounds(100, 100, 320, 240));
  F->SetWindowState(wsMinimized);
  EXPECT_FALSE(IsWindowVisible(F->Handle()));
  ASSERT_TRUE(GetWindowPlacement(F->Handle(), &P));
  EXPECT_EQ(P.showCmd, UINT(SW_SHOWMINIMIZED));
  // Going from maximized to minimized must not store the maximized rectangle as the normal one, or
  // the restore below would come back at full size.
  EXPECT_EQ(P.rcNormalPosition, Bounds(100, 100, 320, 240));
  // Maximized, then minimized, then restored: back to the normal bounds.
  F->SetWindowState(wsNormal);
  EXPECT_TRUE(IsWindowVisible(F->Handle()));
  EXPECT_EQ(F->BoundsRect(), Bounds(100, 100, 320, 240));
  ASSERT_TRUE(GetWindowPlacement(F->Handle(), &P));
  EXPECT_EQ(P.showCmd, UINT(SW_SHOWNORMAL));
  test::SetMonitors({});
}

TEST_F(FormsTest, SetWindowPlacementRestoresAStoredPlacement) {
  test::SetMonitors({{TRect(0, 0, 1920, 1080), TRect(0, 0, 1920, 1040), 96, 0, 0, true}});
  struct Case {
    const char* Name;
    UINT ShowCmd;
    TWindowState State;
    TRect Bounds;
    bool Shown;
  } Cases[] = {
      {"normal", SW_SHOWNORMAL, wsNormal, Bounds(10, 20, 300, 200), true},
      {"maximized", SW_SHOWMAXIMIZED, wsMaximized, TRect(0, 0, 1920, 1040), true},
      {"minimized", SW_SHOWMINIMIZED, wsMinimized, Bounds(10, 20, 300, 200), false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = NewForm("placed");
    WINDOWPLACEMENT P;
    P.showCmd = C.ShowCmd;
    P.rcNormalPosition = Bounds(10, 20, 300, 200);
    // Asking for the handle creates the window while the form is still hidden, so setting the
    // placement is also what shows it.
    ASSERT_TRUE(SetWindowPlacement(F->Handle(), &P));
    EXPECT_TRUE(F->Visible());
    EXPECT_EQ(F->WindowState(), C.State);
    // A minimized form reports its normal bounds here, though its window is not visible. Visible
    // stays true for it as well, since that is the form's property and not the window's state on
    // the screen.
    EXPECT_EQ(F->BoundsRect(), C.Bounds);
    EXPECT_EQ(F->NormalBounds(), Bounds(10, 20, 300, 200));
    EXPECT_EQ(bool(IsWindowVisible(F->Handle())), C.Shown);
    F->SetWindowState(wsNormal);
    EXPECT_EQ(F->BoundsRect(), Bounds(10, 20, 300, 200));
    F->Free();
  }
  WINDOWPLACEMENT P;
  // Without a window both calls answer false.
  EXPECT_FALSE(GetWindowPlacement(nullptr, &P));
  EXPECT_FALSE(SetWindowPlacement(nullptr, &P));
  test::SetMonitors({});
}

// ---------------------------------------------------------------------------
// the main menu

// A focusable control that logs the keys reaching its KeyDown.
class TKeyLog : public TCustomControl {
  RTL_CLASS(TKeyLog, TCustomControl)
public:
  explicit TKeyLog(TWinControl* AParent) : TCustomControl(AParent) {
    SetParent(AParent);
    SetBounds(10, 10, 100, 30);
    SetTabStop(true);
  }
  QStringList Keys;

protected:
  // Modifier keys have no text and are left out.
  void KeyDown(Word& Key, TShiftState Shift) override {
    // A key is stored as its shortcut text, for example "Ctrl+D" or plain "F", so tests can
    // compare the modifiers along with it.
    if (const String Text = ShortCutToText(ShortCut(Key, Shift)); !Text.isEmpty()) Keys.append(Text);
  }
};

// A control that answers its caption's accelerator as a button does.
class TAccelControl : public TCustomControl {
  RTL_CLASS(TAccelControl, TCustomControl)
public:
  using TCustomControl::TCustomControl;

protected:
  void WndProc(TMessage& Message) override {
    // Only a typed view on the same message: CharCode has a meaning for CM_DIALOGCHAR alone, so
    // the message is checked before it is read.
    auto& Key = reinterpret_cast<TCMDialogChar&>(Message);
    if (Message.Msg == CM_DIALOGCHAR && IsAccel(Key.CharCode, Caption())) {
      Click();
      // A result of 1 tells the sender that the accelerator was taken, which keeps the menu bar
      // from being asked for the same letter.
      Message.Result = 1;
      return;
    }
    TCustomControl::WndProc(Message);
  }
};

class MenuBarTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    // each test installs the menu responder it needs
    Menus.Install(SetMenuResponder, TMenuResponder());
    Form = NewForm("Catalog");
    Form->SetBounds(100, 100, 320, 240);
    // Owned by the form but not yet attached: each test calls SetMenu at the point it needs, some
    // of them only after the form is shown.
    Menu = new TMainMenu(Form);
    Menu->SetName("mmMain");
  }
  void TearDown() override {
    // The responder goes back before the base fixture takes the forms down.
    Menus.Restore();
    FormsTest::TearDown();
  }

  TMenuItem* item(TMenuItem* Parent, const String& Caption, TShortCut Key = 0) {
    return AddLoggingItem(Form, Parent, Caption, Key, Ran);
  }

  TForm* Form = nullptr;
  TMainMenu* Menu = nullptr;
  QStringList Ran;
  // Height of one bar row. The bar lies between caption and client area, so in client coordinates
  // it covers the rows from -Row to -1, and -Row / 2 hits its middle.
  const int Row = GetSystemMetrics(SM_CYMENU);
  TSeamScope Menus;
};

TEST_F(MenuBarTest, TheBarTakesItsHeightFromTheWindow) {
  auto* Panel = new TCustomControl(Form);
  Panel->SetParent(Form);
  Panel->SetAlign(alClient);
  Form->Show();
  const TPoint Origin = Form->ClientOrigin();
  Form->SetMenu(Menu);
  EXPECT_EQ(Form->ClientHeight(), 209);  // nothing to show yet
  TMenuItem* File = item(Menu->Items(), "&File");
  EXPECT_EQ(Form->Height(), 240);
  EXPECT_EQ(Form->ClientHeight(), 209 - Row);
  EXPECT_EQ(Form->ClientWidth(), 312);
  EXPECT_EQ(Form->ClientOrigin(), (TPoint{Origin.X, Origin.Y + Row}));
  // Client coordinates start below the bar; aligned children follow it.
  EXPECT_EQ(Panel->BoundsRect(), Rect(0, 0, 312, 209 - Row));

  // Too narrow for two items side by side: a row each.
  item(Menu->Items(), "&Edit");
  item(Menu->Items(), "&View");
  // A 40 pixel window leaves 40 - 8 = 32 for the bar, so its three items take three rows and the
  // client height falls to 209 - 3 * Row. The window's own height does not change.
  Form->SetWidth(40);
  EXPECT_EQ(Form->ClientHeight(), 209 - 3 * Row);
  Form->SetWidth(320);
  EXPECT_EQ(Form->ClientHeight(), 209 - Row);

  // Hidden items and lines take no room; the bar goes with the last one.
  for (Integer I = 1; I < 3; ++I) Menu->Items()->Items(I)->SetVisible(false);
  // With Edit and View hidden, a separator line is added and then File is hidden. The separator
  // alone does not keep the bar, so the client area is back to its full 209.
  item(Menu->Items(), "-");
  File->SetVisible(false);
  EXPECT_EQ(Form->ClientHeight(), 209);
  File->SetVisible(true);
  EXPECT_EQ(Panel->Height(), 209 - Row);

  Form->SetMenu(nullptr);
  EXPECT_EQ(Form->ClientHeight(), 209);
  EXPECT_EQ(Menu->WindowHandle(), nullptr);
  Form->SetMenu(Menu);
  EXPECT_EQ(Menu->WindowHandle(), Form->Handle());
  // Freeing the menu while it is attached must clear the form's pointer to it and give the room
  // back to the client area and to the aligned panel.
  Menu->Free();
  EXPECT_EQ(Form->Menu(), nullptr);
  EXPECT_EQ(Form->ClientHeight(), 209);
  EXPECT_EQ(Panel->Height(), 209);
}

TEST_F(MenuBarTest, APressOnTheBarOpensTheItemsSubmenu) {
  TMenuItem* File = item(Menu->Items(), "&File");
  TMenuItem* Open = item(File, "&Open", TextToShortCut("Ctrl+O"));
  TMenuItem* Exit = item(File, "E&xit");
  Exit->SetEnabled(false);
  Form->SetMenu(Menu);
  Form->Show();

  const TPoint Bar{100 + 4, 100 + 27};  // the bar's top-left on the screen
  struct Case {
    const char* Name;
    TPoint At;
    LRESULT Hit;
  } Cases[] = {
      {"caption", {Bar.X + 8, Bar.Y - 1}, HTCAPTION},
      {"first item", {Bar.X + 8, Bar.Y}, HTMENU},
      {"bar right of the items", {Bar.X + 300, Bar.Y + Row - 1}, HTMENU},
      {"client", {Bar.X + 8, Bar.Y + Row}, HTCLIENT},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(SendMessage(Form->Handle(), WM_NCHITTEST, 0, PointToLParam(C.At)), C.Hit);
  }

  std::vector<TMenuRequest> Requests;
  QStringList Shown;
  // Stands in for the user: the returned item counts as chosen and its command is run, while null
  // means the menu was dismissed. The Qt menu is read here, during the request.
  SetMenuResponder([&](const TMenuRequest& R) {
    Requests.push_back(R);
    for (QAction* A : R.QtMenu->actions()) Shown.append(A->text() + (A->isEnabled() ? "" : " (off)"));
    return Open;
  });
  test::Click(Form, {8, -Row / 2});
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Menu, Menu);
  EXPECT_EQ(Requests[0].Item, File);
  // The submenu opens at the lower left corner of its bar item, just below the bar.
  EXPECT_EQ(Requests[0].Point, (TPoint{Bar.X, Bar.Y + Row}));
  EXPECT_EQ(Shown, QStringList({"&Open\tCtrl+O", "E&xit (off)"}));
  // The bar item's own click comes first (it may prepare its items).
  EXPECT_EQ(Ran, QStringList({"&File", "&Open"}));

  // Built again at every opening: changes show at once.
  Exit->SetEnabled(true);
  Shown.clear();
  test::Click(Form, {8, -Row / 2});
  EXPECT_EQ(Shown, QStringList({"&Open\tCtrl+O", "E&xit"}));

  // A press beside the items opens nothing.
  test::Click(Form, {290, -Row / 2});
  // The count is still 2 from the earlier clicks, though the hit test calls that spot part of the
  // menu too: being on the bar is not enough, the press must be on an item.
  EXPECT_EQ(Requests.size(), 2u);
}

TEST_F(MenuBarTest, AltAndAnAcceleratorOpenTheBarItemAfterTheControlsAccelerators) {
  TMenuItem* File = item(Menu->Items(), "&File");
  TMenuItem* Open = item(File, "&Open");
  TMenuItem* Help = item(Menu->Items(), "&Help");
  item(Help, "&About");
  Form->SetMenu(Menu);
  auto* Focus = new TKeyLog(Form);
  auto* Button = new TAccelControl(Form);
  Button->SetParent(Form);
  Button->SetBounds(10, 50, 80, 25);
  // Shares its accelerator H with the Help item of the bar on purpose, so that Alt+H has two
  // takers and the order between them shows.
  Button->SetCaption("&Help me");
  QStringList Clicks;
  Button->OnClick = [&](TObject*) { Clicks.append("button"); };
  Form->Show();
  Focus->SetFocus();

  std::vector<TMenuRequest> Requests;
  SetMenuResponder([&](const TMenuRequest& R) {
    Requests.push_back(R);
    return R.Item == File ? Open : nullptr;
  });
  test::Key('F', {ssAlt});
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Item, File);
  EXPECT_EQ(Requests[0].Point, (TPoint{100 + 4, 100 + 27 + Row}));
  EXPECT_EQ(Ran, QStringList({"&File", "&Open"}));

  // The button's accelerator comes first; a letter nothing owns opens nothing.
  test::Key('H', {ssAlt});
  test::Key('Q', {ssAlt});
  EXPECT_EQ(Clicks, QStringList({"button"}));
  EXPECT_EQ(Requests.size(), 1u);
  // Without Alt a letter is the focused control's.
  Focus->SetFocus();
  test::Key('F');
  EXPECT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Focus->Keys.last(), "F");
}

TEST_F(MenuBarTest, F10OrALoneAltOpensTheFirstItemAndLeftRightWalkTheBar) {
  TMenuItem* File = item(Menu->Items(), "&File");
  item(File, "&Open");
  TMenuItem* Edit = item(Menu->Items(), "&Edit");
  item(Edit, "&Copy");
  Form->SetMenu(Menu);
  auto* Focus = new TKeyLog(Form);
  Focus->SetParent(Form);
  Focus->SetBounds(10, 10, 80, 25);
  Form->Show();
  Focus->SetFocus();
  std::vector<TMenuItem*> Opened;
  SetMenuResponder([&](const TMenuRequest& R) -> TMenuItem* {
    Opened.push_back(R.Item);
    return nullptr;
  });
  test::Key(VK_F10);
  test::KeyDown(VK_MENU, {ssAlt});
  test::KeyUp(VK_MENU);
  EXPECT_EQ(Opened, (std::vector<TMenuItem*>{File, File}));
  // Alt with another key between is not a lone Alt; Shift+F10 is the
  // context menu's.
  test::KeyDown(VK_MENU, {ssAlt});
  test::Key('Q', {ssAlt});
  test::KeyUp(VK_MENU);
  test::Key(VK_F10, {ssShift});
  EXPECT_EQ(Opened.size(), 2u);

  // Left and Right in an open menu go on round the bar (real keys in the
  // Qt menu; the X11 suite presses them).  Here the menu reports them.
  Opened.clear();
  // The first two openings send Right and the third does not, so the walk ends there. Two items
  // and two steps give File, Edit and File again, which shows the wrap at the end of the bar.
  int Walks = 0;
  SetMenuResponder([&](const TMenuRequest& R) -> TMenuItem* {
    Opened.push_back(R.Item);
    if (Walks++ < 2) {
      QKeyEvent Right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
      QCoreApplication::sendEvent(R.QtMenu, &Right);
    }
    return nullptr;
  });
  test::Key(VK_F10);
  EXPECT_EQ(Opened, (std::vector<TMenuItem*>{File, Edit, File}));
}

// Alt with a mouse button between (a drag with Alt over a control, a press
// on the frame) is no lone Alt either, also when Alt is held on long enough
// to repeat: no menu stays open to take the next click for nothing.
TEST_F(MenuBarTest, AltWithAMouseButtonBetweenOpensNoMenu) {
  item(item(Menu->Items(), "&File"), "&Open");
  Form->SetMenu(Menu);
  auto* Focus = new TKeyLog(Form);
  Form->Show();
  Focus->SetFocus();
  int Opened = 0;
  SetMenuResponder([&](const TMenuRequest&) -> TMenuItem* {
    ++Opened;
    return nullptr;
  });
  // The caption case uses a negative Y: the bar ends at -Row, and 10 pixels further up is window
  // row 27 - 10 = 17, inside the caption's rows 4 to 26.
  struct Case {
    const char* Name;
    TControl* Target;
    TPoint Point;  // Target's client coordinates
    TMouseButton Button;
    bool HeldLong;  // Alt repeats after the button
  } Cases[] = {
      {"left on a control", Focus, {5, 5}, mbLeft, false},
      {"right on a control", Focus, {20, 5}, mbRight, false},
      {"left on the caption", Form, {150, -Row - 10}, mbLeft, false},
      {"left on a control, Alt held on", Focus, {5, 5}, mbLeft, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::KeyDown(VK_MENU, {ssAlt});
    test::MouseDown(C.Target, C.Point, C.Button, {ssAlt});
    test::MouseUp(C.Target, C.Point, C.Button, {ssAlt});
    if (C.HeldLong) {
      RouteKey(Focus->Handle(), true, VK_MENU, {ssAlt}, String(), /*AutoRepeat=*/true);
      ASSERT_TRUE(test::PumpUntilIdle());
    }
    test::KeyUp(VK_MENU);
    // The counter is not reset between cases, so one unwanted opening would fail this case and
    // those after it, and the final check would not find 1.
    EXPECT_EQ(Opened, 0);
  }
  test::KeyDown(VK_MENU, {ssAlt});
  test::KeyUp(VK_MENU);
  EXPECT_EQ(Opened, 1) << "a lone Alt after them opens the bar";
}

// The bar shows its item highlighted while the item's menu is open, and
// plain again before the command chosen there runs (a window it opens would
// otherwise sit under a bar that still holds the item).
TEST_F(MenuBarTest, TheChosenCommandRunsWithTheBarLetGo) {
  TMenuItem* File = item(Menu->Items(), "&File");
  TMenuItem* Open = item(File, "&Open");
  Form->SetMenu(Menu);
  Form->Show();
  // The bar of a 320 pixel wide form: below the 27 pixels of border and caption, and 4 pixels in
  // from either side.
  const TRect Bar = Rect(4, 27, 316, 27 + Row);  // window coordinates
  auto highlight = [&] { return CountPixels(GrabWindow(Form).get(), Bar, ColorToRGB(clHighlight)); };
  int WhileOpen = 0;
  // Starts at -1 so that the expected 0 can only come from the command having run; had it not been
  // called, the check would fail.
  int WhileRunning = -1;
  Open->OnClick = TNotifyEvent([&](TObject*) { WhileRunning = highlight(); });
  SetMenuResponder([&](const TMenuRequest&) -> TMenuItem* {
    WhileOpen = highlight();
    return Open;
  });
  test::Key(VK_F10);
  EXPECT_GT(WhileOpen, 0) << "the open item is not highlighted";
  EXPECT_EQ(WhileRunning, 0) << "the bar still holds the item while its command runs";
}

TEST_F(MenuBarTest, AccessKeysAreUnderlinedOnceAltWasPressed) {
  item(Menu->Items(), "&File");
  Form->SetMenu(Menu);
  Form->Show();
  // The underline sits under the caption's text, in its bottom rows.
  const TRect Bar = Rect(4, 27, 60, 27 + Row);
  auto ink = [&] { return CountPixels(GrabWindow(Form).get(), Bar, ColorToRGB(clMenuText)); };
  // Measured before Alt is pressed. Comparing two counts of the same area keeps the test
  // independent of how many pixels the font gives the text.
  const int Plain = ink();
  SetMenuResponder([](const TMenuRequest&) -> TMenuItem* { return nullptr; });
  test::KeyDown(VK_MENU, {ssAlt});
  test::KeyUp(VK_MENU);
  const int Cued = ink();
  EXPECT_GT(Cued, Plain) << "the F of File underlined";
  test::Key(VK_ESCAPE);
  EXPECT_EQ(ink(), Cued) << "the cues stay";
}

TEST_F(MenuBarTest, BarChangesShowAtOnce) {
  TMenuItem* File = item(Menu->Items(), "&File");
  Form->SetMenu(Menu);
  Form->Show();
  const TRect Bar = Rect(4, 27, 316, 27 + Row);  // window coordinates
  // The text is smoothed: enabled it has dark ink, greyed none but pixels
  // near the grey.
  auto ink = [&] { return InkIn(GrabWindow(Form).get(), Bar); };
  auto greyish = [&] {
    // One image is taken for the whole scan. A pixel counts when its low byte is less than 24 away
    // from that of the grey text colour, which lets smoothed edges count too.
    const auto Image = GrabWindow(Form);
    const int Grey = int(ColorToRGB(clGrayText) & 0xFF);
    int Count = 0;
    for (int Y = Bar.Top; Y < Bar.Bottom; ++Y)
      for (int X = Bar.Left; X < Bar.Right; ++X) Count += std::abs(int(PixelAt(Image.get(), X, Y) & 0xFF) - Grey) < 24;
    return Count;
  };
  auto textPixels = [&](TColor Colour) { return CountPixels(GrabWindow(Form).get(), Bar, ColorToRGB(Colour)); };
  const int Enabled = ink();
  EXPECT_GT(Enabled, 10);
  File->SetEnabled(false);
  EXPECT_EQ(ink(), 0);
  EXPECT_GT(greyish(), 10);
  File->SetEnabled(true);
  File->SetCaption("&File and folders");
  EXPECT_GT(ink(), Enabled);

  // An image from the menu's list shows left of the caption.
  auto* Images = new TCustomImageList(Form);
  QImage Red(16, 16, QImage::Format_RGB32);
  Red.fill(Qt::red);
  TBitmap Glyph;
  Glyph.SetImage(Red);
  Images->Add(&Glyph, nullptr);
  Menu->SetImages(Images);
  // The list alone draws nothing; the item shows an image only once its index chooses one. The
  // full 256 red pixels then prove that the glyph is neither scaled nor cut off by the bar.
  EXPECT_EQ(textPixels(clRed), 0);
  File->SetImageIndex(0);
  EXPECT_EQ(textPixels(clRed), 16 * 16);
}

TEST_F(MenuBarTest, ShortCutsGoToOnShortCutThenThePopupChainThenTheMenu) {
  auto* Field = new TKeyLog(Form);
  auto* Popup = new TPopupMenu(Form);
  Field->SetPopupMenu(Popup);
  // Ctrl+A exists only in the main menu, while Ctrl+B is in both menus. The control's popup menu
  // is asked before the form's menu, so "Bold here" runs and "Bold" does not.
  TMenuItem* Select = item(Menu->Items(), "Select all", TextToShortCut("Ctrl+A"));
  item(Menu->Items(), "Bold", TextToShortCut("Ctrl+B"));
  item(Popup->Items(), "Bold here", TextToShortCut("Ctrl+B"));
  Form->SetMenu(Menu);
  Form->Show();
  Field->SetFocus();

  test::Key('A', {ssCtrl});
  test::Key('B', {ssCtrl});
  EXPECT_EQ(Ran, QStringList({"Select all", "Bold here"}));
  EXPECT_TRUE(Field->Keys.filter(QRegularExpression("[AB]$")).isEmpty());

  // A disabled item still takes its key.
  Select->SetEnabled(false);
  test::Key('A', {ssCtrl});
  // The command does not run, but the key is used up as well: it may not fall through to the
  // control as ordinary typing.
  EXPECT_EQ(Ran.size(), 2);
  EXPECT_TRUE(Field->Keys.filter("A").isEmpty());

  // OnShortCut is asked first.
  Select->SetEnabled(true);
  Form->OnShortCut = [](TWMKey& Message, bool& Handled) { Handled = Message.CharCode == 'A'; };
  test::Key('A', {ssCtrl});
  EXPECT_EQ(Ran.size(), 2);
  test::Key('D', {ssCtrl});
  // Compared whole at the end: of the keys pressed in this test only Ctrl+D, which neither the
  // handler nor a menu takes, has reached the control.
  EXPECT_EQ(Field->Keys, QStringList({"Ctrl+D"}));
}

}  // namespace
