/*
 * Checks the planes and solids of the 3D canvas at three levels: the recorded calls and faces, the
 * pixels of a GDI buffer, and pairs of shapes drawn one after the other on GDI and GDI+. The
 * recording tests choose a view, set brush and pen where the colour or style matters, draw, and
 * compare the text of the calls. Expected polygons are either written out as numbers or projected
 * by the same canvas, so the latter check which corners are used and in what order, not the
 * projection itself. View, window and projection have to be set up before anything is drawn or
 * projected.
 */
#include "chartlib/canvas/teecanvas3d.h"

#include "chartlib/canvas/gdipluscanvas.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include "tests/chartlib/canvas/canvasfixture.h"
#include "tests/chartlib/canvas/recordingcanvas.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <QImage>

namespace {

enum TView { vFlat, vOrthogonal, vRotated };

// A recording canvas of 200 x 200 in one of three views.  The orthogonal
// view at 45 degrees maps (x, y, z) to (x + z, y - z); the rotated one is
// the default chart view (rotation and elevation 345).
class SolidsTest : public CanvasTest {
protected:
  // The options are filled in before InitWindow and Projection, which work from them. The logs are
  // emptied last, so that nothing from the setup or an earlier view counts in the test.
  void view(TView V) {
    Options.SetOrthogonal(V == vOrthogonal);
    Options.SetOrthoAngle(45);
    Options.SetRotation(345);
    Options.SetElevation(345);
    Options.SetPerspective(0);
    C.InitWindow(C.Bitmap.Canvas(), &Options, clWhite, /*Is3D=*/V != vFlat, Rect(0, 0, 200, 200));
    C.Projection(100, Rect(0, 0, 200, 200), Rect(0, 0, 200, 200));
    C.Calls.clear();
    C.Faces.clear();
  }
  void solidRed() {
    C.Brush()->SetStyle(bsSolid);
    C.Brush()->SetColor(clRed);
    C.Pen()->SetStyle(psClear);
  }
  // Projects with the view that the canvas has at the time of the call, so expected text must be
  // built after view(). The corners keep the order given, which matters because the texts are
  // compared whole.
  QString polygon(std::initializer_list<TPoint3D> Points) {
    TPointArray P;
    for (const TPoint3D& Pt : Points) P.push_back(C.Calculate3DPosition(Pt));
    return "Polygon(" + TRecordingCanvas::Points(P) + ")";
  }

  // The canvas is given a pointer to these options; being declared first, they are destroyed after
  // it.
  TView3DOptions Options{nullptr};
  TFaceLog C{200, 200};
};

TEST_F(SolidsTest, PlanesProjectTheirCornersInOrder) {
  view(vOrthogonal);
  TFourPoints Four{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
  // PlaneFour3D gets the caller's array, and this copy shows at the end that projecting didn't
  // overwrite it.
  const TFourPoints Kept = Four;
  struct Case {
    const char* Name;
    std::function<void()> Draw;
    // Worked by hand from (x + z, y - z). PlaneFour3D puts its first two corners at depth 1 and
    // the last two at depth 3: (10,0,1) gives (11,-1) and (10,10,3) gives (13,7). RectangleY at y
    // = 10 takes (100,10,50) to (150,-40).
    QString Expected;
  } const Cases[] = {
      {"PlaneWithZ", [&] { C.PlaneWithZ({0, 0}, {10, 0}, {10, 10}, {0, 10}, 5); },
       "Polygon((5,-5),(15,-5),(15,5),(5,5))"},
      {"RectangleWithZ", [&] { C.RectangleWithZ(Rect(1, 2, 3, 4), 1); }, "Polygon((2,1),(4,1),(4,3),(2,3))"},
      {"RectangleY: the plane y = Top", [&] { C.RectangleY(0, 10, 100, 0, 50); },
       "Polygon((0,10),(100,10),(150,-40),(50,-40))"},
      {"RectangleZ: the plane x = Left", [&] { C.RectangleZ(5, 10, 20, 0, 9); },
       "Polygon((5,10),(14,1),(14,11),(5,20))"},
      {"Plane3D", [&] { C.Plane3D({0, 0}, {10, 20}, 0, 4); }, "Polygon((0,0),(10,20),(14,16),(4,-4))"},
      {"PlaneFour3D", [&] { C.PlaneFour3D(Four, 1, 3); }, "Polygon((1,-1),(11,-1),(13,7),(3,7))"},
      {"Polygon3D", [&] { C.Polygon3D(std::vector<TPoint3D>{{0, 0, 1}, {10, 0, 2}, {0, 10, 3}}); },
       "Polygon((1,-1),(12,-2),(3,7))"},
      {"TriangleWithZ", [&] { C.TriangleWithZ({0, 0}, {10, 0}, {0, 10}, 2); }, "Polygon((2,-2),(12,-2),(2,8))"},
      {"RoundRectWithZ ignores its corners", [&] { C.RoundRectWithZ(Rect(1, 2, 3, 4), 5, 5, 1); },
       "Polygon((2,1),(4,1),(4,3),(2,3))"},
  };
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Name);
    C.Calls.clear();
    Cs.Draw();
    EXPECT_EQ(C.Calls, QStringList{Cs.Expected});
  }
  EXPECT_EQ(Four, Kept);
}

TEST_F(SolidsTest, FlatRectangleYCollapsesToALine) {
  view(vFlat);
  // Without depth the far edge falls on the near one, but the polygon still has four points.
  C.RectangleY(0, 10, 100, 0, 50);
  EXPECT_EQ(C.Calls, QStringList{"Polygon((0,10),(100,10),(100,10),(0,10))"});
}

TEST_F(SolidsTest, ArrowsAtTheMiddleDepth) {
  view(vFlat);
  // The head begins 20 before the tip, at x = 80, and reaches 5 to either side; the shaft reaches
  // 2 to either side. The outline goes once round from the tail, with the tip as its fifth point.
  C.Arrow(/*Filled=*/true, {0, 0}, {100, 0}, 10, 20, 0, 0, 50);
  EXPECT_EQ(C.Calls, QStringList{"Polygon((0,2),(0,-2),(80,-2),(80,-5),(100,0),(80,5),(80,2))"});

  view(vOrthogonal);
  // The middle of 1 and 4 is 2 in whole numbers, which shifts the arrow by (2,-2). Unfilled, it is
  // three strokes: the shaft, then two from the tip to the head's corners (80,5) and (80,-5),
  // shifted to (82,3) and (82,-7).
  C.Arrow(/*Filled=*/false, {0, 0}, {100, 0}, 10, 20, 1, 4, 50);  // at depth 2
  EXPECT_EQ(C.Calls, QStringList({"MoveTo(2,-2)", "LineTo(102,-2)", "MoveTo(102,-2)", "LineTo(82,3)",
                                  "MoveTo(102,-2)", "LineTo(82,-7)"}));

  C.Calls.clear();
  // Start and end coincide, so the arrow has no direction and nothing is drawn.
  C.Arrow(/*Filled=*/true, {5, 5}, {5, 5}, 10, 20, 0, 0, 50);
  EXPECT_TRUE(C.Calls.isEmpty());
}

TEST_F(SolidsTest, SurfacesDrawNothing) {
  view(vRotated);
  TTeeCachedObject Cached = nullptr;
  C.Surface3D(tcsSolid, false, false, false, 3, 3, TTeeCanvasCalcPoints(), Cached);
  EXPECT_TRUE(C.Calls.isEmpty());
}

TEST_F(SolidsTest, CubeDrawsTheFacesTurnedToTheViewer) {
  // The values index the Faces array below, so both must keep the same order.
  enum TFace { Front, Back, Right, Left, Top, Bottom };
  struct Case {
    const char* Name;
    TView View;
    bool Clear;
    // A box with Left greater than Right reverses the winding of the faces that run from L to R:
    // back and bottom are seen in place of front and top. The right face runs along depth and
    // height, so it keeps its winding and is still drawn.
    TRect Box;  // Left, Top, Right, Bottom
    std::vector<TFace> Faces;
  } const Cases[] = {
      {"flat: the front only", vFlat, false, Rect(20, 30, 60, 90), {Front}},
      {"clear brush: the front and all four sides", vFlat, true, Rect(20, 30, 60, 90),
       {Front, Right, Left, Top, Bottom}},
      {"orthogonal 45", vOrthogonal, false, Rect(20, 30, 60, 90), {Front, Right, Top}},
      {"default rotated view", vRotated, false, Rect(20, 30, 60, 90), {Front, Right, Top}},
      {"mirrored box: the back face instead of the front", vOrthogonal, false, Rect(60, 30, 20, 90),
       {Back, Right, Bottom}},
  };
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Name);
    view(Cs.View);
    solidRed();
    // Comes after solidRed(), which sets the style to solid. With nothing filled no face hides
    // another, so even the flat view gets its four sides, though not the back.
    if (Cs.Clear) C.Brush()->SetStyle(bsClear);
    const Integer L = Cs.Box.Left, T = Cs.Box.Top, R = Cs.Box.Right, B = Cs.Box.Bottom, Z0 = 0, Z1 = 20;
    const QString Faces[] = {
        polygon({{L, T, Z0}, {R, T, Z0}, {R, B, Z0}, {L, B, Z0}}),  // front
        polygon({{L, T, Z1}, {R, T, Z1}, {R, B, Z1}, {L, B, Z1}}),  // back
        polygon({{R, T, Z0}, {R, T, Z1}, {R, B, Z1}, {R, B, Z0}}),  // right
        polygon({{L, T, Z0}, {L, T, Z1}, {L, B, Z1}, {L, B, Z0}}),  // left
        polygon({{L, T, Z0}, {R, T, Z0}, {R, T, Z1}, {L, T, Z1}}),  // top
        polygon({{L, B, Z0}, {L, B, Z1}, {R, B, Z1}, {R, B, Z0}}),  // bottom
    };
    QStringList Expected;
    // The order of the list is checked too: a later face paints over an earlier one.
    for (TFace F : Cs.Faces) Expected << Faces[F];
    C.Cube(Cs.Box, Z0, Z1, /*DarkSides=*/false);
    EXPECT_EQ(C.Calls, Expected);
  }
}

TEST_F(SolidsTest, ConesAndCylinders) {
  view(vOrthogonal);
  solidRed();
  C.Cylinder(/*Vertical=*/true, 20, 30, 60, 90, 0, 20, /*Dark3D=*/false);
  const QStringList Cylinder = C.Calls;
  ASSERT_EQ(Cylinder.size(), 2);  // the top ring first (seen from above), then the outline
  EXPECT_EQ(C.Faces[0].Points.size(), 32u);

  C.Calls.clear();
  // A top size of 100 percent is as wide as the base, so the calls must match the cylinder's
  // exactly.
  C.Cone(/*Vertical=*/true, 20, 30, 60, 90, 0, 20, /*Dark3D=*/false, 100);
  EXPECT_EQ(C.Calls, Cylinder);

  // pointed: no top ring, the outline ends at the apex above the centre
  C.Calls.clear();
  C.Cone(/*Vertical=*/true, 20, 30, 60, 90, 0, 20, /*Dark3D=*/false, 0);
  ASSERT_EQ(C.Calls.size(), 1);
  // The apex is in the middle of the width, (20 + 60) / 2 = 40, and of the depth, 10, at the top
  // edge y = 30. The projection adds the depth to x and takes it from y, giving (50,20) as the
  // polygon's last point.
  EXPECT_TRUE(C.Calls[0].endsWith(QStringLiteral("(%1,%2))").arg(40 + 10).arg(30 - 10))) << C.Calls[0].toStdString();

  // horizontal: the apex on the axis at the right edge
  C.Calls.clear();
  C.Cone(/*Vertical=*/false, 20, 30, 60, 90, 0, 20, /*Dark3D=*/false, 0);
  ASSERT_FALSE(C.Calls.isEmpty());
  // On its side the cone ends at x = 60, halfway down at (30 + 90) / 2 = 60 and at depth 10, so at
  // (70,50) on screen. The test asks just that the point occurs somewhere in the calls.
  const TPoint Apex = C.Calculate3DPosition(60, 60, 10);
  EXPECT_TRUE(C.Calls.join(' ').contains(QStringLiteral("(%1,%2)").arg(Apex.X).arg(Apex.Y)));
}

TEST_F(SolidsTest, SideAndPointCountsAreSettingsOfEachCanvas) {
  EXPECT_EQ(C.CylinderSides(), TeeCylinderSides);
  EXPECT_EQ(C.CirclePointCount(), TeeCirclePointCount);
  struct Case {
    // Below 2 the count is raised to 2, so 1 and -5 both give 2. The upper limit is the device's
    // perimeter, 2 x (200 + 200) = 800; the INT32_MAX case would show an overflow in working it
    // out.
    Integer Set, Sides;
  } const Cases[] = {{4, 4}, {2, 2}, {1, 2}, {-5, 2}, {200, 200},
                     // one a pixel round the 200 x 200 device, however many are stored
                     {1000000, 800}, {INT32_MAX, 800}};
  view(vOrthogonal);
  solidRed();
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Set);
    C.SetCylinderSides(Cs.Set);
    EXPECT_EQ(C.CylinderSides(), Cs.Sides);
    C.Faces.clear();
    C.Cylinder(/*Vertical=*/true, 20, 30, 60, 90, 0, 20, /*Dark3D=*/false);
    ASSERT_FALSE(C.Faces.empty());
    EXPECT_EQ(C.Faces[0].Points.size(), size_t(Cs.Sides));  // the top ring
    C.Faces.clear();
    C.Cone(/*Vertical=*/true, 20, 30, 60, 90, 0, 20, /*Dark3D=*/false, 50);
    ASSERT_FALSE(C.Faces.empty());
    EXPECT_EQ(C.Faces[0].Points.size(), size_t(Cs.Sides));
  }
  TFaceLog Other{200, 200};
  EXPECT_EQ(Other.CylinderSides(), TeeCylinderSides);  // one canvas's setting is its own

  // ellipse points, below and above the count the buffer holds inline
  view(vRotated);
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Set);
    C.SetCirclePointCount(Cs.Set);
    EXPECT_EQ(C.CirclePointCount(), Cs.Sides);
    C.Faces.clear();
    C.EllipseWithZ(40, 40, 80, 60, 5);
    ASSERT_EQ(C.Faces.size(), 1u);
    EXPECT_EQ(C.Faces[0].Points.size(), size_t(Cs.Sides));
    TCirclePoints P;
    C.GetCirclePoints(P, 40, 40, 80, 60, 0);
    ASSERT_EQ(P.size(), size_t(Cs.Sides));
    EXPECT_NEAR(P.back().x, P[0].x, 1e-3);  // the ring still closes
    // A copy must hold the same points whether they fit inline or not. Passing both ends of both
    // ranges makes a difference in length fail as well.
    const TCirclePoints Copy = P;
    EXPECT_TRUE(std::equal(P.begin(), P.end(), Copy.begin(), Copy.end(),
                           [](TPointFloat A, TPointFloat B) { return A.x == B.x && A.y == B.y; }));
  }
}

TEST_F(SolidsTest, CylinderShadesItsSide) {
  struct Case {
    bool Dark3D;
    TColor Start, End;
  } const Cases[] = {
      {false, clRed, TeeDarkenColor(clRed, 64)},
      {true, TeeBrightenColor(clRed, 64), TeeDarkenColor(clRed, 128)},
  };
  // The side's gradient as it is while the side is filled.
  struct TShadeLog : TFaceLog {
    using TFaceLog::TFaceLog;
    // The cylinder puts the brush's own gradient back when it is done, so the shading can be seen
    // only during the fill. It is noted first, then the call goes on to the face log.
    void PolygonFloat(std::span<const TPointFloat> P) override {
      TTeeGradient* G = Gradient();
      Shades.push_back({G->Visible(), G->StartColor(), G->EndColor(), G->MidColor(), G->Direction()});
      TFaceLog::PolygonFloat(P);
    }
    struct TShade {
      bool Visible;
      TColor Start, End, Mid;
      TGradientDirection Direction;
    };
    std::vector<TShade> Shades;
  };
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Dark3D);
    // Called here for the options it sets; the log is a canvas of its own and needs its own
    // InitWindow and Projection below.
    view(vOrthogonal);
    TShadeLog Log{200, 200};
    Log.InitWindow(Log.Bitmap.Canvas(), &Options, clWhite, /*Is3D=*/true, Rect(0, 0, 200, 200));
    Log.Projection(100, Rect(0, 0, 200, 200), Rect(0, 0, 200, 200));
    Log.Brush()->SetStyle(bsSolid);
    Log.Brush()->SetColor(clRed);
    // A middle colour that the shading has to drop while the side is filled (clNone) and bring
    // back afterwards, so one value checks both.
    Log.Gradient()->SetMidColor(clYellow);
    Log.Cylinder(/*Vertical=*/false, 20, 30, 60, 90, 0, 20, Cs.Dark3D);
    // Fills without a visible gradient are recorded as well, so the first shaded one is looked up
    // instead of taken by position.
    const auto Shaded = std::find_if(Log.Shades.begin(), Log.Shades.end(), [](const auto& S) { return S.Visible; });
    ASSERT_NE(Shaded, Log.Shades.end()) << "the side is shaded";
    const auto& Side = *Shaded;
    EXPECT_EQ(Side.Start, Cs.Start);
    EXPECT_EQ(Side.End, Cs.End);
    EXPECT_EQ(Side.Mid, clNone);
    EXPECT_EQ(Side.Direction, gdTopBottom);
    // the brush's own gradient is back once the cylinder is drawn
    EXPECT_FALSE(Log.Gradient()->Visible());
    EXPECT_EQ(Log.Gradient()->MidColor(), clYellow);
  }
}

TEST_F(SolidsTest, PyramidDarkensItsSidesAndBase) {
  view(vOrthogonal);
  solidRed();
  // The apex is the middle of the box at its top, (40,30,10). The right side joins it to the two
  // right corners of the base, at depths 0 and 20.
  C.Pyramid(/*Vertical=*/true, 20, 30, 60, 90, 0, 20, /*DarkSides=*/true);
  // seen from above on the right: the front, then the right side darker;
  // the left and back sides and the base face away
  ASSERT_EQ(C.Faces.size(), 2u);
  EXPECT_EQ(C.Faces[0].Color, clRed);
  EXPECT_EQ(C.Faces[1].Color, TeeDarkenColor(clRed, 128));
  EXPECT_EQ(C.Calls[1], polygon({{60, 90, 0}, {40, 30, 10}, {60, 90, 20}}));
  EXPECT_EQ(C.Brush()->Color(), clRed);  // the shading is the pyramid's own

  // flat top: only the base plane, darkened by the light shade
  view(vOrthogonal);
  solidRed();
  // Top equals Bottom, so the height is 0 and the sides vanish; what is left is the base with its
  // four corners.
  C.Pyramid(/*Vertical=*/true, 20, 90, 60, 90, 0, 20, /*DarkSides=*/true);
  ASSERT_EQ(C.Faces.size(), 1u);
  EXPECT_EQ(C.Faces[0].Color, TeeDarkenColor(clRed, 64));
  EXPECT_EQ(C.Faces[0].Points.size(), 4u);
}

TEST_F(SolidsTest, SpheresAndEllipses) {
  view(vFlat);
  // Radius 2 gives 48 to 52, and the flat view adds one pixel at right and bottom: 53. The ellipse
  // ending at 10 likewise ends at 11.
  C.Sphere(50, 50, 0, 2.5);  // radius 2: halves to even
  C.EllipseWithZ(0, 0, 10, 10, 0);
  EXPECT_EQ(C.Calls, QStringList({"Ellipse(48,48,53,53)", "Ellipse(0,0,11,11)"}));

  view(vOrthogonal);
  // The orthogonal view moves the corners by (5,-5) and adds no extra pixel, so (10,10) becomes
  // (15,5).
  C.EllipseWithZ(0, 0, 10, 10, 5);
  EXPECT_EQ(C.Calls, QStringList{"Ellipse(5,-5,15,5)"});

  view(vRotated);
  C.Brush()->SetStyle(bsSolid);
  C.EllipseWithZ(40, 40, 80, 60, 5);
  C.Brush()->SetStyle(bsClear);
  C.Pen()->SetStyle(psSolid);
  C.EllipseWithZ(40, 40, 80, 60, 5);
  C.Pen()->SetStyle(psClear);
  C.EllipseWithZ(40, 40, 80, 60, 5);
  // Two calls for three ellipses: a solid brush gives a polygon, a clear brush with a solid pen an
  // open polyline, and neither brush nor pen gives nothing.
  ASSERT_EQ(C.Calls.size(), 2);
  EXPECT_TRUE(C.Calls[0].startsWith("Polygon("));
  EXPECT_TRUE(C.Calls[1].startsWith("Polyline("));
  // One bracket belongs to the call and one to each point.
  EXPECT_EQ(C.Calls[0].count('('), 1 + TeeCirclePointCount);
}

TEST_F(SolidsTest, CirclePointsStartAtTheBottomAndCloseTheRing) {
  view(vFlat);
  TCirclePoints P;
  // The rectangle's centre is (60,50) with radii 20 and 10, so the bottom is (60,60) and the right
  // edge x = 80. As the last point repeats the first, index count / 4 isn't exactly a quarter
  // turn; the 0.1 allows for that.
  C.GetCirclePoints(P, 40, 40, 80, 60, 0);
  EXPECT_FLOAT_EQ(P[0].x, 60);
  EXPECT_FLOAT_EQ(P[0].y, 60);
  EXPECT_NEAR(P.back().x, P[0].x, 1e-3);
  EXPECT_NEAR(P.back().y, P[0].y, 1e-3);
  // a quarter of the way round, counter-clockwise on screen: the right edge
  const TPointFloat Q = P[TeeCirclePointCount / 4];
  EXPECT_NEAR(Q.x, 80, 0.1);
}

// ---------------------------------------------------------------------------
// pixels: a GDI canvas drawing into its buffer

class SolidPixelsTest : public CanvasTest {
protected:
  void SetUp() override {
    Options.SetOrthogonal(true);
    Options.SetOrthoAngle(45);
    Window.SetSize(200, 160);
    G.InitWindow(Window.Canvas(), &Options, clWhite, /*Is3D=*/true, Rect(0, 0, 200, 160));
    G.Projection(60, Rect(0, 0, 200, 160), Rect(0, 0, 200, 160));
    // Painted on the buffer's canvas directly, since it must be white before a test reads pixels:
    // a pixel that no shape covers then reads as white.
    G.Bitmap()->Canvas()->Brush()->SetColor(clWhite);
    G.Bitmap()->Canvas()->FillRect(Rect(0, 0, 200, 160));
    G.Brush()->SetStyle(bsSolid);
    G.Brush()->SetColor(clRed);
    G.Pen()->SetStyle(psClear);
  }
  TColor Pixel(Integer X, Integer Y) { return G.Bitmap()->Canvas()->Pixels(X, Y); }

  TView3DOptions Options{nullptr};
  TBitmap Window;
  TTeeCanvas3D G;
};

TEST_F(SolidPixelsTest, DarkSidesShadeTheRightFaceToHalfTheColour) {
  G.Cube(Rect(40, 60, 100, 140), 0, 40, /*DarkSides=*/true);
  EXPECT_EQ(Pixel(70, 100), clRed);  // the front keeps the brush
  // along the right face's middle row: from red to the darkened red
  Byte Darkest = 255, Brightest = 0;
  // The right face spans x 100 to 140 on screen. At x its lower edge is at 140 - (x - 100), still
  // 100 at the far end, so row 90 crosses the whole face.
  for (Integer X = 101; X < 140; ++X) {
    const TColor P = Pixel(X, 90);
    if (P == clWhite) continue;
    // TColor keeps red in the low byte; green and blue must stay 0 along the shading.
    EXPECT_EQ(P & 0xFFFF00, 0u) << X;
    Darkest = std::min(Darkest, Byte(P & 0xFF));
    Brightest = std::max(Brightest, Byte(P & 0xFF));
  }
  // Both ends of the gradient must be reached, within 4 steps. Had the row been all white, Darkest
  // would still be 255 and fail here.
  EXPECT_LE(Darkest, 0x7F + 4);
  EXPECT_GE(Brightest, 0xFF - 4);
  EXPECT_EQ(TeeDarkenColor(clRed, 128), TColor(0x00007F));
  EXPECT_FALSE(G.Gradient()->Visible());
}

TEST_F(SolidPixelsTest, Triangle3DTakesTheFirstColourUnlessTheBrushIsClear) {
  const TTrianglePoints3D P{TPoint3D{20, 100, 0}, TPoint3D{80, 100, 0}, TPoint3D{20, 40, 0}};
  // The triangle gets one colour, the first of the three, with no blending between the corners.
  // The probe is 15 pixels inside both straight sides.
  G.Triangle3D(P, {clBlue, clLime, clYellow});
  EXPECT_EQ(Pixel(35, 85), clBlue);

  G.Brush()->SetColor(clRed);
  G.Brush()->SetStyle(bsClear);
  G.Pen()->SetStyle(psSolid);
  G.Pen()->SetColor(clBlack);
  // Set 80 pixels to the right of the first triangle, so the blue one can't reach the points read
  // here.
  const TTrianglePoints3D Q{TPoint3D{100, 100, 0}, TPoint3D{160, 100, 0}, TPoint3D{100, 40, 0}};
  G.Triangle3D(Q, {clBlue, clLime, clYellow});
  EXPECT_EQ(G.Brush()->Color(), clRed);
  EXPECT_EQ(Pixel(115, 85), clWhite);  // inside: not filled
  EXPECT_EQ(Pixel(130, 100), clBlack);  // the outline
}

// A picture of the solids, kept for a look by eye.
TEST_F(SolidPixelsTest, PictureOfTheSolids) {
  Options.SetOrthogonal(false);
  Options.SetRotation(345);
  Options.SetElevation(345);
  // Window and projection are set up again because the view has changed from the orthogonal one of
  // SetUp.
  G.InitWindow(Window.Canvas(), &Options, clWhite, /*Is3D=*/true, Rect(0, 0, 200, 160));
  G.Projection(60, Rect(0, 0, 200, 160), Rect(0, 0, 200, 160));
  G.Brush()->SetColor(clWhite);
  G.FillRect(Rect(0, 0, 200, 160));
  G.Brush()->SetColor(clRed);
  G.Pen()->SetStyle(psSolid);
  G.Pen()->SetColor(clBlack);
  G.Cube(Rect(10, 60, 40, 140), 0, 30, /*DarkSides=*/true);
  G.Brush()->SetColor(clLime);
  G.Cylinder(/*Vertical=*/true, 50, 60, 80, 140, 0, 30, /*Dark3D=*/true);
  G.Brush()->SetColor(clBlue);
  G.Cone(/*Vertical=*/true, 90, 60, 120, 140, 0, 30, /*Dark3D=*/false, 0);
  G.Brush()->SetColor(clYellow);
  G.Pyramid(/*Vertical=*/true, 130, 60, 160, 140, 0, 30, /*DarkSides=*/true);
  G.Brush()->SetColor(clFuchsia);
  G.Sphere(180, 100, 15, 15);
  // The test has no expectation of its own; its result is the saved image.
  SaveForReview(G.Bitmap()->Image(), QStringLiteral("teecanvas3d-solids.png"));
}

// Every shape after every other, on both canvases: the second is filled
// from its own brush (blue, within its shading), never with a gradient or
// colour the first left behind.
TEST(SolidsAfterSolidsTest, EachShapeTakesItsOwnBrushAfterAnyOther) {
  // There is no fixture here, so the units are started by hand, the one for GDI+ included.
  InitializeUnits({GraphicsUnit, ChartMessagesUnit, CanvasUnit, GDIPlusCanvasUnit});
  struct Shape {
    const char* Name;
    std::function<void(TTeeCanvas3D&, Integer Left, TColor Color)> Draw;
    // The offset is added to the Left of 110, so a probe of (30,100) is read at (140,100). The
    // cone's and pyramid's probes sit low, where those shapes are wide.
    TPoint Probe;  // inside the shape drawn at Left 0
  };
  // One-off gradients ask for their own colours: the first shape's the
  // brush's, the second's blue ones.
  const auto Gradient = [](TTeeCanvas3D& C, Integer L, TColor Color) {
    const bool Blue = Color == clBlue;
    C.GradientFill(Rect(L, 60, L + 60, 140), Blue ? clBlue : clYellow, Blue ? clNavy : clRed, gdTopBottom, 50, 0, 0);
  };
  const Shape Shapes[] = {
      {"GradientFill", Gradient, {30, 100}},
      {"Rectangle", [](TTeeCanvas3D& C, Integer L, TColor) { C.Rectangle(L, 60, L + 60, 140); }, {30, 100}},
      {"Ellipse", [](TTeeCanvas3D& C, Integer L, TColor) { C.Ellipse(L, 60, L + 60, 140); }, {30, 100}},
      {"Cube", [](TTeeCanvas3D& C, Integer L, TColor) { C.Cube(Rect(L, 60, L + 60, 140), 0, 30, true); }, {30, 100}},
      {"Cylinder", [](TTeeCanvas3D& C, Integer L, TColor) { C.Cylinder(true, L, 60, L + 60, 140, 0, 30, true); },
       {30, 110}},
      {"Cone", [](TTeeCanvas3D& C, Integer L, TColor) { C.Cone(true, L, 60, L + 60, 140, 0, 30, true, 0); },
       {30, 125}},
      {"Pyramid", [](TTeeCanvas3D& C, Integer L, TColor) { C.Pyramid(true, L, 60, L + 60, 140, 0, 30, true); },
       {30, 130}},
      {"Sphere", [](TTeeCanvas3D& C, Integer L, TColor) { C.Sphere(L + 30, 100, 0, 30); }, {30, 100}},
  };
  const auto IsBlue = [](TColor P) {
    const int R = P & 0xFF, G = (P >> 8) & 0xFF, B = (P >> 16) & 0xFF;
    // Leaves room for shading: navy has blue 128 and passes, and so does (64,64,255), as 2 x 64 is
    // below 255. White fails because its red equals its blue, and lime, yellow and red have no
    // blue.
    return B >= 100 && 2 * R <= B && 2 * G <= B;
  };
  TView3DOptions Options{nullptr};
  Options.SetOrthogonal(true);
  Options.SetOrthoAngle(45);
  TBitmap Window;
  Window.SetSize(200, 160);
  TTeeCanvas3D Gdi;
  TGDIPlusCanvas GdiPlus;
  for (TTeeCanvas3D* C : {&Gdi, static_cast<TTeeCanvas3D*>(&GdiPlus)}) {
    for (const Shape& First : Shapes) {
      for (const Shape& Second : Shapes) {
        // Eight shapes, each followed by the seven others, on two canvases: 112 pairs. The
        // canvases live through all of them, so state left by an earlier pair would show too.
        if (&First == &Second) continue;
        SCOPED_TRACE(QStringLiteral("%1 then %2 on %3")
                         .arg(First.Name, Second.Name, C == &Gdi ? "GDI" : "GDI+")
                         .toStdString());
        C->InitWindow(Window.Canvas(), &Options, clWhite, /*Is3D=*/true, Rect(0, 0, 200, 160));
        C->Projection(60, Rect(0, 0, 200, 160), Rect(0, 0, 200, 160));
        C->Pen()->SetStyle(psClear);
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(clWhite);
        C->FillRect(Rect(0, 0, 200, 160));
        C->Brush()->SetColor(clLime);
        // At Left 10 the shape ends at 70, or 100 with a depth of 30, so it can't reach the second
        // one at 110. That one ends at 110 + 60 + 30 = 200, the width of the buffer.
        First.Draw(*C, 10, clLime);
        C->Brush()->SetColor(clBlue);
        Second.Draw(*C, 110, clBlue);
        const TColor P = C->Bitmap()->Canvas()->Pixels(110 + Second.Probe.X, Second.Probe.Y);
        EXPECT_TRUE(IsBlue(P)) << std::hex << P;
      }
    }
  }
}

}  // namespace
