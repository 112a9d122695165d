/*
 * Checks the panel under the chart: its drawing rectangle, choice of canvas, paint cycle, mouse
 * events, text measuring, window region, scaling and streaming. Loose panels are drawn into a
 * bitmap, while shown panels are driven through window messages and simulated mouse input.
 * TCycleCanvas records the canvas calls as strings, and the test panel records the rectangles each
 * draw used, so a test can compare order as well as results. Several tests change process-wide
 * settings and put them back before they end.
 */
#include "chartlib/engine/teepanel.h"

#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teefilters.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/exceptionform.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/gdiplus.h"
#include "platform/ui/graphics/regions.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/window.h"

#include "tests/chartlib/engine/panelfixture.h"

#include <cmath>

namespace {

// One Draw of P into a bitmap of 500 x 400.
void drawOn(TCustomTeePanel* P, const TRect& R) {
  // The bitmap lasts for this one call, so tests using this helper look at what the panel or its
  // canvas recorded and not at pixels.
  TBitmap Target;
  Target.SetSize(500, 400);
  P->Draw(Target.Canvas(), R);
}

// ---------------------------------------------------------------------------
// chart rectangle

TEST_F(PanelTest, ChartRectangleInsideMarginsShadowAndEmboss) {
  // The panel is 400 x 250 with margins 3 left and right, 4 top and bottom. As percentages they
  // take 12 and 10 pixels, giving 12, 10, 388, 240; as pixels they are used directly.
  struct Case {
    const char* Name;
    std::function<void(TTestPanel*)> Setup;
    TRect Expected;
  } Cases[] = {
      {"default percent margins", [](TTestPanel*) {}, {12, 10, 388, 240}},
      {"pixel margins", [](TTestPanel* P) { P->SetMarginUnits(muPixels); }, {3, 4, 397, 246}},
      {"shadow right and below",
       [](TTestPanel* P) {
         // A shadow of 3 to the right and below takes its room there: 388 - 3 = 385 and 240 - 3 =
         // 237.
         P->Shadow()->SetVisible(true);
         P->Shadow()->SetHorizSize(3);
         P->Shadow()->SetVertSize(3);
       },
       {12, 10, 385, 237}},
      {"shadow to the left",
       [](TTestPanel* P) {
         // A negative size puts the shadow on the left, so the left edge moves from 12 to 15 and
         // the right edge stays.
         P->Shadow()->SetVisible(true);
         P->Shadow()->SetHorizSize(-3);
       },
       {15, 10, 388, 240}},
      {"emboss", [](TTestPanel* P) {
         // A positive emboss size takes its 3 pixels from the left, opposite to a positive shadow.
         P->Emboss()->SetVisible(true);
         P->Emboss()->SetHorizSize(3);
       },
       {15, 10, 388, 240}},
      {"margins wider than the panel",
       [](TTestPanel* P) {
         // 60 percent from each side puts left at 240 and right at 160. The rectangle is kept one
         // pixel wide, at 240 to 241, instead of turning inside out.
         P->SetMarginLeft(60);
         P->SetMarginRight(60);
       },
       {240, 10, 241, 240}},
      {"frame pen", [](TTestPanel* P) { P->SetBorderStyle(bsSingle); }, {13, 11, 387, 239}},
      {"raised bevel", [](TTestPanel* P) { P->SetBevelOuter(bvRaised); }, {13, 11, 387, 239}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestPanel* P = loosePanel();
    P->SetBevelOuter(bvNone);  // no frame
    // Runs after the bevel is removed, so the two frame cases can add theirs; each frame takes one
    // pixel on every side.
    C.Setup(P);
    TBitmap Target;
    Target.SetSize(400, 250);
    P->Draw(Target.Canvas(), TRect{0, 0, 400, 250});
    ASSERT_EQ(P->Seen.size(), 1u);
    const TDrawSeen& S = P->Seen[0];
    EXPECT_EQ(S.Bounds, (TRect{0, 0, 400, 250}));
    EXPECT_EQ(S.ChartRect, C.Expected);
    EXPECT_EQ(S.Width, C.Expected.Right - C.Expected.Left);
    EXPECT_EQ(S.Height, C.Expected.Bottom - C.Expected.Top);
    // Integer division: 12 and 388 give 200, and the one pixel wide case, 240 and 241, gives 240.
    EXPECT_EQ(S.XCenter, (C.Expected.Left + C.Expected.Right) / 2);
    EXPECT_EQ(S.YCenter, (C.Expected.Top + C.Expected.Bottom) / 2);
    P->Free();
  }
}

TEST_F(PanelTest, CustomChartRectangleIsKeptAndOffsetWhilePrinting) {
  TTestPanel* P = loosePanel();
  P->SetInternalCanvas(new TCycleCanvas());  // its bounds are the rectangle asked for
  P->SetChartRect(TRect{20, 30, 120, 130});
  EXPECT_TRUE(P->CustomChartRect());
  drawOn(P, TRect{0, 0, 400, 250});
  // While printing, the custom rectangle is relative to the target's corner: 20 + 50 = 70 and 30 +
  // 60 = 90. The size stays 100 x 100.
  P->SetPrinting(true);
  drawOn(P, TRect{50, 60, 450, 310});
  EXPECT_EQ(P->Seen[0].ChartRect, (TRect{20, 30, 120, 130}));
  EXPECT_EQ(P->Seen[1].ChartRect, (TRect{70, 90, 170, 190}));
}

// ---------------------------------------------------------------------------
// canvas choice

TEST_F(PanelTest, CanvasIsChosenByExactClassName) {
  struct Case {
    const char* Name;
    const char* Registry;     // nullptr: no value
    const char* DefaultName;  // TeeDefaultCanvasName
    const char* Expected;
  } Cases[] = {
      {"new panel", nullptr, "TGDIPlusCanvas", "TGDIPlusCanvas"},
      {"editor options", "TTeeCanvas3D", "TGDIPlusCanvas", "TTeeCanvas3D"},
      {"test canvas by name", "TCycleCanvas", "TGDIPlusCanvas", "TCycleCanvas"},
      {"unknown name", "TNoSuch", "TGDIPlusCanvas", "TTeeCanvas3D"},
      {"letter case counts", "tgdipluscanvas", "TGDIPlusCanvas", "TTeeCanvas3D"},
      {"no default name", "TGDIPlusCanvas", "", "TTeeCanvas3D"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A registry store of its own for each case, so a name written by one case is not found by the
    // next.
    TRegistryStoreScope Own;
    if (C.Registry) {
      TRegistry R;
      ASSERT_TRUE(R.OpenKey(String::fromUtf16(TeeEditorKey), true));
      R.WriteString("DefaultCanvas", C.Registry);
    }
    // The default name is a global that matters while the panel is being constructed, so it is put
    // back straight after that.
    const String Saved = TeeDefaultCanvasName;
    TeeDefaultCanvasName = C.DefaultName;
    TTestPanel* P = loosePanel();
    TeeDefaultCanvasName = Saved;
    EXPECT_EQ(P->Canvas()->ClassName(), C.Expected);
    EXPECT_EQ(P->Canvas()->ReferenceCanvas(), P->ControlCanvas());
    P->Free();
  }
}

TEST_F(PanelTest, WithoutGDIPlusTheGDICanvasDrawsAndIsStoredBack) {
  // The availability switch is global. It stays off until the loaded panel has chosen its canvas,
  // and is turned on again before the checks on that panel.
  gdiplus::SetGdiplusAvailable(false);
  TTestPanel* Made = loosePanel();
  EXPECT_EQ(Made->Canvas()->ClassName(), "TTeeCanvas3D") << "a panel made in code";

  // A form that stores the GDI+ canvas, with a buffered, monochrome display.
  TTestPanel* Loaded = loosePanel();
  // IDefaultCanvas is a plain field, so setting it changes no canvas. The stored name is acted on
  // when loading ends; here it falls back to the GDI canvas, and the name really used is written
  // back.
  BeginLoading(Loaded);
  Loaded->IDefaultCanvas = "TGDIPlusCanvas";
  Loaded->SetMonochrome(true);
  Loaded->SetBufferedDisplay(false);
  EndLoading(Loaded);
  gdiplus::SetGdiplusAvailable(true);
  EXPECT_EQ(Loaded->Canvas()->ClassName(), "TTeeCanvas3D");
  EXPECT_EQ(Loaded->IDefaultCanvas, "TTeeCanvas3D");
  EXPECT_TRUE(Loaded->Monochrome());
  EXPECT_FALSE(Loaded->BufferedDisplay());
}

TEST_F(PanelTest, LoadingReplacesTheCanvasKeepingItsStoredSettings) {
  TTestPanel* P = loosePanel();
  ASSERT_EQ(P->Canvas()->ClassName(), "TGDIPlusCanvas");
  BeginLoading(P);
  P->IDefaultCanvas = "TTeeCanvas3D";
  // Set on the canvas that is about to be replaced; both settings have to be carried over to its
  // successor.
  P->SetMonochrome(true);
  P->SetBufferedDisplay(false);
  EndLoading(P);
  EXPECT_EQ(P->Canvas()->ClassName(), "TTeeCanvas3D");
  EXPECT_TRUE(P->Monochrome());
  EXPECT_FALSE(P->BufferedDisplay());
  // The size at the end of loading is kept as the initial size.
  EXPECT_EQ(P->InitialSize, (TPoint{400, 250}));
}

// ---------------------------------------------------------------------------
// paint cycle

TEST_F(PanelTest, DrawPreparesDrawsFiltersAndShows) {
  TTestPanel* P = loosePanel();
  P->SetColor(clNone);
  P->SetView3D(false);
  P->SetInternalCanvas(new TCycleCanvas());
  // Drops whatever was recorded while the canvas was being installed, so the list below holds one
  // draw.
  cycle(P)->Calls.clear();
  TBitmap Target;
  Target.SetSize(400, 250);
  P->Draw(Target.Canvas(), TRect{0, 0, 400, 250});
  EXPECT_EQ(cycle(P)->Calls, (QStringList{"InitWindow(000000,0,1)", "InternalDraw", "ShowImage"}));
  EXPECT_EQ(cycle(P)->Dest, Target.Canvas());

  cycle(P)->Calls.clear();
  // Leaves out the last step alone: the image is still prepared and drawn, but not copied to the
  // target.
  P->DontShowImage = true;
  P->Draw(Target.Canvas(), TRect{0, 0, 400, 250});
  EXPECT_EQ(cycle(P)->Calls, (QStringList{"InitWindow(000000,0,1)", "InternalDraw"}));
}

TEST_F(PanelTest, GlobalPictureFiltersTheFinishedImage) {
  TTestPanel* P = loosePanel();
  P->SetInternalCanvas(new TTeeCanvas3D());
  P->SetColor(clWhite);
  // Fills the whole chart area with white, so every pixel tested has a known colour before the
  // filter runs.
  P->OnDraw = [P] {
    P->Canvas()->Brush()->SetColor(clWhite);
    P->Canvas()->FillRect(P->ChartBounds());
  };
  auto* Picture = new TTeePicture();
  Picture->Filters()->Add(TInvertFilter::StaticClass());
  P->SetGlobalPicture(Picture);
  TBitmap Target;
  // Much smaller than the panel, as one pixel well inside is enough to tell white from black.
  Target.SetSize(40, 30);
  P->Draw(Target.Canvas(), TRect{0, 0, 40, 30});
  EXPECT_EQ(Target.Canvas()->Pixels(20, 15), clBlack) << "white inverted on the buffer before it is shown";
}

TEST_F(PanelTest, PaintRedrawsOnlyAStaleBufferAndNothingWhilePrinting) {
  TTestPanel* P = shownPanel();
  TCycleCanvas* C = cycle(P);
  // The expected first argument is the button face colour as six hex digits, padded with zeros.
  const QString Face = QStringLiteral("InitWindow(%1,1,1)").arg(ColorToRGB(clBtnFace), 6, 16, QLatin1Char('0'));
  struct Case {
    const char* Name;
    bool Printing, BufferValid;
    QStringList Expected;
  } Cases[] = {
      {"stale buffer", false, false, {"ReDrawBitmap", Face, "InternalDraw", "ShowImage"}},
      {"valid buffer", false, true, {"ReDrawBitmap"}},
      {"printing", true, false, {}},
  };
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Name);
    P->SetPrinting(Cs.Printing);
    C->BufferValid = Cs.BufferValid;
    C->Calls.clear();
    // Cleared so that the check below proves that painting attaches the control's canvas again.
    C->SetReferenceCanvas(nullptr);
    P->Repaint();
    // Keeps the paint steps only; other recorded calls, such as Invalidate, do not match the
    // prefixes.
    EXPECT_EQ(C->Calls.filter(QRegularExpression("^(ReDraw|Init|Internal|Show)")), Cs.Expected);
    if (!Cs.Printing) {
      EXPECT_EQ(C->ReferenceCanvas(), P->ControlCanvas());
    }
  }
}

TEST_F(PanelTest, DrawingErrorsPropagateAndAreReportedOnceAtDesignTime) {
  // Static, so the dialog handler can count without a capture, and reset on entry in case the test
  // runs more than once in a process.
  static int Reports = 0;
  Reports = 0;
  // An empty hook takes the place of posting the report; it is global and is removed at the end.
  TeeExceptionPostHook = [](const String&, TStream*) {};
  test::ModalScript Script;
  Script.Then([](TModalRequest& R) {
    ++Reports;
    auto* F = static_cast<TTeeExceptionForm*>(R.Form);
    EXPECT_EQ(F->Code, "DRAW");
    EXPECT_EQ(F->ErrorMessage, "broken series");
    F->SetModalResult(mrCancel);
  });
  for (bool Designing : {false, true}) {
    TTestPanel* P = loosePanel();
    P->OnDraw = [] { throw EConvertError("broken series"); };
    if (Designing) P->SetDesigning(true);
    // Each panel is drawn twice and must raise both times. The count stays 0 for the running panel
    // and is 1 for the designed one, as its second draw reports nothing.
    for (int I = 0; I < 2; ++I) EXPECT_RAISES(drawOn(P, TRect{0, 0, 400, 250}), EConvertError, "broken series");
    EXPECT_EQ(Reports, Designing ? 1 : 0);
  }
  TeeExceptionPostHook = nullptr;
}

// ---------------------------------------------------------------------------
// mouse and listeners

struct TListener : ITeeEventListener {
  // Listeners of one test share the log by reference, so its order shows who heard an event first.
  TListener(QStringList& ALog, const char* AName) : Log(ALog), Name(AName) {}
  void TeeEvent(TTeeEvent* Event) override {
    QString Kind = Event->ClassName();
    // Mouse events are logged with their number and position, where 0 is down, 1 is up and 2 is
    // move; other events are logged by class name.
    if (auto* M = dynamic_cast<TTeeMouseEvent*>(Event))
      Kind = QStringLiteral("%1(%2,%3)").arg(int(M->Event)).arg(M->X).arg(M->Y);
    Log << QStringLiteral("%1 %2").arg(Name, Kind);
    // Called after logging, so the entry is there even when the handler cancels the event or frees
    // the panel.
    if (OnEvent) OnEvent(Event);
  }
  QStringList& Log;
  QString Name;
  std::function<void(TTeeEvent*)> OnEvent;
};

TEST_F(PanelTest, MouseEventsReachListenersInOrderUntilCancelled) {
  TTestPanel* P = shownPanel();
  QStringList Log;
  TListener A(Log, "A"), B(Log, "B");
  P->Listeners() = {&A, &B};

  test::MouseDown(P, {10, 20});
  test::MouseMove(P, {11, 21});
  test::MouseUp(P, {11, 21});
  EXPECT_EQ(Log, (QStringList{"A 0(10,20)", "B 0(10,20)", "A 2(11,21)", "B 2(11,21)", "A 1(11,21)",
                              "B 1(11,21)"}));

  // A listener cancels the rest of a down; an up is broadcast anyway.
  Log.clear();
  // Set again on each event A hears, so B misses both the down and the up.
  A.OnEvent = [P](TTeeEvent*) { P->CancelMouse = true; };
  test::MouseDown(P, {5, 5});
  test::MouseUp(P, {5, 5});
  EXPECT_EQ(Log, (QStringList{"A 0(5,5)", "A 1(5,5)"}));

  // OnMouseDown cancelling: no broadcast, yet the focus is taken.
  Log.clear();
  A.OnEvent = nullptr;
  // Takes the focus first, so that Focused below proves the click moved it.
  auto* Other = make<TTestPanel>(Bounds(0, 260, 50, 20));
  Other->SetFocus();
  P->OnMouseDown = [P](TObject*, TMouseButton, TShiftState, int, int) { P->CancelMouse = true; };
  test::MouseDown(P, {5, 5});
  EXPECT_TRUE(Log.isEmpty());
  EXPECT_TRUE(P->Focused());
  P->OnMouseDown = {};
  // Releases the button with the handler gone, so the press does not stay open.
  test::MouseUp(P, {5, 5});
}

TEST_F(PanelTest, ListenersMayJoinOrLeaveDuringABroadcast) {
  TTestPanel* P = loosePanel();
  QStringList Log;
  TListener A(Log, "A"), B(Log, "B"), C(Log, "C");
  // A leaves: the broadcast walks the list by index, so B, moved into A's
  // place, misses the event, and C, added at the end, hears it.
  A.OnEvent = [P, &C](TTeeEvent*) {
    // At index 0 the list A, B becomes B, C. The walk goes on to index 1, which is now C.
    auto& L = P->Listeners();
    L.erase(L.begin());
    L.push_back(&C);
  };
  P->Listeners() = {&A, &B};
  P->BroadcastEventClass(TTeeView3DEvent::StaticClass());
  EXPECT_EQ(Log, (QStringList{"A TTeeView3DEvent", "C TTeeView3DEvent"}));
}

TEST_F(PanelTest, APanelFreedByAListenerEndsTheBroadcast) {
  TTestPanel* P = loosePanel();
  QStringList Log;
  TListener A(Log, "A"), B(Log, "B");
  // Frees the panel from inside its own broadcast. The walk has to notice this before it reads the
  // list again, and B must hear nothing.
  A.OnEvent = [P](TTeeEvent*) { P->Free(); };
  P->Listeners() = {&A, &B};
  P->BroadcastMouseEvent(meMove, mbLeft, {}, 1, 2);
  EXPECT_EQ(Log, QStringList{"A 2(1,2)"});
}

TEST_F(PanelTest, MoveBuildsNoEventWithoutListenersOrAtDesignTime) {
  TTestPanel* P = shownPanel();
  QStringList Log;
  TListener A(Log, "A");
  test::MouseMove(P, {3, 3});  // no listener: nothing to build
  P->Listeners() = {&A};
  // A listener is present now, so design mode alone keeps the log empty.
  P->SetDesigning(true);
  test::MouseMove(P, {4, 4});
  EXPECT_TRUE(Log.isEmpty());
}

TEST_F(PanelTest, CancelledDoubleClickAbortsAndMouseLeaveRestores) {
  TTestPanel* P = shownPanel();
  P->OnDblClick = [P](TObject*) { P->CancelMouse = true; };
  // A cancelled double click raises the silent EAbort, so what would follow the click is skipped.
  EXPECT_THROW(P->DblClick(), EAbort);
  P->OnDblClick = {};
  EXPECT_NO_THROW(P->DblClick());

  QStringList Log;
  TListener A(Log, "A");
  P->Listeners() = {&A};
  // The original cursor differs from the current one, so the restore on leaving can be seen.
  P->SetOriginalCursor(crTeeHand);
  P->SetCursor(crCross);
  // Leaving the panel stops panning unless InsideBounds is set. The leave event is broadcast in
  // both cases.
  for (bool InsideBounds : {false, true}) {
    P->Panning()->SetInsideBounds(InsideBounds);
    P->Panning()->SetActive(true);
    P->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(P->Cursor(), crTeeHand);
    EXPECT_EQ(P->Panning()->Active(), !InsideBounds);
  }
  EXPECT_EQ(Log, (QStringList{"A TMouseLeaveEvent", "A TMouseLeaveEvent"}));
}

// ---------------------------------------------------------------------------
// text, brushes and clipping

TEST_F(PanelTest, MultiLineTextSizeCountsLinesAtTheBreak) {
  // Fixed metrics make the text sizes independent of installed fonts. The engine is a global
  // setting and is put back at the end.
  SetTextEngine(TTextEngine::FixedMetrics);
  TTestPanel* P = loosePanel();
  P->SetInternalCanvas(new TTeeCanvas3D());
  TBitmap Target;
  Target.SetSize(50, 50);
  P->Canvas()->SetReferenceCanvas(Target.Canvas());
  const Integer W = P->Canvas()->TextWidth("bb");
  const Integer H = P->Canvas()->TextHeight("W");
  ASSERT_GT(W, 0);
  // A carriage return is the break, and a line feed after it starts no further line. The width is
  // that of the widest line. A break at the very end adds no line, but an empty line between two
  // breaks counts, so "a\r\rbb" has three.
  struct Case {
    const char* Text;
    TSize Size;
    Integer Lines;
  } Cases[] = {
      {"", {0, 0}, 0},
      {"a\r\nbb", {W, 2 * H}, 2},
      {"a\r", {P->Canvas()->TextWidth("a"), H}, 1},
      {"a\r\rbb", {W, 3 * H}, 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    // A value no case expects, so a count that was not written would fail the check.
    Integer Lines = -1;
    EXPECT_EQ(P->MultiLineTextSize(C.Text, ttfNormal, Lines), C.Size);
    EXPECT_EQ(Lines, C.Lines);
  }
  EXPECT_EQ(TCustomTeePanel::CountTextLines(""), 1);
  EXPECT_EQ(TCustomTeePanel::CountTextLines("a\rb"), 2);
  EXPECT_EQ(TCustomTeePanel::CountTextLines("a\r\n"), 1);
  SetTextEngine(TTextEngine::Qt);
}

TEST_F(PanelTest, HatchedBrushLikeTheBackgroundDrawsInContrast) {
  TTestPanel* P = loosePanel();
  TTeeBrush Brush{TNotifyEvent()};
  // A hatch in the background's own colour would not show, so black turns white and another colour
  // turns black. A solid brush, or a hatch that differs from the background, keeps its colour.
  struct Case {
    TBrushStyle Style;
    TColor Color, Back, Expected;
  } Cases[] = {{bsCross, clBlack, clBlack, clWhite}, {bsCross, clRed, clRed, clBlack},
               {bsSolid, clBlack, clBlack, clBlack}, {bsCross, clRed, clBlack, clRed}};
  for (const Case& C : Cases) {
    Brush.SetStyle(C.Style);
    P->SetBrushCanvas(C.Color, &Brush, C.Back);
    EXPECT_EQ(P->Canvas()->Brush()->Color(), C.Expected) << int(C.Style) << " " << C.Color;
  }
}

TEST_F(PanelTest, CanClipFollowsRotationPrintingAndMetafiling) {
  TTestPanel* P = loosePanel();
  P->SetInternalCanvas(new TTeeCanvas3D());
  // Each output looks at its own switch: printing at TeeClipOnPrint, a metafile at
  // TeeClipOnMetafile. The cases set the other switch the opposite way to show that it has no
  // influence.
  struct Case {
    bool Printing, Metafiling, ClipOnPrint, ClipOnMetafile, Expected;
  } Cases[] = {
      {false, false, false, false, true}, {true, false, true, false, true},   {true, false, false, true, false},
      {false, true, false, true, true},   {false, true, true, false, false},
  };
  for (const Case& C : Cases) {
    P->SetPrinting(C.Printing);
    P->Canvas()->SetMetafiling(C.Metafiling);
    TeeClipOnPrint = C.ClipOnPrint;
    TeeClipOnMetafile = C.ClipOnMetafile;
    EXPECT_EQ(P->CanClip(), C.Expected) << C.Printing << C.Metafiling << C.ClipOnPrint << C.ClipOnMetafile;
  }
  // Both switches are global, so they are left on for the tests that follow.
  TeeClipOnPrint = TeeClipOnMetafile = true;
}

// ---------------------------------------------------------------------------
// window

TEST_F(PanelTest, BorderRoundGivesTheWindowARoundedRegion) {
  TTestPanel* P = shownPanel();
  // GetWindowRgn copies into an existing region, so an empty one is made first. This copy belongs
  // to the test and is deleted at the end.
  gdi::HRGN Region = gdi::CreateRectRgn(0, 0, 0, 0);
  P->SetBorderRound(20);
  ASSERT_NE(gdi::GetWindowRgn(P->Handle(), Region), gdi::ERROR);
  // The rounding cuts off the corner pixel, while the middle of the top edge stays inside.
  EXPECT_FALSE(gdi::PtInRegion(Region, 0, 0));
  EXPECT_TRUE(gdi::PtInRegion(Region, 200, 0));
  P->SetBounds(0, 0, 300, 200);  // a resize follows the new size
  gdi::GetWindowRgn(P->Handle(), Region);
  // 299, 199 is the last pixel of the 300 x 200 window, so it is the new corner that must be cut.
  EXPECT_FALSE(gdi::PtInRegion(Region, 299, 199));
  EXPECT_TRUE(gdi::PtInRegion(Region, 150, 199));
  P->SetBorderRound(0);
  // With no rounding the window has no region at all, which GetWindowRgn reports as ERROR.
  EXPECT_EQ(gdi::GetWindowRgn(P->Handle(), Region), gdi::ERROR);
  gdi::DeleteObject(Region);
}

TEST_F(PanelTest, WindowStylesAndMessages) {
  TTestPanel* P = shownPanel();
  TCreateParams Params;
  // Called directly to read the styles, without creating the window again.
  P->CreateParams(Params);
  EXPECT_TRUE(Params.ClassStyle & gdi::CS_OWNDC);
  EXPECT_FALSE(Params.ExStyle & gdi::WS_EX_TRANSPARENT);
  // A panel without a colour lets what lies behind it show, hence the transparent style.
  P->SetColor(clNone);
  TCreateParams Clear;
  P->CreateParams(Clear);
  EXPECT_TRUE(Clear.ExStyle & gdi::WS_EX_TRANSPARENT);

  EXPECT_TRUE(P->Perform(gdi::WM_GETDLGCODE, 0, 0) & gdi::DLGC_WANTARROWS);

  cycle(P)->Calls.clear();
  // A change of the keyboard cues must not cause any canvas call, so the chart does not flicker.
  P->Perform(gdi::WM_UPDATEUISTATE, 0, 0);
  EXPECT_TRUE(cycle(P)->Calls.isEmpty());
  // A result of 1 tells Windows that the background is taken care of.
  EXPECT_EQ(P->Perform(gdi::WM_ERASEBKGND, gdi::WPARAM(P->ControlCanvas()->Handle()), 0), 1);
}

TEST_F(PanelTest, EraseBackgroundSwitchIsTurnedOffByADesignTimePanel) {
  TTestPanel* Run = shownPanel();
  Run->SetColor(clLime);
  TCanvas* C = Run->ControlCanvas();
  // Paints an area red, sends the erase message and reads a pixel back. Red means that nothing was
  // erased, the panel's own lime that it was.
  auto ErasedPixel = [Run, C] {
    C->Brush()->SetColor(clRed);
    C->FillRect(TRect{0, 0, 20, 20});
    Run->Perform(gdi::WM_ERASEBKGND, gdi::WPARAM(C->Handle()), 0);
    return C->Pixels(5, 5);
  };
  EXPECT_EQ(ErasedPixel(), clRed) << "off: the chart paints every pixel itself";
  SetTeeEraseBackground(true);
  EXPECT_EQ(ErasedPixel(), clLime);

  TDesigner Designer;
  // Constructing a panel under a designer is enough to turn the global switch off.
  auto* Designed = new TTestPanel(&Designer);
  EXPECT_FALSE(TeeEraseBackground());
  Designed->Free();
}

TEST_F(PanelTest, DefaultFontIsMadeOnFirstUseAndTheThemesWins) {
  TTestPanel* P = loosePanel();
  // The second call must return the same object, so the font is made once.
  TTeeFont* Own = P->DefaultFont();
  EXPECT_EQ(P->DefaultFont(), Own);
  TTeeFont Big{TNotifyEvent()};
  Big.SetSize(30);
  P->SetDefaultFont(&Big);
  EXPECT_EQ(P->DefaultFont()->Size(), 30);

  TTeeFont UsesDefault{TNotifyEvent()};
  // A font marked as default takes its settings from the panel's default font, here size 30.
  UsesDefault.SetDefaultFont(true);
  P->AssignFontToCanvas(&UsesDefault);
  EXPECT_EQ(P->Canvas()->Font()->Size(), 30);

  P->Theme = std::make_unique<TTestPanel>(nullptr);
  EXPECT_EQ(P->DefaultFont(), P->Theme->DefaultFont());
  // The theme goes first, since its font would otherwise hide what happens to the panel's own.
  P->Theme.reset();
  P->SetDefaultFont(nullptr);
  EXPECT_NE(P->DefaultFont()->Size(), 30) << "nil frees the panel's font; a new one is made";
}

TEST_F(PanelTest, ScalingZoomsCheckBoxesPensAndFontsInAutoModes) {
  TTestPanel* P = loosePanel();
  TView3DOptions* O = P->View3DOptions();
  // 144 / 96 is 1.5, so the zooms go from 100 to 150 percent.
  P->ChangeScale(144, 96, true);
  EXPECT_EQ(O->CheckBoxZoom(), 150);
  EXPECT_EQ(P->Canvas()->CheckBoxZoom(), 150);
  EXPECT_EQ(O->PenZoom(), 150);
  EXPECT_EQ(O->FontZoom(), 150);

  O->SetZoomPen(zpManual);
  O->SetZoomText(ztManual);
  // A factor of 2 takes the check boxes from 150 to 300. Pens and fonts are in manual mode and
  // stay at 150.
  P->ChangeScale(2, 1, false);
  EXPECT_EQ(O->CheckBoxZoom(), 300);
  EXPECT_EQ(O->PenZoom(), 150);
  EXPECT_EQ(O->FontZoom(), 150);

  // While loading only a DPI change scales, and not the fonts.
  O->SetZoomPen(zpAuto);
  O->SetZoomText(ztAuto);
  BeginLoading(P);
  P->ChangeScale(2, 1, false);
  EXPECT_EQ(O->CheckBoxZoom(), 300);
  // The last argument marks a DPI change. Check boxes go from 300 to 600 and pens from 150 to 300,
  // while the fonts stay at 150 even in auto mode.
  P->ChangeScale(2, 1, true);
  EXPECT_EQ(O->CheckBoxZoom(), 600);
  EXPECT_EQ(O->PenZoom(), 300);
  EXPECT_EQ(O->FontZoom(), 150);
  EndLoading(P);
}

// ---------------------------------------------------------------------------
// streaming and setters

TEST_F(PanelTest, DefaultCanvasIsStreamedAgainstTheAncestorAndBorderStyleOnlyRead) {
  TTestPanel* P = loosePanel();
  EXPECT_TRUE(storedLines(P).contains("  DefaultCanvas = 'TGDIPlusCanvas'"));
  // With an ancestor given, only differences are written, so equal canvas names leave the property
  // out.
  TTestPanel* Same = loosePanel();
  EXPECT_FALSE(storedLines(P, Same).join("").contains("DefaultCanvas"));
  // Changes just the stored name, not the canvas; that is enough for P to differ from its
  // ancestor.
  Same->IDefaultCanvas = "TTeeCanvas3D";
  EXPECT_TRUE(storedLines(P, Same).contains("  DefaultCanvas = 'TGDIPlusCanvas'"));

  // An older form's frame.
  TTestPanel* Read = loosePanel();
  // BorderStyle is accepted when read and takes effect, yet it is not written out again.
  readStored("object Panel9: TTestPanel\r\n  BorderStyle = bsSingle\r\n  DefaultCanvas = 'TTeeCanvas3D'\r\nend\r\n",
             Read);
  EXPECT_EQ(Read->BorderStyle(), bsSingle);
  EXPECT_EQ(Read->Canvas()->ClassName(), "TTeeCanvas3D");
  EXPECT_FALSE(storedLines(Read).join("").contains("BorderStyle"));
}

TEST_F(PanelTest, SettersRepaintOnlyOnChangeAndView3DIsBroadcast) {
  TTestPanel* P = shownPanel();
  QStringList Log;
  TListener A(Log, "A");
  P->Listeners() = {&A};
  // A new panel is already in 3D, so this broadcasts nothing and the one event comes from
  // switching it off.
  P->SetView3D(true);
  P->SetView3D(false);
  EXPECT_EQ(Log, QStringList{"A TTeeView3DEvent"});

  TCycleCanvas* C = cycle(P);
  // Reports whether an Invalidate was recorded and clears the list, so each check covers only the
  // setter just before it.
  auto Invalidated = [C] {
    const bool Any = C->Calls.contains("Invalidate");
    C->Calls.clear();
    return Any;
  };
  // Discards what the 3D change above recorded.
  Invalidated();
  Integer I = 5;
  P->SetIntegerProperty(I, 5);
  EXPECT_FALSE(Invalidated());
  P->SetIntegerProperty(I, 6);
  EXPECT_TRUE(Invalidated());
  // NaN does not equal itself, so setting NaN over NaN counts as a change and repaints.
  double D = NAN;
  P->SetDoubleProperty(D, NAN);
  EXPECT_TRUE(Invalidated());
  D = 1.5;
  P->SetDoubleProperty(D, 1.5);
  EXPECT_FALSE(Invalidated());
  String S = "a";
  P->SetStringProperty(S, "a");
  EXPECT_FALSE(Invalidated());
  // 4 is the margin a new panel has, so nothing changes.
  P->SetMarginTop(4);
  EXPECT_FALSE(Invalidated());
  P->SetMarginTop(9);
  EXPECT_TRUE(Invalidated());
  // The margin still changes from 9 to 10, but without automatic repainting the panel is not
  // invalidated.
  P->SetAutoRepaint(false);
  P->SetMarginTop(10);
  EXPECT_FALSE(Invalidated());
}

TEST_F(PanelTest, AssignCopiesTheStoredLook) {
  TTestPanel* A = loosePanel();
  // The values are unlike a new panel's, such as 9 against a left margin of 3 and 3D off against
  // on, so a property that is not copied shows up on B.
  A->SetMarginLeft(9);
  A->SetMarginUnits(muPixels);
  A->SetView3D(false);
  A->Shadow()->SetHorizSize(7);
  A->SetBorderRound(5);
  A->SetColor(clRed);
  TTestPanel* B = loosePanel();
  B->Assign(A);
  EXPECT_EQ(B->MarginLeft(), 9);
  EXPECT_EQ(B->MarginUnits(), muPixels);
  EXPECT_FALSE(B->View3D());
  EXPECT_EQ(B->Shadow()->HorizSize(), 7);
  EXPECT_EQ(B->BorderRound(), 5);
  EXPECT_EQ(B->Color(), clRed);
}

}  // namespace
