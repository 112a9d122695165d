/*
 * Checks the shadow and emboss settings and the canvas calls or pixels they lead to. The first
 * tests work on the settings alone, counting change events and listing streamed properties. The
 * drawing tests then use a recording canvas, whose calls are compared as text, or a real canvas
 * over a bitmap, where two ways of drawing the same shadow are compared pixel by pixel. Several
 * later tests call the blur routine directly on a small buffer and probe single pixels inside the
 * shape, at its edge and outside it.
 */
#include "chartlib/canvas/teeshadow.h"

#include "chartlib/canvas/teeblend.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "platform/ui/graphics/bitmap.h"

#include "canvasfixture.h"
#include "recordingcanvas.h"
#include "platform/ui/graphics/canvas.h"

#include "tests/chartlib/canvas/changecounter.h"
#include "tests/chartlib/canvas/streamhost.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <QImage>

namespace {

TEST(TeeShadowTest, SizeIsTheLargerMagnitudeAndSetsBoth) {
  TChangeCounter Changes;
  TTeeShadow S(Changes.Event());
  S.SetHorizSize(3);
  S.SetVertSize(-2);
  EXPECT_EQ(S.Size(), 3);
  S.SetSize(5);
  EXPECT_EQ(S.HorizSize(), 5);
  EXPECT_EQ(S.VertSize(), 5);
  // The count runs over the whole test so far: the two single setters and SetSize, which changes
  // both sizes. A setter added above this line would shift the number.
  EXPECT_EQ(Changes.Count, 4);
  S.SetSize(5);
  EXPECT_EQ(Changes.Count, 4);  // no change, no event
  EXPECT_TRUE(S.ShouldDraw());
  S.Hide();
  EXPECT_FALSE(S.ShouldDraw());
}

// With h = 3 and v = -2, sdRightBottom adds both values, so (10, 20) becomes (13, 18). The left
// directions subtract h and the top ones subtract v, which is why sdLeftTop gives 20 - (-2) = 22.
// A negative size therefore moves the shadow the opposite way.
TEST(TeeShadowTest, ShadowRectMovesByTheDirection) {
  const TRect R = Rect(10, 20, 30, 40);
  struct Case {
    TShadowDirection Direction;
    TRect Expected;
  } const Cases[] = {
      {sdLeftTop, Rect(7, 22, 27, 42)},       {sdLeftBottom, Rect(7, 18, 27, 38)},
      {sdRightTop, Rect(13, 22, 33, 42)},     {sdRightBottom, Rect(13, 18, 33, 38)},
      {sdCenter, Rect(7, 18, 33, 42)},  // inflated by |h| and |v|
  };
  for (const Case& C : Cases) EXPECT_EQ(ShadowRect(R, C.Direction, 3, -2), C.Expected) << C.Direction;
}

TEST(TeeShadowTest, RotateRectTurnsTheCornersAboutTheCentre) {
  // The centre is (5, 2), and a turn by 90 degrees takes a relative (x, y) to (y, -x). So (-5, -2)
  // becomes (-2, 5), which is (3, 7) on the canvas, and the opposite corner (5, 2) becomes (2,
  // -5), which is (7, -3).
  const TFourPoints P = RotateRect(Rect(0, 0, 10, 4), 90);
  EXPECT_EQ(P[0], (TPoint{3, 7}));  // (Left, Top) relative (-5, -2)
  EXPECT_EQ(P[2], (TPoint{7, -3}));
  // Without a turn the corners come back unchanged, and index 1 is (Right, Top), so the points run
  // round the rectangle rather than row by row.
  EXPECT_EQ(RotateRect(Rect(0, 0, 10, 4), 0)[1], (TPoint{10, 0}));
}

TEST(TeeShadowTest, OnlyValuesBesideTheirDefaultsAreStreamed) {
  TTeeShadow S(nullptr);
  EXPECT_TRUE(StreamedProperties(&S).isEmpty());
  S.InitDefaults(false, clRed, 4);  // the owner's own defaults
  // InitDefaults moves the values and the defaults they are compared with together, so there is
  // still nothing to store.
  EXPECT_TRUE(StreamedProperties(&S).isEmpty());
  S.SetColor(clBlue);
  S.SetHorizSize(-3);
  S.SetSmooth(false);
  S.SetTransparency(20);
  // VertSize is missing from the list because it still equals the 4 given to InitDefaults.
  EXPECT_EQ(StreamedProperties(&S),
            QStringList({"Color = clBlue", "HorizSize = -3", "Smooth = False", "Transparency = 20"}));

  TTeeShadow Back(nullptr);
  // The reader must get the same defaults as the writer before it loads. VertSize is not in the
  // stream, so the 4 expected below can come from this call alone.
  Back.InitDefaults(false, clRed, 4);
  StreamCopy(&S, &Back);
  EXPECT_EQ(Back.Color(), clBlue);
  EXPECT_EQ(Back.HorizSize(), -3);
  EXPECT_EQ(Back.VertSize(), 4);
  EXPECT_FALSE(Back.Smooth());
}

TEST(TeeShadowTest, AssignCopiesSettingsButNotDefaultsOrBlurSize) {
  TChangeCounter Changes;
  // The counter is tied to Target, because the silence to be proved is that of the object assigned
  // to.
  TTeeShadow Source(nullptr), Target(Changes.Event());
  Source.SetColor(clRed);
  Source.SetDirection(sdCenter);
  Source.SetVertSize(7);
  Source.BlurSize = 9;
  Target.Assign(&Source);
  EXPECT_EQ(Target.Color(), clRed);
  EXPECT_EQ(Target.Direction(), sdCenter);
  EXPECT_EQ(Target.VertSize(), 7);
  // Target keeps its own 4 although Source holds 9.
  EXPECT_EQ(Target.BlurSize, 4);
  EXPECT_EQ(Changes.Count, 0);
}

TEST(TeeShadowTest, NewEmbossIsHiddenPointsLeftTopAndStreamsNothing) {
  TTeeEmboss E(nullptr);
  EXPECT_FALSE(E.Visible());
  EXPECT_EQ(E.Direction(), sdLeftTop);
  EXPECT_TRUE(StreamedProperties(&E).isEmpty());
  // A changed direction is stored by itself; Visible is still at its default and stays out.
  E.SetDirection(sdRightBottom);
  EXPECT_EQ(StreamedProperties(&E), QStringList({"Direction = sdRightBottom"}));
}


// --- drawing -----------------------------------------------------------------

class TeeShadowDrawTest : public CanvasTest {};

// Each case goes through the three ways to draw, as a rectangle, an ellipse and a polygon, so the
// early exit has to exist on every one of them. The call log must be wholly empty, which also
// rules out stray pen or brush calls that the canvas records.
TEST_F(TeeShadowDrawTest, NothingIsDrawnWithoutColourOrSize) {
  struct Case {
    const char* Name;
    TColor Color;
    Integer H, V;
  } const Cases[] = {{"clNone", clNone, 3, 3}, {"both sizes 0", clBlack, 0, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecordingCanvas Canvas;
    TTeeShadow S(nullptr);
    S.SetColor(C.Color);
    S.SetHorizSize(C.H);
    S.SetVertSize(C.V);
    S.Draw(&Canvas, Rect(10, 10, 50, 50));
    S.DrawEllipse(&Canvas, Rect(10, 10, 50, 50));
    const TPoint P[] = {{0, 0}, {10, 0}, {5, 5}};
    S.Draw(&Canvas, P);
    EXPECT_TRUE(Canvas.Calls.isEmpty()) << Canvas.Calls.join(' ').toStdString();
  }
}

TEST_F(TeeShadowDrawTest, ShapesReachTheCanvasMovedAndTurned) {
  // No transparency and no smoothing, so that the shape arrives at the canvas as one plain call
  // that can be compared as text.
  auto Opaque = [](TTeeShadow& S, TShadowDirection D) {
    S.SetTransparency(0);
    S.SetSmooth(false);
    S.SetDirection(D);
    S.SetHorizSize(3);
    S.SetVertSize(2);
    S.SetColor(clBlack);
  };
  {
    SCOPED_TRACE("polygon: +H, +V whatever the direction");
    TRecordingCanvas Canvas;
    TTeeShadow S(nullptr);
    Opaque(S, sdLeftTop);
    const TPoint P[] = {{10, 10}, {40, 10}, {25, 30}};
    S.Draw(&Canvas, P);
    // The direction is sdLeftTop, yet (10, 10) moves to (13, 12): a polygon shadow takes the sizes
    // as a plain offset and does not look at the direction.
    EXPECT_EQ(Canvas.CallsOf("Polygon"), QStringList({"Polygon((13,12),(43,12),(28,32))"}));
  }
  {
    SCOPED_TRACE("rectangle at 90 degrees: the turned corners");
    TRecordingCanvas Canvas;
    TTeeShadow S(nullptr);
    Opaque(S, sdRightBottom);
    S.Draw(&Canvas, Rect(10, 10, 50, 30), 0, 90);
    // The rectangle is moved first and turned afterwards, about the centre of the moved rectangle
    // (33, 22). Its corner (13, 12) lies at (-20, -10) from there and ends at (23, 42).
    const TFourPoints P = RotateRect(Rect(13, 12, 53, 32), 90);
    EXPECT_EQ(Canvas.CallsOf("Polygon"), QStringList({"Polygon(" + TRecordingCanvas::Points(P) + ")"}));
  }
  {
    SCOPED_TRACE("ellipse: the shadow rectangle");
    TRecordingCanvas Canvas;
    TTeeShadow S(nullptr);
    Opaque(S, sdLeftBottom);
    S.DrawEllipse(&Canvas, Rect(10, 10, 50, 30));
    // For sdLeftBottom the sizes 3 and 2 give 10 - 3 = 7 and 10 + 2 = 12, the same rule as
    // ShadowRect.
    EXPECT_EQ(Canvas.CallsOf("Ellipse"), QStringList({"Ellipse(7,12,47,32)"}));
  }
}

TEST_F(TeeShadowDrawTest, RectangleShadowRestoresThePen) {
  TRecordingCanvas Canvas;
  // Colour and style differ from what the shadow needs for its fill, so a pen that is not put back
  // shows in the checks below.
  Canvas.Pen()->SetColor(clRed);
  Canvas.Pen()->SetStyle(psDash);
  TTeeShadow S(nullptr);
  S.SetSize(4);
  S.SetColor(clBlack);
  S.Draw(&Canvas, Rect(10, 10, 50, 50));
  EXPECT_EQ(Canvas.Pen()->Color(), clRed);
  EXPECT_EQ(Canvas.Pen()->Style(), psDash);
}

// The GDI canvas under another class name: a translucent shadow's rectangle
// is filled in one pass only on the GDI canvas itself, so this one keeps
// saving the background, filling it opaquely and blending the copy back.
class TSavingBlendCanvas : public TTeeCanvas3D {};

// A background whose channels take many values, so that every rounding of
// the blend shows.
QImage patternedBackground(int Width, int Height) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  // The mask wraps each channel into 0 to 255. At X = 30, Y = 10 the red value is 270 + 50 = 320,
  // which becomes 64, so neighbouring pixels differ strongly.
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      Image.setPixel(X, Y, qRgb((X * 9 + Y * 5) & 0xFF, (X * 3 + Y * 23) & 0xFF, (X * 31 + Y) & 0xFF));
  return Image;
}

// Every case is drawn twice over the same pattern, by the plain canvas and by TSavingBlendCanvas,
// and the two images must be equal to the last bit. The second canvas serves as the reference, so
// a change to the blend arithmetic on one route alone fails here.
TEST_F(TeeShadowDrawTest, TranslucentShadowHasThePixelsOfTheSavedBlend) {
  // how the shadow is drawn: a rectangle (rounded by RoundSize, turned by
  // Angle), for Polygon the shape's corners, for Ellipse the pie of Rect
  // from StartAngle to EndAngle
  struct TShape {
    TRect Rect;
    Integer RoundSize = 0;
    double Angle = 0;
    bool Polygon = false;
    Integer PenWidth = 1;
    bool Ellipse = false;
    double StartAngle = 0, EndAngle = 360;
  };
  struct Case {
    const char* Name;
    TPixelFormat Format;
    bool Buffered;
    bool Smooth;
    TShadowDirection Direction;
    Integer H, V;
    // Transparency belongs to the shadow and Outer to the canvas it is drawn on; the nested case
    // sets both, so their effects have to combine in the same way on both routes.
    TTeeTransparency Transparency, Outer;
    TShape Shape;
    TRect Clip, Hole;  // on the reference canvas; empty: none
  } const Cases[] = {
      {"a value mark's: rounded, grey, 3, half", pf32bit, false, true, sdRightBottom, 3, 3, 50, 0,
       {Rect(20, 15, 50, 30), 8}, {}, {}},
      {"unblurred, left top", pf32bit, false, false, sdLeftTop, 4, 2, 30, 0, {Rect(20, 15, 50, 30)}, {}, {}},
      {"centred, negative sizes", pf32bit, false, false, sdCenter, -3, -5, 75, 0, {Rect(20, 15, 50, 30)}, {}, {}},
      {"the canvas's transparency alone", pf32bit, false, false, sdRightBottom, 5, 5, 0, 40, {Rect(20, 15, 50, 30)},
       {}, {}},
      {"nested in the canvas's", pf32bit, false, true, sdRightBottom, 5, 5, 50, 40, {Rect(20, 15, 50, 30)}, {}, {}},
      {"fully transparent", pf32bit, false, false, sdRightBottom, 3, 3, 100, 0, {Rect(20, 15, 50, 30)}, {}, {}},
      {"24-bit target", pf24bit, false, true, sdRightBottom, 3, 3, 50, 0, {Rect(20, 15, 50, 30)}, {}, {}},
      {"clipped with a hole", pf32bit, false, true, sdRightBottom, 6, 6, 50, 0, {Rect(10, 10, 60, 45), 10},
       Rect(0, 0, 40, 60), Rect(20, 20, 30, 25)},
      {"unblurred on the back buffer", pf32bit, true, false, sdRightBottom, 3, 3, 50, 0, {Rect(20, 15, 50, 30)}, {},
       {}},
      {"past the canvas's left and bottom", pf32bit, false, false, sdLeftBottom, 6, 6, 50, 0, {Rect(2, 40, 30, 58)},
       {}, {}},
      {"rounded with a wide pen", pf32bit, false, true, sdRightBottom, 4, 4, 50, 0, {Rect(20, 15, 50, 35), 12, 0,
       false, 3}, {}, {}},
      {"turned", pf32bit, false, true, sdRightBottom, 4, 4, 50, 0, {Rect(20, 15, 50, 35), 0, 30}, {}, {}},
      {"polygon", pf32bit, false, true, sdRightBottom, 4, 3, 50, 0, {Rect(15, 10, 55, 40), 0, 0, true}, {}, {}},
      {"unblurred ellipse", pf32bit, false, false, sdRightBottom, 5, 4, 50, 0,
       {Rect(15, 10, 60, 45), 0, 0, false, 1, true}, {}, {}},
      {"unblurred pie slice, clipped", pf32bit, false, false, sdLeftBottom, 3, 3, 40, 0,
       {Rect(15, 10, 60, 45), 0, 0, false, 1, true, 30, 200}, Rect(0, 0, 45, 60), {}},
  };
  constexpr int Width = 80, Height = 60;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto draw = [&](TTeeCanvas3D& Canvas, TBitmap& Target) {
      Target.SetImage(patternedBackground(Width, Height));
      Target.SetPixelFormat(C.Format);
      // Buffered cases draw into the canvas's own bitmap instead of Target, and Drawn below refers
      // to whichever one receives the pixels.
      Canvas.SetUseBuffer(C.Buffered);
      Canvas.InitWindow(Target.Canvas(), nullptr, clWhite, false, Rect(0, 0, Width, Height));
      TBitmap& Drawn = C.Buffered ? *Canvas.Bitmap() : Target;
      // The back buffer needs the pattern too, since the shadow is blended with what lies beneath
      // it.
      if (C.Buffered) Drawn.Canvas()->Draw(0, 0, &Target);
      const gdi::HDC DC = Canvas.ReferenceCanvas()->Handle();
      // The clip goes on the device context of the canvas that is really drawn on. Intersecting
      // narrows the region to Clip, and excluding then cuts Hole out of what remains.
      if (!C.Clip.IsEmpty()) gdi::IntersectClipRect(DC, C.Clip.Left, C.Clip.Top, C.Clip.Right, C.Clip.Bottom);
      if (!C.Hole.IsEmpty()) gdi::ExcludeClipRect(DC, C.Hole.Left, C.Hole.Top, C.Hole.Right, C.Hole.Bottom);
      Canvas.Transparency = C.Outer;
      Canvas.Pen()->SetWidth(C.Shape.PenWidth);
      TTeeShadow S(nullptr);
      S.SetColor(clGray);
      S.SetSmooth(C.Smooth);
      S.SetDirection(C.Direction);
      S.SetHorizSize(C.H);
      S.SetVertSize(C.V);
      S.SetTransparency(C.Transparency);
      const TRect& R = C.Shape.Rect;
      if (C.Shape.Polygon) {
        // A lopsided triangle within the rectangle: Rect(15, 10, 55, 40) gives (15, 10), (55, 18)
        // and (25, 40).
        const TPoint P[] = {{R.Left, R.Top}, {R.Right, R.Top + 8}, {R.Left + 10, R.Bottom}};
        S.Draw(&Canvas, P);
      } else if (C.Shape.Ellipse) {
        S.DrawEllipse(&Canvas, R, 0, C.Shape.StartAngle, C.Shape.EndAngle);
      } else {
        S.Draw(&Canvas, R, C.Shape.RoundSize, C.Shape.Angle);
      }
      // Both results are brought to one format, so that the 24-bit case compares colours and not
      // storage.
      return Drawn.Image().convertToFormat(QImage::Format_RGB32);
    };
    TTeeCanvas3D Direct;
    TSavingBlendCanvas Saving;
    TBitmap DirectTarget, SavingTarget;
    const QImage Got = draw(Direct, DirectTarget), Want = draw(Saving, SavingTarget);
    // Two canvases that both draw nothing would also agree, so the result must differ from the
    // bare background. A fully transparent shadow is left out because it may leave the pattern as
    // it was.
    if (C.Transparency < 100) {
      EXPECT_NE(Got, patternedBackground(Width, Height).convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_EQ(Got, Want);
    // the brush and pen are left as the opaque drawing leaves them
    EXPECT_EQ(Direct.Brush()->Color(), Saving.Brush()->Color());
    EXPECT_EQ(Direct.Brush()->Style(), Saving.Brush()->Style());
    EXPECT_EQ(Direct.Pen()->Color(), Saving.Pen()->Color());
    EXPECT_EQ(Direct.Pen()->Style(), Saving.Pen()->Style());
    // Drawing may change the canvas's transparency on the way, but must hand it back as the caller
    // set it.
    EXPECT_EQ(Direct.Transparency, C.Outer);
  }
}

// The smooth shadow of a pie as it used to be drawn: its rings one ellipse
// each (as a metafile keeps them), painted opaquely, and the saved
// background blended back.  Drawn now as one blended image, each pixel may
// differ from those by rounding alone: the blend's truncation, and a ring's
// edge passing the pixel's centre on the other side (the colour of a pixel
// beside it).
TEST_F(TeeShadowDrawTest, SmoothPieShadowDiffersFromTheRingsAndSavedBlendByRoundingAlone) {
  struct Case {
    const char* Name;
    TRect Rect;
    double StartAngle, EndAngle;
    TTeeTransparency Transparency;
    TColor Color;
  } const Cases[] = {
      {"whole pie, half transparent", Rect(20, 15, 200, 195), 0, 360, 50, clSilver},
      {"part of a flat pie", Rect(10, 40, 215, 150), 30, 250, 50, clSilver},
      {"black, a quarter transparent", Rect(30, 20, 150, 200), 0, 360, 25, clBlack},
      {"opaque", Rect(20, 15, 200, 195), 90, 400, 0, clSilver},
  };
  constexpr int Width = 240, Height = 220;
  QImage White(Width, Height, QImage::Format_RGB32);
  White.fill(Qt::white);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto draw = [&](bool Rings) {
      TBitmap Target;
      Target.SetImage(White);
      TTeeCanvas3D Canvas;
      Canvas.SetUseBuffer(false);
      Canvas.InitWindow(Target.Canvas(), nullptr, clWhite, false, Rect(0, 0, Width, Height));
      // Metafiling selects the route with one ellipse for each ring, which gives the image to
      // compare with.
      Canvas.SetMetafiling(Rings);
      TTeeShadow S(nullptr);
      S.SetColor(C.Color);
      S.SetSize(12);
      // The rings are painted opaquely here because their transparency comes from the blend below;
      // setting it in both places would apply it twice.
      S.SetTransparency(Rings ? 0 : C.Transparency);
      S.DrawEllipse(&Canvas, C.Rect, 0, C.StartAngle, C.EndAngle);
      if (Rings) {
        TBitmap Saved;
        Saved.SetImage(White);
        // The call gets the opaque share: 75 for the shadow that is a quarter transparent and 100
        // for the opaque one.
        TeeBlendBitmaps(100 - C.Transparency, &Saved, &Target, TPoint{0, 0});
      }
      return Target.Image().convertToFormat(QImage::Format_RGB32);
    };
    const QImage Was = draw(true), Now = draw(false);
    auto close = [](QRgb A, QRgb B) {
      return std::abs(qRed(A) - qRed(B)) <= 1 && std::abs(qGreen(A) - qGreen(B)) <= 1 &&
             std::abs(qBlue(A) - qBlue(B)) <= 1;
    };
    int Shaded = 0;
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) {
        bool Near = false;
        // The new pixel may match any pixel in the 3 x 3 block around the same place in the ring
        // image. The valid() test skips neighbours beyond the border, and both loops end at the
        // first match.
        for (int DY = -1; DY <= 1 && !Near; ++DY)
          for (int DX = -1; DX <= 1 && !Near; ++DX)
            Near = Was.valid(X + DX, Y + DY) && close(Was.pixel(X + DX, Y + DY), Now.pixel(X, Y));
        // ASSERT ends the test at the first bad pixel, where EXPECT could print a message for each
        // of the 52800 pixels.
        ASSERT_TRUE(Near) << X << "," << Y;
        Shaded += Now.pixel(X, Y) != White.pixel(X, Y);
      }
    // Two white images would pass the loop above, so at least a third of the pie's rectangle must
    // be shaded: for the first case more than 180 * 180 / 3 = 10800 pixels.
    EXPECT_GT(Shaded, C.Rect.Width() * C.Rect.Height() / 3) << "the shadow was drawn";
    // C is a reference into Cases, so comparing addresses picks out the flat pie.
    if (&C == &Cases[1]) {
      SaveForReview(Was, QStringLiteral("pie-shadow-rings.png"));
      SaveForReview(Now, QStringLiteral("pie-shadow-image.png"));
    }
  }
}

TEST(TeeSmoothBlurTest, KernelWeights) {
  // A radius of 4 gives 2 * 4 + 1 = 9 weights, symmetric about the peak of 100000. They follow a
  // bell curve: the weight two steps out is the first step's to the fourth power, 0.86334 to the
  // fourth being 0.55556.
  EXPECT_EQ(TeeBlurWeights(4, 0),
            (std::vector<Integer>{9526, 26646, 55556, 86334, 100000, 86334, 55556, 26646, 9526}));
  // A negative radius falls back to the single centre weight, which leaves a picture unblurred.
  EXPECT_EQ(TeeBlurWeights(-5, 0), std::vector<Integer>{100000});
  // beyond the old fixed table of 16384 weights
  EXPECT_EQ(TeeBlurWeights(9000, 0).size(), 18001u);
}

TEST_F(TeeShadowDrawTest, SmoothShadowDarkensOnlyTheVisibleBlurredPart) {
  TBitmap Buffer;
  Buffer.SetSize(60, 60);
  Buffer.Canvas()->Brush()->SetColor(TColor(0xC8C8C8));
  Buffer.Canvas()->FillRect(Rect(0, 0, 60, 60));
  TTeeShadow S(nullptr);
  S.SetColor(clBlack);
  // partly left of and above the buffer
  TeeDrawSmoothShadow(&S, &Buffer, Buffer.Canvas(), Rect(-10, -10, 20, 20), false, 0, {}, 0);
  // The low byte of a TColor is red. Grey and black have three equal channels, so testing one is
  // enough.
  EXPECT_LT(Buffer.Canvas()->Pixels(5, 5) & 0xFF, 0x20);
  // white corners of the shape bitmap and everything beyond it keep the colour
  EXPECT_EQ(Buffer.Canvas()->Pixels(25, 25), TColor(0xC8C8C8));
  EXPECT_EQ(Buffer.Canvas()->Pixels(50, 5), TColor(0xC8C8C8));
  // the blur's edge lies between the two
  const Integer Edge = Buffer.Canvas()->Pixels(17, 5) & 0xFF;
  // (17, 5) lies three pixels inside the right edge at 20, where the blur must have lightened the
  // black without yet reaching the background.
  EXPECT_GT(Edge, 0x10);
  EXPECT_LT(Edge, 0xC8);
}

// A shape a stored chart made larger than any picture the platform makes
// is not blurred (the caller draws the plain shadow): nothing is drawn and
// nothing raises, however far its corners lie, rectangle or polygon.
TEST_F(TeeShadowDrawTest, SmoothShadowOfAShapePastThePictureLimitDrawsNothing) {
  TBitmap Buffer;
  Buffer.SetSize(60, 60);
  Buffer.Canvas()->Brush()->SetColor(clWhite);
  Buffer.Canvas()->FillRect(Rect(0, 0, 60, 60));
  TTeeShadow S(nullptr);
  S.SetColor(clBlack);
  // False tells the caller that nothing was drawn and that it has to draw the plain shadow itself.
  EXPECT_FALSE(TeeDrawSmoothShadow(&S, &Buffer, nullptr, Rect(0, 0, 40000, 40), false, 0, {}, 0));
  // The width is 4000000000, more than a signed 32-bit integer holds, so the limit has to be
  // checked without a plain 32-bit subtraction.
  EXPECT_FALSE(TeeDrawSmoothShadow(&S, &Buffer, nullptr, Rect(-2000000000, 0, 2000000000, 40), false, 0, {}, 0));
  const TPoint Far[] = {{-2000000000, -2000000000}, {2000000000, 0}, {0, 2000000000}};
  // The rectangle is an ordinary 60 x 60 here; the polygon's own corners have to trip the limit.
  EXPECT_FALSE(TeeDrawSmoothShadow(&S, &Buffer, nullptr, Rect(0, 0, 60, 60), false, 0, Far, 0));
  EXPECT_EQ(Buffer.Canvas()->Pixels(5, 5), clWhite);
  // A shape of normal size with the same shadow and buffer is drawn, which shows that size alone
  // caused the refusals above.
  EXPECT_TRUE(TeeDrawSmoothShadow(&S, &Buffer, nullptr, Rect(0, 0, 30, 30), false, 0, {}, 0));
  EXPECT_LT(Buffer.Canvas()->Pixels(5, 5) & 0xFF, 0x20);
}

TEST_F(TeeShadowDrawTest, ClippedSmoothShadowKeepsPixelsOutsideTheClip) {
  TBitmap Buffer;
  Buffer.SetSize(60, 60);
  Buffer.Canvas()->Brush()->SetColor(clWhite);
  Buffer.Canvas()->FillRect(Rect(0, 0, 60, 60));
  // The clip ends at X = 25 while the shape runs from 10 to 50, so the shadow is cut in its
  // middle.
  gdi::IntersectClipRect(Buffer.Canvas()->Handle(), 0, 0, 25, 60);
  TTeeShadow S(nullptr);
  S.SetColor(clBlack);
  S.SetClip(true);
  TeeDrawSmoothShadow(&S, &Buffer, Buffer.Canvas(), Rect(10, 10, 50, 50), false, 0, {}, 0);
  // The rows are indexed [Y][X] and read straight from the bitmap, so the clip that is still set
  // cannot affect the reading. X = 20 lies inside the clip, 30 and 40 beyond it but within the
  // shape.
  const TRGBAArray Rows = TeeCalcScanLinesRGBA(&Buffer);
  EXPECT_LT(Rows[30][20].Red, 0x20);
  EXPECT_EQ(Rows[30][30].Red, 0xFF);
  EXPECT_EQ(Rows[30][40].Green, 0xFF);
}

TEST_F(TeeShadowDrawTest, SmoothShadowShapesFillTheirBitmap) {
  // polygon, ellipse with a donut hole, rounded rectangle: each darkens its
  // middle (or, for the donut, its ring) and leaves far corners alone
  TBitmap Buffer;
  Buffer.SetSize(100, 100);
  // Repaints the buffer white between shapes, so that darkness left by one cannot pass for the
  // next.
  auto Reset = [&] {
    Buffer.Canvas()->Brush()->SetColor(clWhite);
    Buffer.Canvas()->FillRect(Rect(0, 0, 100, 100));
  };
  TTeeShadow S(nullptr);
  S.SetColor(clBlack);
  Reset();
  const TPoint P[] = {{50, 10}, {90, 90}, {10, 90}};
  TeeDrawSmoothShadow(&S, &Buffer, nullptr, Rect(0, 0, 100, 100), false, 0, P, 0);
  // Undoing the move gives (50, 69), well inside the triangle.
  EXPECT_LT(Buffer.Canvas()->Pixels(41, 60) & 0xFF, 0x20);  // moved by (-9, -9)
  EXPECT_EQ(Buffer.Canvas()->Pixels(95, 5), clWhite);
  Reset();
  TeeDrawSmoothShadow(&S, &Buffer, nullptr, Rect(0, 0, 100, 100), true, 0, {}, 50);
  EXPECT_EQ(Buffer.Canvas()->Pixels(50, 50), clWhite);
  // This point is 38 above the centre, in the ring between the hole and the outer edge at 50; (2,
  // 2) is in the corner that the ellipse leaves free.
  EXPECT_LT(Buffer.Canvas()->Pixels(50, 12) & 0xFF, 0x20);
  EXPECT_EQ(Buffer.Canvas()->Pixels(2, 2), clWhite);
}

}  // namespace
