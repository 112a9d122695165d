// The GDI+-style objects without drawing: the probe, Matrix, GraphicsPath
// tables, Region, brush and pen parameters, fonts and string formats.
// Drawing is tested in gdiplus_graphics_test.cpp.
#include "platform/ui/graphics/gdiplus.h"

#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/graphics/regions.h"
#include "tests/support/testing.h"

#include <QFont>
#include <QFontInfo>
#include <vector>

namespace gdiplus {
namespace {

// Sizes the buffer from the path's own count, so the copy fits exactly. The check inside is EXPECT
// rather than ASSERT because a fatal assertion cannot be used in a function that returns a value.
std::vector<BYTE> typesOf(const GraphicsPath& Path) {
  std::vector<BYTE> Types(size_t(Path.GetPointCount()));
  EXPECT_EQ(Path.GetPathTypes(Types.data(), Path.GetPointCount()), Ok);
  return Types;
}

std::vector<PointF> pointsOf(const GraphicsPath& Path) {
  std::vector<PointF> Points(size_t(Path.GetPointCount()));
  EXPECT_EQ(Path.GetPathPoints(Points.data(), Path.GetPointCount()), Ok);
  return Points;
}

// Compares the coordinates separately, so a failure shows which one is off. The default tolerance
// suits values worked out in float; callers with expectations rounded by hand pass a wider one.
void expectNear(const PointF& Actual, const PointF& Expected, float Tolerance = 1e-4f) {
  EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
  EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
}

// Masks off the flag bits before comparing, so a closing point such as 0x81 counts as a line and
// not as a start. The types 0, 1, 0x81, 0, 1 give 2.
int figureCount(const std::vector<BYTE>& Types) {
  int N = 0;
  for (BYTE T : Types) N += (T & PathPointTypePathTypeMask) == PathPointTypeStart;
  return N;
}

// The control-point distance of a quarter circle of radius 1.
constexpr float Kappa = 0.5522847f;

// ---------------------------------------------------------------------------
// availability

TEST(GdiplusProbe, CreatesASolidFillUnlessSwitchedOff) {
  SolidBrush* Brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF102030, &Brush), Ok);
  ASSERT_NE(Brush, nullptr);
  Color C;
  EXPECT_EQ(Brush->GetColor(&C), Ok);
  EXPECT_EQ(C.GetValue(), 0xFF102030u);
  EXPECT_EQ(GdipDeleteBrush(Brush), Ok);

  // The switch is global and outlives this test, so it has to be turned on again below. The checks
  // in between are non-fatal, so a failure there still reaches that line.
  SetGdiplusAvailable(false);
  // A non-null marker that is never dereferenced. Finding null afterwards proves that the failing
  // call itself cleared the output.
  Brush = reinterpret_cast<SolidBrush*>(1);
  EXPECT_EQ(GdipCreateSolidFill(0xFF000000, &Brush), GdiplusNotInitialized);
  EXPECT_EQ(Brush, nullptr);
  SetGdiplusAvailable(true);
  EXPECT_TRUE(GdiplusAvailable());
  // Runs with the switch back on, so the status comes from the null output pointer and not from
  // the missing library.
  EXPECT_EQ(GdipCreateSolidFill(0, nullptr), InvalidParameter);
}

TEST(GdiplusStatus, KeepsTheOriginalNumbers) {
  EXPECT_EQ(int(Ok), 0);
  EXPECT_EQ(int(InvalidParameter), 2);
  EXPECT_EQ(int(NotImplemented), 6);
  EXPECT_EQ(int(GdiplusNotInitialized), 18);
  EXPECT_EQ(int(PropertyNotSupported), 20);
}

// ---------------------------------------------------------------------------
// Matrix

PointF mapped(const Matrix& M, PointF P) {
  // P is a by-value copy that is transformed in place, so the caller's point stays as it was.
  M.TransformPoints(&P);
  return P;
}

TEST(GdiplusMatrix, PrependActsFirstAppendActsLast) {
  Matrix Prepended;
  // The default order puts the later call in front: (1, 0) is first moved to (11, 0), and the
  // quarter turn then takes it to (0, 11).
  Prepended.Rotate(90);
  Prepended.Translate(10, 0);  // translate, then rotate
  expectNear(mapped(Prepended, PointF(1, 0)), PointF(0, 11));

  Matrix Appended;
  // With append the turn comes first: (1, 0) becomes (0, 1), and the move then gives (10, 1).
  Appended.Rotate(90);
  Appended.Translate(10, 0, MatrixOrderAppend);  // rotate, then translate
  expectNear(mapped(Appended, PointF(1, 0)), PointF(10, 1));
}

TEST(GdiplusMatrix, RotatesClockwiseExactlyOnQuarters) {
  Matrix M;
  M.Rotate(90);
  REAL E[6];
  // The elements come as the two rows of the linear part followed by the offset. The first row (0,
  // 1) is where (1, 0) lands, which is downwards on a y-down surface and so clockwise.
  M.GetElements(E);
  const REAL Expected[6] = {0, 1, -1, 0, 0, 0};
  // Compared exactly on purpose: a sine and cosine taken straight from radians would leave a tiny
  // residue in place of the zeros.
  for (int I = 0; I < 6; ++I) EXPECT_EQ(E[I], Expected[I]) << I;

  Matrix About;
  // Half a turn about (5, 5) sends the point one unit to the right of the centre to one unit left
  // of it, and leaves the centre alone.
  About.RotateAt(180, PointF(5, 5));
  expectNear(mapped(About, PointF(6, 5)), PointF(4, 5));
  expectNear(mapped(About, PointF(5, 5)), PointF(5, 5));
}

TEST(GdiplusMatrix, InvertAndMultiply) {
  // M maps x to 2x + 10 and y to 4y + 20. The inverse maps x to x/2 - 5 and y to y/4 - 5, so
  // applying it afterwards cancels both scale and offset.
  Matrix M(2, 0, 0, 4, 10, 20);
  Matrix Inverse(2, 0, 0, 4, 10, 20);
  ASSERT_EQ(Inverse.Invert(), Ok);
  M.Multiply(&Inverse, MatrixOrderAppend);
  EXPECT_TRUE(M.IsIdentity());

  // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse. The comparison with Same shows
  // that a refused Invert leaves the elements untouched.
  Matrix Singular(1, 2, 2, 4, 0, 0);
  EXPECT_FALSE(Singular.IsInvertible());
  EXPECT_EQ(Singular.Invert(), InvalidParameter);
  Matrix Same(1, 2, 2, 4, 0, 0);
  EXPECT_TRUE(Singular.Equals(&Same));
  EXPECT_EQ(Singular.Multiply(nullptr), InvalidParameter);
}

TEST(GdiplusMatrix, IntegerPointsRoundHalvesUp) {
  // Halving odd numbers puts each coordinate exactly on a half. The second point, 0.5 and 2.5,
  // must give 1 and 3, which rules out rounding to even; the -1.5 of the first rules out rounding
  // away from zero.
  Matrix M(0.5f, 0, 0, 0.5f, 0, 0);
  Point Points[] = {Point(3, -3), Point(1, 5)};
  ASSERT_EQ(M.TransformPoints(Points, 2), Ok);
  EXPECT_EQ(Points[0], Point(2, -1));  // 1.5 -> 2, -1.5 -> -1
  EXPECT_EQ(Points[1], Point(1, 3));
}

// ---------------------------------------------------------------------------
// GraphicsPath tables

TEST(GdiplusPath, LinesJoinTheOpenFigure) {
  GraphicsPath Path;
  Path.AddLine(0, 0, 10, 0);
  // This line starts away from the end of the previous one, so both its points are added, and its
  // first gets type 1: a connecting line from (10, 0) to (20, 20).
  Path.AddLine(20, 20, 30, 20);
  EXPECT_EQ(Path.GetPointCount(), 4);
  EXPECT_EQ(typesOf(Path), (std::vector<BYTE>{0, 1, 1, 1}));
  EXPECT_EQ(figureCount(typesOf(Path)), 1);

  // A part starting where the figure ends does not repeat the point.
  Path.AddLine(30, 20, 40, 20);
  EXPECT_EQ(Path.GetPointCount(), 5);
  // Ends the figure without closing it: the point before carries no 0x80 flag, yet the next line
  // begins with a new start point.
  Path.StartFigure();
  Path.AddLine(0, 50, 10, 50);
  EXPECT_EQ(typesOf(Path), (std::vector<BYTE>{0, 1, 1, 1, 1, 0, 1}));
}

TEST(GdiplusPath, ClosedShapesAreFiguresOfTheirOwn) {
  GraphicsPath Path;
  Path.AddLine(0, 0, 5, 0);
  Path.AddRectangle(RectF(1, 2, 3, 4));
  Path.AddLine(50, 50, 60, 60);  // after a closed figure: a new one
  // 0x81 is a line point (1) with the close flag (0x80). The first line keeps a plain 1 at its
  // end, because adding the rectangle leaves that figure open.
  EXPECT_EQ(typesOf(Path), (std::vector<BYTE>{0, 1, 0, 1, 1, 0x81, 0, 1}));
  const std::vector<PointF> Points = pointsOf(Path);
  // The corners run clockwise from the top left. The closing edge is implied by the flag, so the
  // first corner is not repeated.
  EXPECT_EQ(Points[2], PointF(1, 2));
  EXPECT_EQ(Points[3], PointF(4, 2));
  EXPECT_EQ(Points[4], PointF(4, 6));
  EXPECT_EQ(Points[5], PointF(1, 6));

  const Point Triangle[] = {Point(0, 0), Point(4, 0), Point(0, 4)};
  GraphicsPath Polygon;
  Polygon.AddPolygon(Triangle, 3);
  EXPECT_EQ(typesOf(Polygon), (std::vector<BYTE>{0, 1, 0x81}));
  EXPECT_EQ(Polygon.AddPolygon(Triangle, 1), InvalidParameter);
}

TEST(GdiplusPath, EllipseIsFourQuarterBeziersFromZeroDegrees) {
  GraphicsPath Path;
  Path.AddEllipse(0, 0, 10, 10);
  // One start point plus three points for each of the four curves: 1 + 4 * 3 = 13.
  ASSERT_EQ(Path.GetPointCount(), 13);
  std::vector<BYTE> Expected(13, PathPointTypeBezier);
  Expected[0] = PathPointTypeStart;
  Expected[12] |= PathPointTypeCloseSubpath;
  EXPECT_EQ(typesOf(Path), Expected);
  const std::vector<PointF> P = pointsOf(Path);
  expectNear(P[0], PointF(10, 5));
  expectNear(P[1], PointF(10, 5 + 5 * Kappa));  // clockwise: downwards first
  expectNear(P[2], PointF(5 + 5 * Kappa, 10));
  expectNear(P[3], PointF(5, 10));
  expectNear(P[6], PointF(0, 5));
  expectNear(P[9], PointF(5, 0));
  // Unlike a rectangle, the ellipse does repeat its start as the last point, because the fourth
  // curve needs an end point.
  expectNear(P[12], PointF(10, 5));
}

TEST(GdiplusPath, PieIsCentreLineArcClosed) {
  GraphicsPath Path;
  Path.AddPie(0, 0, 10, 10, 0, 90);
  // The centre is the start, a line leads to the beginning of the arc, and one curve adds three
  // points. The close flag on the last of them supplies the edge back to the centre.
  EXPECT_EQ(typesOf(Path), (std::vector<BYTE>{0, 1, 3, 3, 0x83}));
  const std::vector<PointF> P = pointsOf(Path);
  expectNear(P[0], PointF(5, 5));
  expectNear(P[1], PointF(10, 5));
  expectNear(P[4], PointF(5, 10));
}

// Angles are measured as directions from the centre, not as the ellipse's parameter. Here the
// centre is (10, 5) and the radii are 10 and 5. At 45 degrees the offset is t both ways with
// t²/100 + t²/25 = 1, so t is about 4.472 and the point is (14.472, 9.472). Point counts are 1 + 3
// per segment, with a segment covering at most a quarter.
TEST(GdiplusPath, ArcAnglesAreRadialAnglesOfTheEllipse) {
  struct Case {
    const char* Name;
    REAL Start, Sweep;
    int Points;
    PointF First, Last;
  } const Cases[] = {
      {"quarter", 0, 90, 4, PointF(20, 5), PointF(10, 10)},
      {"radial 45 on a flat ellipse", 45, 90, 4, PointF(14.472136f, 9.472136f), PointF(5.527864f, 9.472136f)},
      {"counter-clockwise", 0, -90, 4, PointF(20, 5), PointF(10, 0)},
      {"just over a quarter: two segments", 0, 91, 7, PointF(20, 5), PointF(9.912f, 9.999f)},
      {"beyond a turn is cut to one", 30, 720, 13, PointF(16.546537f, 8.779645f), PointF(16.546537f, 8.779645f)},
      {"zero sweep: one flat segment", 0, 0, 4, PointF(20, 5), PointF(20, 5)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    GraphicsPath Path;
    Path.AddArc(RectF(0, 0, 20, 10), C.Start, C.Sweep);
    // Fatal, because front() and back() below must not be called on an empty vector.
    ASSERT_EQ(Path.GetPointCount(), C.Points);
    const std::vector<PointF> P = pointsOf(Path);
    // The wider tolerance is needed for expectations given to three decimals: the 91-degree arc
    // really ends near x = 9.9127, while the table says 9.912.
    expectNear(P.front(), C.First, 2e-3f);
    expectNear(P.back(), C.Last, 2e-3f);
  }
}

TEST(GdiplusPath, RoundedRectangleIsOneFigureOfArcsJoinedByLines) {
  GraphicsPath Path;
  // The arcs go clockwise from the left edge, and each starts away from the end of the one before.
  // Its first point is therefore kept as a line point, which draws the straight edge between them.
  // Four arcs of four points make 16.
  Path.AddArc(0, 0, 10, 10, 180, 90);
  Path.AddArc(30, 0, 10, 10, 270, 90);
  Path.AddArc(30, 20, 10, 10, 0, 90);
  Path.AddArc(0, 20, 10, 10, 90, 90);
  // The left edge, from (0, 25) up to (0, 5), exists only through this close; no point is added
  // for it.
  Path.CloseFigure();
  const std::vector<BYTE> Types = typesOf(Path);
  EXPECT_EQ(Types, (std::vector<BYTE>{0, 3, 3, 3, 1, 3, 3, 3, 1, 3, 3, 3, 1, 3, 3, 0x83}));
  const std::vector<PointF> P = pointsOf(Path);
  expectNear(P[0], PointF(0, 5));
  expectNear(P[4], PointF(35, 0));
  expectNear(P[15], PointF(0, 25));
  RectF Bounds;
  Path.GetBounds(&Bounds);
  EXPECT_EQ(Bounds, RectF(0, 0, 40, 30));
}

TEST(GdiplusPath, CloseFigureResetAndFillMode) {
  GraphicsPath Path(FillModeWinding);
  Path.AddLine(0, 0, 10, 0);
  // Starts where the first line ends, so the shared corner is stored once and the closed figure
  // has three points.
  Path.AddLine(10, 0, 10, 10);
  Path.CloseFigure();
  Path.CloseFigure();  // nothing open: no effect
  Path.AddLine(0, 0, 1, 1);
  EXPECT_EQ(typesOf(Path), (std::vector<BYTE>{0, 1, 0x81, 0, 1}));
  EXPECT_EQ(Path.GetFillMode(), FillModeWinding);
  // Reset also puts the fill mode back to alternate, so a caller that reuses a winding path has to
  // set the mode again.
  Path.Reset();
  EXPECT_EQ(Path.GetPointCount(), 0);
  EXPECT_EQ(Path.GetFillMode(), FillModeAlternate);
  // Filled with ones first, so the zero rectangle shows that GetBounds writes its output even for
  // an empty path.
  RectF Bounds(1, 1, 1, 1);
  Path.GetBounds(&Bounds);
  EXPECT_EQ(Bounds, RectF());
}

TEST(GdiplusPath, FromPointsAndTypes) {
  const PointF Points[] = {PointF(0, 0), PointF(10, 0), PointF(10, 10), PointF(20, 10), PointF(20, 0),
                           PointF(5, 5), PointF(6, 6)};
  // A closed figure of a line and one curve, whose three points end in 0x83, followed by an open
  // figure of one line.
  const BYTE Types[] = {0, 1, 3, 3, 0x83, 0, 1};
  GraphicsPath Path(Points, Types, 7, FillModeWinding);
  EXPECT_EQ(Path.GetLastStatus(), Ok);
  EXPECT_EQ(typesOf(Path), std::vector<BYTE>(Types, Types + 7));
  EXPECT_EQ(pointsOf(Path)[3], PointF(20, 10));
  // The open last figure continues.
  Path.AddLine(6, 6, 7, 7);
  // The added line begins at (6, 6), the last stored point, so only its end is new: 7 + 1 = 8.
  EXPECT_EQ(Path.GetPointCount(), 8);

  struct Case {
    const char* Name;
    std::vector<BYTE> Types;
  } const Bad[] = {
      {"unknown kind", {0, 2, 1}},
      {"two Bézier points", {0, 3, 3}},
      {"figure without a start", {1, 1, 1}},
      {"line after a closed figure", {0, 0x81, 1}},
  };
  for (const Case& C : Bad) {
    SCOPED_TRACE(C.Name);
    GraphicsPath P(Points, C.Types.data(), INT(C.Types.size()));
    EXPECT_EQ(P.GetLastStatus(), InvalidParameter);
    // A refused table leaves the path empty and not filled up to the bad entry.
    EXPECT_EQ(P.GetPointCount(), 0);
  }
  GraphicsPath Negative(Points, Types, -1);
  EXPECT_EQ(Negative.GetLastStatus(), InvalidParameter);

  const Point IntPoints[] = {Point(1, 2), Point(3, 4)};
  const BYTE LineTypes[] = {0, 1};
  GraphicsPath FromInts(IntPoints, LineTypes, 2);
  EXPECT_EQ(pointsOf(FromInts)[1], PointF(3, 4));
}

TEST(GdiplusPath, PointsTypesAndBoundsOut) {
  GraphicsPath Path;
  Path.AddEllipse(RectF(0.4f, 0, 10, 10));
  // Too small for the 13 points of an ellipse: the call must report this and not hand out a
  // partial copy as a success.
  PointF Few[3];
  EXPECT_EQ(Path.GetPathPoints(Few, 3), InsufficientBuffer);
  Point Rounded[13];
  ASSERT_EQ(Path.GetPathPoints(Rounded, 13), Ok);
  EXPECT_EQ(Rounded[0], Point(10, 5));  // 10.4 rounds down
  EXPECT_EQ(Rounded[6], Point(0, 5));

  RectF Bounds;
  // The matrix is applied to the path before measuring: x goes from 0.4 to 0.8 and the width from
  // 10 to 20.
  Matrix Twice(2, 0, 0, 2, 0, 0);
  Path.GetBounds(&Bounds, &Twice);
  EXPECT_NEAR(Bounds.X, 0.8f, 1e-4f);
  EXPECT_NEAR(Bounds.Width, 20, 1e-4f);
  // A pen of width 4 adds 2 on each side. The integer rectangle then grows outwards to whole
  // numbers, so x runs from -2 to 13, which is a width of 15.
  Pen Wide(Color(), 4);
  Rect Whole;
  Path.GetBounds(&Whole, nullptr, &Wide);
  EXPECT_EQ(Whole, Rect(-2, -2, 15, 14));  // (-1.6, -2) .. (12.4, 12)
}

// ---------------------------------------------------------------------------
// Region

TEST(GdiplusRegion, BoundsOfEachKind) {
  HDC Screen = gdi::GetDC(nullptr);
  Graphics G(Screen);
  RectF Bounds;

  Region Infinite;
  EXPECT_TRUE(Infinite.IsInfinite(&G));
  Infinite.GetBounds(&Bounds, &G);
  // An infinite region reports a finite box from -2^22 to 2^22 on both axes. These are powers of
  // two, so float holds them exactly and an exact comparison works.
  EXPECT_EQ(Bounds, RectF(-4194304, -4194304, 8388608, 8388608));

  Region FromRect(Rect(1, 2, 3, 4));
  EXPECT_FALSE(FromRect.IsInfinite(&G));
  FromRect.GetBounds(&Bounds, &G);
  EXPECT_EQ(Bounds, RectF(1, 2, 3, 4));

  GraphicsPath Path;
  Path.AddEllipse(10, 10, 20, 10);
  Region FromPath(&Path);
  FromPath.GetBounds(&Bounds, &G);
  EXPECT_EQ(Bounds, RectF(10, 10, 20, 10));

  gdi::HRGN Rgn = gdi::CreateRectRgn(5, 6, 7, 9);
  Region FromHandle(Rgn);
  // Deleted before the region is queried, which shows that the region keeps its own copy of the
  // shape and that the caller still owns the handle.
  gdi::DeleteObject(Rgn);
  FromHandle.GetBounds(&Bounds, &G);
  // The handle was made from corners, while RectF takes a size: 7 - 5 = 2 wide and 9 - 6 = 3 high.
  EXPECT_EQ(Bounds, RectF(5, 6, 2, 3));

  // The handle was deleted above, so construction must notice that it no longer names a region.
  Region Stale(Rgn);
  EXPECT_EQ(Stale.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(FromRect.GetBounds(&Bounds, nullptr), InvalidParameter);
  gdi::ReleaseDC(nullptr, Screen);
}

// ---------------------------------------------------------------------------
// brushes and pens

TEST(GdiplusBrush, LinearGradientParameters) {
  LinearGradientBrush Gradient(Rect(0, 0, 10, 20), Color(255, 0, 0), Color(0, 0, 255), LinearGradientModeVertical);
  EXPECT_EQ(Gradient.GetType(), BrushTypeLinearGradient);
  RectF R;
  Gradient.GetRectangle(&R);
  EXPECT_EQ(R, RectF(0, 0, 10, 20));
  Color Colors[2];
  Gradient.GetLinearColors(Colors);
  EXPECT_EQ(Colors[0].GetValue(), 0xFFFF0000u);
  EXPECT_EQ(Colors[1].GetValue(), 0xFF0000FFu);
  EXPECT_EQ(Gradient.GetWrapMode(), WrapModeTile);
  EXPECT_EQ(Gradient.SetWrapMode(WrapModeTile), Ok);
  EXPECT_EQ(Gradient.SetWrapMode(WrapModeClamp), NotImplemented);

  const Color Three[] = {Color(255, 0, 0), Color(0, 255, 0), Color(0, 0, 255)};
  struct Case {
    const char* Name;
    std::vector<REAL> Positions;
    Status Expected;
  } const Cases[] = {
      {"0 .. 1", {0, 0.5f, 1}, Ok},
      {"not starting at 0", {0.1f, 0.5f, 1}, InvalidParameter},
      {"not ending at 1", {0, 0.5f, 0.9f}, InvalidParameter},
      {"falling", {0, 0.7f, 0.6f}, InvalidParameter},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Gradient.SetInterpolationColors(Three, C.Positions.data(), 3), C.Expected);
  }
  // Positions are good here but the count is 1, too few for both ends of the range.
  EXPECT_EQ(Gradient.SetInterpolationColors(Three, Cases[0].Positions.data(), 1), InvalidParameter);
  // Only the first row was accepted. The refused calls after it must leave its three colours in
  // place.
  ASSERT_EQ(Gradient.GetInterpolationColorCount(), 3);
  Color Got[3];
  REAL Positions[3];
  Gradient.GetInterpolationColors(Got, Positions, 3);
  EXPECT_EQ(Got[1].GetValue(), 0xFF00FF00u);
  EXPECT_EQ(Positions[1], 0.5f);
  // Setting two plain colours drops the interpolation list, so the count falls to 0.
  Gradient.SetLinearColors(Color(1, 2, 3), Color(4, 5, 6));
  EXPECT_EQ(Gradient.GetInterpolationColorCount(), 0);

  const std::unique_ptr<Brush> Copy = Gradient.Clone();
  EXPECT_EQ(Copy->GetType(), BrushTypeLinearGradient);
  // A rectangle of zero width gives the gradient no distance to run over, so the constructor
  // records an error.
  LinearGradientBrush Empty(RectF(0, 0, 0, 10), Color(), Color(), LinearGradientModeHorizontal);
  EXPECT_EQ(Empty.GetLastStatus(), InvalidParameter);
}

TEST(GdiplusPen, AttributesAndBrushes) {
  Pen P(Color(255, 1, 2, 3), 2.5f);
  EXPECT_EQ(P.GetWidth(), 2.5f);
  EXPECT_EQ(P.GetDashStyle(), DashStyleSolid);
  EXPECT_EQ(P.GetLineJoin(), LineJoinMiter);
  Color C;
  EXPECT_EQ(P.GetColor(&C), Ok);
  EXPECT_EQ(C.GetValue(), 0xFF010203u);

  EXPECT_EQ(P.SetLineCap(LineCapRound, LineCapTriangle, DashCapRound), Ok);
  EXPECT_EQ(P.GetStartCap(), LineCapRound);
  EXPECT_EQ(P.GetEndCap(), LineCapTriangle);
  EXPECT_EQ(P.GetDashCap(), DashCapRound);
  EXPECT_EQ(P.SetDashCap(DashCap(1)), InvalidParameter);
  EXPECT_EQ(P.SetDashStyle(DashStyle(7)), InvalidParameter);  // past the last style, within the type
  EXPECT_EQ(P.SetWidth(-1), InvalidParameter);

  LinearGradientBrush Gradient(Rect(0, 0, 10, 10), Color(), Color(255, 255, 255), LinearGradientModeHorizontal);
  EXPECT_EQ(P.SetBrush(&Gradient), Ok);
  // A pen drawing with a gradient has no single colour to report. SetColor below replaces the
  // brush with a solid one, and the query works again.
  EXPECT_EQ(P.GetColor(&C), WrongState);
  EXPECT_EQ(P.SetBrush(nullptr), InvalidParameter);
  P.SetColor(Color(9, 9, 9));
  EXPECT_EQ(P.GetColor(&C), Ok);
  EXPECT_EQ(C.GetValue(), 0xFF090909u);
}

// Extra shapes are needed when the two caps differ, when they are triangles, or when a dashed line
// has caps other than flat. Width 0 overrides this: the last row has both different and triangular
// caps and still needs none.
TEST(GdiplusPen, CapsQtCannotDrawAreShapesOfTheirOwn) {
  struct Case {
    const char* Name;
    LineCap Start, End;
    DashStyle Dash;
    REAL Width;
    bool Shapes;
  } const Cases[] = {
      {"equal flat", LineCapFlat, LineCapFlat, DashStyleSolid, 3, false},
      {"equal round", LineCapRound, LineCapRound, DashStyleSolid, 3, false},
      {"different", LineCapRound, LineCapFlat, DashStyleSolid, 3, true},
      {"triangles", LineCapTriangle, LineCapTriangle, DashStyleSolid, 3, true},
      {"dashed with caps", LineCapSquare, LineCapSquare, DashStyleDash, 3, true},
      {"dashed flat", LineCapFlat, LineCapFlat, DashStyleDash, 3, false},
      {"one-pixel pen", LineCapTriangle, LineCapFlat, DashStyleSolid, 0, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Pen P(Color(), C.Width);
    P.SetStartCap(C.Start);
    P.SetEndCap(C.End);
    P.SetDashStyle(C.Dash);
    EXPECT_EQ(P.NeedsCapShapes(), C.Shapes);
  }
}

// ---------------------------------------------------------------------------
// fonts and formats

// The Qt font is kept between texts; a new resolution, smoothing or alias
// must still reach the next one.
TEST(GdiplusFont, KeptQtFontFollowsResolutionSmoothingAndAliases) {
  const String Name("Corporate Sans");
  const Font F(Name.constData(), 12, FontStyleRegular, UnitPoint);
  // Without an alias this name ends up at DejaVu Sans, which is the baseline for the alias checks
  // below.
  EXPECT_EQ(QFontInfo(F.QtFont(96, true)).family(), String("DejaVu Sans"));
  // Points are 1/72 inch, so 12 points are 12 * 96 / 72 = 16 pixels, and 24 at 144 dpi.
  EXPECT_EQ(F.QtFont(96, true).pixelSize(), 16);
  EXPECT_EQ(F.QtFont(144, true).pixelSize(), 24);
  EXPECT_EQ(F.QtFont(96, false).styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
  EXPECT_EQ(F.QtFont(96, true).styleStrategy() & QFont::NoAntialias, 0);
  // The alias table is shared by the whole process. The reset below tests that the kept font is
  // dropped once more and also restores the table for other tests.
  AddFontAlias(Name, QStringLiteral("Liberation Serif"));
  EXPECT_EQ(QFontInfo(F.QtFont(96, true)).family(), String("Liberation Serif"));
  ResetFontAliases();
  EXPECT_EQ(QFontInfo(F.QtFont(96, true)).family(), String("DejaVu Sans"));
}

TEST(GdiplusFont, EmSizeByUnitAndNamesThroughTheAliasTable) {
  const String Tahoma("Tahoma");
  Font Points(Tahoma.constData(), 12, FontStyleBold);
  EXPECT_EQ(Points.GetLastStatus(), Ok);
  EXPECT_FLOAT_EQ(Points.EmSize(96), 16);
  EXPECT_FLOAT_EQ(Points.EmSize(144), 24);
  const QFont Q = Points.QtFont(96, true);
  // Compared with the mapping function and not with a fixed name, so the check follows the alias
  // table when it changes.
  EXPECT_EQ(QFontInfo(Q).family(), MapFontFamily(Tahoma)) << "the measured stand-in";
  EXPECT_EQ(Q.pixelSize(), 16);
  EXPECT_EQ(Q.weight(), QFont::Bold);
  FontFamily Family;
  Points.GetFamily(&Family);
  Char Name[gdi::LF_FACESIZE];
  Family.GetFamilyName(Name);
  // The family still reports the name that was asked for; the mapping affects only the Qt font.
  EXPECT_EQ(String(Name), String("Tahoma"));

  const String Arial("Arial");
  Font Pixels(Arial.constData(), 10.6f, FontStyleItalic | FontStyleUnderline, UnitPixel);
  // A size in pixels ignores the resolution. The exact 10.6 is kept here, while Qt's whole-number
  // pixel size below is rounded to 11.
  EXPECT_FLOAT_EQ(Pixels.EmSize(300), 10.6f);
  const QFont P = Pixels.QtFont(96, false);
  EXPECT_EQ(P.pixelSize(), 11);
  EXPECT_TRUE(P.italic());
  EXPECT_TRUE(P.underline());

  FontFamily Courier(String("Courier New").constData());
  Font FromFamily(&Courier, 9, FontStyleRegular, UnitPoint);
  EXPECT_EQ(FromFamily.QtFont(96, true).pixelSize(), 12);

  struct Case {
    const char* Name;
    REAL Size;
    Unit U;
    Status Expected;
  } const Cases[] = {
      {"zero size", 0, UnitPoint, InvalidParameter},
      {"display unit", 10, UnitDisplay, InvalidParameter},
      {"world unit", 10, UnitWorld, Ok},
      {"inches", 1, UnitInch, NotImplemented},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Font F(Arial.constData(), C.Size, FontStyleRegular, C.U);
    EXPECT_EQ(F.GetLastStatus(), C.Expected);
  }
  // The cast chooses the family constructor, since a bare nullptr would match the name pointer
  // just as well.
  Font NoFamily(static_cast<const FontFamily*>(nullptr), 10);
  EXPECT_EQ(NoFamily.GetLastStatus(), InvalidParameter);
  EXPECT_FALSE(NoFamily.IsAvailable());
}

TEST(GdiplusStringFormat, OnlyTheTypographicFormatHasNoPadding) {
  EXPECT_TRUE(StringFormat::GenericTypographic()->Typographic());
  EXPECT_FALSE(StringFormat::GenericDefault()->Typographic());
  EXPECT_FALSE(StringFormat().Typographic());
  // Building a format from another one carries the typographic setting over.
  EXPECT_TRUE(StringFormat(StringFormat::GenericTypographic()).Typographic());
  // Compares pointers: repeated calls return the same shared object, so callers must not delete
  // it.
  EXPECT_EQ(StringFormat::GenericTypographic(), StringFormat::GenericTypographic());
}

}  // namespace
}  // namespace gdiplus
