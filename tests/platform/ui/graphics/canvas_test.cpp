/*
 * Checks a drawing canvas that wraps a device context, looking at the pixels it leaves and at the
 * objects and modes it selects into the DC. The fixture gives each test a white 40 x 30 surface, a
 * DC on it and a canvas attached to that DC, so results can be read from the image or asked of the
 * DC. Pens, brushes and fonts reach the DC on a drawing or measuring call or when the handle is
 * read, so tests set properties, make a call and then inspect. Teardown compares GDI object
 * counts, which makes each test a leak check too.
 */
#include "platform/ui/graphics/canvas.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/surface.h"
#include "platform/ui/graphics/textengine.h"
#include "tests/platform/ui/graphics/gdicolors.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QImage>
#include <atomic>
#include <thread>

using namespace gdi;

namespace {

// A canvas on a white surface DC.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the DC and the canvas exist, so that whatever they create counts against it.
    Baseline = GdiObjectCount();
    QImage Image(40, 30, QImage::Format_RGB32);
    Image.fill(Qt::white);
    Surface = std::make_shared<TSurface>(Image);
    DC = CreateSurfaceDC(Surface);
    Canvas = new TCanvas;
    Canvas->SetHandle(DC);
  }
  void TearDown() override {
    // The canvas goes first, while the DC it has objects selected into is still alive; the count
    // is compared once both are gone.
    Canvas->Free();
    DeleteDC(DC);
    EXPECT_EQ(GdiObjectCount(), Baseline) << "GDI objects leaked";
  }

  // Converts Qt's pixel to a COLORREF, which keeps red in the low byte: pure red reads 0x0000FF
  // and pure blue 0xFF0000.
  COLORREF pixel(int X, int Y) {
    const QRgb P = Surface->Image().pixel(X, Y);
    return RGB(BYTE(qRed(P)), BYTE(qGreen(P)), BYTE(qBlue(P)));
  }
  int count(COLORREF Color) {
    int N = 0;
    for (int Y = 0; Y < Surface->Height(); ++Y)
      for (int X = 0; X < Surface->Width(); ++X) N += pixel(X, Y) == Color;
    return N;
  }

  int Baseline = 0;
  std::shared_ptr<TSurface> Surface;
  HDC DC = nullptr;
  TCanvas* Canvas = nullptr;
};

TEST_F(CanvasTest, DrawingWithoutAHandleRaises) {
  TCanvas Detached;
  EXPECT_FALSE(Detached.HandleAllocated());
  EXPECT_RAISES(Detached.Rectangle(0, 0, 5, 5), EInvalidOperation, "Canvas does not allow drawing");
  EXPECT_RAISES(Detached.Handle(), EInvalidOperation, "Canvas does not allow drawing");
  EXPECT_RAISES(Detached.TextWidth("a"), EInvalidOperation, "Canvas does not allow drawing");
}

TEST_F(CanvasTest, SelectsItsObjectsWithTheirDCState) {
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->Font()->SetColor(clHighlight);
  Canvas->Pen()->SetMode(pmXor);
  Canvas->Rectangle(0, 0, 5, 5);
  Canvas->TextWidth("a");
  EXPECT_EQ(GetBkColor(DC), 0xF0F0F0u);
  EXPECT_EQ(GetBkMode(DC), OPAQUE);
  EXPECT_EQ(GetTextColor(DC), 0xD77800u);
  EXPECT_EQ(GetROP2(DC), R2_XORPEN);
  EXPECT_EQ(GetCurrentObject(DC, OBJ_PEN), Canvas->Pen()->Handle());
  EXPECT_EQ(GetCurrentObject(DC, OBJ_FONT), Canvas->Font()->Handle());

  // A hatched brush leaves gaps, so the background mode turns transparent; the colour is 0xFFFFFF
  // - 0xF0F0F0 = 0x0F0F0F.
  Canvas->Brush()->SetStyle(bsCross);
  Canvas->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(GetBkColor(DC), 0x0F0F0Fu);  // the inverted brush colour
  EXPECT_EQ(GetBkMode(DC), TRANSPARENT);
}

TEST_F(CanvasTest, ReselectsOnlyWhatItChanged) {
  Canvas->Pen()->SetColor(clRed);
  Canvas->MoveTo(0, 0);
  Canvas->LineTo(10, 0);
  // flat code selects its own pen and puts the old one back
  HPEN Own = CreatePen(PS_SOLID, 1, 0xFF0000);
  // Reading the handle selects the canvas's pen, so Old is that pen and not the stock one. Putting
  // it back lets the canvas go on drawing red on row 2.
  HGDIOBJ Old = SelectObject(Canvas->Handle(), Own);
  MoveToEx(DC, 0, 1, nullptr);
  LineTo(DC, 10, 1);
  SelectObject(DC, Old);
  // A pen must be out of the DC before it is deleted.
  DeleteObject(Own);
  Canvas->MoveTo(0, 2);
  Canvas->LineTo(10, 2);
  EXPECT_EQ(pixel(5, 0), 0x0000FFu);
  EXPECT_EQ(pixel(5, 1), 0xFF0000u);
  EXPECT_EQ(pixel(5, 2), 0x0000FFu);
  // a change of the pen is picked up by the next call
  Canvas->Pen()->SetColor(clLime);
  // Starts at (10, 2), where the previous line ended, and leaves out its own end point, so (10, 2)
  // is the one pixel painted.
  Canvas->LineTo(10, 3);
  EXPECT_EQ(pixel(10, 2), 0x00FF00u);
}

TEST_F(CanvasTest, ShapesFollowTheGdiRules) {
  Canvas->Brush()->SetColor(clRed);
  // The right and bottom edges are exclusive: 3 x 3 = 9 pixels. For the same reason the rectangle
  // below has its last corner at (13, 5).
  Canvas->FillRect(Rect(2, 2, 5, 5));
  EXPECT_EQ(count(0x0000FF), 9);
  Canvas->Rectangle(10, 2, 14, 6);
  EXPECT_EQ(pixel(10, 2), Black);
  EXPECT_EQ(pixel(13, 5), Black);
  EXPECT_EQ(pixel(11, 3), 0x0000FFu);
  Canvas->Brush()->SetColor(clBlue);
  // The frame is drawn with the brush, not the pen, and leaves the inside alone.
  Canvas->FrameRect(Rect(20, 2, 25, 7));
  EXPECT_EQ(pixel(20, 2), 0xFF0000u);
  EXPECT_EQ(pixel(24, 6), 0xFF0000u);
  EXPECT_EQ(pixel(22, 4), White);
  const TPoint Line[] = {{0, 20}, {10, 20}, {10, 25}};
  Canvas->Polyline(Line);
  EXPECT_EQ(pixel(10, 20), Black);
  // A polyline omits its last point but paints the corners between segments.
  EXPECT_EQ(pixel(10, 25), White);
  Canvas->SetPixels(30, 20, clBtnFace);
  // The system colour comes back as the plain RGB value it stands for.
  EXPECT_EQ(Canvas->Pixels(30, 20), 0xF0F0F0);
  // Column 40 is just outside the 40 pixel wide surface.
  EXPECT_EQ(Canvas->Pixels(40, 0), TColor(CLR_INVALID));
}

// XOR with the same colour twice gives back the first value, over the teal part as well as the
// white. Where the line crosses the rectangle a pixel is hit twice in each pass, four times in
// all, which cancels too.
TEST_F(CanvasTest, XorPenDrawnTwiceRestores) {
  Canvas->Brush()->SetColor(clTeal);
  Canvas->FillRect(Rect(0, 0, 20, 30));
  // A deep copy, so later drawing on the surface cannot show up in it.
  const QImage Before = Surface->Image().copy();
  Canvas->Pen()->SetMode(pmXor);
  Canvas->Pen()->SetColor(clWhite);
  Canvas->Brush()->SetStyle(bsClear);
  for (int I = 0; I < 2; ++I) {
    Canvas->MoveTo(5, 0);
    Canvas->LineTo(5, 30);
    Canvas->Rectangle(2, 2, 30, 20);
  }
  EXPECT_EQ(Surface->Image(), Before);
  Canvas->DrawFocusRect(Rect(1, 1, 15, 15));
  Canvas->DrawFocusRect(Rect(1, 1, 15, 15));
  EXPECT_EQ(Surface->Image(), Before);
}

TEST_F(CanvasTest, CopyRectUsesTheCopyMode) {
  QImage Image(4, 4, QImage::Format_RGB32);
  Image.fill(QColor(255, 0, 0));
  HDC SourceDC = CreateSurfaceDC(std::make_shared<TSurface>(Image));
  TCanvas Source;
  Source.SetHandle(SourceDC);
  Canvas->CopyRect(Rect(0, 0, 8, 8), &Source, Rect(0, 0, 4, 4));
  // The 4 x 4 source is stretched to 8 x 8 = 64 pixels.
  EXPECT_EQ(count(0x0000FF), 64);
  Canvas->SetCopyMode(cmDstInvert);
  Canvas->CopyRect(Rect(0, 0, 2, 2), &Source, Rect(0, 0, 4, 4));
  EXPECT_EQ(pixel(0, 0), 0xFFFF00u);  // cyan: the red inverted
  // Source outlives this DC until the end of the scope, so it lets go of it before the DC is
  // deleted.
  Source.SetHandle(nullptr);
  DeleteDC(SourceDC);
}

TEST_F(CanvasTest, PropertiesFromTheDC) {
  EXPECT_EQ(Canvas->ClipRect(), Rect(0, 0, 40, 30));
  IntersectClipRect(DC, 1, 2, 3, 4);
  EXPECT_EQ(Canvas->ClipRect(), Rect(1, 2, 3, 4));
  EXPECT_EQ(Canvas->CanvasOrientation(), coLeftToRight);
  SetLayout(DC, LAYOUT_RTL);
  EXPECT_EQ(Canvas->CanvasOrientation(), coRightToLeft);
  Canvas->SetPenPos(Point(7, 8));
  EXPECT_EQ(Canvas->PenPos(), Point(7, 8));
  EXPECT_EQ(Canvas->CopyMode(), cmSrcCopy);
}

TEST_F(CanvasTest, TextCallsGoThroughTheTextEngine) {
  SetTextEngine(TTextEngine::FixedMetrics);
  Canvas->Font()->SetHeight(-11);  // advance 6, line 13
  EXPECT_EQ(Canvas->TextWidth("abc"), 18);
  EXPECT_EQ(Canvas->TextHeight("abc"), 13);
  // Empty text has no width but still the height of a line.
  EXPECT_EQ(Canvas->TextExtent(""), (TSize{0, 13}));
  Canvas->TextOut(2, 3, "ab");
  // Drawing moves the pen to the end of the text: 2 + 2 * 6 = 14, on the same y.
  EXPECT_EQ(Canvas->PenPos(), Point(14, 3));
  // TextRect fills its rectangle with the brush unless bsClear
  Canvas->Brush()->SetColor(clRed);
  // The text is empty, so any red inside the rectangle comes from the fill; (29, 24) is its last
  // pixel.
  Canvas->TextRect(Rect(20, 20, 30, 25), 20, 20, "");
  EXPECT_EQ(pixel(29, 24), 0x0000FFu);
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextRect(Rect(30, 20, 40, 25), 30, 20, "");
  EXPECT_EQ(pixel(35, 22), White);
  Canvas->SetTextFlags(ETO_RTLREADING);
  Canvas->TextOut(0, 0, "a");
  EXPECT_EQ(Canvas->TextFlags(), Integer(ETO_RTLREADING));
  // The engine is set for no particular DC, so it is put back for the tests that follow.
  SetTextEngine(TTextEngine::Qt);
}

TEST_F(CanvasTest, ReadingTheHandleSelectsTheObjects) {
  Canvas->Font()->SetColor(clRed);
  Canvas->Brush()->SetStyle(bsClear);
  const HDC H = Canvas->Handle();
  EXPECT_EQ(GetCurrentObject(H, OBJ_FONT), Canvas->Font()->Handle());
  EXPECT_EQ(GetTextColor(H), 0x0000FFu);
  EXPECT_EQ(GetBkMode(H), TRANSPARENT);
  EXPECT_EQ(GetCurrentObject(H, OBJ_PEN), Canvas->Pen()->Handle());
}

TEST_F(CanvasTest, RefreshDeselectsAndDetachingKeepsTheDC) {
  Canvas->Rectangle(0, 0, 3, 3);
  const HPEN Pen = Canvas->Pen()->Handle();
  EXPECT_EQ(GetCurrentObject(DC, OBJ_PEN), Pen);
  Canvas->Refresh();
  EXPECT_EQ(GetCurrentObject(DC, OBJ_PEN), GetStockObject(BLACK_PEN));
  // Refresh put the stock pen back but kept the canvas's own pen alive: the next call selects the
  // same handle again.
  Canvas->Rectangle(0, 0, 3, 3);
  EXPECT_EQ(GetCurrentObject(DC, OBJ_PEN), Pen);
  Canvas->SetHandle(nullptr);
  EXPECT_FALSE(Canvas->HandleAllocated());
  EXPECT_EQ(GetCurrentObject(DC, OBJ_PEN), GetStockObject(BLACK_PEN));
  // Detaching does not delete the DC, which the fixture still has to do.
  EXPECT_EQ(GetObjectType(DC), OBJ_DC);
}

TEST_F(CanvasTest, EventsAroundEachDrawingCall) {
  std::vector<std::string> Log;
  Canvas->OnChanging = [&](TObject*) { Log.push_back("changing"); };
  Canvas->OnChange = [&](TObject*) { Log.push_back("change"); };
  Canvas->FillRect(Rect(0, 0, 1, 1));
  Canvas->TextWidth("x");  // measuring changes nothing
  EXPECT_EQ(Log, (std::vector<std::string>{"changing", "change"}));
}

TEST_F(CanvasTest, LockIsRecursivePerCanvas) {
  Canvas->Lock();
  EXPECT_TRUE(Canvas->TryLock());
  EXPECT_EQ(Canvas->LockCount(), 2);
  // Starts as the opposite of the expected answer, so the value tested must come from the thread;
  // join makes it readable here.
  std::atomic<bool> Other{true};
  std::thread([&] { Other = Canvas->TryLock(); }).join();
  EXPECT_FALSE(Other);
  Canvas->Unlock();
  Canvas->Unlock();
  EXPECT_EQ(Canvas->LockCount(), 0);
  std::thread([&] {
    Other = Canvas->TryLock();
    // The lock belongs to the thread that took it, so that thread has to release it.
    if (Other) Canvas->Unlock();
  }).join();
  EXPECT_TRUE(Other);
}

TEST_F(CanvasTest, MixedSceneLeavesNoObjectsBehind) {
  // every pen, brush and font the canvas makes goes with it (TearDown checks)
  for (int I = 0; I < 5; ++I) {
    // Changing each property on each round makes the canvas replace objects that were in use a
    // moment before.
    Canvas->Pen()->SetColor(TColor(I * 40));
    Canvas->Pen()->SetWidth(1 + I % 2);
    Canvas->Brush()->SetStyle(I % 2 ? bsSolid : bsBDiagonal);
    Canvas->Font()->SetSize(8 + I);
    Canvas->Ellipse(I, I, 20 + I, 20);
    Canvas->TextWidth("x");
  }
  SaveForReview(Surface->Image(), QStringLiteral("canvas_scene.png"));
}

}  // namespace
