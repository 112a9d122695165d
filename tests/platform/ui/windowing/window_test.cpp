#include "platform/ui/windowing/window.h"

#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/regions.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window_p.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/windowing/windowpixels.h"
#include "tests/support/testing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

using namespace gdi;

namespace {

constexpr COLORREF White = 0xFFFFFF;

// A windowed control whose extra styles, NC handling and painting the tests
// choose, and which keeps what its WM_PAINT saw.
class TProbe : public TCustomControl {
  RTL_CLASS(TProbe, TCustomControl)
  UI_MESSAGE_MAP
public:
  using TCustomControl::TCustomControl;

  DWORD ExtraStyle = 0;
  DWORD ExtraExStyle = 0;
  int RaiseBottom = 0;            // WM_NCCALCSIZE takes this much more at the bottom
  bool ThrowInPaint = false;
  TColor Fill = clWhite;
  std::function<void(TCanvas*)> Painter;  // drawn after the fill
  int Paints = 0;
  bool Visible10x10 = false;      // RectVisible of the paint DC at (10, 10) and (40, 40)
  bool Visible40x40 = false;

  using TCustomControl::Paint;

protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style |= ExtraStyle;
    Params.ExStyle |= ExtraExStyle;
  }
  void Paint() override {
    ++Paints;
    if (ThrowInPaint) throw EInvalidOperation(QStringLiteral("paint failed"));
    const RECT A = Rect(10, 10, 11, 11);
    const RECT B = Rect(40, 40, 41, 41);
    Visible10x10 = RectVisible(Canvas()->Handle(), &A);
    Visible40x40 = RectVisible(Canvas()->Handle(), &B);
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
    if (Painter) Painter(Canvas());
  }
  void WMNCCalcSize(TWMNCCalcSize& Message) {
    DispatchAs<TCustomControl>(Message);
    Message.CalcSize_Params->rgrc[0].Bottom -= RaiseBottom;
  }
};

const TMessageMap& TProbe::MessageMap() {
  static const TMessageMap Map(TCustomControl::MessageMap(), {{WM_NCCALCSIZE, &TProbe::WMNCCalcSize}});
  return Map;
}

// A top-level probe on the desktop, shown and painted once.
class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::ResetQueue();
    test::ResetInput();
  }
  void TearDown() override {
    if (Root) Root->Free();
    test::ResetQueue();
    test::ResetInput();
  }

  TProbe* makeRoot(int Width, int Height, DWORD Style = 0, DWORD ExStyle = 0) {
    Root = new TProbe(nullptr);
    Root->ExtraStyle = Style;
    Root->ExtraExStyle = ExStyle;
    Root->SetBounds(300, 200, Width, Height);
    Root->SetParentWindow(GetDesktopWindow());
    Root->Update();
    Root->Paints = 0;
    return Root;
  }

  TProbe* Root = nullptr;
};

// ---------------------------------------------------------------------------
// the non-client area

TEST_F(WindowTest, StylesTakeTheirFrameFromTheClientArea) {
  struct Case {
    const char* Name;
    DWORD Style;
    DWORD ExStyle;
    TRect Client;  // window coordinates
  } Cases[] = {
      {"none", 0, 0, {0, 0, 100, 50}},
      {"border", WS_BORDER, 0, {1, 1, 99, 49}},
      {"client edge", 0, WS_EX_CLIENTEDGE, {2, 2, 98, 48}},
      {"both", WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 97, 47}},
      {"vertical bar", WS_VSCROLL, 0, {0, 0, 83, 50}},
      {"both bars in an edge", WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, {2, 2, 81, 31}},
      {"bar on the left", WS_VSCROLL, WS_EX_LEFTSCROLLBAR, {17, 0, 100, 50}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    makeRoot(100, 50, C.Style, C.ExStyle);
    const HWND H = Root->Handle();
    RECT Client;
    GetClientRect(H, &Client);
    EXPECT_EQ(Client, Rect(0, 0, C.Client.Width(), C.Client.Height()));
    POINT Origin{0, 0};
    ClientToScreen(H, &Origin);
    EXPECT_EQ(Origin, Point(300 + C.Client.Left, 200 + C.Client.Top));
    EXPECT_EQ(Root->ClientRect(), Client);
    Root->Free();
    Root = nullptr;
  }
}

TEST_F(WindowTest, HitTestsAnswerForFrameBarsAndOutside) {
  makeRoot(100, 50, WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE);
  const HWND H = Root->Handle();
  struct Case {
    const char* Name;
    TPoint Window;  // window coordinates
    LRESULT Hit;
  } Cases[] = {
      {"edge", {0, 0}, HTBORDER},          {"inside the edge", {2, 2}, HTCLIENT},
      {"client corner", {80, 30}, HTCLIENT}, {"vertical bar", {81, 10}, HTVSCROLL},
      {"horizontal bar", {10, 31}, HTHSCROLL}, {"bars' corner", {90, 40}, HTBORDER},
      {"last pixel", {99, 49}, HTBORDER},  {"outside", {100, 10}, HTNOWHERE},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TPoint Screen{300 + C.Window.X, 200 + C.Window.Y};
    EXPECT_EQ(SendMessage(H, WM_NCHITTEST, 0, PointToLParam(Screen)), C.Hit);
  }
}

TEST_F(WindowTest, ClientEdgeBoxAndARaisedBottomBar) {
  // A 100 x 50 window with a client edge whose control keeps an 8-pixel
  // sizing bar under its client area.
  Root = new TProbe(nullptr);
  Root->ExtraExStyle = WS_EX_CLIENTEDGE;
  Root->RaiseBottom = 8;
  Root->SetBounds(300, 200, 100, 50);
  Root->SetParentWindow(GetDesktopWindow());
  const HWND H = Root->Handle();
  RECT Client;
  GetClientRect(H, &Client);
  EXPECT_EQ(Client, Rect(0, 0, 96, 38));

  // A press in the bar is a non-client press with the screen point.
  TMessageSpy Spy(*Root);
  const TPoint Press{300 + 50, 200 + 44};
  RouteMouse(H, TMouseAction::Down, Press, mbLeft, {});
  RouteMouse(H, TMouseAction::Up, Press, mbLeft, {});
  bool Found = false;
  for (const TSpiedMessage& M : Spy.Messages()) {
    if (M.Msg == WM_NCHITTEST) {
      EXPECT_EQ(M.Result, HTBORDER);
    }
    if (M.Msg != WM_NCLBUTTONDOWN) continue;
    Found = true;
    EXPECT_EQ(M.WParam, WPARAM(HTBORDER));
    EXPECT_EQ(LParamToPoint(M.LParam), Press);
  }
  EXPECT_TRUE(Found);
  EXPECT_TRUE(Spy.Ids(WM_LBUTTONDOWN, WM_LBUTTONDOWN).empty());
}

TEST_F(WindowTest, FrameChangeRecalculatesAndPaintsTheFrameFirst) {
  makeRoot(100, 50);
  const HWND H = Root->Handle();
  TMessageSpy Spy(*Root);
  SetWindowLong(H, GWL_EXSTYLE, GetWindowLong(H, GWL_EXSTYLE) | LONG(WS_EX_CLIENTEDGE));
  RECT Client;
  GetClientRect(H, &Client);
  EXPECT_EQ(Client, Rect(0, 0, 100, 50)) << "the frame waits for SWP_FRAMECHANGED";
  SetWindowPos(H, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  GetClientRect(H, &Client);
  EXPECT_EQ(Client, Rect(0, 0, 96, 46));
  UpdateWindow(H);
  const auto Ids = Spy.Ids(WM_NCCALCSIZE, WM_NCPAINT);
  const auto Paint = Spy.Ids(WM_PAINT, WM_PAINT);
  ASSERT_FALSE(Paint.empty());
  std::vector<UINT> Order;
  for (const TSpiedMessage& M : Spy.Messages())
    if (M.Msg == WM_NCCALCSIZE || M.Msg == WM_NCPAINT || M.Msg == WM_PAINT) Order.push_back(M.Msg);
  EXPECT_EQ(Order, (std::vector<UINT>{WM_NCCALCSIZE, WM_NCPAINT, WM_PAINT}));
  // The sunken edge: shadow outside, dark shadow inside, top left.
  EXPECT_EQ(WindowPixel(H, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(WindowPixel(H, 1, 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(WindowPixel(H, 99, 49), GetSysColor(COLOR_BTNHIGHLIGHT));
}

// ---------------------------------------------------------------------------
// invalidation and painting

TEST_F(WindowTest, WMPaintGetsExactlyTheInvalidRegion) {
  makeRoot(100, 80);
  const HWND H = Root->Handle();
  const RECT A = Rect(10, 10, 30, 20);
  const RECT B = Rect(50, 40, 60, 70);
  InvalidateRect(H, &A, 0);
  InvalidateRect(H, &B, 1);
  EXPECT_EQ(UpdateRegionOf(H), QRegion(10, 10, 20, 10) + QRegion(50, 40, 10, 30));
  Root->Fill = clRed;
  Root->Update();
  ASSERT_EQ(Root->Paints, 1);
  EXPECT_TRUE(Root->Visible10x10) << "the paint DC sees the invalid rectangles";
  EXPECT_FALSE(Root->Visible40x40) << "and nothing else";
  // The paint filled the whole client area; only the invalid pixels took it.
  struct Probe {
    TPoint P;
    COLORREF Expected;
  } Probes[] = {{{10, 10}, clRed}, {{29, 19}, clRed}, {{30, 10}, White}, {{9, 10}, White},
                {{50, 69}, clRed}, {{59, 40}, clRed}, {{40, 40}, White}, {{55, 70}, White}};
  for (const Probe& Pr : Probes) EXPECT_EQ(ClientPixel(H, Pr.P.X, Pr.P.Y), Pr.Expected) << Pr.P.X << "," << Pr.P.Y;
  EXPECT_TRUE(UpdateRegionOf(H).isEmpty());
  Root->Update();
  EXPECT_EQ(Root->Paints, 1) << "nothing left to paint";
}

TEST_F(WindowTest, ThePumpPaintsWhatIsInvalid) {
  makeRoot(100, 80);
  const RECT A = Rect(10, 10, 30, 20);
  InvalidateRect(Root->Handle(), &A, 1);
  EXPECT_TRUE(test::PumpUntil([&] { return Root->Paints > 0; }));
  EXPECT_EQ(Root->Paints, 1);
  EXPECT_TRUE(UpdateRegionOf(Root->Handle()).isEmpty());
  // Hidden windows wait until they show.
  ShowWindow(Root->Handle(), SW_HIDE);
  Root->Invalidate();
  ProcessMessages();
  Root->Update();
  EXPECT_EQ(Root->Paints, 1);
  ShowWindow(Root->Handle(), SW_SHOWNA);
  Root->Update();
  EXPECT_EQ(Root->Paints, 2);
}

TEST_F(WindowTest, ValidatedAndEmptyRegionsBringNoPaint) {
  makeRoot(100, 80);
  const HWND H = Root->Handle();
  Root->Invalidate();
  ValidateRect(H, nullptr);
  Root->Update();
  EXPECT_EQ(Root->Paints, 0);

  const RECT Part = Rect(0, 0, 50, 80);
  Root->Invalidate();
  ValidateRect(H, &Part);
  EXPECT_EQ(UpdateRegionOf(H), QRegion(50, 0, 50, 80));
  RECT Box;
  EXPECT_TRUE(GetUpdateRect(H, &Box, 0));
  EXPECT_EQ(Box, Rect(50, 0, 100, 80));
  Root->Update();
  EXPECT_EQ(Root->Paints, 1);
}

TEST_F(WindowTest, APaintThatRaisesIsReportedOnceAndNotRepeated) {
  makeRoot(100, 80);
  int Reports = 0;
  String Message;
  const TExceptionHandler Previous = SetExceptionHandler([&](std::exception_ptr E) {
    ++Reports;
    Message = ExceptionMessage(E);
  });
  Root->ThrowInPaint = true;
  Root->Invalidate();
  Root->Update();
  Root->Update();
  RedrawWindow(Root->Handle(), nullptr, nullptr, RDW_UPDATENOW);
  SetExceptionHandler(Previous);
  EXPECT_EQ(Root->Paints, 1);
  EXPECT_EQ(Reports, 1);
  EXPECT_EQ(Message, "paint failed");
  EXPECT_TRUE(UpdateRegionOf(Root->Handle()).isEmpty());
}

TEST_F(WindowTest, AHandlerThatNeverCallsBeginPaintStillValidates) {
  makeRoot(100, 80);
  Root->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_PAINT) return;  // swallowed
    Root->WndProc(M);
  };
  Root->Invalidate();
  Root->Update();
  EXPECT_TRUE(UpdateRegionOf(Root->Handle()).isEmpty());
  Root->WindowProc = TWndMethod(Root, &TProbe::WndProc);
}

TEST_F(WindowTest, EraseAnsweredByTheHandlerLeavesTheBackground) {
  makeRoot(60, 40);
  const HWND H = Root->Handle();
  Root->Painter = nullptr;
  Root->Fill = clRed;
  Root->Invalidate();
  Root->Update();
  ASSERT_EQ(ClientPixel(H, 5, 5), COLORREF(clRed));

  // WM_ERASEBKGND answering 1 without painting: the old pixels stay and
  // BeginPaint reports no erase needed.
  int Erases = 0;
  BOOL FErase = -1;
  Root->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_ERASEBKGND) {
      ++Erases;
      M.Result = 1;
      return;
    }
    if (M.Msg == WM_PAINT) {
      PAINTSTRUCT PS;
      BeginPaint(H, &PS);
      FErase = PS.fErase;
      EndPaint(H, &PS);
      return;
    }
    Root->WndProc(M);
  };
  InvalidateRect(H, nullptr, 1);
  UpdateWindow(H);
  Root->WindowProc = TWndMethod(Root, &TProbe::WndProc);
  EXPECT_EQ(Erases, 1);
  EXPECT_EQ(FErase, 0);
  EXPECT_EQ(ClientPixel(H, 5, 5), COLORREF(clRed));
}

TEST_F(WindowTest, DrawingOutsidePaintGoesToTheBackingImage) {
  makeRoot(60, 40);
  const HWND H = Root->Handle();
  // XOR feedback, as a sizing line draws it: twice restores.
  const HDC DC = GetDC(H);
  SetROP2(DC, R2_XORPEN);
  SelectObject(DC, GetStockObject(WHITE_PEN));
  MoveToEx(DC, 10, 0, nullptr);
  LineTo(DC, 10, 40);
  EXPECT_EQ(GetPixel(DC, 10, 5), COLORREF(0x000000));
  MoveToEx(DC, 10, 0, nullptr);
  LineTo(DC, 10, 40);
  EXPECT_EQ(GetPixel(DC, 10, 5), White);
  ReleaseDC(H, DC);
  EXPECT_EQ(Root->Paints, 0) << "drawing outside painting sends no WM_PAINT";
}

// ---------------------------------------------------------------------------
// scrolling

TEST_F(WindowTest, ScrollMovesPixelsInvalidatesTheBandAndLeavesChildren) {
  makeRoot(100, 100);
  const HWND H = Root->Handle();
  // Horizontal stripes 10 pixels high, red, blue and yellow in turn.
  Root->Painter = [](TCanvas* C) {
    const TColor Colors[] = {clRed, clBlue, clYellow};
    for (int Y = 0; Y < 100; Y += 10) {
      C->Brush()->SetColor(Colors[Y / 10 % 3]);
      C->FillRect(Rect(0, Y, 100, Y + 10));
    }
  };
  auto* Child = new TProbe(Root);
  Child->Fill = clLime;
  Child->SetBounds(60, 60, 20, 20);
  Child->SetParent(Root);
  Root->Invalidate();
  Root->Update();
  Child->Update();
  const HWND ChildHandle = Child->Handle();
  ASSERT_EQ(ClientPixel(H, 5, 25), COLORREF(clYellow));

  RECT Band;
  const HRGN Update = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(ScrollWindowEx(H, 0, -20, nullptr, nullptr, Update, &Band, SW_INVALIDATE), SIMPLEREGION);
  EXPECT_EQ(RegionOf(Update), QRegion(0, 80, 100, 20));
  DeleteObject(Update);
  EXPECT_EQ(Band, Rect(0, 80, 100, 100));
  EXPECT_EQ(UpdateRegionOf(H), QRegion(0, 80, 100, 20)) << "only the uncovered band is invalid";
  // Each row holds what the row 20 below it held.
  EXPECT_EQ(ClientPixel(H, 5, 5), COLORREF(clYellow));
  EXPECT_EQ(ClientPixel(H, 5, 25), COLORREF(clBlue));
  EXPECT_EQ(ClientPixel(H, 5, 79), COLORREF(clRed));
  // The child window neither moved nor changed.
  EXPECT_EQ(Child->BoundsRect(), Rect(60, 60, 80, 80));
  EXPECT_EQ(Child->Handle(), ChildHandle);
  EXPECT_EQ(ClientPixel(ChildHandle, 5, 5), COLORREF(clLime));

  // The reference image: the scrolled parent with the child on top.
  const auto Grab = GrabWindow(Root);
  EXPECT_EQ(QColor(Grab->Image().pixel(65, 65)), QColor(Qt::green));
  SaveForReview(Grab->Image(), QStringLiteral("window_scrolled.png"));
}

// A window that clips its children leaves out what a visible child covers,
// and has it painted once the child moves away, hides or goes.
TEST_F(WindowTest, AClipChildrenWindowPaintsUnderAChildOnceItIsUncovered) {
  const struct {
    const char* Name;
    std::function<void(TProbe*)> Uncover;
  } Cases[] = {
      {"moved", [](TProbe* C) { C->SetBounds(60, 60, 30, 30); }},
      {"hidden", [](TProbe* C) { ShowWindow(C->Handle(), SW_HIDE); }},
      {"freed", [](TProbe* C) { C->Free(); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    if (Root) Root->Free();
    makeRoot(100, 100, WS_CLIPCHILDREN);
    const HWND H = Root->Handle();
    auto* Child = new TProbe(Root);
    Child->SetBounds(20, 20, 30, 30);
    Child->SetParent(Root);
    Child->Update();
    Root->Fill = clRed;
    Root->Invalidate();
    Root->Update();
    EXPECT_TRUE(Root->Visible10x10);
    EXPECT_FALSE(Root->Visible40x40) << "the child covers (40, 40)";
    EXPECT_EQ(ClientPixel(H, 10, 10), COLORREF(clRed));
    EXPECT_EQ(ClientPixel(H, 40, 40), White) << "left as it was";

    Case.Uncover(Child);
    EXPECT_TRUE((QRegion(20, 20, 30, 30) - UpdateRegionOf(H)).isEmpty());
    EXPECT_FALSE(UpdateRegionOf(H).intersects(QRect(0, 0, 20, 100))) << "only what the child left";
    Root->Update();
    EXPECT_EQ(ClientPixel(H, 40, 40), COLORREF(clRed));
  }
}

// Stale pixels under a child that a scroll carries out from under it are
// painted again.
TEST_F(WindowTest, AScrollOfAClipChildrenWindowRepaintsWhatLeftTheChild) {
  makeRoot(100, 100, WS_CLIPCHILDREN);
  const HWND H = Root->Handle();
  auto* Child = new TProbe(Root);
  Child->SetBounds(20, 60, 30, 30);
  Child->SetParent(Root);
  Root->Fill = clRed;
  Root->Invalidate();
  Root->Update();
  ScrollWindowEx(H, 0, -40, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_TRUE((QRegion(20, 20, 30, 30) - UpdateRegionOf(H)).isEmpty());
  Root->Update();
  EXPECT_EQ(ClientPixel(H, 30, 30), COLORREF(clRed));
}

// What waits to be shown is shown by a loop of Qt's own too (a message
// box's, a menu's), not only by the pump.
TEST_F(WindowTest, QtsOwnLoopShowsWhatWaits) {
  makeRoot(100, 100);
  const test::TPaintCount Count;
  InvalidateRect(Root->Handle(), nullptr, 0);
  for (int Round = 0; Round < 100 && Count.Of(Root->Handle()) == 0; ++Round) QCoreApplication::processEvents();
  ASSERT_EQ(Count.Of(Root->Handle()), 1);
  // nothing of it is left for our pump to show again
  ASSERT_TRUE(test::PumpUntilIdle());
  EXPECT_EQ(Count.Of(Root->Handle()), 1);
}

// A child, itself with a child to repaint, moved onto part of its parent
// that waits to be painted is painted once, and shows there.
TEST_F(WindowTest, AChildMovedWhereItsParentWaitsToBePaintedIsPaintedOnce) {
  makeRoot(120, 100, WS_CLIPCHILDREN);
  auto* Child = new TProbe(Root);
  Child->SetBounds(10, 10, 40, 30);
  Child->SetParent(Root);
  auto* Inner = new TProbe(Child);
  Inner->SetBounds(3, 2, 34, 28);
  Inner->SetParent(Child);
  ASSERT_TRUE(test::PumpUntilIdle());
  const test::TPaintCount Count;
  const RECT From = Rect(10, 10, 50, 40), To = Rect(60, 10, 100, 40);
  Root->Fill = clRed;
  InvalidateRect(Root->Handle(), &From, 0);
  InvalidateRect(Root->Handle(), &To, 0);
  Child->Invalidate();
  Inner->Fill = clBlue;
  Inner->Invalidate();
  SetWindowPos(Child->Handle(), HWND_TOP, To.Left, To.Top, 40, 30, SWP_NOREDRAW);
  ASSERT_TRUE(test::PumpUntilIdle());
  EXPECT_EQ(Count.Of(Child->Handle()), 1);
  EXPECT_EQ(Count.Of(Inner->Handle()), 1);
  const QImage Shown = FindWindowObject(Root->Handle())->Widget()->grab().toImage();
  EXPECT_EQ(Shown.pixelColor(20, 20), QColor(Qt::red)) << "the place it left";
  EXPECT_EQ(Shown.pixelColor(62, 11), QColor(Qt::white)) << "its own edge";
  EXPECT_EQ(Shown.pixelColor(70, 20), QColor(Qt::blue)) << "its child";
}

TEST_F(WindowTest, ScrollCarriesTheInvalidRegionAndKeepsToTheClip) {
  makeRoot(100, 100);
  const HWND H = Root->Handle();
  const RECT Dirty = Rect(0, 50, 10, 60);
  InvalidateRect(H, &Dirty, 0);
  const RECT Clip = Rect(0, 0, 100, 90);
  ScrollWindowEx(H, 0, -20, nullptr, &Clip, nullptr, nullptr, 0);
  EXPECT_EQ(UpdateRegionOf(H), QRegion(0, 30, 10, 10))
      << "invalid content moves along; nothing added without SW_INVALIDATE";
  ScrollWindowEx(H, 30, 0, nullptr, &Clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  EXPECT_EQ(UpdateRegionOf(H), QRegion(30, 30, 10, 10) + QRegion(0, 0, 30, 90));
  EXPECT_EQ(ScrollWindowEx(nullptr, 0, 1, nullptr, nullptr, nullptr, nullptr, 0), ERROR);
}

// Every direction of a move, inside a clip, in a bordered window whose client
// area is offset in its image: each pixel of the target holds what the pixel
// (DX, DY) behind it held, every other pixel is untouched.
TEST_F(WindowTest, ScrollMovesEachPixelByTheOffsetInEveryDirection) {
  makeRoot(62, 62, WS_BORDER);
  const HWND H = Root->Handle();
  const auto Original = [](int X, int Y) { return RGB(X * 4, Y * 4, 128); };
  Root->Painter = [&](TCanvas* C) {
    for (int Y = 0; Y < 60; ++Y)
      for (int X = 0; X < 60; ++X) C->SetPixels(X, Y, TColor(Original(X, Y)));
  };
  const QRect Client(0, 0, 60, 60), Clip(2, 3, 53, 47);
  struct Case {
    const char* Name;
    int DX, DY;
  } const Cases[] = {
      {"down", 0, 7}, {"up", 0, -7}, {"right", 5, 0}, {"left", -5, 0}, {"up right", 3, -4}, {"down left", -6, 9},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Root->Invalidate();
    Root->Update();
    ASSERT_EQ(ClientPixel(H, 59, 59), Original(59, 59));
    const RECT ClipRect = Rect(Clip.left(), Clip.top(), Clip.right() + 1, Clip.bottom() + 1);
    ScrollWindowEx(H, C.DX, C.DY, nullptr, &ClipRect, nullptr, nullptr, 0);
    const QRect Target = Client.translated(C.DX, C.DY) & Clip;
    const HDC DC = GetDC(H);
    int Wrong = 0;
    for (int Y = 0; Y < 60; ++Y)
      for (int X = 0; X < 60; ++X) {
        const COLORREF Expected = Target.contains(X, Y) ? Original(X - C.DX, Y - C.DY) : Original(X, Y);
        Wrong += GetPixel(DC, X, Y) != Expected;
      }
    ReleaseDC(H, DC);
    EXPECT_EQ(Wrong, 0);
  }
}

// ---------------------------------------------------------------------------
// visibility, shape, layering

TEST_F(WindowTest, WindowVisibilityIsSeparateFromVisible) {
  makeRoot(60, 40);
  auto* Child = new TProbe(Root);
  Child->SetBounds(5, 5, 20, 20);
  Child->SetParent(Root);
  const HWND H = Child->Handle();
  ASSERT_TRUE(IsWindowVisible(H));
  EXPECT_TRUE(ShowWindow(H, SW_HIDE));
  EXPECT_FALSE(GetWindowLong(H, GWL_STYLE) & LONG(WS_VISIBLE));
  EXPECT_TRUE(Child->Visible());
  SetWindowPos(H, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(IsWindowVisible(H));
  ShowWindow(Root->Handle(), SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(H)) << "a hidden parent hides its children";
  EXPECT_TRUE(GetWindowLong(H, GWL_STYLE) & LONG(WS_VISIBLE));
  EXPECT_FALSE(ShowWindow(Root->Handle(), SW_SHOWNOACTIVATE));
}

// A window sized again and again before it shows makes its image once, at
// the size it is painted at, and a hidden child never makes one.
TEST_F(WindowTest, AWindowMakesItsImageOnceWhenFirstPaintedAndNeverWhileHidden) {
  Root = new TProbe(nullptr);
  Root->SetVisible(false);
  Root->SetParentWindow(GetDesktopWindow());
  auto* Hidden = new TProbe(Root);
  Hidden->SetVisible(false);
  Hidden->SetParent(Root);
  Hidden->HandleNeeded();
  Root->HandleNeeded();
  const auto made = [](TProbe* Probe) { return Probe->Window()->Store().Surface()->MadeSize(); };
  for (const int Width : {300, 500, 200, 120}) {
    Root->SetBounds(300, 200, Width, 80);
    Hidden->SetBounds(0, 0, Width, 40);
  }
  EXPECT_EQ(made(Root), QSize(0, 0));
  EXPECT_EQ(made(Hidden), QSize(0, 0));
  Root->Fill = clRed;
  Root->Show();
  Root->Update();
  EXPECT_EQ(Root->Paints, 1);
  EXPECT_EQ(made(Root), QSize(120, 80));
  EXPECT_EQ(ClientPixel(Root->Handle(), 119, 79), COLORREF(0x0000FF));
  EXPECT_EQ(made(Hidden), QSize(0, 0)) << "a hidden child is never painted";
}

TEST_F(WindowTest, AShapeLimitsHitsAndPainting) {
  makeRoot(100, 100);
  const HWND H = Root->Handle();
  EXPECT_EQ(GetWindowRgn(H, CreateRectRgn(0, 0, 0, 0)), ERROR);
  SetWindowRgn(H, CreateEllipticRgn(0, 0, 100, 100), 1);
  EXPECT_EQ(SendMessage(H, WM_NCHITTEST, 0, PointToLParam({300 + 50, 200 + 50})), HTCLIENT);
  EXPECT_EQ(SendMessage(H, WM_NCHITTEST, 0, PointToLParam({300 + 2, 200 + 2})), HTNOWHERE);
  EXPECT_EQ(WindowFromPoint({300 + 2, 200 + 2}), nullptr);
  EXPECT_EQ(WindowFromPoint({300 + 50, 200 + 50}), H);
  const HDC DC = GetDC(H);
  const HBRUSH Blue = CreateSolidBrush(0xFF0000);
  FillRect(DC, Rect(0, 0, 100, 100), Blue);
  DeleteObject(Blue);
  EXPECT_EQ(GetPixel(DC, 50, 50), COLORREF(0xFF0000));
  EXPECT_EQ(GetPixel(DC, 1, 1), CLR_INVALID) << "outside the shape nothing is drawn";
  ReleaseDC(H, DC);
}

TEST_F(WindowTest, LayeredAttributesNeedTheLayeredStyle) {
  makeRoot(40, 40);
  const HWND H = Root->Handle();
  EXPECT_FALSE(SetLayeredWindowAttributes(H, 0xFFFFFF, 200, LWA_ALPHA));
  SetWindowLong(H, GWL_EXSTYLE, GetWindowLong(H, GWL_EXSTYLE) | LONG(WS_EX_LAYERED));
  EXPECT_TRUE(SetLayeredWindowAttributes(H, 0xFFFFFF, 200, LWA_ALPHA | LWA_COLORKEY));
  COLORREF Key = 0;
  BYTE Alpha = 0;
  DWORD Flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(H, &Key, &Alpha, &Flags));
  EXPECT_EQ(Key, White);
  EXPECT_EQ(Alpha, 200);
  EXPECT_EQ(Flags, LWA_ALPHA | LWA_COLORKEY);
  // The white keyed-out pixels let the mouse through.
  EXPECT_EQ(SendMessage(H, WM_NCHITTEST, 0, PointToLParam({310, 210})), HTNOWHERE);
}

// Without a compositor the transparent pixels would show black.
TEST_F(WindowTest, AColourKeyedTopLevelIsMaskedToItsOtherPixels) {
  makeRoot(40, 40, 0, WS_EX_LAYERED);
  const HWND H = Root->Handle();
  ASSERT_TRUE(SetLayeredWindowAttributes(H, 0xFFFFFF, 255, LWA_COLORKEY));
  ShowWindow(H, SW_SHOWNA);
  const HDC DC = GetDC(H);
  const HBRUSH White = CreateSolidBrush(0xFFFFFF);
  const HBRUSH Blue = CreateSolidBrush(0xFF0000);
  FillRect(DC, Rect(0, 0, 40, 40), White);
  FillRect(DC, Rect(10, 5, 13, 35), Blue);
  DeleteObject(White);
  DeleteObject(Blue);
  ReleaseDC(H, DC);
  QWidget* Widget = FindWindowObject(H)->Widget();
  ASSERT_TRUE(Widget->isVisible());
  Widget->grab();
  EXPECT_EQ(Widget->mask(), QRegion(10, 5, 3, 30));
}

TEST_F(WindowTest, MapWindowPointsAndWindowFromPointFollowTheTree) {
  makeRoot(200, 150, WS_BORDER);
  auto* Child = new TProbe(Root);
  Child->SetBounds(20, 30, 50, 40);
  Child->SetParent(Root);
  const HWND C = Child->Handle();
  const HWND P = Root->Handle();
  POINT Pt{1, 2};
  MapWindowPoints(C, P, &Pt, 1);
  EXPECT_EQ(Pt, Point(21, 32));
  RECT R;
  GetWindowRect(C, &R);
  EXPECT_EQ(R, Rect(321, 231, 371, 271));
  EXPECT_EQ(WindowFromPoint({330, 240}), C);
  EXPECT_EQ(WindowFromPoint({310, 240}), P);
  EXPECT_EQ(GetParent(C), P);
  EXPECT_TRUE(IsChild(P, C));
  EXPECT_FALSE(IsChild(C, P));
  Child->SetEnabled(false);
  EXPECT_EQ(WindowFromPoint({330, 240}), P) << "disabled windows are passed over";
}

// A top level made with WS_EX_TRANSPARENT (a picture sliding over what it
// points at) lets the mouse through: the window system hands a press over
// it to the window beneath, and a point's window is that one too.
TEST_F(WindowTest, ATopLevelMadeTransparentLetsTheMouseThrough) {
  makeRoot(100, 100);
  for (const DWORD ExStyle : {DWORD(0), DWORD(WS_EX_TRANSPARENT)}) {
    SCOPED_TRACE(ExStyle);
    TOwned<TProbe> Over(new TProbe(nullptr));
    Over->ExtraExStyle = ExStyle;
    Over->SetBounds(320, 220, 40, 40);
    Over->SetParentWindow(GetDesktopWindow());
    Over->Update();
    const bool Through = ExStyle != 0;
    EXPECT_EQ(WindowFromPoint({330, 230}), Through ? Root->Handle() : Over->Handle());
    EXPECT_EQ(FindWindowObject(Over->Handle())->Widget()->windowFlags().testFlag(Qt::WindowTransparentForInput),
              Through);
  }
}

// A child reaching past its parent's client area (a window made smaller
// than its controls' places) shows and takes presses only inside it: the
// frame stays the parent's, whatever the child does, and a child the
// parent's growth uncovers shows whole again.
TEST_F(WindowTest, AChildShowsAndTakesPressesOnlyInItsParentsClientArea) {
  makeRoot(100, 60, WS_BORDER | WS_VSCROLL);  // client (1, 1) - (82, 59) in window coordinates
  auto* Child = new TProbe(Root);
  Child->Fill = clRed;
  Child->SetBounds(40, 20, 80, 80);
  Child->SetParent(Root);
  TMessageSpy Spy(*Root);
  QStringList ChildPresses;
  Child->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
    ChildPresses.append(QStringLiteral("%1,%2").arg(X).arg(Y));
  };
  const auto red = [&](int X, int Y) { return GrabWindow(Root)->Canvas()->Pixels(X, Y) == clRed; };
  QWindow* Native = FindWindowObject(Root->Handle())->Widget()->windowHandle();
  ASSERT_NE(Native, nullptr);
  struct Case {
    const char* Name;
    QPoint Window;  // window coordinates
    bool Red;
    LRESULT Hit;    // of the press there; HTCLIENT: the child's
  } Cases[] = {
      {"client", {60, 40}, true, HTCLIENT},
      {"vertical bar", {90, 40}, false, HTVSCROLL},
      {"bottom border", {60, 59}, false, HTBORDER},
      {"right border", {99, 40}, false, HTBORDER},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(red(C.Window.x(), C.Window.y()), C.Red);
    Spy.Clear();
    ChildPresses.clear();
    // To the native window, which finds the widget under the point.
    const QPointF At(C.Window);
    QMouseEvent Press(QEvent::MouseButtonPress, At, Native->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent Release(QEvent::MouseButtonRelease, At, Native->mapToGlobal(At), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(Native, &Press);
    QApplication::sendEvent(Native, &Release);
    ProcessMessages();
    std::vector<LRESULT> FramePresses;
    for (const TSpiedMessage& M : Spy.Messages())
      if (M.Msg == WM_NCLBUTTONDOWN) FramePresses.push_back(LRESULT(M.WParam));
    if (C.Hit == HTCLIENT) {
      EXPECT_EQ(ChildPresses, QStringList({QStringLiteral("%1,%2").arg(C.Window.x() - 41).arg(C.Window.y() - 21)}));
      EXPECT_TRUE(FramePresses.empty());
    } else {
      EXPECT_TRUE(ChildPresses.isEmpty()) << ChildPresses.join(' ').toStdString();
      EXPECT_EQ(FramePresses, std::vector<LRESULT>({C.Hit}));
    }
  }
  // Wholly over the frame it shows nowhere; the parent grown, whole again.
  Child->SetBounds(80, 20, 10, 10);
  EXPECT_FALSE(red(90, 30));
  Root->SetBounds(300, 200, 140, 60);
  EXPECT_TRUE(red(90, 30));
  EXPECT_TRUE(FindWindowObject(Child->Handle())->Widget()->mask().isEmpty()) << "no mask once inside";
}

TEST_F(WindowTest, ThemeChangeInvalidatesTheWholeWindowOnce) {
  makeRoot(60, 40, WS_BORDER);
  TMessageSpy Spy(*Root);
  SendMessage(Root->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(UpdateRegionOf(Root->Handle()), QRegion(0, 0, 58, 38));
  Root->Update();
  EXPECT_EQ(Root->Paints, 1);
  int NCPaints = 0;
  for (const TSpiedMessage& M : Spy.Messages()) NCPaints += M.Msg == WM_NCPAINT;
  EXPECT_EQ(NCPaints, 1);
}

TEST_F(WindowTest, TheWindowSystemMovingATopLevelMovesTheControl) {
  makeRoot(60, 40);
  QWidget* Widget = FindWindowObject(Root->Handle())->Widget();
  ASSERT_NE(Widget, nullptr);
  int Sizes = 0;
  Root->OnResize = [&](TObject*) { ++Sizes; };
  Widget->setGeometry(QRect(50, 60, 80, 40));
  QCoreApplication::processEvents();
  EXPECT_EQ(Root->BoundsRect(), Bounds(50, 60, 80, 40));
  EXPECT_EQ(Sizes, 1);
  RECT R;
  GetClientRect(Root->Handle(), &R);
  EXPECT_EQ(R, Rect(0, 0, 80, 40));
}

// ---------------------------------------------------------------------------
// freed windows and their Qt widgets

int liveWidgets() { return int(QApplication::allWidgets().size()); }

// A left click at (5, 5) sent to the window's widget as Qt events.
void qtClick(HWND Window) {
  QWidget* Widget = FindWindowObject(Window)->Widget();
  const QPointF At(5, 5);
  QMouseEvent Press(QEvent::MouseButtonPress, At, Widget->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent Release(QEvent::MouseButtonRelease, At, Widget->mapToGlobal(At), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(Widget, &Press);
  QApplication::sendEvent(Widget, &Release);
}

// A shown top level (Root) with a child and a grandchild inside it.
class FreedWidgetsTest : public WindowTest {
protected:
  void makeTree() {
    makeRoot(200, 100);
    Child = newChild(Root);
    Grandchild = newChild(Child);
    ProcessMessages();
  }
  static TProbe* newChild(TWinControl* Parent) {
    auto* C = new TProbe(Parent);
    C->SetBounds(10, 10, 60, 40);
    C->SetParent(Parent);
    C->Handle();
    return C;
  }
  // The grandchild's window recreated from its own mouse-up handler.
  void recreateOnMouseUp() {
    Grandchild->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
      Recreated = true;
      Grandchild->RecreateWnd();
    };
  }

  TProbe* Child = nullptr;
  TProbe* Grandchild = nullptr;
  bool Recreated = false;
};

TEST_F(FreedWidgetsTest, WindowsFreedOutsideQtTakeTheirWidgetsAtOnce) {
  const int Before = liveWidgets();
  makeTree();
  ASSERT_EQ(liveWidgets(), Before + 3);

  Grandchild->Free();  // a child alone
  EXPECT_EQ(liveWidgets(), Before + 2);
  Root->Free();  // a top level with its child
  Root = nullptr;
  EXPECT_EQ(liveWidgets(), Before);
}

TEST_F(FreedWidgetsTest, OpeningAndFreeingThroughThePumpLeavesNoWidgetBehind) {
  const int Before = liveWidgets();
  for (int Round = 0; Round < 20; ++Round) {
    makeTree();
    PostMessage(Root->Handle(), CM_RECREATEWND, 0, 0);
    ProcessMessages();
    ASSERT_EQ(liveWidgets(), Before + 3);
    Root->Free();
    Root = nullptr;
    ProcessMessages();
  }
  EXPECT_EQ(liveWidgets(), Before);
}

// The old widget outlives the handler that freed its window, whichever way
// the click came (a sanitized build sees a widget deleted too early).
TEST_F(FreedWidgetsTest, AWindowRecreatedFromItsOwnClickLeavesNoWidgetBehind) {
  const std::vector<std::pair<const char*, std::function<void(TProbe*)>>> Clicks = {
      {"through the router and the pump", [](TProbe* Target) { test::Click(Target, TPoint{5, 5}); }},
      {"as Qt events to the widget", [](TProbe* Target) { qtClick(Target->Handle()); }},
  };
  for (const auto& [Way, Click] : Clicks) {
    SCOPED_TRACE(Way);
    const int Before = liveWidgets();
    makeTree();
    recreateOnMouseUp();
    const HWND Old = Grandchild->Handle();
    Recreated = false;
    Click(Grandchild);
    ProcessMessages();
    EXPECT_TRUE(Recreated);
    EXPECT_FALSE(IsWindow(Old));
    EXPECT_EQ(liveWidgets(), Before + 3);
    Root->Free();
    Root = nullptr;
    EXPECT_EQ(liveWidgets(), Before);
  }
}

// A handler runs a Qt loop (as a message box does); inside it the queue
// recreates the clicked window.  Its widget waits for the loop and the
// handler to return, then goes with the pump's next round; the click comes
// as a Qt event, so its delivery to the old widget is still running.
TEST_F(FreedWidgetsTest, AWindowFreedWhileAQtLoopRunsGoesOnceTheLoopReturns) {
  const int Before = liveWidgets();
  makeTree();
  const HWND Old = Grandchild->Handle();
  bool LoopEnded = false;
  int WidgetsInLoop = 0;
  Grandchild->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
    PostMessage(Old, CM_RECREATEWND, 0, 0);
    QEventLoop Loop;
    QTimer Poll;
    int Polls = 0;
    QObject::connect(&Poll, &QTimer::timeout, [&] {
      if (!IsWindow(Old) || ++Polls > 1000) Loop.quit();
    });
    Poll.start(1);
    Loop.exec();
    LoopEnded = !IsWindow(Old);
    WidgetsInLoop = liveWidgets();
  };
  qtClick(Old);
  ASSERT_TRUE(LoopEnded);
  EXPECT_EQ(WidgetsInLoop, Before + 4);  // the old widget and the new one
  ProcessMessages();
  EXPECT_EQ(liveWidgets(), Before + 3);
  Root->Free();
  Root = nullptr;
  EXPECT_EQ(liveWidgets(), Before);
}

// A click delivered by Qt opens a modal form whose answer recreates the
// clicked form's window: the pump inside the modal run leaves the old widget
// alone, the first round after the click deletes it.
TEST_F(FreedWidgetsTest, AWindowFreedWhileAModalFormRunsGoesOnceTheClickReturns) {
  InitializeForms();
  const TScopeExit Finalize([] { FinalizeForms(); });
  const TSeamScope Reporter(test::SetFailureReporter,
                            [](const String& Message) { ADD_FAILURE() << Message.toStdString(); });
  const int Before = liveWidgets();
  auto* Main = new TForm(Application);
  Main->SetBorderStyle(bsNone);
  Main->SetBounds(100, 100, 200, 100);
  Main->Show();
  auto* Dialog = new TForm(Application);
  int WidgetsInModal = 0;
  test::ModalScript Script;
  Script.Then([&](TModalRequest& R) {
    Main->RecreateWnd();
    ProcessMessages();
    WidgetsInModal = liveWidgets();
    R.Form->SetModalResult(mrOk);
  });
  Main->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { Dialog->ShowModal(); };
  const HWND Old = Main->Handle();
  qtClick(Old);
  EXPECT_FALSE(IsWindow(Old));
  EXPECT_EQ(WidgetsInModal, Before + 3);  // the old and the new widget of Main, the dialog's
  ProcessMessages();
  EXPECT_EQ(liveWidgets(), Before + 2);
  Main->Free();
  Dialog->Free();
  EXPECT_EQ(liveWidgets(), Before);
}

}  // namespace
