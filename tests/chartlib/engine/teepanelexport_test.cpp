/*
 * Checks how a chart panel gets off the screen: laid out on a printer page, printed, drawn
 * unbuffered on another canvas, and exported as bitmaps, metafiles, files and clipboard data. The
 * fixture swaps a recording backend into the shared Printer(), so that a test can read the job log
 * and the page images afterwards. Typically a loose panel paints one flat colour in OnDraw, or
 * throws there, and the test then reads pixels and sizes back. Several tests also check that the
 * buffering, auto-repaint or printing flags return to their earlier values, even after a failing
 * draw or file write.
 */
#include "chartlib/engine/teepanel.h"

#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/view3doptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/windowing/clipbrd.h"

#include "tests/chartlib/engine/panelfixture.h"

#include <QTemporaryDir>

namespace {

// A canvas that rotates whole scenes, as a free 3D renderer does.
class TRotatingCanvas : public TCycleCanvas {
  RTL_CLASS_META(TRotatingCanvas, TCycleCanvas, TCanvas3DClassOf<TRotatingCanvas>)
public:
  // Answering true is what makes TeeCreateBitmap give up the requested pfDevice for pf24bit with
  // IgnorePalette set, as the end of the bitmap format test expects.
  bool GetSupportsFullRotation() override { return true; }
};

class PanelExportTest : public PanelTest {
protected:
  // Layout tests use a 4800 x 6600 page; tests that print use smaller ones,
  // as each page is an image.
  PanelExportTest() { OldBackend = Printer()->SetBackend(nullptr); useRecorder(4800, 6600); }
  // Puts back the backend that the constructor took out of the shared Printer(), whichever one the
  // test installed last. Otherwise code using the printer later would still talk to this test's
  // backend.
  ~PanelExportTest() override { Printer()->SetBackend(std::move(OldBackend)); }

  void useRecorder(int Width, int Height) {
    // The printer owns the recorder through the unique_ptr; Recorder only borrows it for reading
    // the log and pages. SetBackend hands back the previous backend and the result is dropped
    // here, so a second call destroys the earlier recorder along with its pages. A test that
    // installs another backend directly must not use Recorder after that.
    Recorder = new TRecordingPrinterBackend(Width, Height, 600);
    Printer()->SetBackend(std::unique_ptr<TPrinterBackend>(Recorder));
  }

  // A loose panel of W x H drawing on the GDI canvas; its chart fills the
  // chart bounds with Fill.
  TTestPanel* gdiPanel(Integer W, Integer H, TColor Fill = clRed) {
    auto* P = loosePanel();
    P->SetBounds(0, 0, W, H);
    P->SetInternalCanvas(new TTeeCanvas3D());
    // P is captured by value because the handler runs long after this function has returned; a
    // reference to the local pointer would dangle.
    P->OnDraw = [P, Fill] {
      TTeeBrush Brush(nullptr);
      Brush.SetColor(Fill);
      P->Canvas()->AssignBrush(&Brush);
      P->Canvas()->FillRect(P->ChartBounds());
    };
    return P;
  }

  TRecordingPrinterBackend* Recorder = nullptr;
  std::unique_ptr<TPrinterBackend> OldBackend;
};

// ---------------------------------------------------------------------------
// page layout

TEST_F(PanelExportTest, ProportionalMarginsKeepThePanelsShapeOnThePage) {
  // The panel's longer side gets margins of 15 percent and the other side follows from its shape.
  // For 400 x 200 the printed width is 70 percent of 4800, that is 3360, so the height is 1680, or
  // 25.45 percent of 6600, which leaves 37 above and below. For 200 x 400 the height is 4620 and
  // the width 2310, about 48.1 percent, which leaves 26 on either side.
  struct Case {
    Integer Width, Height;
    TRect Margins;
  } Cases[] = {
      {400, 200, {15, 37, 15, 37}},
      {200, 400, {26, 15, 26, 15}},
      {300, 300, {2, 15, 2, 15}},  // square counts as tall
      {0, 0, {2, 15, 2, 15}},      // zero sides count as 1
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Width << " x " << C.Height);
    auto* P = loosePanel();
    P->SetBounds(0, 0, C.Width, C.Height);
    EXPECT_EQ(P->CalcProportionalMargins(), C.Margins);
  }
}

TEST_F(PanelExportTest, ChartPrintRectTakesTheProportionalMarginsOrTheStoredOnes) {
  auto* P = loosePanel();
  P->SetBounds(0, 0, 400, 200);
  // Margins are percentages of the page: 15 percent of 4800 is 720 and 37 percent of 6600 is 2442,
  // taken off at both ends. Rounding to whole percentages makes the result 3360 x 1716, slightly
  // taller than the exact 1680.
  EXPECT_EQ(P->ChartPrintRect(), TRect(720, 2442, 4080, 4158));
  EXPECT_EQ(P->PrintMargins, TRect(15, 37, 15, 37)) << "proportional margins are kept";

  P->SetPrintProportional(false);
  // Four different values show that each margin reaches its own side: left 480, top 1320, right
  // 4800 - 1440 = 3360, bottom 6600 - 2640 = 3960.
  P->PrintMargins = TRect(10, 20, 30, 40);
  EXPECT_EQ(P->ChartPrintRect(), TRect(480, 1320, 3360, 3960));
}

TEST_F(PanelExportTest, WithoutAPrinterMarginsFollowTheScreenAndPrintingFails) {
  const TPoint Screen = TeeScreenSize();
  // A page of exactly the screen's size supplies the expected margins, so the test holds on a
  // screen of whatever size. The same panel must then give equal margins once there is no printer
  // to ask.
  Printer()->SetBackend(std::make_unique<TRecordingPrinterBackend>(Screen.X, Screen.Y, 96));
  auto* P = gdiPanel(400, 200);
  const TRect WithScreenSizedPrinter = P->CalcProportionalMargins();

  Printer()->SetBackend(MakeNoPrinterBackend());
  EXPECT_EQ(P->CalcProportionalMargins(), WithScreenSizedPrinter);
  // The failure has to come before drawing starts: Seen, which gets an entry for a draw, stays
  // empty, and auto-repaint is still on.
  EXPECT_THROW(P->Print(), EPrinter);
  EXPECT_TRUE(P->AutoRepaint());
  EXPECT_TRUE(P->Seen.empty());
}

TEST_F(PanelExportTest, MetaBoundsMapThePrinterRectangleToChartUnits) {
  // The viewport is the printer rectangle's size in pixels; the window is the chart size scaled by
  // the resolution, where 0 keeps 400 x 250, 50 halves it and -100 doubles it. The rectangle is
  // then converted by window / viewport: in the first case 100 * 400 / 800 = 50 and 600 * 250 /
  // 500 = 300. In the last case the viewport is 1 x 1, so 7 becomes 7 * 400 = 2800.
  struct Case {
    Integer Resolution;
    TRect Printer;
    Integer WinWidth, WinHeight, ViewWidth, ViewHeight;
    TRect Logical;
  } Cases[] = {
      {0, {100, 100, 900, 600}, 400, 250, 800, 500, {50, 50, 450, 300}},
      {50, {100, 100, 900, 600}, 200, 125, 800, 500, {25, 25, 225, 150}},
      {-100, {0, 0, 400, 250}, 800, 500, 400, 250, {0, 0, 800, 500}},
      // a zero-sized rectangle counts as one pixel each way
      {0, {7, 9, 7, 9}, 400, 250, 1, 1, {2800, 2250, 2800, 2250}},
  };
  auto* P = loosePanel();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Resolution);
    P->SetPrintResolution(C.Resolution);
    // CalcMetaBounds overwrites the rectangle, printer pixels going in and logical units coming
    // out, so it works on a copy of the case's input.
    TRect R = C.Printer;
    Integer WinWidth, WinHeight, ViewWidth, ViewHeight;
    P->CalcMetaBounds(R, TRect(0, 0, 400, 250), WinWidth, WinHeight, ViewWidth, ViewHeight);
    EXPECT_EQ(WinWidth, C.WinWidth);
    EXPECT_EQ(WinHeight, C.WinHeight);
    EXPECT_EQ(ViewWidth, C.ViewWidth);
    EXPECT_EQ(ViewHeight, C.ViewHeight);
    EXPECT_EQ(R, C.Logical);
  }
}

// ---------------------------------------------------------------------------
// printing

TEST_F(PanelExportTest, PartialPrintMapsTheChartOntoThePrinterRectangle) {
  useRecorder(1000, 700);
  auto* P = gdiPanel(400, 250);
  Printer()->BeginDoc();
  const gdi::HDC DC = Printer()->Canvas()->Handle();
  const int OldMode = gdi::GetMapMode(DC);

  struct TSeenInHandler {
    bool Printing = false, PrinterCanvas = false;
    int MapMode = 0;
    gdi::SIZE Window{}, Viewport{};
  } Seen;
  P->OnBeforePrint = [&](TCustomTeePanel* Sender, TCanvas* Canvas, TRect& R) {
    Seen.Printing = Sender->Printing();
    Seen.PrinterCanvas = Sender->IsPrinterCanvas;
    Seen.MapMode = gdi::GetMapMode(Canvas->Handle());
    gdi::GetWindowExtEx(Canvas->Handle(), &Seen.Window);
    gdi::GetViewportExtEx(Canvas->Handle(), &Seen.Viewport);
    // R is in logical units here, so its left edge goes from 50 to 60, which the 400 to 800
    // mapping puts at printer pixel 120.
    R.Left += 10;  // the handler's rectangle is the one drawn
  };
  // The corners are given in reverse. Drawing has to order them first, while ICustomPrinterRect
  // keeps the rectangle exactly as it was passed.
  P->PrintPartial(TRect(900, 600, 100, 100));
  EXPECT_EQ(gdi::GetMapMode(DC), OldMode);
  Printer()->EndDoc();

  EXPECT_TRUE(Seen.Printing);
  EXPECT_TRUE(Seen.PrinterCanvas);
  EXPECT_EQ(Seen.MapMode, gdi::MM_ANISOTROPIC);
  EXPECT_EQ(Seen.Window.cx, 400);
  EXPECT_EQ(Seen.Window.cy, 250);
  EXPECT_EQ(Seen.Viewport.cx, 800);
  EXPECT_EQ(Seen.Viewport.cy, 500);
  EXPECT_FALSE(P->Printing());
  EXPECT_FALSE(P->IsPrinterCanvas);
  EXPECT_EQ(P->ICustomPrinterRect, TRect(900, 600, 100, 100));
  ASSERT_EQ(P->Seen.size(), 1u);
  EXPECT_EQ(P->Seen[0].Bounds, TRect(60, 50, 450, 300));
  // drawn on the page itself, at printer size
  ASSERT_EQ(Recorder->PageCount(), 1);
  const QImage& Page = Recorder->Page(0);
  // The red area runs from 120 to 900 across and from 100 to 600 down. The pixels at 130 and 890
  // lie just inside it; those at 110 and 910 lie just outside.
  EXPECT_EQ(QColor(Page.pixel(130, 110)), QColor(Qt::red));
  EXPECT_EQ(QColor(Page.pixel(890, 590)), QColor(Qt::red));
  EXPECT_EQ(QColor(Page.pixel(110, 110)), QColor(Qt::white)) << "left of the handler's rectangle";
  EXPECT_EQ(QColor(Page.pixel(910, 300)), QColor(Qt::white));
}

TEST_F(PanelExportTest, AFailingDrawEndsEveryPrintCleanly) {
  useRecorder(800, 1100);
  auto* P = gdiPanel(400, 200);
  P->SetName(QStringLiteral("Histogram"));
  P->OnDraw = [] { throw Exception(QStringLiteral("broken series")); };
  bool PrintingAtFailure = false;
  P->OnBeforePrint = [&](TCustomTeePanel* Sender, TCanvas*, TRect&) { PrintingAtFailure = Sender->Printing(); };

  // The exception must reach the caller, but only after the job has been aborted instead of ended,
  // the orientation turned back to portrait and the panel's printing state cleared.
  EXPECT_THROW(P->PrintLandscape(), Exception);
  EXPECT_EQ(Recorder->Log(), QStringList({"BeginDoc(Histogram, poLandscape)", "Abort"}));
  EXPECT_EQ(Printer()->Orientation(), poPortrait);
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_TRUE(PrintingAtFailure);
  EXPECT_FALSE(P->Printing());
  EXPECT_FALSE(P->IsPrinterCanvas);
  EXPECT_TRUE(P->AutoRepaint());
  EXPECT_TRUE(P->BufferedDisplay());
  EXPECT_FALSE(P->Canvas()->Metafiling());

  // and a good one afterwards prints its page
  P->OnDraw = nullptr;
  P->Print();
  // The first two log entries belong to the aborted job, which left no page behind, so the count
  // of 1 is this job's page alone.
  EXPECT_EQ(Recorder->Log().mid(2), QStringList({"BeginDoc(Histogram, poPortrait)", "EndDoc"}));
  EXPECT_EQ(Recorder->PageCount(), 1);
}

// ---------------------------------------------------------------------------
// drawing unbuffered

TEST_F(PanelExportTest, UnbufferedDrawingPutsThePanelBackAsItWas) {
  for (const bool Raises : {false, true}) {
    SCOPED_TRACE(Raises);
    auto* P = gdiPanel(200, 100);
    auto* GDI = static_cast<TTeeCanvas3D*>(P->Canvas());
    TCanvas* Reference = GDI->ReferenceCanvas();
    // Null view options are an easy state to lose, since a canvas that borrows the panel's options
    // for drawing has to put the null back afterwards.
    GDI->SetView3DOptions(nullptr);
    // Each flag starts at the opposite of what is expected, so a handler that never runs fails the
    // checks below.
    bool BufferedWhileDrawing = true, AutoRepaintWhileDrawing = true, KeptWhileDrawing = false;
    P->OnDraw = [&] {
      BufferedWhileDrawing = P->BufferedDisplay();
      AutoRepaintWhileDrawing = P->AutoRepaint();
      KeptWhileDrawing = GDI->IKeepBitmap;
      if (Raises) throw Exception(QStringLiteral("broken"));
    };
    TBitmap Target;
    Target.SetSize(200, 100);
    if (Raises)
      EXPECT_THROW(P->DrawUnbuffered(Target.Canvas(), TRect(0, 0, 200, 100)), Exception);
    else
      P->DrawUnbuffered(Target.Canvas(), TRect(0, 0, 200, 100));
    EXPECT_FALSE(BufferedWhileDrawing);
    EXPECT_FALSE(AutoRepaintWhileDrawing);
    EXPECT_TRUE(KeptWhileDrawing);
    EXPECT_TRUE(P->BufferedDisplay());
    EXPECT_TRUE(P->AutoRepaint());
    EXPECT_FALSE(GDI->IKeepBitmap);
    EXPECT_EQ(GDI->ReferenceCanvas(), Reference);
    EXPECT_EQ(GDI->View3DOptions(), nullptr);
  }
}

// ---------------------------------------------------------------------------
// bitmaps, files and the clipboard

TEST_F(PanelExportTest, BitmapsTakeTheBackColourFormatAndResolutionAsked) {
  auto* P = gdiPanel(60, 40);
  P->OnDraw = nullptr;  // the chart leaves every pixel to the back colour
  P->SetColor(clBlue);
  TBitmap Fresh;
  Fresh.SetSize(60, 40);
  // The colour of a bitmap nobody has painted. The clWhite case expects just this, which shows
  // that white is taken as needing no fill.
  const QColor Unfilled = Fresh.Image().pixel(30, 20);
  // Resolution is stored in pixels per metre: 300 dpi / 0.0254 gives 11811, and 0 dpi leaves it
  // unset. For clNone the Pixel entry is not compared, only the transparency.
  struct Case {
    const char* Name;
    TColor Back;
    Integer Dpi;
    QColor Pixel;
    bool Transparent;
    Integer PelsPerMetre;
  } Cases[] = {
      {"white is not filled", clWhite, 0, Unfilled, false, 0},
      {"red fills", clRed, 300, Qt::red, false, 11811},
      {"default is the panel's colour", clDefault, 0, Qt::blue, false, 0},
      {"none is transparent", clNone, 0, Qt::white, true, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::unique_ptr<TBitmap> B(P->TeeCreateBitmap(C.Back, TRect(0, 0, 60, 40), pfDevice, C.Dpi));
    EXPECT_EQ(B->Width(), 60);
    EXPECT_EQ(B->Height(), 40);
    if (C.Back != clNone) {
      EXPECT_EQ(QColor(B->Image().pixel(30, 20)).rgb(), C.Pixel.rgb());
    }
    EXPECT_EQ(B->Transparent(), C.Transparent);
    // Only the low 24 bits are compared, so a flag in the colour's top byte makes no difference.
    if (C.Transparent) { EXPECT_EQ(B->TransparentColor() & 0xFFFFFF, clNone & 0xFFFFFF); }
    EXPECT_EQ(B->XPelsPerMeter(), C.PelsPerMetre);
  }

  const std::unique_ptr<TBitmap> Device(P->TeeCreateBitmap(clWhite, TRect(0, 0, 60, 40), pfDevice, 0));
  EXPECT_EQ(Device->PixelFormat(), pfDevice);
  EXPECT_FALSE(Device->IgnorePalette());
  // a canvas that rotates whole scenes needs true colour
  P->SetInternalCanvas(new TRotatingCanvas());
  const std::unique_ptr<TBitmap> Rotating(P->TeeCreateBitmap(clWhite, TRect(0, 0, 60, 40), pfDevice, 0));
  EXPECT_EQ(Rotating->PixelFormat(), pf24bit);
  EXPECT_TRUE(Rotating->IgnorePalette());
}

TEST_F(PanelExportTest, ACanvasThatRendersItselfIsNotDrawnAgain) {
  auto* P = make<TTestPanel>(Bounds(0, 0, 120, 80));
  P->SetInternalCanvas(new TTeeCanvas3D());
  P->OnDraw = [P] {
    TTeeBrush Brush(nullptr);
    Brush.SetColor(clLime);
    P->Canvas()->AssignBrush(&Brush);
    P->Canvas()->FillRect(P->ChartBounds());
  };
  Form->Show();
  P->Repaint();  // a clean buffer of the whole panel
  const size_t Draws = P->Seen.size();
  ASSERT_GT(Draws, 0u);

  // The buffer is already up to date, so the bitmap can be copied from it; an unchanged draw count
  // proves that no second draw took place. Qt::green is the full green that clLime stands for.
  const std::unique_ptr<TBitmap> B(P->TeeCreateBitmap());
  EXPECT_EQ(P->Seen.size(), Draws);
  EXPECT_EQ(QColor(B->Image().pixel(60, 40)), QColor(Qt::green));
}

TEST_F(PanelExportTest, FilesClipboardAndPicturesGetTheWholePanel) {
  std::unique_ptr<TClipboardBackend> System = Clipboard()->SetBackend(std::make_unique<TMemoryClipboardBackend>());
  // Restores the system clipboard even if an ASSERT leaves the test early. System is declared
  // before the guard and so still exists when the guard runs.
  const TScopeExit Restore([&System] { Clipboard()->SetBackend(std::move(System)); });
  auto* P = gdiPanel(80, 50, clYellow);
  const QTemporaryDir Dir;

  const String File = Dir.path() + QStringLiteral("/chart.bmp");
  P->SaveToBitmapFile(File);
  TBitmap Read;
  Read.LoadFromFile(File);
  EXPECT_EQ(Read.Width(), 80);
  EXPECT_EQ(QColor(Read.Image().pixel(40, 25)), QColor(Qt::yellow));
  // Writing into a directory that does not exist must raise, and the panel must be buffered and
  // auto-repainting again afterwards.
  EXPECT_THROW(P->SaveToBitmapFile(Dir.path() + QStringLiteral("/missing/chart.bmp")), Exception);
  EXPECT_TRUE(P->BufferedDisplay());
  EXPECT_TRUE(P->AutoRepaint());

  P->CopyToClipboardBitmap();
  ASSERT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  TPicture Pasted;
  Pasted.Assign(Clipboard());
  EXPECT_EQ(Pasted.Width(), 80);
  EXPECT_EQ(QColor(Pasted.Bitmap()->Image().pixel(40, 25)), QColor(Qt::yellow));

  TPicture Picture;
  Picture.Assign(P);
  EXPECT_EQ(Picture.Width(), 80);
  EXPECT_EQ(Picture.Height(), 50);
  TBitmap Graphic;
  Graphic.Assign(P);
  // The last pixel of the 80 x 50 panel, which shows that the drawing reaches the right and bottom
  // edges.
  EXPECT_EQ(QColor(Graphic.Image().pixel(79, 49)), QColor(Qt::yellow));
}

TEST_F(PanelExportTest, MetafilesHoldTheWholePanelAndReadBack) {
  std::unique_ptr<TClipboardBackend> System = Clipboard()->SetBackend(std::make_unique<TMemoryClipboardBackend>());
  const TScopeExit Restore([&System] { Clipboard()->SetBackend(std::move(System)); });
  auto* P = gdiPanel(80, 50, clYellow);
  const QTemporaryDir Dir;

  // A rectangle without area still gives a metafile of one pixel each way, not one of size zero.
  const std::unique_ptr<TMetafile> Empty(P->TeeCreateMetafile(true, TRect(10, 10, 10, 10)));
  EXPECT_EQ(Empty->Width(), 1);
  EXPECT_EQ(Empty->Height(), 1);

  for (bool Enhanced : {true, false}) {
    SCOPED_TRACE(Enhanced ? "EMF" : "WMF");
    const String File = Dir.path() + (Enhanced ? QStringLiteral("/chart.emf") : QStringLiteral("/chart.wmf"));
    if (Enhanced)
      P->SaveToMetafileEnh(File);
    else
      P->SaveToMetafile(File);
    // Loading through TPicture tests the file as other code would meet it: the graphic created
    // must be a metafile of the right kind, and playing it into a bitmap must show the chart's
    // colour.
    TPicture Read;
    Read.LoadFromFile(File);
    auto* Metafile = dynamic_cast<TMetafile*>(Read.Graphic());
    ASSERT_NE(Metafile, nullptr);
    EXPECT_EQ(Metafile->Enhanced(), Enhanced);
    EXPECT_EQ(Metafile->Width(), 80);
    EXPECT_EQ(Metafile->Height(), 50);
    TBitmap Drawn;
    Drawn.Assign(Metafile);
    EXPECT_EQ(QColor(Drawn.Image().pixel(40, 25)), QColor(Qt::yellow));
  }
  EXPECT_THROW(P->SaveToMetafileEnh(Dir.path() + QStringLiteral("/missing/chart.emf")), Exception);
  EXPECT_TRUE(P->BufferedDisplay());
  EXPECT_TRUE(P->AutoRepaint());

  P->CopyToClipboardMetafile(true);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_ENHMETAFILE));
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
}

}  // namespace
