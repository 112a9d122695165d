// The GDI+ canvas: colours, the graphics object and its errors, opacity,
// pens and gradients, clipping, groups, XOR figures and the class registry.
#include "chartlib/canvas/gdipluscanvas.h"

#include "chartlib/canvas/teegradient.h"
#include "platform/ui/graphics/gdi.h"

#include "tests/chartlib/canvas/gdiplusfixture.h"

#include <cstdint>

namespace {

using gdiplus::ARGB;
using gdiplus::LinearGradientBrush;
using gdiplus::PathGradientBrush;
using gdiplus::PointF;
using gdiplus::RectF;

// Checks the canvas's state and services rather than its shapes: colour conversion, errors,
// opacity, gradients, clipping, groups, XOR drawing and registration. Tests on the plain fixture
// call static functions or make a canvas of their own; those on the pixel fixture draw into its
// white buffer and read colours or GDI+ objects back. Opacity, clips and group transforms nest, so
// each begin or clip has to be matched by its end for the state to return. The availability flag
// and the class list outlive a test, and the tests that change them put them back.
TEST_F(GDIPlusCanvasTest, ToARGBTakesTheFourthByteAsTransparency) {
  struct Case {
    const char* Name;
    TColor Color;
    Integer Opacity;
    // TColor holds red in its lowest byte and ARGB holds it in the third, so the two ends swap.
    // Alpha is the opacity less the fourth byte: $FF - $40 = $BF, and $30 - $40 stops at 0. A
    // system colour goes through as plain bytes: its $FF fourth byte leaves alpha 0, and its index
    // $0F lands in red.
    ARGB Expected;
  } const Cases[] = {
      {"opaque red", TColor(0x0000FF), 255, 0xFFFF0000},
      {"fourth byte $40", TColor(0x400000FF), 255, 0xBFFF0000},
      {"fourth byte above the opacity", TColor(0x400000FF), 0x30, 0x00FF0000},
      {"system colours are not resolved", clBtnFace, 255, 0x000F0000},
  };
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Name);
    EXPECT_EQ(TGDIPlusCanvas::ToARGB(Cs.Color, Cs.Opacity), Cs.Expected);
  }
}

TEST_F(GDIPlusCanvasTest, ClassAnswersItsNamesAndAvailability) {
  EXPECT_EQ(TGDIPlusCanvas::Description(), "GDI+");
  EXPECT_EQ(TGDIPlusCanvas::EditorClass(), "TGDIPlusEditor");
  EXPECT_TRUE(TGDIPlusCanvas::IsAvailable());
  gdiplus::SetGdiplusAvailable(false);
  EXPECT_FALSE(TGDIPlusCanvas::IsAvailable());
  // The flag is global, so it has to be on again for the tests that follow.
  gdiplus::SetGdiplusAvailable(true);
}

TEST_F(GDIPlusCanvasTest, StatusTextsCoverTheKnownStatusesOnly) {
  EXPECT_EQ(TeeGDIPlusStatusText(0), "Ok");
  EXPECT_EQ(TeeGDIPlusStatusText(18), "Gdiplus Not Initialized");
  EXPECT_EQ(TeeGDIPlusStatusText(20), "Property Not Supported");
  // 21 and -1 lie just past either end of the known statuses and must still give a text.
  EXPECT_EQ(TeeGDIPlusStatusText(21), "Unknown");
  EXPECT_EQ(TeeGDIPlusStatusText(-1), "Unknown");
}

TEST_F(GDIPlusCanvasTest, GraphicsOnABadDeviceContextRaises) {
  TGDIPlusCanvas C;
  try {
    C.CreateGraphics(nullptr);
    // FAIL records the failure and returns from the test; it throws nothing, so the handler below
    // sees just what the canvas raised.
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "GDI Error: Canvas Handle HDC is zero");
  }
  const gdi::HDC Gone = gdi::CreateCompatibleDC(nullptr);
  // The handle is no longer null but is stale, so it gets past the check for zero and the error
  // comes from GDI+ itself, with its status number and text.
  gdi::DeleteDC(Gone);
  try {
    C.CreateGraphics(Gone);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "GDI+ Error: 2 Invalid Parameter");
  }
}

TEST_F(GDIPlusPixelTest, AntiAliasOffSetsSpeedSmoothingAndNoPixelOffsetAtOnce) {
  ASSERT_NE(C.Graphics(), nullptr);
  EXPECT_EQ(C.Graphics()->GetSmoothingMode(), gdiplus::SmoothingModeHighQuality);
  EXPECT_EQ(C.Graphics()->GetPixelOffsetMode(), gdiplus::PixelOffsetModeHighQuality);
  // The graphics object already exists, so the change has to reach it directly and not wait for
  // the next InitWindow.
  C.SetAntiAlias(false);
  EXPECT_EQ(C.Graphics()->GetSmoothingMode(), gdiplus::SmoothingModeHighSpeed);
  EXPECT_EQ(C.Graphics()->GetPixelOffsetMode(), gdiplus::PixelOffsetModeNone);
  EXPECT_FALSE(C.INoFixAlign);
}

TEST_F(GDIPlusPixelTest, BlendingLowersTheOpacityAndEndingRestoresIt) {
  EXPECT_EQ(C.Transparency, 255);
  // No blend object is handed out: blending here is just a lower opacity, which is why EndBlending
  // is given null.
  EXPECT_EQ(C.BeginBlending(Rect(0, 0, 10, 10), 50), nullptr);
  EXPECT_EQ(C.Transparency, 127);  // the product lies just below 127.5
  C.BeginBlending(Rect(0, 0, 10, 10), 50);
  // Nested blends multiply, and the fraction is dropped: 127 * 0.5 = 63.5 becomes 63. Doubling
  // that twice would give 252, so getting back to 255 takes the earlier values.
  EXPECT_EQ(C.Transparency, 63);
  C.EndBlending(nullptr);
  C.EndBlending(nullptr);
  EXPECT_EQ(C.Transparency, 255);

  SolidBrush(clBlack);
  C.BeginBlending(Rect(0, 0, 10, 10), 50);
  C.FillRect(Rect(0, 0, 10, 10));
  C.EndBlending(nullptr);
  EXPECT_NEAR(Red(5, 5), 128, 1);  // half-transparent black over white
}

// A transparency a chart stores may be any integer: past either end it is
// that end, at the canvas opacity.
TEST_F(GDIPlusPixelTest, TransparencyPastEitherEndIsThatEnd) {
  struct Case {
    // 50 gives 127 at full opacity and 63 at half. The extremes matter because 100 - INT32_MIN
    // does not fit in 32 bits, so the value must be limited before it is used in arithmetic.
    Integer Transparency, Alpha, HalfAlpha;  // at full and at half the opacity
  } const Cases[] = {{INT32_MIN, 255, 127}, {-1, 255, 127}, {0, 255, 127}, {50, 127, 63},
                     {100, 0, 0},           {101, 0, 0},    {INT32_MAX, 0, 0}};
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Transparency);
    EXPECT_EQ(C.TransparencyToAlpha(Cs.Transparency), Cs.Alpha);
    C.BeginBlending(Rect(0, 0, 10, 10), 50);
    EXPECT_EQ(C.TransparencyToAlpha(Cs.Transparency), Cs.HalfAlpha);
    C.EndBlending(nullptr);
  }
}

TEST_F(GDIPlusPixelTest, PenGradientSpansTheOutlineArea) {
  // A 3-pixel pen widens the area 10..20 by 1.5 to the left, right and below but by 2.5 above; a
  // 2-pixel pen widens it by 1 on each side. The extra pixel then makes the width 13 + 1 = 14 or
  // 12 + 1 = 13.
  struct Case {
    Integer Width;
    RectF Expected;  // the gradient rectangle: the area plus one pixel right and below
  } const Cases[] = {
      {3, RectF(8.5f, 7.5f, 14, 15)},  // (8.5, 7.5) to (21.5, 21.5)
      {2, RectF(9, 9, 13, 13)},        // (9, 9) to (21, 21)
  };
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Width);
    C.Pen()->SetStyle(psSolid);
    C.Pen()->SetWidth(Cs.Width);
    C.Pen()->Fill()->Gradient()->SetVisible(true);
    ASSERT_TRUE(C.PreparePenFill(Rect(10, 10, 20, 20)));
    // The cast gives null when the pen still has a solid brush, so the assertion after it also
    // proves that the gradient was put in.
    auto* Gradient = dynamic_cast<const LinearGradientBrush*>(C.GPPen()->GetBrush());
    ASSERT_NE(Gradient, nullptr);
    RectF R;
    Gradient->GetRectangle(&R);
    EXPECT_EQ(R, Cs.Expected);
  }
}

TEST_F(GDIPlusPixelTest, LeftRightGradientStartsWithTheLastColour) {
  TTeeGradient* G = C.Brush()->Gradient();
  G->SetDirection(gdLeftRight);
  G->SetStartColor(clWhite);
  G->SetEndColor(clBlack);
  G->SetVisible(true);
  // The solid white set here must not win over the gradient, which stays visible.
  SolidBrush(clWhite);
  C.FillRect(Rect(0, 0, 100, 10));
  EXPECT_LT(Red(0, 5), 8);
  EXPECT_GT(Red(98, 5), 240);
}

TEST_F(GDIPlusPixelTest, FromCenterGradientMovesItsCentreByTheRadialOffsets) {
  TTeeGradient G{TNotifyEvent()};
  G.SetDirection(gdFromCenter);
  G.SetRadialX(10);
  // The box is given by its edges: 20..60 by 20..40 has its centre at (40, 30), and the radial
  // offset of 10 moves that to (50, 30).
  const std::unique_ptr<gdiplus::Brush> B = C.CreateGradientBrush(&G, {20, 20, 60, 40});
  auto* Path = dynamic_cast<PathGradientBrush*>(B.get());
  ASSERT_NE(Path, nullptr);
  PointF Centre;
  Path->GetCenterPoint(&Centre);
  EXPECT_EQ(Centre, PointF(50, 30));
}

TEST_F(GDIPlusPixelTest, BlendStopsGrowWithTheColourList) {
  TTeeGradient G{TNotifyEvent()};
  TTeeGradientColors* Colors = G.Colors();
  // Dividing by 299 makes the last offset exactly 1, so after the reversal the positions start at
  // 0 and end at 1.
  for (int I = 0; I < 300; ++I) Colors->Add(I / 299.0, TColor(I));
  C.CalcBlend(&G);
  ASSERT_EQ(C.BlendColors().size(), size_t(Colors->Count()));
  EXPECT_EQ(C.BlendPositions().front(), 0);  // the last colour first, at 1 - its offset
  EXPECT_EQ(C.BlendPositions().back(), 1);
}

TEST_F(GDIPlusPixelTest, ClipRectangleTakesOneMoreRowAboveAndBelow) {
  C.ClipRectangle(Rect(10, 10, 100, 50));
  SolidBrush(clBlack);
  // The fill covers the whole buffer, so the edges of the black area show the clip itself: columns
  // 10..99 and rows 9..50, where the rectangle alone would give rows 10..49.
  C.FillRect(Rect(0, 0, Width, Height));
  EXPECT_EQ(Pixel(10, 9), clBlack);
  EXPECT_EQ(Pixel(10, 8), clWhite);
  EXPECT_EQ(Pixel(99, 50), clBlack);
  EXPECT_EQ(Pixel(99, 51), clWhite);
  EXPECT_EQ(Pixel(9, 20), clWhite);
  EXPECT_EQ(Pixel(100, 20), clWhite);
  C.UnClipRectangle();
  C.FillRect(Rect(0, 0, Width, Height));
  EXPECT_EQ(Pixel(2, 2), clBlack);
}

TEST_F(GDIPlusPixelTest, GroupTransformsNestAndOnlyAClippingGroupUnclips) {
  TTeeTransform Move;
  Move.Translate.X = 20;
  // With the extra row at each end, 1..99 covers the buffer's full height, so this clip cuts only
  // at column 60.
  C.ClipRectangle(Rect(0, 1, 60, 99));
  C.BeginGroup("Series", &Move);
  SolidBrush(clBlack);
  // The group moves this by 20, to columns 20..29, so its untransformed place must stay white.
  C.FillRect(Rect(0, 10, 10, 20));
  EXPECT_EQ(Pixel(25, 15), clBlack);
  EXPECT_EQ(Pixel(5, 15), clWhite);
  C.EndGroup();
  C.FillRect(Rect(0, 30, Width, 40));
  EXPECT_EQ(Pixel(5, 35), clBlack);
  EXPECT_EQ(Pixel(70, 35), clWhite);  // the outer clip is still there

  TTeeTransform Clipping;
  Clipping.Clip = true;
  Clipping.Bounds = Rect(0, 50, 30, 60);
  C.BeginGroup("Axes", &Clipping);
  C.FillRect(Rect(0, 45, Width, 70));
  // This group brought a clip of its own, and its end must take off that one alone: column 40 can
  // be painted again, while column 70 is still held back by the clip set at the start.
  C.EndGroup();
  EXPECT_EQ(Pixel(5, 55), clBlack);
  EXPECT_EQ(Pixel(40, 55), clWhite);
  C.FillRect(Rect(0, 80, Width, 90));
  EXPECT_EQ(Pixel(40, 85), clBlack);  // the group's own clip went
  EXPECT_EQ(Pixel(70, 85), clWhite);
}

TEST_F(GDIPlusPixelTest, XorRectangleIsDrawnByTheGdiCanvasAndUndoneBySecondDrawing) {
  SolidBrush(clNavy);
  C.FillRect(Rect(0, 0, 60, 60));
  const QImage Before = Image();
  // With no fill only the outline changes, so (10, 20) on the edge differs from (20, 20) inside.
  C.Brush()->SetStyle(bsClear);
  C.Pen()->SetStyle(psSolid);
  C.Pen()->SetColor(clWhite);
  C.Pen()->SetMode(pmXor);
  C.Rectangle(10, 10, 40, 40);
  EXPECT_NE(Image(), Before);
  EXPECT_NE(Pixel(10, 20), Pixel(20, 20));
  // Applying XOR twice with the same colour gives each pixel its old value back, which is how a
  // figure is removed without repainting what lies under it.
  C.Rectangle(10, 10, 40, 40);
  EXPECT_EQ(Image(), Before);
}

TEST_F(GDIPlusCanvasTest, StartUpAppendsTheCanvasAfterTheGdiCanvasAndShutdownRemovesIt) {
  const std::vector<TCanvas3DClass> Both = {Canvas3DMeta(TTeeCanvas3D::StaticClass()),
                                            Canvas3DMeta(TGDIPlusCanvas::StaticClass())};
  EXPECT_EQ(TeeCanvasClassList(), Both);
  EXPECT_EQ(TeeFindCanvasClass("TGDIPlusCanvas"), Both[1]);
  // The list is shared by the whole program, so the canvas is registered again below, and must
  // come back in second place.
  FinalizeGDIPlusCanvas();
  EXPECT_EQ(TeeCanvasClassList(), std::vector<TCanvas3DClass>{Both[0]});
  InitializeGDIPlusCanvas();
  EXPECT_EQ(TeeCanvasClassList(), Both);
}

}  // namespace
