/*
 * Simulates presses, moves, releases and keys on a small tree of controls and compares the drag
 * events with expected lists. A press on the source starts the drag, moves send enter, move and
 * leave to the control under the cursor, and the end brings an optional drop followed by the
 * source's end event. Log and Accepts are shared between the fixture's handlers and the tests. The
 * current drag object, the capture and the mouse settings are global, so the fixture resets the UI
 * before and after each test.
 */
#include "platform/ui/windowing/dragdrop.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numconv.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/mouse.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/support/testing.h"

#include <functional>

using namespace gdi;

namespace {

using TDragLog = std::vector<String>;

class TDropBox : public TCustomControl {
  RTL_CLASS(TDropBox, TCustomControl)
public:
  TDropBox(TComponent* AOwner, const String& AName) : TCustomControl(AOwner) {
    SetName(AName);
    // Lets the box hold other controls, which the root needs for its three children.
    FControlStyle.Include(csAcceptsControls);
  }
};

class TDropSpot : public TGraphicControl {
  RTL_CLASS(TDropSpot, TGraphicControl)
public:
  TDropSpot(TComponent* AOwner, const String& AName) : TGraphicControl(AOwner) { SetName(AName); }
};

// A drag object of the test's own, which records how the drag finished.
class TParcel : public TDragObject {
  RTL_CLASS(TParcel, TDragObject)
public:
  String Ending;
  void Finished(TObject* Target, int X, int Y, bool Accepted) override {
    // The cast relies on the targets in these tests being controls. A drop on T at (20, 30) gives
    // "T 20,30 accepted".
    Ending = QStringLiteral("%1 %2,%3 %4")
                 .arg(Target ? static_cast<TControl*>(Target)->Name() : QStringLiteral("none"))
                 .arg(X)
                 .arg(Y)
                 .arg(Accepted ? "accepted" : "refused");
  }
};

String nameOf(TObject* O) {
  // The source seen by a target may be a control or a separate drag object. A control is logged by
  // its name, another object by its class, as in "from TParcel".
  if (!O) return QStringLiteral("none");
  if (auto* C = dynamic_cast<TControl*>(O)) return C->Name();
  return O->ClassName();
}

const char* stateName(TDragState State) {
  switch (State) {
    case dsDragEnter: return "enter";
    case dsDragLeave: return "leave";
    case dsDragMove: return "move";
  }
  return "?";
}

// The root R at (100, 100) 400 x 200 on the desktop holding the source S at
// (10, 10), the targets T at (150, 10) (both windowed, 80 x 80) and the
// graphic G at (260, 10) 60 x 60.  T and G accept while their Accepts flag
// is set; every drag event goes to the log.
class DragDropTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::ResetUi();
    // The root owns the other controls, so freeing it in TearDown frees those that are left.
    R = new TDropBox(nullptr, "R");
    R->SetBounds(100, 100, 400, 200);
    R->SetParentWindow(GetDesktopWindow());
    S = place(new TDropBox(R, "S"), 10);
    T = place(new TDropBox(R, "T"), 150);
    G = place(new TDropSpot(R, "G"), 260);
    // Narrows what place() has just set to 80 x 80.
    G->SetWidth(60);
    G->SetHeight(60);
    // A left press on S now starts a drag by itself, while T stays manual and needs BeginDrag.
    S->SetDragMode(dmAutomatic);
    // The drag object parameter is left alone, so targets see S itself as the source.
    S->OnStartDrag = [this](TObject* Sender, TDragObject*&) { Log.push_back(nameOf(Sender) + " start"); };
    S->OnEndDrag = [this](TObject* Sender, TObject* Target, int X, int Y) {
      Log.push_back(QStringLiteral("%1 end %2 %3,%4").arg(nameOf(Sender), nameOf(Target)).arg(X).arg(Y));
    };
    // Logged so that a click arising from a drag's press and release would show up as an extra
    // entry; none of the expected lists has one.
    S->OnClick = [this](TObject*) { Log.push_back("S click"); };
    for (TControl* C : {static_cast<TControl*>(T), static_cast<TControl*>(G)}) accept(C);
    test::Activate(R);
    // Keys would go to S without a drag, which the keyboard test depends on.
    S->SetFocus();
  }
  void TearDown() override {
    R->Free();
    test::ResetUi();
  }

public:
  template <class C>
  C* place(C* Control, int Left) {
    Control->SetBounds(Left, 10, 80, 80);
    Control->SetParent(R);
    return Control;
  }

  void accept(TControl* C) {
    C->OnDragOver = [this](TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
      Log.push_back(QStringLiteral("%1 %2 %3,%4 from %5")
                        .arg(nameOf(Sender), stateName(State))
                        .arg(X)
                        .arg(Y)
                        .arg(nameOf(Source)));
      // Accepts is read at the time of the event, so a test can change it after the handlers are
      // in place.
      Accept = Accepts;
    };
    C->OnDragDrop = [this](TObject* Sender, TObject* Source, int X, int Y) {
      Log.push_back(QStringLiteral("%1 drop %2,%3 from %4").arg(nameOf(Sender)).arg(X).arg(Y).arg(nameOf(Source)));
    };
  }

  // Presses on S and moves onto T, past any threshold.
  void dragOntoT() {
    // With immediate dragging, the default, the press alone starts the drag. S is the first target
    // and refuses, having no OnDragOver.
    test::MouseDown(S, {10, 10});
    test::MouseMove(T, {20, 30});
    ASSERT_TRUE(S->Dragging());
    // Drops the start, enter and first move entries, so expected lists begin with what the test
    // itself causes.
    Log.clear();
  }

  // Checks the three places that hold drag state: the source's flag, the global drag object and
  // the capture.
  void expectEnded() {
    EXPECT_FALSE(S->Dragging());
    EXPECT_EQ(DragObject(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr) << "the capture is released";
  }

  TDragLog Log;
  bool Accepts = true;
  TDropBox* R = nullptr;
  TDropBox* S = nullptr;
  TDropBox* T = nullptr;
  TDropSpot* G = nullptr;
};

TEST_F(DragDropTest, MouseSettingsStartAtTheirDefaults) {
  EXPECT_TRUE(Mouse().DragImmediate());
  EXPECT_EQ(Mouse().DragThreshold(), 5);
  EXPECT_EQ(S->DragCursor(), crDrag);
  EXPECT_EQ(T->DragMode(), dmManual);
}

TEST_F(DragDropTest, AutomaticDragPastTheThresholdDropsOnTheTargetUnderTheCursor) {
  // The press then starts the drag without looking for a target until the cursor has moved far
  // enough.
  Mouse().SetDragImmediate(false);
  test::MouseDown(S, {10, 10});
  EXPECT_EQ(Log, (TDragLog{"S start"}));
  EXPECT_TRUE(S->Dragging());
  EXPECT_FALSE(T->Dragging());
  EXPECT_EQ(GetCaptureControl(), nullptr) << "the drag holds the capture, not the source";
  EXPECT_NE(GetCapture(), nullptr);

  // The straight-line distance is about 5.7, so staying below the threshold shows that each axis
  // is measured by itself.
  test::MouseMove(S, {14, 14});  // 4 pixels: below the threshold of 5
  EXPECT_EQ(Log, (TDragLog{"S start"}));
  EXPECT_EQ(DragObject()->DragTarget(), nullptr);

  test::MouseMove(S, {15, 10});  // 5 pixels: the drag begins over S itself (no handler: refuses)
  EXPECT_EQ(DragObject()->DragTarget(), S);
  EXPECT_EQ(GetCursor(), GetCursorHandle(crNoDrop));

  // Entering a target sends enter and then move for the same point, which explains the two entries
  // at 20,30.
  test::MouseMove(T, {20, 30});
  EXPECT_EQ(GetCursor(), GetCursorHandle(crDrag));
  test::MouseMove(T, {21, 31});
  test::MouseUp(T, {21, 31});
  // On release the target gets its leave before its drop, and the source hears of the end last,
  // with the target and the drop point.
  EXPECT_EQ(Log, (TDragLog{"S start", "T enter 20,30 from S", "T move 20,30 from S", "T move 21,31 from S",
                       "T leave 21,31 from S", "T drop 21,31 from S", "S end T 21,31"}));
  expectEnded();
}

TEST_F(DragDropTest, TargetsFollowTheCursorWithEnterAndLeave) {
  S->SetDragCursor(crMultiDrag);
  dragOntoT();
  test::MouseMove(G, {5, 6});  // a graphic control: its own client point
  EXPECT_EQ(GetCursor(), GetCursorHandle(crMultiDrag)) << "the source's DragCursor while accepted";
  test::MouseMove(R, {390, 190});  // R has no handler
  EXPECT_EQ(GetCursor(), GetCursorHandle(crNoDrop));
  test::MouseMove(R, {600, 600});  // outside every control
  EXPECT_EQ(DragObject()->DragTarget(), nullptr);
  // With no target under the cursor the end event reports none and 0,0 instead of the release
  // point.
  test::MouseUp(R, {600, 600});
  // a leave reports the new cursor point in the old target's coordinates
  EXPECT_EQ(Log, (TDragLog{"T leave 115,6 from S", "G enter 5,6 from S", "G move 5,6 from S", "G leave 130,180 from S",
                       "S end none 0,0"}));
  expectEnded();
}

TEST_F(DragDropTest, ARefusingTargetGetsNoDrop) {
  Accepts = false;
  dragOntoT();
  EXPECT_EQ(GetCursor(), GetCursorHandle(crNoDrop));
  test::MouseUp(T, {20, 30});
  // The target still gets its leave. The source is told of no target and 0,0, although the button
  // was released over T.
  EXPECT_EQ(Log, (TDragLog{"T leave 20,30 from S", "S end none 0,0"}));
  expectEnded();
}

TEST_F(DragDropTest, EveryWayOutCancelsAndReleasesTheCapture) {
  struct Case {
    const char* Name;
    std::function<void(DragDropTest&)> Cancel;
  };
  // The functions take the fixture as a parameter because the cases need its controls.
  const std::vector<Case> Cases = {
      {"Escape", [](DragDropTest&) { test::Key(VK_ESCAPE); }},
      {"right press", [](DragDropTest& F) { test::MouseDown(F.T, {20, 30}, mbRight); }},
      {"cancel mode", [](DragDropTest&) { SendMessage(GetCapture(), WM_CANCELMODE, 0, 0); }},
      {"capture taken", [](DragDropTest& F) { SetCaptureControl(F.T); }},
      {"EndDrag(False)", [](DragDropTest& F) { F.S->EndDrag(/*Drop=*/false); }},
      {"CancelDrag", [](DragDropTest&) { CancelDrag(); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    dragOntoT();
    C.Cancel(*this);
    // The same events are expected whichever way the drag ended: a leave at the last cursor point,
    // no drop and an end without a target.
    EXPECT_EQ(Log, (TDragLog{"T leave 20,30 from S", "S end none 0,0"}));
    EXPECT_FALSE(S->Dragging());
    EXPECT_EQ(DragObject(), nullptr);
    // Some cases leave the capture with T or the right button down, and the left one is still down
    // from the press. Both are undone so that the next case starts from rest.
    SetCaptureControl(nullptr);
    test::MouseUp(T, {20, 30}, mbRight);
    test::MouseUp(T, {20, 30});
  }
}

TEST_F(DragDropTest, KeysGoToTheDragNotToTheFocusedControl) {
  TDragLog Keys;
  S->OnKeyDown = [&Keys](TObject*, Word& Key, TShiftState) { Keys.push_back(IntToStr(Key)); };
  dragOntoT();
  test::Key(Word('A'));
  EXPECT_TRUE(S->Dragging()) << "other keys leave the drag running";
  test::Key(VK_ESCAPE);
  // Neither the letter nor Escape reached S, although it has the focus.
  EXPECT_TRUE(Keys.empty());
  expectEnded();
  test::Key(Word('A'));
  EXPECT_EQ(Keys, (TDragLog{"65"})) << "keys reach the control again";
}

TEST_F(DragDropTest, EndDragWithDropDropsOnAnAcceptingTarget) {
  dragOntoT();
  // Drops at the last cursor point without a mouse release.
  S->EndDrag(/*Drop=*/true);
  EXPECT_EQ(Log, (TDragLog{"T leave 20,30 from S", "T drop 20,30 from S", "S end T 20,30"}));
  expectEnded();
  T->EndDrag(/*Drop=*/true);  // not dragging: nothing
  EXPECT_EQ(Log.size(), 3u);
}

TEST_F(DragDropTest, BeginDragHonoursImmediateAndThreshold) {
  struct Case {
    const char* Name;
    bool Immediate;
    // -1 stands for the mouse's own threshold, 5 here. Distances count in both directions: moving
    // by -5 or -20 reaches a threshold of 5 or 20, while 4 and 19 fall short.
    Integer Threshold;
    TPoint MoveBy;
    bool Started;  // a target was entered
  };
  const Case Cases[] = {
      {"immediate", true, -1, {0, 0}, true},
      {"mouse threshold, short of it", false, -1, {4, -4}, false},
      {"mouse threshold, reached", false, -1, {0, -5}, true},
      {"own threshold, short of it", false, 20, {19, 0}, false},
      {"own threshold, reached", false, 20, {-20, 0}, true},
      {"zero threshold", false, 0, {0, 0}, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.clear();
    // Places the cursor first, because the distance is measured from where it is when BeginDrag is
    // called.
    test::MouseMove(T, {40, 40});
    T->BeginDrag(C.Immediate, C.Threshold);
    // A drag that is not immediate looks for a target on a mouse move, so even a zero threshold
    // needs this one, which goes nowhere.
    if (!C.Immediate) test::MouseMove(T, {40 + C.MoveBy.X, 40 + C.MoveBy.Y});
    EXPECT_EQ(DragObject()->DragTarget() != nullptr, C.Started);
    // Also clears a drag that was begun but had not reached its threshold, so the next case can
    // begin its own.
    T->EndDrag(/*Drop=*/false);
    expectEnded();
  }
}

TEST_F(DragDropTest, ASecondBeginDragDuringADragIsIgnored) {
  dragOntoT();
  T->BeginDrag(/*Immediate=*/true);
  EXPECT_TRUE(S->Dragging());
  EXPECT_FALSE(T->Dragging());
}

TEST_F(DragDropTest, AFormCannotBeDragged) {
  auto* F = new TForm(nullptr);
  EXPECT_THROW(F->BeginDrag(/*Immediate=*/true), EInvalidOperation);
  EXPECT_EQ(DragObject(), nullptr);
  F->Free();
}

TEST_F(DragDropTest, ADragObjectFromOnStartDragIsTheSourceTargetsSee) {
  // Lives on the stack and is read after the drag is over, so it stays the test's and is not freed
  // by the drag.
  TParcel Parcel;
  S->OnStartDrag = [&Parcel](TObject*, TDragObject*& DragObject) { DragObject = &Parcel; };
  dragOntoT();
  EXPECT_EQ(DragObject(), &Parcel);
  EXPECT_EQ(Parcel.DragTargetPos(), (TPoint{20, 30}));
  test::MouseUp(T, {20, 30});
  // Targets see the parcel as the source, while the end event still comes from S.
  EXPECT_EQ(Log, (TDragLog{"T leave 20,30 from TParcel", "T drop 20,30 from TParcel", "S end T 20,30"}));
  EXPECT_EQ(Parcel.Ending, "T 20,30 accepted");
  EXPECT_TRUE(Parcel.Dropped());
}

TEST_F(DragDropTest, ARaisingHandlerEndsTheDragAndIsReportedOnce) {
  struct Case {
    const char* Name;
    bool RaiseOnMove;
  };
  for (const Case C : {Case{"OnDragOver", true}, Case{"OnDragDrop", false}}) {
    SCOPED_TRACE(C.Name);
    int Reports = 0;
    // Counts reports in place of the installed handler, which is put back before the checks.
    const TExceptionHandler Previous = SetExceptionHandler([&Reports](std::exception_ptr) { ++Reports; });
    test::MouseDown(S, {10, 10});
    if (C.RaiseOnMove)
      T->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool&) { throw Exception("refused loudly"); };
    else
      T->OnDragDrop = [](TObject*, TObject*, int, int) { throw Exception("refused loudly"); };
    test::MouseMove(T, {20, 30});
    // Further input after the first throw: when OnDragOver raises, the drag is already over and
    // these steps must not report again. In the other case the throw comes with the release.
    test::MouseMove(T, {21, 30});
    test::MouseUp(T, {21, 30});
    SetExceptionHandler(Previous);
    EXPECT_EQ(Reports, 1);
    expectEnded();
    // Restores the recording handlers, one of which was replaced for this case.
    accept(T);
    Log.clear();
  }
}

TEST_F(DragDropTest, FreeingTheSourceOrTheTargetMidDragIsSafe) {
  dragOntoT();
  T->Free();
  // The pointer is cleared with the control, and the drag must forget its target as well.
  T = nullptr;
  EXPECT_EQ(DragObject()->DragTarget(), nullptr);
  // This point lies where T was, so the release now falls on R, which accepts nothing. No leave
  // was logged for the freed target.
  test::MouseUp(R, {200, 50});
  EXPECT_EQ(Log, (TDragLog{"S end none 0,0"}));
  expectEnded();

  Log.clear();
  test::MouseDown(S, {10, 10});  // S is its own first target
  test::MouseMove(G, {5, 5});
  S->Free();
  S = nullptr;
  // G still gets its leave when the source is freed, but S, being destroyed, logs no end event.
  EXPECT_EQ(Log, (TDragLog{"S start", "G enter 5,5 from S", "G move 5,5 from S", "G leave 5,5 from S"}));
  EXPECT_EQ(DragObject(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
