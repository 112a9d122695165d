/*
 * Checks the base controls: alignment, bounds, parenting, streaming, inherited properties, window
 * recreation, painting, input, lookups, scaling and actions. Two local classes stand for the two
 * kinds of control: TPanel has a window and counts what happens to it, while TShape draws in its
 * parent's window and logs its input. The fixture shows a 200 x 200 Root, and add places controls
 * under it. A test then changes a property or sends a message and compares bounds, message order,
 * logs or pixels. Freeing Root frees the controls it owns or hosts, so most tests leave their
 * controls to TearDown.
 */
#include "platform/ui/windowing/controls.h"

#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/regions.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/actions.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/streamhost.h"
#include "tests/platform/ui/windowing/windowpixels.h"

#include <QDir>
#include <QImage>

using namespace gdi;

namespace {

// A windowed control that fills itself with Fill and counts its window's
// creation and destruction.
class TPanel : public TCustomControl {
  RTL_CLASS(TPanel, TCustomControl)
public:
  explicit TPanel(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle.Include(csAcceptsControls); }

  // Paint uses this and not Color(), so a test can tell the painted client area from a frame drawn
  // in the control's own colour.
  TColor Fill = clWhite;
  // CreateParams reads this while the window is being made, so it has to be set before the panel
  // gets a parent. A later change would show after the next recreation.
  DWORD ExtraExStyle = 0;
  int Creates = 0;
  int Destroys = 0;
  int Resizes = 0;

  using TWinControl::AlignControl;

protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    // Added after the base has filled in Params, so the styles the base chose stay.
    Params.ExStyle |= ExtraExStyle;
  }
  void CreateWnd() override {
    // Creation and destruction are counted apart, so a recreation shows as one of each, and a
    // window made twice or left behind breaks the balance.
    ++Creates;
    TCustomControl::CreateWnd();
  }
  void DestroyWnd() override {
    ++Destroys;
    TCustomControl::DestroyWnd();
  }
  void Resize() override {
    ++Resizes;
    TCustomControl::Resize();
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
  }
};

// A graphic control that fills itself and keeps its mouse and wheel events.
class TShape : public TGraphicControl {
  RTL_CLASS(TShape, TGraphicControl)
public:
  explicit TShape(TComponent* AOwner, TColor Color = clRed) : TGraphicControl(AOwner), Fill(Color) {}

  TColor Fill;
  int Paints = 0;
  std::vector<String> Events;

  // The style set is protected in the control. These two open it up so that a test can switch one
  // style and leave the others as they are.
  void SetStyle(TControlStyleItem Item) { FControlStyle.Include(Item); }
  void DropStyle(TControlStyleItem Item) { FControlStyle.Exclude(Item); }

protected:
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
  }
  // The base is not called here, nor in Click and DblClick, so a shape's OnMouseDown, OnClick and
  // OnDblClick stay silent and the log is the record. MouseUp does call it, and the context-menu
  // test relies on that for OnMouseUp.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Events.push_back(Format(QStringLiteral("down %d %d,%d%s"),
                            {int(Button), X, Y, String(Shift.Contains(ssDouble) ? " double" : "")}));
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Events.push_back(Format(QStringLiteral("up %d %d,%d"), {int(Button), X, Y}));
    TGraphicControl::MouseUp(Button, Shift, X, Y);
  }
  void Click() override { Events.push_back(QStringLiteral("click")); }
  void DblClick() override { Events.push_back(QStringLiteral("dblclick")); }
  // False leaves the notch unhandled, so the wheel message goes on to the parent. The bubbling
  // test depends on it.
  bool DoMouseWheelDown(TShiftState, TPoint) override {
    Events.push_back(QStringLiteral("wheel down"));
    return false;
  }
};

// The spied messages among Wanted, in order.
std::vector<TSpiedMessage> only(const TMessageSpy& Spy, std::initializer_list<UINT> Wanted) {
  std::vector<TSpiedMessage> Result;
  for (const TSpiedMessage& M : Spy.Messages())
    if (std::find(Wanted.begin(), Wanted.end(), M.Msg) != Wanted.end()) Result.push_back(M);
  return Result;
}

std::vector<UINT> ids(const std::vector<TSpiedMessage>& Messages) {
  std::vector<UINT> Result;
  for (const TSpiedMessage& M : Messages) Result.push_back(M.Msg);
  return Result;
}

COLORREF bitmapPixel(TBitmap& B, int X, int Y) {
  // QRgb has red in its high colour byte and COLORREF has it in the low one, so the channels are
  // repacked. Comparing the raw values would swap red and blue.
  const QRgb P = B.Image().pixel(X, Y);
  return RGB(BYTE(qRed(P)), BYTE(qGreen(P)), BYTE(qBlue(P)));
}

// A 200 x 200 panel shown on the desktop at (100, 100).
class ControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The message queue and the input state are global, so both are cleared before and after each
    // test. A posted message or a held capture would otherwise leak into the next one.
    test::ResetQueue();
    test::ResetInput();
    Root = new TPanel(nullptr);
    Root->SetBounds(100, 100, 200, 200);
    // Root has no parent control; the desktop window hosts it. It has no frame, so its client
    // point (x, y) is the screen point (100 + x, 100 + y), which the screen tests below count on.
    Root->SetParentWindow(GetDesktopWindow());
  }
  void TearDown() override {
    // Root has no owner, so it must be freed by hand. This comes before the resets so that
    // anything its destruction leaves in the queue is cleared too.
    if (Root) Root->Free();
    test::ResetQueue();
    test::ResetInput();
  }

  // Places Control under Parent, or under Root when Parent is null. The bounds are set first, so
  // the control joins its parent at its place and a windowed one gets its window in the final
  // size. Ownership stays with the owner given to the constructor.
  template <class T>
  T* add(T* Control, TRect Bounds, TWinControl* Parent = nullptr) {
    Control->SetBoundsRect(Bounds);
    Control->SetParent(Parent ? Parent : Root);
    return Control;
  }

  TPanel* Root = nullptr;
};

// ---------------------------------------------------------------------------
// alignment and anchors

TEST_F(ControlsTest, AlignedChildrenShareTheClientAreaAndFollowItsSize) {
  // Top and bottom controls take their strips first: 20 + 10 at the top and 30 at the bottom leave
  // rows 30 to 170. Left and right then take 40 and 50 of the width, so the client control gets 40
  // to 150. The two top controls keep the order of their old tops, 0 and 50.
  auto* Top1 = add(new TShape(Root), Bounds(0, 0, 10, 20));
  auto* Top2 = add(new TShape(Root), Bounds(0, 50, 10, 10));
  auto* Bottom = add(new TShape(Root), Bounds(0, 0, 10, 30));
  auto* Left = add(new TShape(Root), Bounds(0, 0, 40, 10));
  auto* Right = add(new TShape(Root), Bounds(0, 0, 50, 10));
  auto* Client = add(new TPanel(Root), Bounds(0, 0, 10, 10));
  auto* Anchored = add(new TShape(Root), Bounds(150, 150, 30, 30));
  Top1->SetAlign(alTop);
  Top2->SetAlign(alTop);
  Bottom->SetAlign(alBottom);
  Left->SetAlign(alLeft);
  Right->SetAlign(alRight);
  Client->SetAlign(alClient);
  // An anchored control takes no room from the aligned ones. It ends 20 pixels short of Root's
  // right and bottom edges and keeps that gap: 180 of 200 becomes 280 of 300.
  Anchored->SetAnchors({akRight, akBottom});
  // Inside the client-aligned panel: kept 10 pixels from its right and bottom.
  auto* Inner = add(new TShape(Root), Rect(10, 10, 100, 130), Client);
  // The panel is already aligned to 110 x 140 when the distances are taken. It grows to 210 x 240,
  // so the shape moves by 100 both ways and keeps its size.
  Inner->SetAnchors({akRight, akBottom});

  struct Case {
    const char* Name;
    TControl* Control;
    TRect At200;
    TRect At300;
  } Cases[] = {
      {"top 1", Top1, {0, 0, 200, 20}, {0, 0, 300, 20}},
      {"top 2", Top2, {0, 20, 200, 30}, {0, 20, 300, 30}},
      {"bottom", Bottom, {0, 170, 200, 200}, {0, 270, 300, 300}},
      {"left", Left, {0, 30, 40, 170}, {0, 30, 40, 270}},
      {"right", Right, {150, 30, 200, 170}, {250, 30, 300, 270}},
      {"client", Client, {40, 30, 150, 170}, {40, 30, 250, 270}},
      {"anchored", Anchored, {150, 150, 180, 180}, {250, 250, 280, 280}},
      {"anchored in client", Inner, {10, 10, 100, 130}, {110, 110, 200, 230}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Control->BoundsRect(), C.At200);
  }
  Root->SetBounds(100, 100, 300, 300);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Control->BoundsRect(), C.At300);
  }
}

TEST_F(ControlsTest, AlignOrderFollowsPositionAndTheAskingControlFirst) {
  auto* A = add(new TShape(Root), Bounds(0, 50, 10, 10));
  auto* B = add(new TShape(Root), Bounds(0, 10, 10, 20));
  auto* C = add(new TShape(Root), Bounds(0, 30, 10, 30));
  // Holds alignment back until all three are alTop, so that one pass sorts them by their original
  // tops: B at 10, C at 30, A at 50. Without it the first SetAlign would move A to the top before
  // the others took part.
  Root->DisableAlign();
  for (TControl* X : {static_cast<TControl*>(A), static_cast<TControl*>(B), static_cast<TControl*>(C)}) X->SetAlign(alTop);
  Root->EnableAlign();
  EXPECT_EQ(B->Top(), 0);
  EXPECT_EQ(C->Top(), 20);
  EXPECT_EQ(A->Top(), 50);
  // A control moved to the top of a tie goes first.
  A->SetTop(0);
  EXPECT_EQ(A->Top(), 0);
  EXPECT_EQ(B->Top(), 10);
  EXPECT_EQ(C->Top(), 30);
  // Hidden children take no room; BorderWidth shrinks the area.
  B->SetVisible(false);
  // Five pixels on each side of a width of 200 leave 5 to 195. With B hidden, C follows directly
  // below A at 15.
  Root->SetBorderWidth(5);
  EXPECT_EQ(A->BoundsRect(), Rect(5, 5, 195, 15));
  EXPECT_EQ(C->BoundsRect(), Rect(5, 15, 195, 45));
}

TEST_F(ControlsTest, AnchorsKeepTheirDistances) {
  // The parent grows by 100 in width and 60 in height. With both sides anchored the control takes
  // up the growth, so a width of 50 becomes 150. With no anchors the centre keeps its proportion:
  // 100 of 200 becomes 150 of 300, and 50 of 100 becomes 80 of 160, while the size stays 50 x 20.
  Root->SetBounds(100, 100, 200, 100);
  struct Case {
    const char* Name;
    TAnchors Anchors;
    TRect Start;
    TRect After;  // parent 300 x 160
  } Cases[] = {
      {"left top", {akLeft, akTop}, {10, 10, 60, 30}, {10, 10, 60, 30}},
      {"left right", {akLeft, akTop, akRight}, {10, 10, 60, 30}, {10, 10, 160, 30}},
      {"right", {akRight, akTop}, {140, 10, 190, 30}, {240, 10, 290, 30}},
      {"top bottom", {akLeft, akTop, akBottom}, {10, 10, 60, 70}, {10, 10, 60, 130}},
      {"all", {akLeft, akTop, akRight, akBottom}, {10, 10, 190, 90}, {10, 10, 290, 150}},
      {"none: centred in proportion", {}, {75, 40, 125, 60}, {125, 70, 175, 90}},
  };
  std::vector<TShape*> Shapes;
  for (const Case& C : Cases) {
    Shapes.push_back(add(new TShape(Root), C.Start));
    // Set while the parent still has its start size, since the distances to its edges are taken
    // from the bounds at that time.
    Shapes.back()->SetAnchors(C.Anchors);
  }
  Root->SetBounds(100, 100, 300, 160);
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    EXPECT_EQ(Shapes[I]->BoundsRect(), Cases[I].After);
  }
  // Moving a child records its distances anew.
  Shapes[2]->SetLeft(200);
  // The right-anchored shape is 50 wide, so Left 200 in a width of 300 leaves 50 on its right. In
  // a width of 200 that puts it at 100; the old distance of 10 would have given 140.
  Root->SetBounds(100, 100, 200, 160);
  EXPECT_EQ(Shapes[2]->Left(), 100);
}

// ---------------------------------------------------------------------------
// bounds

TEST_F(ControlsTest, ConstraintsAndResizeEventsShapeNewBounds) {
  // The limits are inclusive on both ends: 50 and 100 pass unchanged, while 10 is raised to 50 and
  // 101 is cut to 100. Each dimension is limited separately.
  auto* S = add(new TShape(Root), Bounds(0, 0, 60, 40));
  S->Constraints()->SetMinWidth(50);
  S->Constraints()->SetMinHeight(30);
  S->Constraints()->SetMaxWidth(100);
  S->Constraints()->SetMaxHeight(80);
  struct Case {
    const char* Name;
    int W, H;
    TSize Expected;
  } Cases[] = {
      {"below minimum", 10, 10, {50, 30}}, {"minimum", 50, 30, {50, 30}}, {"between", 70, 60, {70, 60}},
      {"maximum", 100, 80, {100, 80}},     {"above", 101, 200, {100, 80}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    S->SetBounds(0, 0, C.W, C.H);
    EXPECT_EQ((TSize{S->Width(), S->Height()}), C.Expected);
  }
  // A maximum below the minimum lowers the minimum.
  S->Constraints()->SetMaxWidth(40);
  EXPECT_EQ(S->Constraints()->MinWidth(), 40);
  EXPECT_EQ(S->Width(), 40) << "new constraints apply at once";

  // Captured by reference, so the one handler first refuses and later allows the same request.
  bool Allow = false;
  S->OnCanResize = [&](TObject*, int&, int&, bool& Resize) { Resize = Allow; };
  S->SetBounds(5, 5, 30, 30);
  EXPECT_EQ(S->BoundsRect(), Bounds(0, 0, 40, 80)) << "a refused resize moves nothing";
  Allow = true;
  // The event gets the limits by reference and can replace them for this resize. The width of 30
  // is raised to the handler's 35 and not to the stored minimum of 40; the height of 30 meets its
  // own minimum.
  S->OnConstrainedResize = [](TObject*, int& MinW, int&, int&, int&) { MinW = 35; };
  S->SetBounds(5, 5, 30, 30);
  EXPECT_EQ(S->BoundsRect(), Bounds(5, 5, 35, 30));
}

TEST_F(ControlsTest, AutoSizeFitsTheChildrenAndTheBorder) {
  auto* P = add(new TPanel(Root), Bounds(0, 0, 150, 150));
  add(new TShape(Root), Bounds(10, 10, 50, 20), P);
  auto* Far = add(new TShape(Root), Bounds(30, 40, 40, 40), P);
  // The size reaches to the farthest right and bottom edges of the children: 30 + 40 = 70 and 40 +
  // 40 = 80. The gap before the first child stays, as children are not moved.
  P->SetAutoSize(true);
  EXPECT_EQ((TSize{P->Width(), P->Height()}), (TSize{70, 80}));
  Far->SetLeft(60);
  EXPECT_EQ(P->Width(), 100) << "a child's move resizes the parent";
  // The border is added once, beyond the right and bottom edges, because the children keep their
  // places: 100 + 5 and 80 + 5.
  P->SetBorderWidth(5);
  EXPECT_EQ((TSize{P->Width(), P->Height()}), (TSize{105, 85}));
  P->SetWidth(300);
  EXPECT_EQ(P->Width(), 105) << "the content decides";
}

TEST_F(ControlsTest, BoundsChangesSendPositionAndSizeMessages) {
  struct Case {
    const char* Name;
    bool Windowed;
  } Cases[] = {{"graphic", false}, {"windowed", true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TControl* X = C.Windowed ? static_cast<TControl*>(new TPanel(Root)) : new TShape(Root);
    add(X, Bounds(10, 10, 30, 30));
    int Resizes = 0;
    X->OnResize = [&](TObject*) { ++Resizes; };
    // Attached after the control has joined its parent, so the messages of creation are not in the
    // list.
    TMessageSpy Spy(*X);
    X->SetBounds(20, 10, 30, 30);
    // The same bounds a second time send nothing, so both calls together give a single
    // WM_WINDOWPOSCHANGED.
    X->SetBounds(20, 10, 30, 30);
    const auto Moved = only(Spy, {WM_WINDOWPOSCHANGED, WM_SIZE});
    ASSERT_EQ(ids(Moved), (std::vector<UINT>{WM_WINDOWPOSCHANGED})) << "a move";
    // A graphic control gets the same message with LParam 0, so a handler must check it before
    // reading a WINDOWPOS through it.
    EXPECT_EQ(Moved[0].LParam != 0, C.Windowed) << "a WINDOWPOS only with a window";
    EXPECT_EQ(Resizes, 0);
    Spy.Clear();
    X->SetBounds(20, 10, 40, 50);
    const auto Sized = only(Spy, {WM_WINDOWPOSCHANGED, WM_SIZE});
    ASSERT_EQ(ids(Sized), (std::vector<UINT>{WM_WINDOWPOSCHANGED, WM_SIZE}));
    EXPECT_EQ(Sized[1].LParam, MAKELPARAM(40, 50));
    EXPECT_EQ(Resizes, 1);
    // Loading: bounds change, OnResize waits.
    BeginLoading(X);
    // The width goes from 40 to 45, which would normally fire OnResize. The count stays at 1
    // because the control counts as loading between BeginLoading and EndLoading.
    X->SetBounds(20, 10, 45, 50);
    EXPECT_EQ(Resizes, 1);
    EndLoading(X);
  }
}

TEST_F(ControlsTest, WindowMovedFromOutsideBringsTheControlAlong) {
  auto* P = add(new TPanel(Root), Bounds(10, 10, 50, 50));
  auto* Aligned = add(new TShape(Root), Bounds(0, 0, 10, 10), P);
  Aligned->SetAlign(alClient);
  // Moves the window directly and not through SetBounds. The control has to take its bounds from
  // the window and then align its children again.
  SetWindowPos(P->Handle(), nullptr, 20, 30, 80, 60, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(P->BoundsRect(), Bounds(20, 30, 80, 60));
  EXPECT_EQ(P->Resizes, 2) << "one for the first size, one for this";
  EXPECT_EQ(Aligned->BoundsRect(), Bounds(0, 0, 80, 60));
}

// ---------------------------------------------------------------------------
// parent and owner

TEST_F(ControlsTest, ParentsHostAndFreeTheirChildren) {
  auto* Holder = new TComponent(nullptr);
  auto* P = add(new TPanel(Root), Bounds(0, 0, 100, 100));
  // Holder owns these three while P hosts them. The two relations are separate, and the test then
  // breaks them one at a time.
  auto* W = add(new TPanel(Holder), Bounds(0, 0, 10, 10), P);
  auto* G1 = add(new TShape(Holder), Bounds(0, 0, 10, 10), P);
  auto* G2 = add(new TShape(Holder), Bounds(0, 0, 10, 10), P);
  ASSERT_EQ(P->ControlCount(), 3);
  EXPECT_EQ(P->Controls(0), G1) << "graphic children come first";
  EXPECT_EQ(P->Controls(1), G2);
  EXPECT_EQ(P->Controls(2), W);
  // Moving to the front happens within the graphic children: G1 goes to index 1, behind G2, but
  // still stands before the windowed W at index 2.
  G1->BringToFront();
  EXPECT_EQ(P->Controls(1), G1);
  G1->SendToBack();
  EXPECT_EQ(P->Controls(0), G1);
  EXPECT_RAISES(P->Controls(3), EListError, "List index out of bounds (3)");

  // A freed control leaves both lists, its parent's and its owner's, so neither keeps a dangling
  // pointer.
  G2->Free();
  EXPECT_EQ(P->ControlCount(), 2);
  EXPECT_EQ(Holder->ComponentCount(), 2);
  // The parent frees what it still hosts, though another component owns it.
  P->Free();
  EXPECT_EQ(Holder->ComponentCount(), 0);
  EXPECT_EQ(Root->ControlCount(), 0);
  Holder->Free();
  (void)W;
}

// A stream writes each control once, under its parent, and only the controls
// the root owns; reading puts them back into their parents.  A control
// written as the root writes none: what it hosts then is its own.
TEST_F(ControlsTest, StreamsWriteTheRootsControlsUnderTheirParents) {
  // Reading creates objects by class name, so both classes must be registered until the copy has
  // been read. Locals are destroyed in reverse order, so the copy and the host go before the
  // registration ends.
  const TClassRegistrationScope Classes{TPanel::StaticClass(), TShape::StaticClass()};
  auto* Host = new TStreamHost(nullptr);
  const TScopeExit FreeHost([Host] { Host->Free(); });
  auto* Outer = add(new TPanel(Host), Bounds(0, 0, 100, 100), Host);
  Outer->SetName(QStringLiteral("Outer"));
  add(new TShape(Host), Bounds(5, 5, 10, 10), Outer)->SetName(QStringLiteral("Inner"));
  // Owned by Outer and not by Host, so it is left out when Host is the root of the stream,
  // although it sits beside Inner in the same panel.
  add(new TShape(Outer), Bounds(20, 5, 10, 10), Outer)->SetName(QStringLiteral("OwnPart"));
  add(new TShape(Host), Bounds(120, 0, 10, 10), Host)->SetName(QStringLiteral("Beside"));
  const String Written = StreamText(Host);
  // The four entries are the host itself, Outer, Inner and Beside.
  EXPECT_EQ(Written.count(QStringLiteral("object ")), 4) << Written.toStdString();
  EXPECT_FALSE(Written.contains(QStringLiteral("OwnPart")));
  // The four spaces are two levels of indentation, below Host and below Outer.
  EXPECT_TRUE(Written.contains(QStringLiteral("\n    object Inner: TShape")))
      << "a child is written inside its parent's entry\n" << Written.toStdString();
  EXPECT_EQ(StreamText(Outer).count(QStringLiteral("object ")), 1) << "the root's own parts stay out";

  auto* Copy = new TStreamHost(nullptr);
  const TScopeExit FreeCopy([Copy] { Copy->Free(); });
  ReadStreamText(Copy, Written);
  ASSERT_EQ(Copy->ControlCount(), 2);
  auto* OuterCopy = dynamic_cast<TPanel*>(Copy->FindComponent(QStringLiteral("Outer")));
  ASSERT_NE(OuterCopy, nullptr);
  EXPECT_EQ(OuterCopy->Parent(), Copy);
  // Copy owns Inner as well, so it is found by name from the root, while its parent is the copied
  // panel and not Copy.
  EXPECT_EQ(Copy->FindComponent(QStringLiteral("Inner"))->GetParentComponent(), OuterCopy);
  EXPECT_EQ(Copy->FindComponent(QStringLiteral("Beside"))->GetParentComponent(), Copy);
  EXPECT_EQ(StreamText(Copy), Written) << "the copy writes what the original wrote";
}

TEST_F(ControlsTest, ParentRulesAndWindowsFollowTheParent) {
  auto* P = add(new TPanel(Root), Bounds(0, 0, 100, 100));
  auto* Q = add(new TPanel(Root), Bounds(100, 0, 100, 100));
  auto* W = add(new TPanel(Root), Bounds(5, 5, 10, 10), P);
  EXPECT_RAISES(W->SetParent(W), EInvalidOperation, "A control cannot have itself as its parent");
  const HWND Old = W->Handle();
  EXPECT_EQ(GetParent(Old), P->Handle());
  // A change of parent destroys the window and a new one is made under the new parent, so a handle
  // taken before the call is dead after it.
  W->SetParent(Q);
  EXPECT_FALSE(IsWindow(Old));
  EXPECT_EQ(GetParent(W->Handle()), Q->Handle());
  EXPECT_EQ(P->ControlCount(), 0);
  EXPECT_EQ(Q->Controls(0), W);

  // A control without parent hosted by a foreign window is its child window.
  auto* Hosted = new TPanel(Root);
  Hosted->SetBounds(7, 8, 20, 20);
  Hosted->SetParentWindow(Q->Handle());
  EXPECT_TRUE(Hosted->Showing());
  EXPECT_EQ(GetParent(Hosted->Handle()), Q->Handle());
  RECT R;
  GetWindowRect(Hosted->Handle(), &R);
  // Screen position: Root's 100, then Q's 100 across and 0 down inside Root, then the panel's own
  // 7 and 8.
  EXPECT_EQ(R, Bounds(100 + 100 + 7, 100 + 8, 20, 20));
  // Without a host there is nothing for the window to be a child of, so it goes as well.
  Hosted->SetParentWindow(nullptr);
  EXPECT_FALSE(Hosted->HandleAllocated());

  auto* Orphan = new TPanel(Root);
  Orphan->SetName(QStringLiteral("Orphan"));
  EXPECT_RAISES(Orphan->HandleNeeded(), EInvalidOperation, "Control 'Orphan' has no parent window");
  EXPECT_FALSE(Orphan->HandleAllocated());
}

// ---------------------------------------------------------------------------
// properties and notices

TEST_F(ControlsTest, ParentPropertiesReachChildrenThatFollowThem) {
  auto* P = add(new TPanel(Root), Bounds(0, 0, 100, 100));
  auto* Follows = add(new TShape(Root), Bounds(0, 0, 10, 10), P);
  auto* Own = add(new TShape(Root), Bounds(0, 0, 10, 10), P);
  // Giving a control its own colour also switches ParentColor off, so later changes of the
  // parent's colour pass it by. Turning ParentColor on again takes over the parent's current
  // colour at once.
  Own->SetColor(clYellow);
  EXPECT_FALSE(Own->ParentColor());
  P->SetColor(clNavy);
  EXPECT_EQ(Follows->Color(), clNavy);
  EXPECT_TRUE(Follows->ParentColor());
  EXPECT_EQ(Own->Color(), clYellow);
  Own->SetParentColor(true);
  EXPECT_EQ(Own->Color(), clNavy);

  TFont F;
  F.SetName(QStringLiteral("Courier New"));
  F.SetHeight(-20);
  P->SetFont(&F);
  EXPECT_EQ(Follows->Font()->Name(), "Courier New");
  EXPECT_EQ(Follows->Font()->Height(), -20);
  // Changes the font object in place and not through SetFont. The control must notice that too and
  // stop following its parent's font.
  Follows->Font()->SetHeight(-10);
  EXPECT_FALSE(Follows->ParentFont());

  P->SetShowHint(true);
  EXPECT_TRUE(Follows->ShowHint());
  P->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(Follows->BiDiMode(), bdRightToLeft);
  EXPECT_FALSE(Follows->UseRightToLeftAlignment()) << "only with a middle-east locale";
  EXPECT_EQ(Follows->DrawTextBiDiModeFlagsReadingOnly(), 0u);
  // The locale flag is global and decides whether the mode has any effect; the mode itself was
  // inherited before it was set. It is switched off again below so that other tests see the usual
  // locale.
  SysLocale.MiddleEast = true;
  EXPECT_TRUE(Follows->UseRightToLeftAlignment());
  EXPECT_EQ(Follows->DrawTextBiDiModeFlagsReadingOnly(), gdi::DT_RTLREADING);
  SysLocale.MiddleEast = false;
}

TEST_F(ControlsTest, TextGoesThroughTheTextMessages) {
  auto* S = add(new TShape(Root), Bounds(0, 0, 10, 10));
  TMessageSpy Spy(*S);
  // Caption and Text are one value under two names, so the second call finds it unchanged and
  // sends no CM_TEXTCHANGED.
  S->SetCaption(QStringLiteral("Привет"));
  S->SetText(QStringLiteral("Привет"));
  EXPECT_EQ(S->Text(), "Привет");
  EXPECT_EQ(only(Spy, {CM_TEXTCHANGED}).size(), 1u) << "an equal text changes nothing";
  Char Buffer[4];
  // The size of 4 includes the closing zero, so three of the six letters fit, and the answer
  // counts them without the zero.
  EXPECT_EQ(S->Perform(WM_GETTEXT, 4, reinterpret_cast<LPARAM>(Buffer)), 3);
  EXPECT_EQ(String(Buffer), "При");
  // csSetCaption: a caption equal to the name follows it.
  S->SetText(String());
  // The shape has no name yet, so its empty caption equals the name and follows both renamings.
  // "other" differs from "Shape2", so the last renaming leaves it alone.
  S->SetName(QStringLiteral("Shape1"));
  EXPECT_EQ(S->Caption(), "Shape1");
  S->SetName(QStringLiteral("Shape2"));
  EXPECT_EQ(S->Caption(), "Shape2");
  S->SetText(QStringLiteral("other"));
  S->SetName(QStringLiteral("Shape3"));
  EXPECT_EQ(S->Caption(), "other");
}

TEST_F(ControlsTest, VisibleShowingAndEnabledDriveTheWindow) {
  auto* P = add(new TPanel(Root), Bounds(0, 0, 100, 100));
  auto* W = add(new TPanel(Root), Bounds(5, 5, 10, 10), P);
  EXPECT_TRUE(W->Showing());
  const HWND H = W->Handle();
  TMessageSpy Spy(*W);
  W->SetVisible(false);
  EXPECT_FALSE(W->Showing());
  EXPECT_FALSE(IsWindowVisible(H));
  // Visible is the control's own setting and Showing also depends on its parents. A change of the
  // first is announced before the change of the second that follows from it.
  EXPECT_EQ(ids(only(Spy, {CM_VISIBLECHANGED, CM_SHOWINGCHANGED})),
            (std::vector<UINT>{CM_VISIBLECHANGED, CM_SHOWINGCHANGED}));
  W->Show();
  EXPECT_TRUE(IsWindowVisible(H));
  P->Hide();
  EXPECT_FALSE(W->Showing()) << "a parent's hiding hides the child";
  EXPECT_TRUE(W->Visible());
  P->Show();
  EXPECT_TRUE(W->Showing());

  W->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(H));
  EXPECT_TRUE(GetWindowLong(H, GWL_STYLE) & LONG(WS_DISABLED));
  W->SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(H));

  // A hidden control gets no window until one is asked for.
  auto* Hidden = new TPanel(Root);
  // Must come before the control gets its parent: a visible control would have its window made at
  // that point.
  Hidden->SetVisible(false);
  add(Hidden, Bounds(0, 0, 10, 10), P);
  EXPECT_FALSE(Hidden->HandleAllocated());
}

// ---------------------------------------------------------------------------
// recreation

TEST_F(ControlsTest, RecreateWndMakesNewWindowsAndKeepsTheirState) {
  auto* P = add(new TPanel(Root), Bounds(10, 20, 100, 80));
  auto* Child = add(new TPanel(Root), Bounds(5, 5, 30, 30), P);
  auto* Graphic = add(new TShape(Root), Bounds(40, 5, 30, 30), P);
  P->SetText(QStringLiteral("kept"));
  // As in Windows, the window owns the region after this call, so the test does not delete it. The
  // recreated window must get the same shape.
  SetWindowRgn(P->Handle(), CreateRectRgn(0, 0, 50, 40), 0);
  const HWND OldP = P->Handle();
  const HWND OldChild = Child->Handle();
  // The counters already hold the creation that add caused. Cleared here, they count the
  // recreation alone.
  P->Creates = P->Destroys = Child->Creates = Child->Destroys = 0;

  P->RecreateWnd();
  EXPECT_EQ(P->Creates, 1);
  EXPECT_EQ(P->Destroys, 1);
  EXPECT_EQ(Child->Creates, 1);
  EXPECT_EQ(Child->Destroys, 1);
  EXPECT_NE(P->Handle(), OldP);
  EXPECT_NE(Child->Handle(), OldChild);
  EXPECT_FALSE(IsWindow(OldP));
  EXPECT_FALSE(IsWindow(OldChild));
  EXPECT_EQ(GetParent(Child->Handle()), P->Handle());
  EXPECT_EQ(P->BoundsRect(), Bounds(10, 20, 100, 80));
  EXPECT_TRUE(P->Showing());
  EXPECT_TRUE(IsWindowVisible(Child->Handle()));
  EXPECT_EQ(P->Text(), "kept");
  EXPECT_EQ(Graphic->Parent(), P);
  // GetWindowRgn copies into a region that must exist already, so an empty one is made for it. The
  // copy belongs to the caller, hence the DeleteObject below.
  const HRGN Shape = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(P->Handle(), Shape), SIMPLEREGION);
  RECT Box;
  GetRgnBox(Shape, &Box);
  DeleteObject(Shape);
  EXPECT_EQ(Box, Rect(0, 0, 50, 40));
  EXPECT_FALSE(P->ControlState().Contains(csRecreating));

  // A posted request recreates when the pump delivers it.
  PostMessage(P->Handle(), CM_RECREATEWND, 0, 0);
  ProcessMessages();
  EXPECT_EQ(P->Creates, 2);
}

// Reading order, scroll-bar side and alignment are window styles: under a
// middle-east locale a new BiDiMode makes new windows, for the children that
// follow it too.
TEST_F(ControlsTest, BiDiModeRecreatesTheWindowWithItsStylesInAMiddleEastLocale) {
  const TSysLocale Saved = SysLocale;
  // The locale is global. Restoring it from a scope exit works on each way out of the test.
  const TScopeExit Restore([Saved] { SysLocale = Saved; });
  auto* P = add(new TPanel(Root), Bounds(10, 20, 100, 80));
  auto* Child = add(new TPanel(Root), Bounds(5, 5, 30, 30), P);
  auto exStyle = [](TWinControl* C) { return DWORD(GetWindowLong(C->Handle(), GWL_EXSTYLE)); };
  constexpr DWORD Mirrored = WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR | WS_EX_RIGHT;

  P->Creates = Child->Creates = 0;
  P->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(P->Creates, 0) << "no style depends on it outside a middle-east locale";
  EXPECT_EQ(exStyle(P) & Mirrored, 0u);

  SysLocale.MiddleEast = true;
  // Back to left-to-right first, so that each case below is a real change from the one before.
  // Setting the mode already in force would give no new window for the loop to find.
  P->SetBiDiMode(bdLeftToRight);
  SetFocus(Child->Handle());
  struct Case {
    TBiDiMode Mode;
    DWORD ExStyle;  // of the Mirrored bits
  } Cases[] = {
      {bdRightToLeft, Mirrored},
      {bdRightToLeftReadingOnly, WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR},
      {bdRightToLeftNoAlign, WS_EX_RTLREADING},
      {bdLeftToRight, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Mode));
    const HWND Old = P->Handle();
    P->SetBiDiMode(C.Mode);
    EXPECT_NE(P->Handle(), Old);
    EXPECT_FALSE(IsWindow(Old));
    // Masked, so that other extended styles of the window do not take part in the comparison.
    EXPECT_EQ(exStyle(P) & Mirrored, C.ExStyle);
    EXPECT_EQ(exStyle(Child) & Mirrored, C.ExStyle) << "the child follows its parent";
    EXPECT_TRUE(IsWindowVisible(Child->Handle()));
    EXPECT_EQ(GetFocus(), Child->Handle()) << "the new window takes the focus back";
  }
}

// ---------------------------------------------------------------------------
// painting

TEST_F(ControlsTest, GraphicChildrenPaintInTheirParentsWindow) {
  Root->Fill = clWhite;
  auto* Opaque = add(new TShape(Root, clRed), Bounds(10, 10, 20, 20));
  Opaque->SetStyle(csOpaque);
  auto* Plain = add(new TShape(Root, clBlue), Bounds(50, 10, 20, 20));
  Root->Repaint();
  const HWND H = Root->Handle();
  EXPECT_EQ(ClientPixel(H, 15, 15), COLORREF(clRed));
  // (69, 29) is the last pixel of the shape, 50 + 20 - 1 by 10 + 20 - 1, and (70, 29) is already
  // the parent's. Right and bottom edges are exclusive.
  EXPECT_EQ(ClientPixel(H, 69, 29), COLORREF(clBlue));
  EXPECT_EQ(ClientPixel(H, 70, 29), COLORREF(clWhite));

  // A graphic child's invalidation is its bounds in the parent's window.
  Plain->Invalidate();
  EXPECT_EQ(UpdateRegionOf(H), QRegion(50, 10, 20, 20));
  // The counters still hold the paints of the Repaint above, so both are cleared before the
  // partial update.
  Plain->Paints = 0;
  Opaque->Paints = 0;
  Plain->Update();
  EXPECT_EQ(Plain->Paints, 1);
  EXPECT_EQ(Opaque->Paints, 0) << "only what meets the update region paints";

  Plain->SetVisible(false);
  Root->Update();
  EXPECT_EQ(ClientPixel(H, 55, 15), COLORREF(clWhite)) << "hiding uncovers the parent";
  Plain->SetVisible(true);
  Plain->SetLeft(100);
  Root->Update();
  EXPECT_EQ(ClientPixel(H, 55, 15), COLORREF(clWhite)) << "the old place is repainted";
  EXPECT_EQ(ClientPixel(H, 105, 15), COLORREF(clBlue));

  // Drawing on the canvas outside painting lands at the control's place.
  Opaque->Canvas()->Brush()->SetColor(clLime);
  // The canvas works in the control's coordinates, so this square covers 10 to 15 in the parent's
  // window. That is why (12, 12) turns lime.
  Opaque->Canvas()->FillRect(Rect(0, 0, 5, 5));
  EXPECT_EQ(ClientPixel(H, 12, 12), COLORREF(clLime));
  EXPECT_EQ(ClientPixel(H, 8, 8), COLORREF(clWhite)) << "clipped to the control";
  // Drawing outside Paint leaves the canvas with a device context of the window; this releases it
  // before the window is freed.
  FreeDeviceContexts();
}

TEST_F(ControlsTest, APlainWindowedControlErasesAndPaintsItsGraphicChildren) {
  // This class has no Paint of its own here. The background comes from erasing with Color(), and
  // the graphic children must still be painted on top.
  auto* Plain = add(new TWinControl(Root), Bounds(10, 10, 60, 60));
  Plain->SetColor(clAqua);
  add(new TShape(Root, clRed), Bounds(10, 10, 20, 20), Plain);
  Plain->Update();
  EXPECT_EQ(ClientPixel(Plain->Handle(), 15, 15), COLORREF(clRed));
  EXPECT_EQ(ClientPixel(Plain->Handle(), 40, 40), COLORREF(clAqua));
  // The control under a screen point: the window there, or its graphic child.
  EXPECT_EQ(FindDragTarget({100 + 10 + 15, 100 + 10 + 15}, false), Plain->Controls(0));
  // Screen coordinates: 100 for Root, 10 for Plain within Root, and 45 within Plain, which is past
  // the child's range of 10 to 30.
  EXPECT_EQ(FindDragTarget({100 + 10 + 45, 100 + 10 + 45}, false), Plain);
  EXPECT_EQ(FindDragTarget({100 + 150, 100 + 150}, false), Root);
  EXPECT_EQ(FindDragTarget({5, 5}, false), nullptr);
}

TEST_F(ControlsTest, PaintToDrawsAHiddenControlWithItsReplicatableChildren) {
  auto* P = new TPanel(Root);
  P->Fill = clSilver;
  P->ExtraExStyle = WS_EX_CLIENTEDGE;
  // Hidden before it is added, so no window is made at that point. The snapshot has to work from
  // this state.
  P->SetVisible(false);
  add(P, Bounds(0, 0, 80, 60));
  auto* Copied = add(new TShape(Root, clGreen), Bounds(5, 5, 20, 20), P);
  // Among graphic children, this style decides who appears in a copy; the blue shape goes without
  // it and is left out. Inner has a window and is copied without the style.
  Copied->SetStyle(csReplicatable);
  add(new TShape(Root, clBlue), Bounds(30, 5, 20, 20), P);
  auto* Inner = add(new TPanel(Root), Bounds(5, 30, 30, 20), P);
  Inner->Fill = clYellow;

  const auto Image = test::Snapshot(P);
  ASSERT_EQ(Image->Width(), 80);
  // The client edge is 2 pixels wide and part of the image, so a child at 5 starts at 7. The last
  // 10 in each sum leads well into the child.
  struct Probe {
    const char* Name;
    TPoint P;
    COLORREF Expected;
  } Probes[] = {
      {"edge", {0, 0}, GetSysColor(COLOR_BTNSHADOW)},
      {"client", {60, 40}, clSilver},
      {"replicatable child", {2 + 5 + 10, 2 + 5 + 10}, clGreen},
      {"plain child left out", {2 + 30 + 10, 2 + 5 + 10}, clSilver},
      {"windowed child", {2 + 5 + 10, 2 + 30 + 10}, clYellow},
  };
  for (const Probe& Pr : Probes) {
    SCOPED_TRACE(Pr.Name);
    EXPECT_EQ(bitmapPixel(*Image, Pr.P.X, Pr.P.Y), Pr.Expected);
  }
  // The flag marks a paint that goes to a copy. Left set, it would make later ordinary paints look
  // like copies.
  EXPECT_FALSE(P->ControlState().Contains(csPaintCopy));
  SaveForReview(Image->Image(), QStringLiteral("controls_paintto.png"));
}

TEST_F(ControlsTest, ATreeShowsOnTheScreenAsPainted) {
  Root->Fill = clWhite;
  auto* Side = add(new TPanel(Root), Bounds(0, 0, 50, 10));
  Side->Fill = clNavy;
  Side->SetAlign(alLeft);
  auto* Mark = add(new TShape(Root, clRed), Bounds(100, 100, 10, 10));
  // Updates Root's own window. Side has a window of its own with its own update region, so it
  // needs the second call.
  Root->Update();
  Side->Update();
  const auto Screen = GrabWindow(Root);
  // Side was added with a height of 10. Navy at row 100 shows that the left alignment stretched it
  // and that the stretched part was painted.
  EXPECT_EQ(bitmapPixel(*Screen, 10, 100), COLORREF(clNavy));
  EXPECT_EQ(bitmapPixel(*Screen, 105, 105), COLORREF(clRed));
  EXPECT_EQ(bitmapPixel(*Screen, 150, 150), COLORREF(clWhite));
  SaveForReview(Screen->Image(), QStringLiteral("controls_tree.png"));
  (void)Mark;
}

TEST_F(ControlsTest, BevelsTakeTheirRingsFromTheClientArea) {
  // Inner and outer each add a ring of Width pixels on the chosen edges, unless they are bvNone.
  // Two rings of 1 and one ring of 2 both turn 60 x 40 into 56 x 36, and a single ring on the top
  // edge takes one row. In the wide ring the line itself is one pixel, and the rest shows the
  // panel's Color, hence clAqua at (1, 1).
  struct Case {
    const char* Name;
    TBevelKind Kind;
    TBevelCut Inner, Outer;
    int Width;
    TBevelEdges Edges;
    TRect Client;             // window coordinates
    COLORREF Corner, Inside;  // window pixels (0, 0) and (1, 1)
  } Cases[] = {
      {"none", bkNone, bvRaised, bvLowered, 1, {beLeft, beTop, beRight, beBottom}, {0, 0, 60, 40}, clWhite, clWhite},
      {"lowered pair", bkTile, bvRaised, bvLowered, 1, {beLeft, beTop, beRight, beBottom}, {2, 2, 58, 38},
       GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)},
      {"wide single ring", bkTile, bvNone, bvLowered, 2, {beLeft, beTop, beRight, beBottom}, {2, 2, 58, 38},
       GetSysColor(COLOR_BTNSHADOW), clAqua},
      {"flat", bkFlat, bvRaised, bvLowered, 1, {beLeft, beTop, beRight, beBottom}, {2, 2, 58, 38},
       GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE)},
      {"top only", bkTile, bvNone, bvRaised, 1, {beTop}, {0, 1, 60, 40}, GetSysColor(COLOR_3DLIGHT), clWhite},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* P = add(new TPanel(Root), Bounds(10, 10, 60, 40));
    P->SetColor(clAqua);
    P->SetBevelKind(C.Kind);
    P->SetBevelInner(C.Inner);
    P->SetBevelOuter(C.Outer);
    P->SetBevelWidth(C.Width);
    P->SetBevelEdges(C.Edges);
    const HWND H = P->Handle();
    POINT Origin{0, 0};
    // The client origin on the screen, compared with the window's corner, gives the width of the
    // frame at the left and top.
    ClientToScreen(H, &Origin);
    RECT Window;
    GetWindowRect(H, &Window);
    EXPECT_EQ(Origin, Point(Window.Left + C.Client.Left, Window.Top + C.Client.Top));
    EXPECT_EQ(P->ClientRect(), Rect(0, 0, C.Client.Width(), C.Client.Height()));
    P->Update();
    EXPECT_EQ(WindowPixel(H, 0, 0), C.Corner);
    EXPECT_EQ(WindowPixel(H, 1, 1), C.Inside);
    // Each case puts its panel in the same place, so the old one has to go before the next is
    // added.
    P->Free();
  }
}

// ---------------------------------------------------------------------------
// mouse

TEST_F(ControlsTest, MouseMessagesReachTheGraphicChildUnderThePoint) {
  auto* S = add(new TShape(Root), Bounds(20, 30, 40, 40));
  const HWND H = Root->Handle();
  // The parent's point (25, 35) is (5, 5) in a shape that stands at (20, 30). The log shows the
  // child's coordinates.
  SendMessage(H, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 35));
  EXPECT_EQ(GetCaptureControl(), S) << "csCaptureMouse: the parent window holds it for the child";
  SendMessage(H, WM_LBUTTONUP, 0, MAKELPARAM(30, 40));
  EXPECT_EQ(GetCaptureControl(), nullptr);
  // The click is reported before the mouse-up, so a handler for the click runs while the release
  // is still being handled.
  EXPECT_EQ(S->Events, (std::vector<String>{"down 0 5,5", "click", "up 0 10,10"}));

  // Released outside: the capture still brings the up, but no click.
  S->Events.clear();
  SendMessage(H, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 35));
  // (150, 150) less the shape's corner (20, 30) gives (130, 120): a captured mouse reports points
  // outside the control's bounds.
  SendMessage(H, WM_LBUTTONUP, 0, MAKELPARAM(150, 150));
  EXPECT_EQ(S->Events, (std::vector<String>{"down 0 5,5", "up 0 130,120"}));

  // Without csDoubleClicks a double click arrives as a press.
  S->Events.clear();
  S->DropStyle(csDoubleClicks);
  SendMessage(H, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(25, 35));
  SendMessage(H, WM_LBUTTONUP, 0, MAKELPARAM(25, 35));
  S->SetStyle(csDoubleClicks);
  SendMessage(H, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(25, 35));
  SendMessage(H, WM_LBUTTONUP, 0, MAKELPARAM(25, 35));
  // The first press and release, without the style, read as a plain click. With it, dblclick comes
  // before its own press, which is marked double, and the release that follows gives no second
  // click.
  EXPECT_EQ(S->Events, (std::vector<String>{"down 0 5,5", "click", "up 0 5,5", "dblclick", "down 0 5,5 double",
                                            "up 0 5,5"}));

  // Disabled graphic children get nothing; the parent does.
  S->Events.clear();
  S->SetEnabled(false);
  int ParentDowns = 0;
  Root->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ParentDowns; };
  SendMessage(H, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 35));
  SendMessage(H, WM_LBUTTONUP, 0, MAKELPARAM(25, 35));
  EXPECT_TRUE(S->Events.empty());
  EXPECT_EQ(ParentDowns, 1);
}

TEST_F(ControlsTest, ContextMenuComesBeforeTheReleaseAndFallsToTheParent) {
  auto* S = add(new TShape(Root), Bounds(20, 30, 40, 40));
  std::vector<String> Log;
  TPoint Seen;
  // The handler leaves its flag alone, so the request counts as unhandled and goes on to the
  // parent. The point it gets is in the child's own coordinates.
  S->OnContextPopup = [&](TObject*, TPoint P, bool&) {
    Log.push_back(QStringLiteral("child popup"));
    Seen = P;
  };
  Root->OnContextPopup = [&](TObject*, TPoint, bool& Handled) {
    Log.push_back(QStringLiteral("parent popup"));
    Handled = true;
  };
  S->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { Log.push_back(QStringLiteral("up")); };
  SendMessage(Root->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(25, 35));
  EXPECT_EQ(Log, (std::vector<String>{"child popup", "parent popup", "up"}));
  EXPECT_EQ(Seen, Point(5, 5));
}

TEST_F(ControlsTest, TheContextMenuKeysAskForTheMenuFromTheKeyboard) {
  auto* Field = add(new TPanel(Root), Bounds(20, 30, 60, 40));
  auto* Menu = new TPopupMenu(Root);
  Field->SetPopupMenu(Menu);
  std::vector<TPoint> Points;
  // Answers menu requests for as long as this object lives and records where each menu was asked
  // for. Ending with the scope keeps later tests from calling into these locals.
  const TSeamScope Menus(SetMenuResponder, [&](const TMenuRequest& R) {
    Points.push_back(R.Point);
    return nullptr;
  });
  // Key messages go to the focused control, so without this the keys would not reach Field.
  Field->SetFocus();
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
    bool Pops;
  } Cases[] = {
      {"context-menu key", VK_APPS, {}, true},
      {"Shift+F10", VK_F10, {ssShift}, true},
      {"F10 alone", VK_F10, {}, false},
      {"Ctrl+F10", VK_F10, {ssCtrl}, false},
      {"Shift+F9", VK_F9, {ssShift}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Points.clear();
    // Cleared so that a case passes because its own popup set the component, not because an
    // earlier one did.
    Menu->SetPopupComponent(nullptr);
    test::KeyDown(C.Key, C.Shift);
    test::KeyUp(C.Key, C.Shift);
    ASSERT_EQ(Points.size(), C.Pops ? 1u : 0u);
    if (!C.Pops) continue;
    // No mouse point: the menu comes at the control's client origin.
    EXPECT_EQ(Points[0], Field->ClientToScreen({0, 0}));
    EXPECT_EQ(Menu->PopupComponent(), Field);
  }

  // A key handler that takes the key keeps the menu away.
  Points.clear();
  Field->OnKeyDown = [](TObject*, Word& Key, TShiftState) {
    if (Key == VK_APPS) Key = 0;
  };
  test::KeyDown(VK_APPS);
  EXPECT_TRUE(Points.empty());

  // Without a menu of its own the control passes the request to its parent.
  Field->OnKeyDown = {};
  Field->SetPopupMenu(nullptr);
  Root->SetPopupMenu(Menu);
  test::KeyDown(VK_APPS);
  // Field still has the focus and receives the key, but the menu opens at Root's origin and names
  // Root as its component, since Root is the control that has the menu.
  ASSERT_EQ(Points.size(), 1u);
  EXPECT_EQ(Points[0], Root->ClientToScreen({0, 0}));
  EXPECT_EQ(Menu->PopupComponent(), Root);
}

// A control with a menu of its own (GetPopupMenu) has it popped up by
// WM_CONTEXTMENU and searched for shortcuts, with no PopupMenu assigned.
class TOwnMenuPanel : public TPanel {
public:
  // The panel owns the menu, so the menu is freed together with it.
  explicit TOwnMenuPanel(TComponent* AOwner) : TPanel(AOwner), Menu(new TPopupMenu(this)) {}
  // An assigned menu comes first; the panel's own is the fallback.
  TPopupMenu* GetPopupMenu() override { return TPanel::GetPopupMenu() ? TPanel::GetPopupMenu() : Menu; }
  TPopupMenu* Menu;
};

TEST_F(ControlsTest, AControlsOwnMenuPopsUpAndTakesShortCuts) {
  auto* Field = add(new TOwnMenuPanel(Root), Bounds(20, 30, 60, 40));
  auto* Item = new TMenuItem(Field->Menu);
  Item->SetShortCut(VK_F3);
  int Clicks = 0;
  Item->OnClick = [&](TObject*) { ++Clicks; };
  Field->Menu->Items()->Add(Item);
  std::vector<TMenu*> Shown;
  const TSeamScope Menus(SetMenuResponder, [&](const TMenuRequest& R) {
    Shown.push_back(R.Menu);
    return nullptr;
  });
  // WM_CONTEXTMENU carries a screen point, so the client point is converted first.
  const TPoint At = Field->ClientToScreen({5, 5});
  Field->Perform(WM_CONTEXTMENU, WPARAM(Field->Handle()), MAKELPARAM(At.X, At.Y));
  EXPECT_EQ(Shown, std::vector<TMenu*>{Field->Menu});
  TMessage Key{WM_KEYDOWN, VK_F3, 0, 0};
  // The search starts at Field and goes through its GetPopupMenu, so it finds the item though no
  // menu is assigned. A match also clicks the item.
  EXPECT_TRUE(IsShortCut(Key.As<TWMKey>(), Field, nullptr));
  EXPECT_EQ(Clicks, 1);

  // An assigned menu is the answer of the base.
  auto* Assigned = new TPopupMenu(Root);
  Field->SetPopupMenu(Assigned);
  Field->Perform(WM_CONTEXTMENU, WPARAM(Field->Handle()), MAKELPARAM(At.X, At.Y));
  EXPECT_EQ(Shown.back(), static_cast<TMenu*>(Assigned));
}

TEST_F(ControlsTest, WheelBubblesUntilHandledAndCountsWholeNotches) {
  auto* P = add(new TPanel(Root), Bounds(0, 0, 100, 100));
  auto* S = add(new TShape(Root), Bounds(0, 0, 10, 10), P);
  TMessageSpy ParentSpy(*P);
  // Two notches of 120 towards the user. The cast to WORD keeps the sign bits in the high word,
  // from which the receiver reads a signed value.
  const WPARAM W = MAKEWPARAM(0, WORD(-240));
  EXPECT_EQ(S->Perform(CM_MOUSEWHEEL, W, PointToLParam({5, 5})), 0);
  EXPECT_EQ(S->Events, (std::vector<String>{"wheel down", "wheel down"}));
  // The shape saw two notches, but the parent gets the message once: the whole message is passed
  // on, not each notch.
  EXPECT_EQ(only(ParentSpy, {CM_MOUSEWHEEL}).size(), 1u);
  // Half notches gather.
  S->Events.clear();
  S->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-60)), 0);
  EXPECT_TRUE(S->Events.empty());
  // -60 and -60 make -120, one whole notch. The remainder is kept in the control between messages.
  S->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-60)), 0);
  EXPECT_EQ(S->Events.size(), 1u);
  // A handler stops the bubbling.
  int Handled = 0;
  P->OnMouseWheel = [&](TObject*, TShiftState Shift, int Delta, TPoint, bool& H) {
    ++Handled;
    EXPECT_EQ(Delta, 120);
    EXPECT_TRUE(Shift.Contains(ssCtrl));
    H = true;
  };
  TMessageSpy RootSpy(*Root);
  // Enters through the window this time, as WM_MOUSEWHEEL. The answer 1 says that it was handled,
  // and Root gets no CM_MOUSEWHEEL.
  EXPECT_EQ(SendMessage(P->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), PointToLParam({150, 150})), 1);
  EXPECT_EQ(Handled, 1);
  EXPECT_TRUE(only(RootSpy, {CM_MOUSEWHEEL}).empty());
}

TEST_F(ControlsTest, MouseEnterFiresForItselfAndTellsTheParentsWhoItCameFrom) {
  auto* S = add(new TShape(Root), Bounds(0, 0, 10, 10));
  int Enters = 0;
  int RootEnters = 0;
  S->OnMouseEnter = [&](TObject*) { ++Enters; };
  Root->OnMouseEnter = [&](TObject*) { ++RootEnters; };
  TMessageSpy Spy(*Root);
  // LParam 0 means the control itself was entered, so its event fires. The parent gets the same
  // message with the child in LParam and keeps its own event quiet.
  S->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(Enters, 1);
  EXPECT_EQ(RootEnters, 0);
  ASSERT_EQ(Spy.Messages().size(), 1u);
  // Converted to TControl first, because the message carries the address of that base, which need
  // not equal the address of the derived object.
  EXPECT_EQ(Spy.Messages()[0].LParam, reinterpret_cast<LPARAM>(static_cast<TControl*>(S)));
}

// ---------------------------------------------------------------------------
// lookups, tab order, scaling

TEST_F(ControlsTest, ControlAtPosHonoursItsFlags) {
  auto* P = add(new TPanel(Root), Bounds(100, 100, 50, 50));
  auto* Inner = add(new TShape(Root), Bounds(10, 10, 10, 10), P);
  auto* Disabled = add(new TShape(Root), Bounds(0, 0, 20, 20));
  Disabled->SetEnabled(false);
  auto* Hidden = add(new TShape(Root), Bounds(30, 0, 20, 20));
  Hidden->SetVisible(false);
  // The flags widen the search one by one: disabled children, then windowed ones, then deeper
  // levels. A hidden child is not found even with the first two on.
  struct Case {
    const char* Name;
    TPoint Pos;
    bool AllowDisabled, AllowWin, AllLevels;
    TControl* Expected;
  } Cases[] = {
      {"disabled", {5, 5}, false, false, false, nullptr},
      {"disabled allowed", {5, 5}, true, false, false, Disabled},
      {"hidden", {35, 5}, true, true, false, nullptr},
      {"windowed not allowed", {105, 105}, false, false, false, nullptr},
      {"windowed", {105, 105}, false, true, false, P},
      {"all levels", {115, 115}, false, true, true, Inner},
      {"edge is outside", {150, 150}, false, true, false, nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Root->ControlAtPos(C.Pos, C.AllowDisabled, C.AllowWin, C.AllLevels), C.Expected);
  }
  // None of Root's children has a name yet, and an empty name still must not match them.
  EXPECT_EQ(Root->FindChildControl(QStringLiteral("")), nullptr);
  Inner->SetName(QStringLiteral("Inner"));
  // Names are compared without regard to case.
  EXPECT_EQ(P->FindChildControl(QStringLiteral("INNER")), Inner);
  // Inner is a grandchild of Root, so the test for containment looks past direct children.
  EXPECT_TRUE(Root->ContainsControl(Inner));
  EXPECT_FALSE(P->ContainsControl(Disabled));
}

TEST_F(ControlsTest, FlipChildrenMirrorsLeftsWithinTheClientWidth) {
  auto* Framed = new TPanel(Root);
  Framed->ExtraExStyle = WS_EX_CLIENTEDGE;  // its client area is narrower than the panel
  auto* P = add(Framed, Bounds(10, 20, 100, 50));
  // The test needs this difference: if both widths were equal, mirroring by the wrong one would
  // pass unnoticed.
  ASSERT_LT(P->ClientWidth(), P->Width());
  auto* Shape = add(new TShape(Root), Bounds(0, 0, 20, 20));
  auto* Inner = add(new TShape(Root), Bounds(5, 5, 30, 20), P);
  auto* Nested = add(new TPanel(Root), Bounds(60, 5, 40, 20), P);
  auto* Leaf = add(new TShape(Root), Bounds(2, 2, 10, 10), Nested);

  // The mirrored left is the client width less the old right edge: 200 - (10 + 100) = 90 for the
  // panel and 200 - 20 = 180 for the shape. Inner stays, as it is one level down.
  Root->FlipChildren(/*AllLevels=*/false);
  EXPECT_EQ(P->BoundsRect(), Bounds(200 - 110, 20, 100, 50));
  EXPECT_EQ(Shape->Left(), 180);
  EXPECT_EQ(Inner->Left(), 5);

  // The second flip puts Root's children back where they began, while the deeper levels are
  // flipped for the first time. Each level uses the client width of its own parent, so Nested,
  // whose right edge was at 100 in a narrower client area, ends at a negative left.
  Root->FlipChildren(/*AllLevels=*/true);
  EXPECT_EQ(P->Left(), 10);
  EXPECT_EQ(Shape->Left(), 0);
  EXPECT_EQ(Inner->Left(), P->ClientWidth() - 35);
  EXPECT_EQ(Nested->Left(), P->ClientWidth() - 100);
  EXPECT_EQ(Leaf->Left(), Nested->ClientWidth() - 12);
  EXPECT_EQ(Leaf->Top(), 2);
}

TEST_F(ControlsTest, TabOrderIsItsOwnListAmongWindowedSiblings) {
  auto* A = add(new TPanel(Root), Bounds(0, 0, 10, 10));
  auto* B = add(new TPanel(Root), Bounds(0, 0, 10, 10));
  auto* C = add(new TPanel(Root), Bounds(0, 0, 10, 10));
  auto* CA = add(new TPanel(Root), Bounds(0, 0, 5, 5), C);
  EXPECT_EQ(B->TabOrder(), 1);
  C->SetTabOrder(0);
  // -1 means the end. From C, A, B the order becomes C, B, A, and the others close up so that the
  // numbers stay 0 to 2.
  A->SetTabOrder(-1);
  EXPECT_EQ(C->TabOrder(), 0);
  EXPECT_EQ(B->TabOrder(), 1);
  EXPECT_EQ(A->TabOrder(), 2);
  TList List;
  Root->GetTabOrderList(&List);
  // The list goes depth first: CA comes directly behind its parent C and before C's siblings.
  ASSERT_EQ(List.Count(), 4);
  EXPECT_EQ(List.Items(0), C);
  EXPECT_EQ(List.Items(1), CA);
  EXPECT_EQ(List.Items(2), B);
  EXPECT_EQ(List.Items(3), A);
  EXPECT_EQ(Root->Controls(Root->ControlCount() - 1), C) << "tab order is not Z order";
}

TEST_F(ControlsTest, ChangeScaleScalesEdgesFontsAndConstraints) {
  auto* P = add(new TPanel(Root), Bounds(10, 10, 100, 50));
  auto* A = add(new TShape(Root), Bounds(3, 3, 11, 11), P);
  auto* B = add(new TShape(Root), Bounds(14, 3, 11, 11), P);
  B->Font()->SetHeight(-12);
  B->Constraints()->SetMinWidth(10);
  // Edges are scaled and the size follows from them. A spans 3 to 14, which becomes 4.5, rounded
  // to 5, and 21, so its width is 16. Scaling the width of 11 by itself would give 16.5, rounded
  // to 17, and A would overlap B, which starts at 21.
  P->ScaleBy(3, 2);
  EXPECT_EQ(P->BoundsRect(), Rect(15, 15, 165, 90));
  EXPECT_EQ(A->BoundsRect(), Rect(5, 5, 21, 21));
  EXPECT_EQ(B->Left(), A->Left() + A->Width()) << "neighbours stay adjacent";
  EXPECT_EQ(B->Font()->Height(), -18);
  EXPECT_EQ(B->Constraints()->MinWidth(), 15);
  EXPECT_DOUBLE_EQ(B->ScaleFactor(), 1.5);
  // A follows its parent's font, and scaling must not turn that into a font of its own.
  EXPECT_TRUE(A->ParentFont());
}

}  // namespace

// ---------------------------------------------------------------------------
// backgrounds and actions aimed at a control

TEST_F(ControlsTest, EraseBackgroundPaintsTheParentUnderAnOpaqueChild) {
  auto* Plain = add(new TWinControl(Root), Bounds(10, 10, 60, 60));
  Plain->SetColor(clAqua);
  auto* Shape = add(new TShape(Root, clRed), Bounds(10, 10, 20, 20), Plain);
  Shape->SetStyle(csOpaque);
  Plain->Update();
  // The shape must really be on the screen first. Otherwise aqua in its place would prove nothing
  // about the erasing below.
  ASSERT_EQ(ClientPixel(Plain->Handle(), 15, 15), COLORREF(clRed));

  // The parent's background is drawn at the child's place. An opaque child is normally spared by
  // its parent's erasing, so the style has to be off during the call, and it must be back
  // afterwards.
  PerformEraseBackground(Shape, Shape->Canvas()->Handle());
  // The first and the last pixel of the shape, so the whole area is covered and the offset is
  // right.
  EXPECT_EQ(ClientPixel(Plain->Handle(), 10, 10), COLORREF(clAqua));
  EXPECT_EQ(ClientPixel(Plain->Handle(), 29, 29), COLORREF(clAqua));
  EXPECT_TRUE(Shape->ControlStyle().Contains(csOpaque)) << "the style comes back";

  auto* Orphan = new TShape(nullptr, clRed);
  PerformEraseBackground(Orphan, Shape->Canvas()->Handle());  // no parent: nothing
  Orphan->Free();
  FreeDeviceContexts();
}

namespace {

// An action that handles only Handled and logs what it did.
class TTargetAction : public TBasicAction {
public:
  explicit TTargetAction(TObject* Handled) : TBasicAction(nullptr), FHandled(Handled) {}
  // Compares by identity: the action accepts that one object and no other, not even one of the
  // same class.
  bool HandlesTarget(TObject* Target) override { return Target == FHandled; }
  void ExecuteTarget(TObject* Target) override { Log.push_back(QStringLiteral("execute")); }
  void UpdateTarget(TObject* Target) override { Log.push_back(QStringLiteral("update")); }
  std::vector<String> Log;

private:
  TObject* FHandled;
};

}  // namespace

TEST_F(ControlsTest, ActionsAimedAtAControlRunOnItWhenTheyHandleIt) {
  auto* Shape = add(new TShape(Root), Bounds(0, 0, 5, 5));
  TTargetAction Handles(Shape);
  // The control offers itself as the target. The action is asked whether it handles it, and the
  // answer decides between running and returning false.
  EXPECT_TRUE(Shape->ExecuteAction(&Handles));
  EXPECT_TRUE(Shape->UpdateAction(&Handles));
  EXPECT_EQ(Handles.Log, (std::vector<String>{"execute", "update"}));

  // This action handles Root, the shape's parent. It is still refused, because the control offers
  // itself alone and does not pass the action up.
  TTargetAction Other(Root);
  EXPECT_FALSE(Shape->ExecuteAction(&Other));
  EXPECT_FALSE(Shape->UpdateAction(&Other));
  EXPECT_TRUE(Other.Log.empty());
}
