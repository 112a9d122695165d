// Graphics drawing on 32-bit bitmap surfaces: pixel rules, antialiasing,
// gradients, dashes, caps, pies, clipping, transforms (the DC's mapping
// included), text padding, images and recordings.
#include "platform/ui/graphics/gdiplus.h"

#include "platform/ui/graphics/surface.h"
#include "tests/platform/ui/graphics/gdiplusfixture.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QImage>
#include <cmath>

namespace gdiplus {
namespace {

// ---------------------------------------------------------------------------
// pixel rules and antialiasing

TEST_F(GdiplusDrawTest, AliasedRectanglesCoverTheirPixelsInEveryOffsetMode) {
  // Without antialiasing the offset mode must not matter: a 3 x 3 rectangle at (1, 1) covers the
  // same nine pixels in all four cases.
  struct Case {
    const char* Name;
    SmoothingMode Smoothing;
    PixelOffsetMode Offset;
  } const Cases[] = {
      {"high speed, none", SmoothingModeHighSpeed, PixelOffsetModeNone},
      {"default, default", SmoothingModeDefault, PixelOffsetModeDefault},
      {"none, half", SmoothingModeNone, PixelOffsetModeHalf},
      {"high speed, high quality", SmoothingModeHighSpeed, PixelOffsetModeHighQuality},
  };
  HDC DC = makeSurface(8, 8);
  SolidBrush Brush{Color(Black)};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new Graphics starts from default state, so modes cannot leak from one case to the next.
    // The surface is shared, hence the Clear.
    Graphics G(DC);
    G.Clear(Color(White));
    G.SetSmoothingMode(C.Smoothing);
    G.SetPixelOffsetMode(C.Offset);
    ASSERT_EQ(G.FillRectangle(&Brush, 1, 1, 3, 3), Ok);
    EXPECT_EQ(count(Black), 9) << art();
    // Nine black pixels within 3 x 3 bounds can only be the solid square, so the two checks
    // together fix the shape.
    EXPECT_EQ(ink(), QRect(1, 1, 3, 3)) << art();
  }
}

TEST_F(GdiplusDrawTest, AntialiasedEllipseHasFullInteriorAndPartialEdge) {
  HDC DC = makeSurface(24, 24);
  Graphics G(DC);
  // Pixel borders now fall on integers, so the ellipse in (0, 0, 20, 20) is a circle of radius 10
  // around (10, 10) that touches pixels 0 and 19.
  G.SetPixelOffsetMode(PixelOffsetModeHalf);
  SolidBrush Brush{Color(Black)};

  G.SetSmoothingMode(SmoothingModeAntiAlias);
  G.FillEllipse(&Brush, 0, 0, 20, 20);
  save("gdiplus_ellipse_aa.png");
  EXPECT_EQ(pixel(10, 10), Black);
  EXPECT_EQ(pixel(2, 10), Black);
  EXPECT_EQ(pixel(19, 19), White);
  // The circle crosses row 15 (y 15.5) at x 18.35: pixel (18, 15) is about a third covered.
  EXPECT_NEAR(red(18, 15), 166, 25);
  // Whatever is neither black nor white is an edge pixel. The aliased pass below must have none of
  // them.
  const int Partial = 24 * 24 - count(Black) - count(White);
  EXPECT_GT(Partial, 20);

  G.Clear(Color(White));
  G.SetSmoothingMode(SmoothingModeHighSpeed);
  G.FillEllipse(&Brush, 0, 0, 20, 20);
  EXPECT_EQ(count(Black) + count(White), 24 * 24) << art();
  EXPECT_NEAR(count(Black), 314, 12);  // pi * 10^2
  EXPECT_EQ(ink(), QRect(0, 0, 20, 20));
}

TEST_F(GdiplusDrawTest, PixelOffsetNoneBlursAntialiasedEdgesHalfDoesNot) {
  HDC DC = makeSurface(8, 8);
  Graphics G(DC);
  G.SetSmoothingMode(SmoothingModeAntiAlias);
  SolidBrush Brush{Color(Black)};
  G.FillRectangle(&Brush, 2, 2, 3, 3);
  // Centres on integers: pixel 2 spans 1.5 .. 2.5, so the edges at 2 and 5
  // cover pixels 2 and 5 by half.
  EXPECT_NEAR(red(2, 3), 128, 3);
  // Pixel 3 spans 2.5 to 3.5 and lies wholly between the edges 2 and 5, while pixel 1 ends at 1.5
  // and is not touched.
  EXPECT_EQ(pixel(3, 3), Black);
  EXPECT_NEAR(red(5, 3), 128, 3);
  EXPECT_EQ(pixel(1, 3), White);

  G.Clear(Color(White));
  // In this mode pixel 2 spans 2 to 3, so the edges fall on pixel borders and the same rectangle
  // gives nine full pixels without grey.
  G.SetPixelOffsetMode(PixelOffsetModeHalf);
  G.FillRectangle(&Brush, 2, 2, 3, 3);
  EXPECT_EQ(count(Black), 9);
  EXPECT_EQ(count(White), 64 - 9);
}

TEST_F(GdiplusDrawTest, ClearReplacesPixelsInsideTheClip) {
  HDC DC = makeSurface(10, 10);
  Graphics G(DC);
  // The clip takes the left half, 5 x 10 = 50 pixels; column 5 is the first outside it.
  G.SetClip(Rect(0, 0, 5, 10));
  G.Clear(Color(Red));
  EXPECT_EQ(count(Red), 50);
  EXPECT_EQ(pixel(5, 0), White);
}

// ---------------------------------------------------------------------------
// gradients

TEST_F(GdiplusDrawTest, LinearGradientModesPutTheColoursOnTheBoundaryLines) {
  // White -> black over (0, 0, 10, 10); with pixel centres on integers pixel
  // (x, y) shows the colour at (x, y).  Expected red = 255 * (1 - t).
  struct Sample {
    // T is the expected position along the gradient at the pixel, from 0 for white to 1 for black.
    int X, Y;
    double T;
  };
  // The last horizontal and vertical samples lie outside the rectangle, where the gradient
  // repeats: 12 is 2 into the next tile, t = 0.2. The forward diagonal has t = (x + y) / 20, so
  // (9, 0) gives 0.45. The backward one has t = (10 - x + y) / 20, so (9, 0) gives 0.05.
  struct Case {
    const char* Name;
    LinearGradientMode Mode;
    Sample Samples[4];
  } const Cases[] = {
      {"horizontal", LinearGradientModeHorizontal, {{0, 3, 0}, {5, 7, 0.5}, {9, 0, 0.9}, {12, 5, 0.2}}},
      {"vertical", LinearGradientModeVertical, {{3, 0, 0}, {7, 5, 0.5}, {0, 9, 0.9}, {5, 12, 0.2}}},
      {"forward diagonal", LinearGradientModeForwardDiagonal, {{0, 0, 0}, {5, 5, 0.5}, {9, 9, 0.9}, {9, 0, 0.45}}},
      {"backward diagonal", LinearGradientModeBackwardDiagonal, {{9, 0, 0.05}, {5, 5, 0.5}, {0, 9, 0.95}, {0, 0, 0.5}}},
  };
  HDC DC = makeSurface(16, 16);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Graphics G(DC);
    LinearGradientBrush Brush(Rect(0, 0, 10, 10), Color(White), Color(Black), C.Mode);
    // The opaque brush covers the whole surface, so the picture of the previous case needs no
    // Clear.
    G.FillRectangle(&Brush, 0, 0, 16, 16);
    for (const Sample& S : C.Samples) {
      SCOPED_TRACE(testing::Message() << "pixel " << S.X << "," << S.Y);
      EXPECT_NEAR(red(S.X, S.Y), 255 * (1 - S.T), 3);
    }
  }
}

TEST_F(GdiplusDrawTest, GradientAngleNinetyEqualsVertical) {
  HDC DC = makeSurface(12, 12);
  Graphics G(DC);
  LinearGradientBrush ByMode(Rect(1, 1, 10, 10), Color(Red), Color(Blue), LinearGradientModeVertical);
  G.FillRectangle(&ByMode, 0, 0, 12, 12);
  // The second fill goes onto the same surface, so the first picture has to be copied beforehand.
  const QImage Vertical = Surface->Image().copy();
  LinearGradientBrush ByAngle(RectF(1, 1, 10, 10), Color(Red), Color(Blue), 90);
  G.FillRectangle(&ByAngle, 0, 0, 12, 12);
  EXPECT_EQ(Surface->Image(), Vertical);

  // The angle is not scaled to the rectangle: at 45 degrees over a wide one
  // the colour is constant along (1, -1) and t = (x + y) / 16 (the corner
  // (12, 4) is 16 / sqrt 2 along the direction).
  LinearGradientBrush Wide(RectF(0, 0, 12, 4), Color(White), Color(Black), 45);
  G.FillRectangle(&Wide, 0, 0, 12, 12);
  // At these three pixels x + y is 6, so t = 0.375 and red = 255 * 0.625, about 159. For (11, 3) t
  // = 14 / 16 and red is about 32.
  for (const QPoint P : {QPoint(6, 0), QPoint(4, 2), QPoint(3, 3)}) EXPECT_NEAR(red(P.x(), P.y()), 159, 3);
  EXPECT_NEAR(red(11, 3), 32, 3);
}

TEST_F(GdiplusDrawTest, InterpolationColoursHitTheMiddleStop) {
  HDC DC = makeSurface(12, 4);
  Graphics G(DC);
  LinearGradientBrush Brush(Rect(0, 0, 10, 4), Color(Black), Color(White), LinearGradientModeHorizontal);
  // The stops replace the two colours of the constructor. Pixel 5 is at t = 0.5, exactly on red,
  // with no green from the white end.
  const Color Stops[] = {Color(Black), Color(Red), Color(White)};
  const REAL Positions[] = {0, 0.5f, 1};
  ASSERT_EQ(Brush.SetInterpolationColors(Stops, Positions, 3), Ok);
  G.FillRectangle(&Brush, 0, 0, 12, 4);
  EXPECT_NEAR(qRed(pixel(5, 1)), 255, 3);
  EXPECT_NEAR(qGreen(pixel(5, 1)), 0, 3);
  EXPECT_NEAR(qRed(pixel(0, 1)), 0, 3);
  EXPECT_NEAR(qGreen(pixel(9, 1)), 204, 3);  // 80 % of the way from red to white
}

TEST_F(GdiplusDrawTest, GradientPenStrokesWithTheBrush) {
  HDC DC = makeSurface(12, 6);
  Graphics G(DC);
  G.SetPixelOffsetMode(PixelOffsetModeHalf);
  LinearGradientBrush Brush(Rect(0, 0, 10, 6), Color(Red), Color(Blue), LinearGradientModeHorizontal);
  Pen P(Color(Black), 2);
  // The brush takes the place of the pen's black, so the stroke shows the gradient.
  P.SetBrush(&Brush);
  // Width 2 around y 3 covers rows 2 and 3, which are the rows probed; row 0 stays white. Pixel 0
  // has its centre at t = 0.05 and is nearly pure red.
  G.DrawLine(&P, 0.0f, 3.0f, 10.0f, 3.0f);
  EXPECT_GT(qRed(pixel(0, 2)), 230);
  EXPECT_GT(qBlue(pixel(9, 3)), 200);
  EXPECT_EQ(pixel(5, 0), White);
}

// ---------------------------------------------------------------------------
// pens

TEST_F(GdiplusDrawTest, DashPatternsAreMultiplesOfThePenWidth) {
  // A width-3 line over x = 0 .. 36 on a 40-pixel row.
  struct Case {
    // Runs lists the lengths of the painted and blank stretches along one pixel row, from left to
    // right, adding up to 40.
    const char* Name;
    DashStyle Style;
    const char* Runs;
  } const Cases[] = {
      {"solid", DashStyleSolid, "36on 4off"},
      {"dash 3,1", DashStyleDash, "9on 3off 9on 3off 9on 7off"},
      {"dot 1,1", DashStyleDot, "3on 3off 3on 3off 3on 3off 3on 3off 3on 3off 3on 7off"},
      {"dash dot 3,1,1,1", DashStyleDashDot, "9on 3off 3on 3off 9on 3off 3on 7off"},
      {"dash dot dot 3,1,1,1,1,1", DashStyleDashDotDot, "9on 3off 3on 3off 3on 3off 9on 7off"},
  };
  HDC DC = makeSurface(40, 10);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Graphics G(DC);
    G.Clear(Color(White));
    G.SetPixelOffsetMode(PixelOffsetModeHalf);
    Pen P(Color(Black), 3);
    P.SetDashStyle(C.Style);
    // With y at 5.5 and width 3 the line covers 4 to 7, that is rows 4, 5 and 6, without partial
    // pixels. Row 5 is the middle one.
    G.DrawLine(&P, 0.0f, 5.5f, 36.0f, 5.5f);
    // For the pattern 3,1 the dash is 3 * 3 = 9 pixels and the gap 3. The third dash runs from 24
    // to 33; its gap up to 36 and the 4 pixels past the line's end merge into 7 off.
    EXPECT_EQ(runs(5), C.Runs) << art();
    EXPECT_EQ(ink().height(), 3);
  }
}

// DrawLine takes a shorter way than a path; its pixels must not change.
TEST_F(GdiplusDrawTest, LinesArePixelForPixelTheirTwoPointPaths) {
  // steep, flat, one-pixel and empty segments, as a dense series draws them
  const PointF Zigzag[] = {{1, 18}, {6, 2}, {9, 17}, {13, 3.5f}, {14, 16}, {15, 16}, {15, 16},
                           {16, 15}, {17, 15}, {18, 14}, {18, 13}, {18.5f, 1}};
  QImage Drawn[2];
  // The first pass draws with DrawLine and the second with two-point DrawLines, on fresh surfaces
  // with equal state, so any difference comes from the call.
  for (int AsPath = 0; AsPath < 2; ++AsPath) {
    HDC DC = makeSurface(20, 20);
    Graphics G(DC);
    G.SetSmoothingMode(SmoothingModeAntiAlias);
    Pen P(Color(Black), 1);
    // The path variant must also go segment by segment. One joined polyline would not blend the
    // shared end points twice, and the pictures would differ for that reason alone.
    for (size_t I = 1; I < std::size(Zigzag); ++I) {
      if (AsPath)
        G.DrawLines(&P, &Zigzag[I - 1], 2);
      else
        G.DrawLine(&P, Zigzag[I - 1], Zigzag[I]);
    }
    Drawn[AsPath] = Surface->Image();
  }
  EXPECT_EQ(Drawn[0], Drawn[1]);
}

TEST_F(GdiplusDrawTest, WidthZeroIsOnePixelWhateverTheTransform) {
  HDC DC = makeSurface(30, 30);
  Graphics G(DC);
  G.ScaleTransform(4, 4);
  // Width 0 is not scaled: the line stays one pixel high under the scale of 4, while its length of
  // 5 units becomes about 20 pixels.
  Pen Thin(Color(Black), 0);
  G.DrawLine(&Thin, 1, 2, 6, 2);
  EXPECT_EQ(ink().height(), 1) << art();
  EXPECT_GE(ink().width(), 20);

  G.Clear(Color(White));
  G.SetPixelOffsetMode(PixelOffsetModeHalf);
  Pen One(Color(Black), 1);
  // A width of 1 does scale: y 2.5 becomes 10 and the pen 4 pixels, so rows 8 to 11 are inked, and
  // x runs from 4 to 24.
  G.DrawLine(&One, 1.0f, 2.5f, 6.0f, 2.5f);
  EXPECT_EQ(ink(), QRect(4, 8, 20, 4)) << art();
}

TEST_F(GdiplusDrawTest, LineCapsExtendBeyondTheEndsOrNot) {
  // A width-4 line from (8, 10) to (24, 10), pixel corners on integers.
  struct Case {
    // Square and round caps add half the width, 2 pixels, at their end. The flat line covers x 8
    // to 24; a cap moves the left edge to 6 or the right edge to 26.
    const char* Name;
    LineCap Start, End;
    QRect Ink;
  } const Cases[] = {
      {"flat", LineCapFlat, LineCapFlat, QRect(8, 8, 16, 4)},
      {"square", LineCapSquare, LineCapSquare, QRect(6, 8, 20, 4)},
      {"round", LineCapRound, LineCapRound, QRect(6, 8, 20, 4)},
      {"round start, flat end", LineCapRound, LineCapFlat, QRect(6, 8, 18, 4)},
      {"square start, round end", LineCapSquare, LineCapRound, QRect(6, 8, 20, 4)},
  };
  HDC DC = makeSurface(32, 20);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Graphics G(DC);
    G.Clear(Color(White));
    G.SetPixelOffsetMode(PixelOffsetModeHalf);
    Pen P(Color(Black), 4);
    P.SetStartCap(C.Start);
    P.SetEndCap(C.End);
    G.DrawLine(&P, 8, 10, 24, 10);
    EXPECT_EQ(ink(), C.Ink) << art();
  }

  // A triangle end: its apex lies half the width beyond the end.
  Graphics G(DC);
  G.Clear(Color(White));
  G.SetPixelOffsetMode(PixelOffsetModeHalf);
  Pen P(Color(Black), 4);
  P.SetEndCap(LineCapTriangle);
  // The triangle narrows from half-height 2 at x 24 to nothing at 26. At the centre of pixel (24,
  // 9) the half-height is 1.5 and the pixel is inside; at (25, 8) it is 0.5 and the pixel is
  // outside.
  G.DrawLine(&P, 8, 10, 24, 10);
  EXPECT_EQ(pixel(24, 9), Black) << art();
  EXPECT_EQ(pixel(25, 8), White);
  // The start cap was left at its default, which is flat, so nothing may appear left of 8.
  EXPECT_EQ(ink().left(), 8);
  EXPECT_LE(ink().right(), 25);
}

// ---------------------------------------------------------------------------
// shapes

TEST_F(GdiplusDrawTest, PieStartsAtItsAngleAndSweepsClockwise) {
  // Angles count from the positive x axis, and with y pointing down positive ones go clockwise. 0
  // + 90 is therefore the bottom right quarter, and a negative sweep goes back to the top right.
  struct Case {
    const char* Name;
    REAL Start, Sweep;
    bool BottomRight, BottomLeft, TopLeft, TopRight;
  } const Cases[] = {
      {"0 + 90", 0, 90, true, false, false, false},
      {"90 + 90", 90, 90, false, true, false, false},
      {"0 - 90", 0, -90, false, false, false, true},
      {"180 + 180", 180, 180, false, false, true, true},
      {"-90 + 270", -90, 270, true, true, false, true},
  };
  HDC DC = makeSurface(40, 40);
  SolidBrush Brush{Color(Black)};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Graphics G(DC);
    G.Clear(Color(White));
    G.SetSmoothingMode(SmoothingModeAntiAlias);
    G.FillPie(&Brush, 0, 0, 40, 40, C.Start, C.Sweep);
    // The probes lie 8 pixels from the centre (20, 20) on both axes, about 11 away within a radius
    // of 20, so antialiased edges do not reach them.
    EXPECT_EQ(pixel(28, 28) == Black, C.BottomRight);
    EXPECT_EQ(pixel(12, 28) == Black, C.BottomLeft);
    EXPECT_EQ(pixel(12, 12) == Black, C.TopLeft);
    EXPECT_EQ(pixel(28, 12) == Black, C.TopRight);
  }
}

TEST_F(GdiplusDrawTest, PolygonFillModes) {
  // A five-pointed star: its centre is outside under Alternate, inside under Winding.
  const PointF Star[] = {PointF(20, 2), PointF(31, 36), PointF(2, 14), PointF(38, 14), PointF(9, 36)};
  HDC DC = makeSurface(40, 40);
  Graphics G(DC);
  SolidBrush Brush{Color(Black)};
  // No fill mode is passed here, which means Alternate. The second fill paints over the first, so
  // the centre turning black is due to the winding mode.
  G.FillPolygon(&Brush, Star, 5);
  EXPECT_EQ(pixel(20, 20), White);
  EXPECT_EQ(pixel(20, 8), Black);
  G.FillPolygon(&Brush, Star, 5, FillModeWinding);
  EXPECT_EQ(pixel(20, 20), Black);
  // A single point makes no polygon, and a null brush cannot paint; both are refused by status.
  EXPECT_EQ(G.FillPolygon(&Brush, Star, 1), InvalidParameter);
  EXPECT_EQ(G.FillPolygon(nullptr, Star, 5), InvalidParameter);
}

TEST_F(GdiplusDrawTest, OutlinesAndPaths) {
  HDC DC = makeSurface(20, 20);
  Graphics G(DC);
  Pen P(Color(Black), 1);
  G.SetPixelOffsetMode(PixelOffsetModeHalf);
  // The pen of width 1 centred on 2.5 covers 2 to 3, and the far side at 12.5 covers 12 to 13,
  // which makes the bounds 11 pixels wide.
  G.DrawRectangle(&P, RectF(2.5f, 2.5f, 10, 10));  // the outline on pixels 2 and 12
  EXPECT_EQ(ink(), QRect(2, 2, 11, 11)) << art();
  EXPECT_EQ(pixel(7, 2), Black);
  EXPECT_EQ(pixel(7, 7), White);

  G.Clear(Color(White));
  GraphicsPath Path;
  Path.AddLine(2, 2, 10, 2);
  // The second line does not start where the first ended, so the path joins (10, 2) to (10, 10)
  // itself. CloseFigure then adds the left side, and the square holds 8 * 8 = 64 pixels.
  Path.AddLine(10, 10, 2, 10);
  Path.CloseFigure();
  SolidBrush Brush{Color(Black)};
  G.FillPath(&Brush, &Path);
  EXPECT_EQ(count(Black), 64);
  EXPECT_EQ(ink(), QRect(2, 2, 8, 8));
}

// ---------------------------------------------------------------------------
// clipping

TEST_F(GdiplusDrawTest, ClipCombineModes) {
  // A = (0, 0, 10, 10) set first, B = (5, 5, 10, 10) combined with it.
  // Probes: A only (2, 2), both (7, 7), B only (12, 12), neither (17, 2).
  struct Case {
    // The three flags say whether the probes in A alone, in both and in B alone are painted.
    // Complement keeps the part of B outside A, the mirror of exclude.
    const char* Name;
    CombineMode Mode;
    bool AOnly, Both, BOnly;
  } const Cases[] = {
      {"replace", CombineModeReplace, false, true, true},
      {"intersect", CombineModeIntersect, false, true, false},
      {"union", CombineModeUnion, true, true, true},
      {"xor", CombineModeXor, true, false, true},
      {"exclude", CombineModeExclude, true, false, false},
      {"complement", CombineModeComplement, false, false, true},
  };
  HDC DC = makeSurface(20, 20);
  SolidBrush Brush{Color(Black)};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Graphics G(DC);
    // Clear respects the clip, so it has to come before SetClip for the whole surface to start
    // white.
    G.Clear(Color(White));
    G.SetClip(Rect(0, 0, 10, 10));
    ASSERT_EQ(G.SetClip(Rect(5, 5, 10, 10), C.Mode), Ok);
    // Filling the whole surface makes the clip visible: what turns black is the combined region.
    G.FillRectangle(&Brush, 0, 0, 20, 20);
    EXPECT_EQ(pixel(2, 2) == Black, C.AOnly) << art();
    EXPECT_EQ(pixel(7, 7) == Black, C.Both);
    EXPECT_EQ(pixel(12, 12) == Black, C.BOnly);
    EXPECT_EQ(pixel(17, 2), White);
  }
}

TEST_F(GdiplusDrawTest, ClipIsAPixelSetFixedThroughTheTransformOfItsTime) {
  HDC DC = makeSurface(20, 20);
  Graphics G(DC);
  G.TranslateTransform(10, 0);
  G.SetClip(RectF(0, 0, 5, 5));  // device (10, 0, 5, 5)
  // The clip was converted to device pixels when it was set, so resetting the transform must leave
  // it in place.
  G.ResetTransform();
  SolidBrush Brush{Color(Black)};
  G.SetSmoothingMode(SmoothingModeAntiAlias);
  // The rectangle reaches past the surface on all sides, so even with antialiasing the clip alone
  // shapes the result: 25 fully black pixels.
  G.FillRectangle(&Brush, -5, -5, 30, 30);
  EXPECT_EQ(count(Black), 25) << art();
  EXPECT_EQ(ink(), QRect(10, 0, 5, 5));
  RectF Visible;
  G.GetVisibleClipBounds(&Visible);
  EXPECT_EQ(Visible, RectF(10, 0, 5, 5));

  G.ResetClip();
  // Without a clip of its own the Graphics reports the surface's bounds.
  G.GetVisibleClipBounds(&Visible);
  EXPECT_EQ(Visible, RectF(0, 0, 20, 20));

  GraphicsPath Ellipse;
  Ellipse.AddEllipse(0, 0, 10, 10);
  Region Round(&Ellipse);
  G.SetClip(&Round);
  G.Clear(Color(Red));
  EXPECT_EQ(pixel(5, 5), Red);
  // The corner lies inside the ellipse's bounds but outside the ellipse, so it shows that the
  // region keeps its shape and is not reduced to a rectangle.
  EXPECT_NE(pixel(0, 0), Red);
  // A default-constructed region is infinite. Its union with the ellipse lifts the limit, and the
  // surface's size bounds the reported area again.
  Region Infinite;
  G.SetClip(&Infinite, CombineModeUnion);
  G.GetVisibleClipBounds(&Visible);
  EXPECT_EQ(Visible, RectF(0, 0, 20, 20));
}

TEST_F(GdiplusDrawTest, DrawingKeepsToTheDCsClip) {
  HDC DC = makeSurface(20, 20);
  // Right and bottom are exclusive, so the DC's clip is the 6 x 6 pixels from (2, 3).
  gdi::IntersectClipRect(DC, 2, 3, 8, 9);
  Graphics G(DC);
  SolidBrush Brush{Color(Black)};
  G.FillRectangle(&Brush, 0, 0, 20, 20);
  EXPECT_EQ(ink(), QRect(2, 3, 6, 6));
  Rect Visible;
  G.GetVisibleClipBounds(&Visible);
  EXPECT_EQ(Visible, Rect(2, 3, 6, 6));
  // The clip of the Graphics is cut with that of the DC: x 5 to 8 and y 3 to 9 remain, which is
  // (5, 3, 3, 6).
  G.SetClip(Rect(5, 0, 20, 20), CombineModeIntersect);
  G.GetVisibleClipBounds(&Visible);
  EXPECT_EQ(Visible, Rect(5, 3, 3, 6));
}

// The painter keeps a graphics' state between its calls; pixels are read
// only at the end, as reading them ends the painter.
TEST_F(GdiplusDrawTest, CallsBetweenOthersAndStateChangesDrawWithTheirOwnState) {
  // Calls through the Graphics and directly through the DC alternate on the same surface, and the
  // picture is examined after the last one.
  HDC DC = makeSurface(20, 20);
  Graphics G(DC);
  G.SetSmoothingMode(SmoothingModeAntiAlias);
  G.SetClip(Rect(0, 0, 10, 20));
  SolidBrush Brush{Color(Black)};
  const gdi::HBRUSH RedBrush = gdi::CreateSolidBrush(0x0000FF);
  G.FillRectangle(&Brush, 0, 0, 20, 5);
  // This GDI call must ignore the clip of the Graphics, so row 7 is red at x 15 too.
  gdi::FillRect(DC, gdi::RECT{0, 5, 20, 10}, RedBrush);
  // After the GDI call the Graphics has to draw with its own clip again, leaving x 15 white in row
  // 12.
  G.FillRectangle(&Brush, 0, 10, 20, 5);
  G.ResetClip();
  // The DC's clip changes while the Graphics exists, and the next fill must respect it: row 16 is
  // black across the whole width, row 19 stays white.
  gdi::IntersectClipRect(DC, 0, 0, 20, 18);
  G.FillRectangle(&Brush, 0, 15, 20, 5);
  gdi::DeleteObject(RedBrush);
  const struct {
    int Y;
    ARGB Inside, Outside;  // at x 5 and x 15
  } Rows[] = {{2, Black, White}, {7, Red, Red}, {12, Black, White}, {16, Black, Black},
              {19, White, White}};
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Y);
    EXPECT_EQ(pixel(5, R.Y), R.Inside) << art();
    EXPECT_EQ(pixel(15, R.Y), R.Outside);
  }
}

// ---------------------------------------------------------------------------
// transforms

TEST_F(GdiplusDrawTest, BaseTransformIsTheDCsMappingAtCreation) {
  HDC DC = makeSurface(100, 100);
  gdi::SetMapMode(DC, gdi::MM_ANISOTROPIC);
  // A window of 10 onto a viewport of 100 makes a logical unit 10 pixels, and the viewport origin
  // shifts x by 5.
  gdi::SetWindowExtEx(DC, 10, 10, nullptr);
  gdi::SetViewportExtEx(DC, 100, 100, nullptr);
  gdi::SetViewportOrgEx(DC, 5, 0, nullptr);
  Graphics G(DC);
  // Later changes to the DC's mapping do not move the Graphics.
  gdi::SetViewportOrgEx(DC, 0, 0, nullptr);
  // The resolution is given per logical unit: 96 / 10 = 9.6.
  EXPECT_FLOAT_EQ(G.GetDpiX(), 9.6f);
  EXPECT_FLOAT_EQ(G.GetDpiY(), 9.6f);

  SolidBrush Brush{Color(Black)};
  G.FillRectangle(&Brush, 1, 1, 2, 2);
  // x = 1 * 10 + 5 = 15, y = 1 * 10 = 10. Had the later change of origin been taken up, x would be
  // 10.
  EXPECT_EQ(ink(), QRect(15, 10, 20, 20)) << art();
  EXPECT_EQ(count(Black), 400);

  Matrix Identity;
  Matrix World;
  G.GetTransform(&World);
  // The DC's mapping is kept apart from the world transform, which therefore still reads as the
  // identity.
  EXPECT_TRUE(World.Equals(&Identity));
  RectF Visible;
  G.GetVisibleClipBounds(&Visible);
  // The clip bounds are converted back to logical units: device x 0 is (0 - 5) / 10 = -0.5, and
  // 100 pixels are 10 units.
  EXPECT_EQ(Visible, RectF(-0.5f, 0, 10, 10));
}

TEST_F(GdiplusDrawTest, WorldTransformPrependVersusAppend) {
  struct Case {
    const char* Name;
    MatrixOrder Order;
    QRect Ink;  // of the unit square after Scale(2, 2) and Translate(5, 5)
  } const Cases[] = {
      {"prepend: translate first", MatrixOrderPrepend, QRect(10, 10, 2, 2)},
      {"append: scale first", MatrixOrderAppend, QRect(5, 5, 2, 2)},
  };
  HDC DC = makeSurface(20, 20);
  SolidBrush Brush{Color(Black)};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Graphics G(DC);
    G.Clear(Color(White));
    G.ScaleTransform(2, 2);
    // Prepended, the translation applies before the scale and the origin goes to (5, 5) and then
    // to (10, 10). Appended, the scale comes first and the origin ends at (5, 5).
    G.TranslateTransform(5, 5, C.Order);
    G.FillRectangle(&Brush, 0, 0, 1, 1);
    EXPECT_EQ(ink(), C.Ink) << art();
  }
}

TEST_F(GdiplusDrawTest, RotationTurnsClockwise) {
  HDC DC = makeSurface(20, 20);
  Graphics G(DC);
  G.TranslateTransform(10, 0);
  G.RotateTransform(90);  // prepended: x -> down
  SolidBrush Brush{Color(Black)};
  G.FillRectangle(&Brush, 2, 0, 3, 1);
  // The rotation applies before the translation: (2, 0) goes to (0, 2) and then to (10, 2). The
  // rectangle's length of 3 now runs downwards from y 2, and its height of 1 extends left from x
  // 10 to 9.
  EXPECT_EQ(ink(), QRect(9, 2, 1, 3)) << art();
  Matrix M;
  G.GetTransform(&M);
  REAL E[6];
  M.GetElements(E);
  // Elements 4 and 5 are the translation, and element 1 is the sine of the angle, 1 at 90 degrees.
  EXPECT_EQ(E[4], 10);
  EXPECT_EQ(E[1], 1);
}

// ---------------------------------------------------------------------------
// text

TEST_F(GdiplusDrawTest, NullFormatPadsByASixthOfTheEm) {
  HDC DC = makeSurface(200, 60);
  Graphics G(DC);
  const String Arial("Arial");
  const String Text("Hello");
  Font F(Arial.constData(), 30, FontStyleRegular, UnitPixel);
  RectF Padded, Tight;
  // A length of -1 measures up to the terminating null; the next call passes the real length, and
  // both have to cover the same text.
  ASSERT_EQ(G.MeasureString(Text.constData(), -1, &F, PointF(3, 4), nullptr, &Padded), Ok);
  ASSERT_EQ(G.MeasureString(Text.constData(), Text.size(), &F, PointF(3, 4), StringFormat::GenericTypographic(),
                            &Tight),
            Ok);
  EXPECT_EQ(Padded.X, 3);
  EXPECT_EQ(Padded.Y, 4);
  // The padding is a sixth of the em on the left and on the right, 5 pixels each for 30. It widens
  // the box without moving its origin or changing its height.
  EXPECT_NEAR(Padded.Width - Tight.Width, 10, 1e-3);  // 2 * 30 / 6
  EXPECT_EQ(Padded.Height, Tight.Height);
  EXPECT_GT(Tight.Width, 50);
  EXPECT_GT(Tight.Height, 30);

  SolidBrush Brush{Color(Black)};
  G.SetTextRenderingHint(TextRenderingHintSingleBitPerPixel);
  G.DrawString(Text.constData(), -1, &F, PointF(10, 10), StringFormat::GenericTypographic(), &Brush);
  const QRect TightInk = ink();
  // The surface is wiped between the two strings so that ink() measures the padded one alone. That
  // one starts 5 pixels further right at the same height.
  G.Clear(Color(White));
  G.DrawString(Text.constData(), -1, &F, PointF(10, 10), nullptr, &Brush);
  const QRect PaddedInk = ink();
  save("gdiplus_text.png");
  EXPECT_EQ(PaddedInk.left() - TightInk.left(), 5);
  EXPECT_EQ(PaddedInk.top(), TightInk.top());
  EXPECT_EQ(count(Black) + count(White), 200 * 60) << "single-bit text has no grey";
}

TEST_F(GdiplusDrawTest, TextLinesAndAntialiasing) {
  HDC DC = makeSurface(120, 80);
  Graphics G(DC);
  const String Name("Tahoma");
  Font F(Name.constData(), 12, FontStyleRegular, UnitPoint);
  RectF One, Two, Empty;
  // The carriage return and line feed together must count as one break: AB has two lines, and its
  // width is that of the wider line, "ab".
  const String A("ab"), AB("ab\r\nc"), Nothing;
  G.MeasureString(A.constData(), -1, &F, PointF(), nullptr, &One);
  G.MeasureString(AB.constData(), -1, &F, PointF(), nullptr, &Two);
  // A length of 0 gives a box without size that still sits at the point passed in.
  G.MeasureString(Nothing.constData(), 0, &F, PointF(1, 2), nullptr, &Empty);
  EXPECT_FLOAT_EQ(Two.Height, 2 * One.Height);
  EXPECT_FLOAT_EQ(Two.Width, One.Width);
  EXPECT_EQ(Empty, RectF(1, 2, 0, 0));

  SolidBrush Brush{Color(Black)};
  G.DrawString(AB.constData(), -1, &F, PointF(0, 0), nullptr, &Brush);
  EXPECT_GT(ink().height(), One.Height);
  EXPECT_GT(120 * 80 - count(Black) - count(White), 0) << "antialiased text has grey";
  // A missing font is answered by status, with the other arguments valid.
  EXPECT_EQ(G.DrawString(A.constData(), -1, nullptr, PointF(), nullptr, &Brush), InvalidParameter);
}

// ---------------------------------------------------------------------------
// images

TEST_F(GdiplusDrawTest, BitmapPixelsLandPixelForPixel) {
  HDC DC = makeSurface(20, 20);
  Bitmap B(4, 3);
  ASSERT_EQ(B.GetLastStatus(), Ok);
  EXPECT_EQ(B.GetPixelFormat(), PixelFormat32bppARGB);
  B.SetPixel(0, 0, Color(Red));
  B.SetPixel(3, 2, Color(Blue));
  B.SetPixel(1, 1, Color(Black));
  Color C;
  B.GetPixel(3, 2, &C);
  EXPECT_EQ(C.GetValue(), Blue);
  B.GetPixel(2, 2, &C);
  EXPECT_EQ(C.GetValue(), 0u) << "new bitmaps are transparent";
  // Valid columns are 0 to 3 and rows 0 to 2, so x 4 and y -1 are the nearest values outside.
  EXPECT_EQ(B.SetPixel(4, 0, Color()), InvalidParameter);
  EXPECT_EQ(B.GetPixel(0, -1, &C), InvalidParameter);

  Graphics G(DC);
  // Even the smoothing interpolation must not blur a bitmap drawn at its own size on whole pixels.
  G.SetInterpolationMode(InterpolationModeHighQualityBicubic);
  G.SetPixelOffsetMode(PixelOffsetModeNone);
  ASSERT_EQ(G.DrawImage(&B, 5, 6), Ok);
  EXPECT_EQ(pixel(5, 6), Red);
  EXPECT_EQ(pixel(8, 8), Blue);
  EXPECT_EQ(pixel(6, 7), Black);
  EXPECT_EQ(pixel(7, 7), White);  // transparent
  EXPECT_EQ(ink(), QRect(5, 6, 4, 3));

  G.Clear(Color(White));
  G.SetInterpolationMode(InterpolationModeNearestNeighbor);
  // At double size a source pixel becomes a 2 x 2 block: (1, 1) still shows source (0, 0), and (7,
  // 5) shows source (3, 2).
  G.DrawImage(&B, Rect(0, 0, 8, 6));
  EXPECT_EQ(ink(), QRect(0, 0, 8, 6));
  EXPECT_EQ(pixel(1, 1), Red);
  EXPECT_EQ(pixel(7, 5), Blue);
  EXPECT_EQ(pixel(3, 3), Black);

  G.Clear(Color(White));
  // The source part is columns 2 and 3 of rows 1 and 2. Its one painted pixel is blue at (3, 2),
  // which lands at (11, 11).
  G.DrawImage(&B, Rect(10, 10, 2, 2), 2, 1, 2, 2, UnitPixel);
  EXPECT_EQ(ink(), QRect(11, 11, 1, 1));
  EXPECT_EQ(pixel(11, 11), Blue);
  EXPECT_EQ(G.DrawImage(&B, Rect(0, 0, 2, 2), 0, 0, 2, 2, UnitPoint), NotImplemented);
}

TEST_F(GdiplusDrawTest, BitmapFromAnHBitmapIsAnOpaqueCopy) {
  makeSurface(4, 4);
  HDC Memory = gdi::CreateCompatibleDC(nullptr);
  gdi::HBITMAP Handle = gdi::CreateCompatibleBitmap(Memory, 3, 2);
  // A bitmap has to be selected into a DC before it can be drawn on; the previous object is kept
  // so that it can be put back.
  gdi::HGDIOBJ Old = gdi::SelectObject(Memory, Handle);
  gdi::SetPixel(Memory, 2, 1, 0x0000FF);
  Bitmap B(Handle, nullptr);
  // Changing the source after the Bitmap was made shows that it holds a copy: the check below
  // still expects red, not blue.
  gdi::SetPixel(Memory, 2, 1, 0xFF0000);
  ASSERT_EQ(B.GetLastStatus(), Ok);
  EXPECT_EQ(B.GetWidth(), 3u);
  EXPECT_EQ(B.GetHeight(), 2u);
  EXPECT_EQ(B.GetPixelFormat(), PixelFormat32bppRGB);
  Color C;
  B.GetPixel(2, 1, &C);
  EXPECT_EQ(C.GetValue(), Red);
  // A pixel nobody has set reads as opaque black, where a bitmap created by size starts
  // transparent.
  B.GetPixel(0, 0, &C);
  EXPECT_EQ(C.GetValue(), Black);
  // The old object goes back first, since GDI does not delete a bitmap that is still selected into
  // a DC.
  gdi::SelectObject(Memory, Old);
  gdi::DeleteObject(Handle);
  gdi::DeleteDC(Memory);

  // The handle has been deleted by now, so the constructor must answer with an error and an empty
  // size.
  Bitmap Stale(Handle, nullptr);
  EXPECT_EQ(Stale.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(Stale.GetWidth(), 0u);
  Bitmap Empty(0, 5);
  EXPECT_EQ(Empty.GetLastStatus(), InvalidParameter);
  // This format is reported for bitmaps made from a handle, but creating one by size in it is
  // refused.
  Bitmap Format(2, 2, PixelFormat32bppRGB);
  EXPECT_EQ(Format.GetLastStatus(), NotImplemented);
}

// ---------------------------------------------------------------------------
// surfaces without pixels, bad handles

TEST_F(GdiplusDrawTest, RecordingSurfacesLogTheCalls) {
  // A recording has no pixels, so the test compares the texts of the calls instead.
  auto Recording = TSurface::MakeRecording(50, 50);
  HDC DC = CreateSurfaceDC(Recording);
  DCs.push_back(DC);
  Graphics G(DC);
  SolidBrush Brush{Color(Red)};
  Pen P(Color(Blue), 2);
  P.SetDashStyle(DashStyleDot);
  LinearGradientBrush Gradient(Rect(0, 0, 10, 10), Color(Black), Color(White), LinearGradientModeVertical);
  const PointF Line[] = {PointF(0, 0), PointF(1.5f, 2)};
  G.FillRectangle(&Brush, 1, 1, 3, 3);
  G.DrawLines(&P, Line, 2);
  G.FillEllipse(&Gradient, 0, 0, 10, 10);
  // The pen's width and dash style follow its colour, a gradient lists its two colours, and
  // fractions such as 1.5 appear without padding zeros.
  EXPECT_EQ(Recording->RecordedCalls,
            QStringList({"FillRectangle(1,1,3,3) brush=$FFFF0000", "DrawLines(0,0,1.5,2) pen=$FF0000FF/w2/dot",
                         "FillEllipse(0,0,10,10) brush=linear($FF000000,$FFFFFFFF)"}));
}

TEST_F(GdiplusDrawTest, BadHandleAnswersInvalidParameter) {
  HDC DC = gdi::CreateCompatibleDC(nullptr);
  // The DC is deleted before use so that the handle is stale. The Graphics keeps the error from
  // its construction, and later drawing and clipping calls answer with it too.
  gdi::DeleteDC(DC);
  Graphics G(DC);
  EXPECT_EQ(G.GetLastStatus(), InvalidParameter);
  SolidBrush Brush{Color(Black)};
  EXPECT_EQ(G.FillRectangle(&Brush, 0, 0, 1, 1), InvalidParameter);
  EXPECT_EQ(G.SetClip(Rect(0, 0, 1, 1)), InvalidParameter);
}

}  // namespace
}  // namespace gdiplus
