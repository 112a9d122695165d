// The GDI+-style hatch, texture and path-gradient brushes, image attributes,
// cardinal splines, text outlines, private font collections and bitmaps
// decoded from streams.
#include "platform/ui/graphics/gdiplus.h"

#include "platform/rtl/streamadapter.h"
#include "platform/rtl/streams.h"
#include "tests/platform/ui/graphics/gdiplusfixture.h"
#include "tests/support/testing.h"

#include <QBuffer>
#include <set>

namespace gdiplus {
namespace {

// ---------------------------------------------------------------------------
// hatches

TEST_F(GdiplusDrawTest, FirstSixHatchesPaintTheGdiHatchPixels) {
  // A hatch brush built from the DC's own hatch function serves as the reference picture, and the
  // HatchBrush has to match it pixel for pixel.
  constexpr int Side = 19;  // not a multiple of 8: the pattern must not restart at the shape
  // The same number is handed to CreateHatchBrush and cast to HatchStyle, so this loop relies on
  // both sets numbering these six styles alike.
  for (int Style = HatchStyleHorizontal; Style <= HatchStyleDiagonalCross; ++Style) {
    SCOPED_TRACE(Style);
    HDC Gdi = makeSurface(Side, Side);
    const QImage* GdiImage = &Surface->Image();
    gdi::HBRUSH GdiBrush = gdi::CreateHatchBrush(Style, gdi::RGB(0, 0, 0));
    // GDI fills the gaps of a hatch with the DC's background colour, so it has to equal the white
    // back colour given to the HatchBrush below.
    gdi::SetBkColor(Gdi, gdi::RGB(255, 255, 255));
    gdi::FillRect(Gdi, gdi::RECT{0, 0, Side, Side}, GdiBrush);
    gdi::DeleteObject(GdiBrush);
    // The copy must be taken before the next makeSurface, after which Surface refers to the
    // picture under test.
    const QImage Expected = GdiImage->copy();

    HDC DC = makeSurface(Side, Side);
    Graphics G(DC);
    G.TranslateTransform(3, 5);  // hatches keep to the device pixels
    HatchBrush Brush{HatchStyle(Style), Color(Black), Color(White)};
    // The rectangle's origin (-3, -5) cancels the translation, so device pixels (0, 0) to (18, 18)
    // are covered. A pattern that moved with the world transform would show up as shifted by 3 and
    // 5.
    G.FillRectangle(&Brush, -3, -5, Side, Side);
    // Both sides are converted to a format without alpha, so that a difference in the unused
    // fourth byte cannot fail the comparison.
    EXPECT_EQ(Surface->Image().convertToFormat(QImage::Format_RGB32), Expected.convertToFormat(QImage::Format_RGB32))
        << art();
  }
}

// The 64 bits of a style's 8 x 8 cell, read row by row, are its key in a set. Inserting a key that
// is already there returns false, which exposes two styles sharing a pattern.
TEST_F(GdiplusDrawTest, EveryHatchStyleHasItsOwnPattern) {
  std::set<std::vector<bool>> Patterns;
  for (int Style = HatchStyleMin; Style <= HatchStyleMax; ++Style) {
    std::vector<bool> Bits;
    for (int Y = 0; Y < 8; ++Y)
      for (int X = 0; X < 8; ++X) Bits.push_back(HatchBrush::PatternBit(HatchStyle(Style), X, Y));
    EXPECT_TRUE(Patterns.insert(Bits).second) << "style " << Style << " repeats an earlier pattern";
  }
  // HatchStyleTotal lies one past the last style. The brush reports the error and falls back to
  // the horizontal style, so it still holds a valid one.
  HatchBrush Bad{HatchStyle(HatchStyleTotal), Color(Black)};
  EXPECT_EQ(Bad.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(Bad.GetHatchStyle(), HatchStyleHorizontal);
}

TEST_F(GdiplusDrawTest, HatchColoursCarryAlpha) {
  HDC DC = makeSurface(8, 8);
  Graphics G(DC);
  // Row 0 of this style is the line and row 1 the gap. Alpha 0x80 is 128 of 255, so black over
  // white leaves 255 - 128 = 127.
  HatchBrush Brush(HatchStyleHorizontal, Color(0x80, 0, 0, 0), Color(0, 0, 0, 0));
  G.FillRectangle(&Brush, 0, 0, 8, 8);
  EXPECT_NEAR(red(0, 0), 127, 1);  // half-transparent black over white
  EXPECT_EQ(pixel(0, 1), White);  // a transparent back colour leaves the surface
}

// ---------------------------------------------------------------------------
// textures and image attributes

// A 2 x 2 image: red, green / blue, black.
std::unique_ptr<Bitmap> quad() {
  // The caller owns the bitmap and has to keep it alive while using the raw pointer from get(), as
  // the texture test does with its local.
  auto B = std::make_unique<Bitmap>(2, 2);
  B->SetPixel(0, 0, Color(Red));
  B->SetPixel(1, 0, Color(0xFF00FF00));
  B->SetPixel(0, 1, Color(Blue));
  B->SetPixel(1, 1, Color(Black));
  return B;
}

TEST_F(GdiplusDrawTest, TextureTilesFromTheWorldOrigin) {
  HDC DC = makeSurface(8, 8);
  Graphics G(DC);
  // With this mode pixel borders fall on integers, so a pixel of the surface takes its colour from
  // a single texel and the checks can be exact.
  G.SetPixelOffsetMode(PixelOffsetModeHalf);
  const auto Image = quad();
  TextureBrush Brush(Image.get());
  G.FillRectangle(&Brush, 1, 1, 5, 5);
  // The texel is the pixel position modulo the 2 x 2 size: (1, 1) gives black, (2, 2) gives (0,
  // 0), red, and (3, 2) gives (1, 0), green.
  EXPECT_EQ(pixel(1, 1), Black);  // texel (1, 1): the tile starts at 0, not at the shape
  EXPECT_EQ(pixel(2, 2), Red);
  EXPECT_EQ(pixel(3, 2), 0xFF00FF00u);
  EXPECT_EQ(pixel(0, 0), White);
}

TEST_F(GdiplusDrawTest, AlphaAttributesHalveImagesAndTextures) {
  // The fourth entry of the fourth row scales alpha; the rest is the identity. Opaque black at
  // half alpha over white comes out near 255 * 0.5, about 128.
  ColorMatrix Half = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.5f, 0}, {0, 0, 0, 0, 1}}};
  ImageAttributes Attributes;
  ASSERT_EQ(Attributes.SetColorMatrix(&Half), Ok);
  Bitmap Black4(4, 4);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) Black4.SetPixel(X, Y, Color(Black));

  HDC DC = makeSurface(12, 4);
  Graphics G(DC);
  G.DrawImage(&Black4, RectF(0, 0, 4, 4), 0, 0, 4, 4, UnitPixel, &Attributes);
  TextureBrush Texture(&Black4, Rect(0, 0, 4, 4), &Attributes);
  G.SetPixelOffsetMode(PixelOffsetModeHalf);
  // The fill starts at x 8, a multiple of the 4-pixel tile, and leaves columns 4 to 7 free. Pixel
  // (5, 1) there must stay white.
  G.FillRectangle(&Texture, 8, 0, 4, 4);
  EXPECT_NEAR(red(1, 1), 128, 1);
  EXPECT_NEAR(red(9, 1), 128, 1);
  EXPECT_EQ(pixel(5, 1), White);

  // Sending red into the green channel is more than an alpha scale, so the matrix is refused, and
  // the scale of 0.5 set earlier has to survive.
  ColorMatrix Swap = Half;
  Swap.m[0][0] = 0;
  Swap.m[0][1] = 1;
  EXPECT_EQ(Attributes.SetColorMatrix(&Swap), NotImplemented);
  EXPECT_EQ(Attributes.AlphaScale(), 0.5f);  // a refused matrix changes nothing
}

// ---------------------------------------------------------------------------
// path gradients

TEST_F(GdiplusDrawTest, PathGradientRunsFromTheCentreToTheBoundaryInsideThePath) {
  // The fill covers the whole surface on purpose: the brush itself must limit the paint to its
  // path.
  HDC DC = makeSurface(60, 60);
  Graphics G(DC);
  G.SetSmoothingMode(SmoothingModeAntiAlias);
  G.SetPixelOffsetMode(PixelOffsetModeHalf);
  GraphicsPath Path;
  Path.AddEllipse(10, 10, 40, 40);
  PathGradientBrush Brush(&Path);
  const Color Colors[] = {Color(Red), Color(Blue)};  // boundary, centre
  const REAL Positions[] = {0, 1};
  ASSERT_EQ(Brush.SetInterpolationColors(Colors, Positions, 2), Ok);
  PointF Centre;
  Brush.GetCenterPoint(&Centre);
  EXPECT_EQ(Centre, PointF(30, 30));

  G.FillRectangle(&Brush, 0, 0, 60, 60);  // only the ellipse is painted
  save("gdiplus_path_gradient.png");
  // The pixel's centre (30.5, 30.5) is 0.7 from the middle of a circle of radius 20, so the
  // position is about 0.96: blue near 246, red near 9.
  EXPECT_GT(qBlue(pixel(30, 30)), 240);
  EXPECT_LT(qRed(pixel(30, 30)), 16);
  // The centre x of 11.5 is 18.5 from the middle, so the position is 1 - 18.5 / 20 = 0.075 and red
  // is about 236.
  EXPECT_GT(qRed(pixel(11, 30)), 200);  // just inside the boundary
  EXPECT_LT(qBlue(pixel(11, 30)), 60);
  EXPECT_EQ(pixel(3, 3), White);
  EXPECT_EQ(pixel(12, 12), White);  // inside the bounds, outside the ellipse
}

// With the centre at (40, 20) that pixel is nearly black, while (20, 20) lies halfway to the left
// edge and is mid-grey. Around the rectangle's own middle (30, 20) the two would look almost
// alike.
TEST_F(GdiplusDrawTest, PathGradientCentreCanMove) {
  HDC DC = makeSurface(60, 40);
  Graphics G(DC);
  G.SetPixelOffsetMode(PixelOffsetModeHalf);
  const Point Corners[] = {Point(0, 0), Point(60, 0), Point(60, 40), Point(0, 40)};
  PathGradientBrush Brush(Corners, 4);
  const Color Colors[] = {Color(White), Color(Black)};
  const REAL Positions[] = {0, 1};
  Brush.SetInterpolationColors(Colors, Positions, 2);
  Brush.SetCenterPoint(Point(40, 20));
  G.FillRectangle(&Brush, 0, 0, 60, 40);
  EXPECT_LT(red(40, 20), 12);
  EXPECT_GT(red(20, 20), red(40, 20) + 60);
}

// ---------------------------------------------------------------------------
// cardinal splines

TEST_F(GdiplusDrawTest, CurvePassesThroughItsPointsWithControlPointsFromTheNeighbours) {
  // With tension 1 a control point lies a third of the way along the vector between the two
  // neighbours. Before (12, 0) that is (12, 0) - (24, 12) / 3 = (4, -4); before the last point it
  // is (24, 12) - (12, 12) / 3 = (20, 8).
  const PointF Points[] = {PointF(0, 0), PointF(12, 0), PointF(24, 12)};
  GraphicsPath Path;
  ASSERT_EQ(Path.AddCurve(Points, 3, 1), Ok);
  // One start point plus three points for each of the two Bezier segments gives 7.
  ASSERT_EQ(Path.GetPointCount(), 7);
  std::vector<PointF> P(7);
  Path.GetPathPoints(P.data(), 7);
  EXPECT_EQ(P[0], Points[0]);
  EXPECT_EQ(P[3], Points[1]);
  EXPECT_EQ(P[6], Points[2]);
  EXPECT_EQ(P[1], PointF(4, 0));  // the first point stands in for its missing neighbour
  EXPECT_EQ(P[2], PointF(4, -4));
  EXPECT_EQ(P[5], PointF(20, 8));

  GraphicsPath Closed;
  ASSERT_EQ(Closed.AddClosedCurve(Points, 3, 0.5f), Ok);
  EXPECT_EQ(Closed.GetPointCount(), 10);  // three segments, back to the start
  // A closed curve of two points and an open curve of one are both too short and are refused.
  EXPECT_EQ(Closed.AddClosedCurve(Points, 2), InvalidParameter);
  EXPECT_EQ(Path.AddCurve(Points, 1), InvalidParameter);
}

// Tension 0 puts the control points on the end points, so the Bezier segments become straight and
// must draw the same pixels as DrawLines.
TEST_F(GdiplusDrawTest, CurveOfTensionZeroIsThePolyline) {
  const Point Points[] = {Point(2, 2), Point(20, 5), Point(8, 18), Point(28, 26)};
  HDC DC = makeSurface(32, 32);
  Pen P(Color(Black), 1);
  {
    Graphics G(DC);
    G.DrawLines(&P, Points, 4);
  }
  // The polyline's picture is copied before makeSurface supplies a fresh surface for the curve.
  const QImage Lines = Surface->Image().copy();
  HDC Other = makeSurface(32, 32);
  Graphics G(Other);
  G.DrawCurve(&P, Points, 4, 0);
  EXPECT_EQ(Surface->Image(), Lines) << art();
}

// A negative count of integer points is refused as of float points, not
// taken for a huge one.
TEST_F(GdiplusDrawTest, CurvesOfIntegerPointsRefuseANegativeCount) {
  HDC DC = makeSurface(8, 8);
  Graphics G(DC);
  Pen P(Color(Black), 1);
  SolidBrush Brush{Color(Black)};
  const Point Points[] = {Point(1, 1), Point(6, 1), Point(6, 6)};
  EXPECT_EQ(G.DrawCurve(&P, Points, -1), InvalidParameter);
  EXPECT_EQ(G.DrawClosedCurve(&P, Points, -1), InvalidParameter);
  EXPECT_EQ(G.FillClosedCurve(&Brush, Points, -1), InvalidParameter);
}

TEST_F(GdiplusDrawTest, ClosedCurveFillsItsInside) {
  HDC DC = makeSurface(40, 40);
  Graphics G(DC);
  SolidBrush Brush{Color(Black)};
  // The four points lie on a circle of radius 16 around (20, 20), so the corner pixel (1, 1) is
  // well outside the curve.
  const Point Points[] = {Point(20, 4), Point(36, 20), Point(20, 36), Point(4, 20)};
  ASSERT_EQ(G.FillClosedCurve(&Brush, Points, 4), Ok);
  EXPECT_EQ(pixel(20, 20), Black);
  EXPECT_EQ(pixel(20, 5), Black);  // the curve runs through its points
  EXPECT_EQ(pixel(1, 1), White);
}

// ---------------------------------------------------------------------------
// text outlines and private fonts

TEST_F(GdiplusDrawTest, AddStringGivesClosedGlyphOutlines) {
  const String Arial = QStringLiteral("Arial");
  FontFamily Family(Arial.constData());
  GraphicsPath Path;
  ASSERT_EQ(Path.AddString(QStringLiteral("Hi").constData(), -1, &Family, FontStyleRegular, 20, PointF(10, 5), StringFormat::GenericTypographic()),
            Ok);
  ASSERT_GT(Path.GetPointCount(), 8);
  // GetPathTypes fills a buffer of the caller's size, so it is sized from the point count first.
  // The last entry's close flag shows that the final glyph figure is closed.
  std::vector<BYTE> Types(Path.GetPointCount());
  Path.GetPathTypes(Types.data(), INT(Types.size()));
  EXPECT_TRUE(Types.back() & PathPointTypeCloseSubpath);
  RectF Bounds;
  Path.GetBounds(&Bounds);
  EXPECT_GE(Bounds.X, 10);
  EXPECT_LT(Bounds.X, 13);
  EXPECT_GT(Bounds.Y, 5);
  EXPECT_NEAR(Bounds.Height, 14.5, 2);  // the cap height of a 20-pixel em

  // A default-constructed family names no font, and AddString has to refuse it.
  FontFamily None;
  EXPECT_EQ(Path.AddString(QStringLiteral("x").constData(), -1, &None, 0, 20, PointF(), nullptr), InvalidParameter);
}

TEST_F(GdiplusDrawTest, PrivateCollectionListsTheFamiliesOfItsMemoryFonts) {
  const QByteArray Bytes = DejaVuSansFile();
  ASSERT_FALSE(Bytes.isEmpty()) << "the DejaVu fonts are installed with the build tools";
  PrivateFontCollection Collection;
  ASSERT_EQ(Collection.AddMemoryFont(Bytes.constData(), INT(Bytes.size())), Ok);
  ASSERT_EQ(Collection.GetFamilyCount(), 1);
  // There is room for two families but the collection holds one; Found tells how many entries were
  // filled.
  FontFamily Families[2];
  INT Found = 0;
  ASSERT_EQ(Collection.GetFamilies(2, Families, &Found), Ok);
  ASSERT_EQ(Found, 1);
  EXPECT_EQ(Families[0].Name(), QStringLiteral("DejaVu Sans"));

  FontFamily Known(QStringLiteral("DejaVu Sans").constData(), &Collection);
  EXPECT_TRUE(Known.IsAvailable());
  // A name missing from the collection must give an error and no substitute family.
  FontFamily Unknown(QStringLiteral("Elektra").constData(), &Collection);
  EXPECT_EQ(Unknown.GetLastStatus(), FontFamilyNotFound);
  EXPECT_FALSE(Unknown.IsAvailable());

  const char Garbage[] = "not a font";
  // A failed add has to leave the collection as it was, so the family count stays at 1.
  EXPECT_EQ(Collection.AddMemoryFont(Garbage, sizeof Garbage), FileNotFound);
  EXPECT_EQ(Collection.GetFamilyCount(), 1);
}

// ---------------------------------------------------------------------------
// bitmaps from streams

TEST_F(GdiplusDrawTest, BitmapDecodesAPngStreamAndRefusesUnknownBytes) {
  QImage Source(3, 2, QImage::Format_ARGB32);
  // Half-transparent blue tells straight from premultiplied colour: the decoded blue must be 255,
  // where a premultiplied one would be about 128.
  Source.fill(QColor(0, 0, 255, 128));
  QByteArray Png;
  QBuffer Buffer(&Png);
  Buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Source.save(&Buffer, "PNG"));

  TMemoryStream Stream;
  Stream.WriteBuffer(Png.constData(), Png.size());
  // Writing leaves the position at the end, so the stream is rewound for the decoder to find the
  // PNG header.
  Stream.SetPosition(0);
  TStreamAdapter Adapter(&Stream);
  Bitmap Decoded(static_cast<IStream*>(&Adapter));
  ASSERT_EQ(Decoded.GetLastStatus(), Ok);
  EXPECT_EQ(Decoded.GetWidth(), 3u);
  EXPECT_EQ(Decoded.GetHeight(), 2u);
  Color C;
  Decoded.GetPixel(2, 1, &C);
  EXPECT_EQ(C.GetB(), 255);
  EXPECT_NEAR(C.GetA(), 128, 1);

  TMemoryStream Bad;
  // The first three bytes agree with the PNG signature and the fourth does not. The bitmap must
  // report an unknown format and a width of 0.
  Bad.WriteBuffer("\x89PNX garbage", 12);
  Bad.SetPosition(0);
  TStreamAdapter BadAdapter(&Bad);
  Bitmap Unknown(static_cast<IStream*>(&BadAdapter));
  EXPECT_EQ(Unknown.GetLastStatus(), UnknownImageFormat);
  EXPECT_EQ(Unknown.GetWidth(), 0u);
}

// ---------------------------------------------------------------------------
// recordings

TEST_F(GdiplusDrawTest, RecordingsNameTheNewBrushesAndCurves) {
  auto Recording = TSurface::MakeRecording(50, 50);
  HDC DC = CreateSurfaceDC(Recording);
  // This DC does not come from makeSurface, so the test adds it to the fixture's list itself.
  DCs.push_back(DC);
  Graphics G(DC);
  HatchBrush Hatch(HatchStyleWeave, Color(Red), Color(White));
  const Point Corners[] = {Point(0, 0), Point(10, 0), Point(10, 10)};
  PathGradientBrush Gradient(Corners, 3);
  Gradient.SetCenterPoint(PointF(5, 4));
  Bitmap Image(3, 2);
  TextureBrush Texture(&Image);
  Pen P{Color(Blue)};
  G.FillRectangle(&Hatch, 0, 0, 4, 4);
  G.FillRectangle(&Gradient, 0, 0, 4, 4);
  G.FillRectangle(&Texture, 0, 0, 4, 4);
  G.DrawCurve(&P, Corners, 3, 0.5f);
  G.FillClosedCurve(&Hatch, Corners, 3);
  // Colours are logged as alpha, red, green, blue. FillClosedCurve was given no tension, yet the
  // log shows the default of 0.5.
  EXPECT_EQ(Recording->RecordedCalls,
            QStringList({"FillRectangle(0,0,4,4) brush=hatch(Weave,$FFFF0000,$FFFFFFFF)",
                         "FillRectangle(0,0,4,4) brush=path(5,4)", "FillRectangle(0,0,4,4) brush=texture(3x2)",
                         "DrawCurve(0,0,10,0,10,10;t=0.5) pen=$FF0000FF",
                         "FillClosedCurve(0,0,10,0,10,10;t=0.5) brush=hatch(Weave,$FFFF0000,$FFFFFFFF)"}));
}

}  // namespace
}  // namespace gdiplus
