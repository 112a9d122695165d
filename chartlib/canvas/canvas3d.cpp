/*
 * Draws chart shapes that have a depth by projecting their points to the screen and handing the
 * results to the 2D operations of the base canvas. Most paths run from a shape method through a
 * virtual Calculate3DPosition, integer or float, to Polygon, MoveTo, LineTo or a similar call, so
 * a concrete canvas that supplies the projection gets these shapes with it. Operations that cannot
 * be expressed this way end in TeeAbstractCall, while optional ones do nothing or return false.
 * Pen and brush are shared state: DrawShadow and StretchDraw set them for their own use and leave
 * them so, and a caller that needs other settings afterwards must apply them again.
 */
#include "chartlib/canvas/canvas3d.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/teeblend.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/bitmap.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr Byte SmoothShadowDarken = 128;
constexpr Byte SmoothShadowBrighten = 32;

// A full turn, within a tolerance that grows with the angles' span.
bool fullCircle(double StartAngle, double EndAngle) {
  // The span keeps its sign, so 0 to 360 is a full turn but 360 to 0, with a span of -360, is not.
  const double Span = EndAngle - StartAngle;
  // Near 360 the tolerance is 3.6e-10. The cap at 360 stops it growing for larger spans, and the
  // floor of 1e-12 holds for spans below one degree.
  const double Tolerance = std::max(std::min(std::abs(Span), 360.0) * 1e-12, 1e-12);
  return std::abs(Span - 360) <= Tolerance;
}

}  // namespace

// ---------------------------------------------------------------------------
// canvas classes

TCanvas3D* TCanvas3DMeta::CreateCanvas() const { return static_cast<TCanvas3D*>(Create()); }

const TCanvas3DMeta* Canvas3DMeta(TClass C) {
  // The cast yields null for a class whose metaclass is not a canvas one. The assert catches that
  // only in builds without NDEBUG; with NDEBUG the null goes back to the caller.
  const auto* Meta = dynamic_cast<const TCanvas3DMeta*>(C);
  assert(Meta && "not a canvas class");
  return Meta;
}

TCanvas3DClass TeeFindCanvasClass(const String& Name) {
  for (TCanvas3DClass C : TeeCanvasClassList())
    if (C->ClassName() == Name) return C;
  return nullptr;
}

// ---------------------------------------------------------------------------
// slots with a body here

void TCanvas3D::BeginGroup(const String&, TTeeTransform*) {}
void TCanvas3D::EndGroup() {}
void TCanvas3D::ShapeGradientFill(TEdgeStyle, Integer, const TRect&, const TRect&, const TRect&, Integer, Integer,
                                  TPoint, bool) {}
// This answer sends StretchDraw down its ordinary path, where the colour is set through FBrush.
bool TCanvas3D::SelectDCBrush() { return false; }
// The bodies that should return a value have no return statement and rely on TeeAbstractCall not
// coming back.
TColor TCanvas3D::GetPixel3D(Integer, Integer, Integer) { TeeAbstractCall(); }
bool TCanvas3D::GetSupports3DText() { TeeAbstractCall(); }
void TCanvas3D::SetPixel3D(Integer, Integer, Integer, TColor) { TeeAbstractCall(); }

// The first matching case decides the shape: Points win over IsEllipse, which wins over RoundSize,
// and a plain rectangle is what remains. The smooth fill applies to the elliptic case alone.
void TCanvas3D::DrawShadow(TTeeShadow* Shadow, const TRect& Rect, bool IsEllipse, Integer RoundSize,
                           std::span<const TPoint> Points, double, double StartAngle, double EndAngle) {
  FBrush->SetColor(Shadow->Color());
  FBrush->SetStyle(bsSolid);
  // A clear pen stays clear, so a shadow without an outline does not gain one. Any other style
  // becomes solid in the shadow's own colour, so the outline merges with the fill.
  if (FPen->Style() != psClear) {
    FPen->SetStyle(psSolid);
    FPen->SetColor(FBrush->Color());
  }
  if (!Points.empty()) {
    Polygon(Points);
  } else if (IsEllipse) {
    // Wrapping the drawing in a lambda lets fillSmoothShadow set up the gradient first and then
    // draw the same ellipse or pie that the plain case draws.
    auto Shape = [&] {
      if (fullCircle(StartAngle, EndAngle))
        Ellipse(Rect);
      else
        Pie(Rect, StartAngle, EndAngle);
    };
    if (Shadow->Smooth())
      fillSmoothShadow(Shadow, Shape);
    else
      Shape();
  } else if (RoundSize != 0) {
    RoundRect(Rect, RoundSize, RoundSize);
  } else {
    FillRect(Rect);
  }
}

// Borrows the canvas's own gradient for one shape. The shape must be drawn by a call made inside
// this method, because the gradient is put back on return.
void TCanvas3D::fillSmoothShadow(TTeeShadow* Shadow, const std::function<void()>& Shape) {
  const TColor Color = Shadow->Color();
  // A full copy is taken before the first setter, since the setters below overwrite the canvas's
  // gradient in place.
  TTeeGradient Saved(nullptr);
  Saved.Assign(Gradient());
  TTeeGradient* G = Gradient();
  G->SetVisible(true);
  G->SetDirection(gdRadial);
  G->SetStartColor(TeeDarkenColor(Color, SmoothShadowDarken));
  // brightening black gives a dark grey: black shadows fade to silver
  G->SetEndColor(Color == clBlack ? clSilver : TeeBrightenColor(Color, SmoothShadowBrighten));
  // With no outline the edge shows just the end colour of the gradient. The restore below covers
  // the gradient and not this pen style.
  FPen->SetStyle(psClear);
  // Restoring in a destructor also works when Shape throws. Restore is declared after Saved and so
  // is destroyed first, while the copy it reads still exists.
  struct TRestore {
    TTeeGradient* Target;
    TTeeGradient* Source;
    ~TRestore() { Target->Assign(Source); }
  } Restore{G, &Saved};
  Shape();
}

void TCanvas3D::Calculate2DPosition(Integer&, Integer&, Integer) { TeeAbstractCall(); }
// Some shapes here use the integer form and others, such as PyramidTrunc and the float polygons,
// the float form. A canvas has to keep the two in agreement, or shapes at the same chart position
// would not line up on screen.
TPoint TCanvas3D::Calculate3DPosition(Integer, Integer, Integer) { TeeAbstractCall(); }
void TCanvas3D::Calculate3DPosition(TPointFloat&, float) { TeeAbstractCall(); }
TRect TCanvas3D::InitWindow(TCanvas*, TView3DOptions*, TColor, bool, const TRect&) { TeeAbstractCall(); }

void TCanvas3D::Assign(TCanvas3D* Source) {
  SetMonochrome(Source->Monochrome());
  // This copies the pointer, so both canvases then look at one options object. Neither owns it,
  // and it must outlive the use of both.
  F3DOptions = Source->F3DOptions;
  FFontZoom = Source->FFontZoom;
  FPenZoom = Source->FPenZoom;
  FCheckBoxZoom = Source->FCheckBoxZoom;
}

void TCanvas3D::Projection(Integer, const TRect&, const TRect&) { TeeAbstractCall(); }
void TCanvas3D::ShowImage(TCanvas*, TCanvas*, const TRect&) { TeeAbstractCall(); }
bool TCanvas3D::ReDrawBitmap() { TeeAbstractCall(); }
// False is returned with the bitmap pointer left as the caller passed it.
bool TCanvas3D::RenderToBitmap(TBitmap*&, const TRect&) { return false; }
void TCanvas3D::Arrow(bool, TPoint, TPoint, Integer, Integer, Integer, Integer, double) { TeeAbstractCall(); }
void TCanvas3D::ClipCube(const TRect&, Integer, Integer) { TeeAbstractCall(); }
void TCanvas3D::Cone(bool, Integer, Integer, Integer, Integer, Integer, Integer, bool, Integer) { TeeAbstractCall(); }
void TCanvas3D::Cube(Integer, Integer, Integer, Integer, Integer, Integer, bool, Integer) { TeeAbstractCall(); }
void TCanvas3D::Cube(Integer, Integer, Integer, Integer, Integer, Integer, Integer, bool, Integer) {
  TeeAbstractCall();
}
void TCanvas3D::Cylinder(bool, Integer, Integer, Integer, Integer, Integer, Integer, bool) { TeeAbstractCall(); }

void TCanvas3D::Diamond(Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0, Integer Z1) {
  // Integer division drops the half: sides at 10 and 21 give a middle of 15, and depths 0 and 5
  // give 2.
  const Integer CX = (Left + Right) / 2, CY = (Top + Bottom) / 2;
  const TPoint P[] = {{CX, Top}, {Right, CY}, {CX, Bottom}, {Left, CY}};
  PolygonWithZ(P, (Z0 + Z1) / 2);
}

// This and EnableRotation are empty hooks. FrontPlaneBegin and FrontPlaneEnd call them at the
// outermost level of nesting, so an override need not count calls.
void TCanvas3D::DisableRotation() {}
void TCanvas3D::EllipseWithZ(Integer, Integer, Integer, Integer, Integer) { TeeAbstractCall(); }
void TCanvas3D::EnableRotation() {}

void TCanvas3D::HorizLine3D(Integer Left, Integer Right, Integer Y, Integer Z) {
  MoveTo3D(Left, Y, Z);
  LineTo3D(Right, Y, Z);
}

// The depth comes from Z0 alone. Projecting two corners gives an upright rectangle, which cannot
// follow a full rotation, so canvases with that ability get RectangleWithZ, without the corner
// sizes.
void TCanvas3D::RoundRect(const TRect& R, Integer X, Integer Y, Integer Z0, Integer) {
  if (SupportsFullRotation())
    RectangleWithZ(R, Z0);
  else
    RoundRect(CalcRect3D(R, Z0), X, Y, nullptr);
}

void TCanvas3D::VertLine3D(Integer X, Integer Top, Integer Bottom, Integer Z) {
  MoveTo3D(X, Top, Z);
  LineTo3D(X, Bottom, Z);
}

void TCanvas3D::ZLine3D(Integer X, Integer Y, Integer Z0, Integer Z1) {
  MoveTo3D(X, Y, Z0);
  LineTo3D(X, Y, Z1);
}

void TCanvas3D::FrontPlaneBegin() {
  // The test comes before the increment, so just the outermost call switches rotation off. Two
  // nested pairs take the counter 0, 1, 2, 1, 0 with one DisableRotation and one EnableRotation.
  if (IDisabledRotation == 0) DisableRotation();
  ++IDisabledRotation;
}

void TCanvas3D::FrontPlaneEnd() {
  // The decrement comes before the test, mirroring FrontPlaneBegin. Calls must be balanced, as the
  // counter has no lower bound.
  --IDisabledRotation;
  if (IDisabledRotation == 0) EnableRotation();
}

void TCanvas3D::LineWithZ(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Z) {
  MoveTo3D(X0, Y0, Z);
  LineTo3D(X1, Y1, Z);
}

// The projected point becomes the 2D pen position, and a following LineTo3D draws from there.
// Other 2D moves between the two calls would change the start of the line.
void TCanvas3D::MoveTo3D(Integer X, Integer Y, Integer Z) { MoveTo(Calculate3DPosition(X, Y, Z)); }
// Coordinates are rounded before the projection, so fractions of a chart pixel do not reach the
// screen position.
void TCanvas3D::MoveTo3D(float X, float Y, float Z) { MoveTo3D(rounded(X), rounded(Y), rounded(Z)); }
void TCanvas3D::LineTo3D(Integer X, Integer Y, Integer Z) { LineTo(Calculate3DPosition(X, Y, Z)); }
void TCanvas3D::LineTo3D(float X, float Y, float Z) { LineTo3D(rounded(X), rounded(Y), rounded(Z)); }

void TCanvas3D::Pie3D(Integer, Integer, Integer, Integer, Integer, Integer, double, double, bool, bool, Integer,
                      TCustomTeeGradient*, Integer, TEdgeStyle, TTeeTransparency, Integer, bool, bool) {
  TeeAbstractCall();
}
void TCanvas3D::Plane3D(TPoint, TPoint, Integer, Integer) { TeeAbstractCall(); }
void TCanvas3D::PlaneWithZ(TPoint, TPoint, TPoint, TPoint, Integer) { TeeAbstractCall(); }
void TCanvas3D::PlaneFour3D(TFourPoints&, Integer, Integer) { TeeAbstractCall(); }
void TCanvas3D::Polygon3D(std::span<const TPoint3D>) { TeeAbstractCall(); }

// Point order and count are kept. The call goes to the virtual integer form, so a canvas that
// overrides that one alone also changes the result for float points.
void TCanvas3D::Polygon3DConcave(std::span<const TPoint3DFloat> Points, bool Invert) {
  std::vector<TPoint3D> Rounded;
  Rounded.reserve(Points.size());
  for (const TPoint3DFloat& P : Points) Rounded.push_back({rounded(P.x), rounded(P.y), rounded(P.z)});
  Polygon3DConcave(std::span<const TPoint3D>(Rounded), Invert);
}

// A canvas whose Polygon3D copes with convex outlines only has to override this.
void TCanvas3D::Polygon3DConcave(std::span<const TPoint3D> Points, bool) { Polygon3D(Points); }

void TCanvas3D::PolygonWithZ(std::span<const TPoint> Points, Integer Z) { Polygon(Calc3DPoints(Points, Z)); }

void TCanvas3D::PolygonConcave(std::span<const TPoint> Points, Integer Z) { PolygonWithZ(Points, Z); }

void TCanvas3D::Polyline(std::span<const TPoint> Points, Integer Z) { Polyline(Calc3DPoints(Points, Z)); }

void TCanvas3D::Pyramid(bool, Integer, Integer, Integer, Integer, Integer, Integer, bool) { TeeAbstractCall(); }
// Draws the cover at the base end first, then the sides that face the viewer, then the other
// cover, so later pieces paint over earlier ones. No depth sorting takes place.
void TCanvas3D::PyramidTrunc(const TRectF& R, double StartZ, double EndZ, double TruncX, double TruncZ,
                             bool TopCover, bool BottomCover) {
  // The top is placed about this centre. With Left 0, Right 10, StartZ 0, EndZ 4, TruncX 2 and
  // TruncZ 1 the centre is (5, 2), and the top runs from 3 to 7 in x and from 1 to 3 in z.
  const double CX = (R.Left + R.Right) * 0.5, CZ = (StartZ + EndZ) * 0.5;
  // The float projection keeps fractions of a pixel, so edges shared by two faces get the same
  // unrounded ends.
  auto At = [this](double X, double Y, double Z) {
    TPointFloat P{float(X), float(Y)};
    Calculate3DPosition(P, float(Z));
    return P;
  };
  // the rectangle in the plane y = Y from (X0, Z0) to (X1, Z1)
  auto Cover = [&](double Y, double X0, double Z0, double X1, double Z1) {
    const TPointFloat P[] = {At(X0, Y, Z0), At(X1, Y, Z0), At(X1, Y, Z1), At(X0, Y, Z1)};
    PolygonFloat(P);
  };
  auto Bottom = [&] {
    if (BottomCover) Cover(R.Bottom, R.Left, StartZ, R.Right, EndZ);
  };
  auto Top = [&] {
    if (TopCover && TruncX != 0) Cover(R.Top, CX - TruncX, CZ - TruncZ, CX + TruncX, CZ + TruncZ);
  };
  // a side is seen when the turn of three of its corners is the expected one;
  // upside down every expectation flips
  const bool Flipped = R.Top > R.Bottom;
  auto Draw = [&](const TPointFloat (&P)[4], int A, int B, int C, bool BackExpected) {
    // The inner comparison acts as an exclusive or. For a face with BackExpected true on an
    // upside-down shape it gives false, so the face is drawn when TeeIsBackFaceF answers false.
    if (TeeIsBackFaceF(P[A], P[B], P[C]) == (BackExpected != Flipped)) PolygonFloat(P);
  };
  auto ZFace = [&](double ZTop, double ZBottom, bool BackExpected) {
    const TPointFloat P[4] = {At(CX - TruncX, R.Top, ZTop), At(CX + TruncX, R.Top, ZTop),
                              At(R.Right, R.Bottom, ZBottom), At(R.Left, R.Bottom, ZBottom)};
    // Corners 1, 2 and 3 are tested because corners 0 and 1 coincide when TruncX is 0. These three
    // stay distinct on a pointed top, where 0, 1 and 2 would have no turn to measure.
    Draw(P, 1, 2, 3, BackExpected);
  };
  auto XFace = [&](double XTop, double XBottom, bool BackExpected) {
    const TPointFloat P[4] = {At(XTop, R.Top, CZ - TruncZ), At(XTop, R.Top, CZ + TruncZ),
                              At(XBottom, R.Bottom, EndZ), At(XBottom, R.Bottom, StartZ)};
    // The same holds here for TruncZ 0, which joins corners 0 and 1; the test uses 3, 2 and 1.
    Draw(P, 3, 2, 1, BackExpected);
  };
  // The corners of a z-face run clockwise on screen when it faces the
  // viewer, those of an x-face (taken backwards) when it faces away: the
  // front face is seen when its corners run clockwise and the back face when
  // they do not, the left face when they run clockwise and the right face
  // when they do not.
  const bool BottomFirst = R.Bottom > R.Top;
  BottomFirst ? Bottom() : Top();
  // With no width at the top and no depth at the base, the x-faces have no area to show, and a
  // single z-face is enough.
  if (TruncX != 0 || StartZ != EndZ) {
    ZFace(CZ + TruncZ, EndZ, /*BackExpected=*/false);
    XFace(CX - TruncX, R.Left, /*BackExpected=*/true);
    ZFace(CZ - TruncZ, StartZ, /*BackExpected=*/true);
    XFace(CX + TruncX, R.Right, /*BackExpected=*/false);
  } else {
    // a flat triangle in the plane z = cz, seen as a front face
    ZFace(CZ + TruncZ, EndZ, /*BackExpected=*/true);
  }
  BottomFirst ? Top() : Bottom();
}
void TCanvas3D::RectangleWithZ(const TRect&, Integer) { TeeAbstractCall(); }
void TCanvas3D::RectangleY(Integer, Integer, Integer, Integer, Integer) { TeeAbstractCall(); }
void TCanvas3D::RectangleZ(Integer, Integer, Integer, Integer, Integer) { TeeAbstractCall(); }
void TCanvas3D::RotateLabel3D(Integer, Integer, Integer, const String&, double, bool) { TeeAbstractCall(); }
void TCanvas3D::RoundRectWithZ(const TRect& R, Integer, Integer, Integer Z) { RectangleWithZ(R, Z); }
void TCanvas3D::Sphere(Integer, Integer, Integer, double) { TeeAbstractCall(); }

void TCanvas3D::StretchDraw(const TRect& Rect, TGraphic* Graphic, double Pos, TCanvas3DPlane Plane) {
  // A visible pen would outline the quadrilateral of each pixel and cover the picture with a grid.
  FPen->SetStyle(psClear);
  std::unique_ptr<TBitmap> Temporary;
  auto* Source = dynamic_cast<TBitmap*>(Graphic);
  // A bitmap is read directly. Other graphics are first drawn into a 24-bit copy, which Temporary
  // keeps alive until the loops have finished with its rows.
  if (!Source) {
    Temporary = std::make_unique<TBitmap>();
    Temporary->SetPixelFormat(pf24bit);
    Temporary->Assign(Graphic);
    Source = Temporary.get();
  }
  const TRGBArray Rows = TeeCalcScanLines(Source);
  const Integer W = Source->Width(), H = Source->Height();
  // An empty picture leaves here, before the divisions by W and H and before anti-aliasing is
  // switched.
  if (W == 0 || H == 0) return;
  const double SX = double(Rect.Right - Rect.Left) / W, SY = double(Rect.Bottom - Rect.Top) / H;
  const TSetDCColorProc SetDCBrushColor = TeeSetDCBrushColorProc();
  // SelectDCBrush changes the device's brush, so it is asked only when there is a procedure to set
  // that brush's colour.
  const bool UseDCBrush = SetDCBrushColor && SelectDCBrush();
  // Neighbouring quadrilaterals share their edges, and smoothing each edge separately would let
  // the background show through as thin seams.
  SetAntiAliasing(false);
  const Integer P = rounded(Pos);
  // a pixel's corner (X, Y) of the picture becomes a chart point on the plane
  auto Corner = [&](Integer X, Integer Y) {
    // Columns run along z on cpX and along x otherwise; rows run along z on cpY and along y
    // otherwise. For cpX, Rect.Left and Rect.Right are therefore depths.
    switch (Plane) {
      case cpX: return Calculate3DPosition(P, Y, X);
      case cpY: return Calculate3DPosition(X, P, Y);
      case cpZ: break;
    }
    return Calculate3DPosition(X, Y, P);
  };
  Integer Y0 = Rect.Top;
  for (Integer Row = 0; Row < H; ++Row) {
    const Integer Y1 = Rect.Top + rounded(SY * (Row + 1));
    Integer X0 = Rect.Left;
    for (Integer Col = 0; Col < W; ++Col) {
      // Each edge is computed from the start of Rect, so rounding errors do not add up, and it is
      // reused as the next cell's left edge, leaving no gaps. Three columns over a width of 10 end
      // at 3, 7 and 10.
      const Integer X1 = Rect.Left + rounded(SX * (Col + 1));
      const TRGB& Pixel = Rows[Row][Col];
      const TColor Color = TColor(gdi::RGB(Pixel.Red, Pixel.Green, Pixel.Blue));
      if (UseDCBrush)
        SetDCBrushColor(Handle(), gdi::COLORREF(Color));
      else
        FBrush->SetColor(Color);
      const TPoint Quad[] = {Corner(X0, Y0), Corner(X1, Y0), Corner(X1, Y1), Corner(X0, Y1)};
      Polygon(Quad);
      X0 = X1;
    }
    Y0 = Y1;
  }
  SetAntiAliasing(true);
  // the stock DC brush was selected behind the reference canvas's back
  if (UseDCBrush) FCanvas->Refresh();
}

void TCanvas3D::Surface3D(TTeeCanvasSurfaceStyle, bool, bool, bool, Integer, Integer, TTeeCanvasCalcPoints,
                          TTeeCachedObject&) {
  TeeAbstractCall();
}
void TCanvas3D::TextOut3D(Integer, Integer, Integer, const String&, bool) { TeeAbstractCall(); }
void TCanvas3D::Triangle3D(const TTrianglePoints3D&, const TTriangleColors3D&) { TeeAbstractCall(); }
void TCanvas3D::Triangles(std::span<const TPoint3D>, bool, TTeeCachedObject&) {}
void TCanvas3D::TriangleWithZ(TPoint, TPoint, TPoint, Integer) { TeeAbstractCall(); }

void TCanvas3D::TriSurface(Integer NumTriangles, bool, bool, TTeeBlend* Blend, TTeeTransparency Transparency,
                           TTeeCanvasTriPoints CalcPoints, TTeeCachedObject&) {
  // Indexes start at 1 because CalcPoints expects that, and a count of 0 or less draws nothing.
  // The arrays are created anew in each turn, so values the callback leaves unset do not carry
  // over from the previous triangle.
  for (Integer Index = 1; Index <= NumTriangles; ++Index) {
    TTrianglePoints3D Points;
    TTriangleColors3D Colors{};
    TTriangleIndexes Indexes{};
    CalcPoints(Index, Points, Colors, Indexes);
    if (Blend) {
      TTrianglePoints Screen;
      TrianglePointsTo2D(Points, Screen);
      // The blend must know the triangle's screen bounds before the drawing, and DoBlend must
      // follow it. Handling one triangle at a time lets each blend over those already drawn.
      Blend->SetRectangle(TeeTriangleBounds(Screen));
    }
    Triangle3D(Points, Colors);
    if (Blend) Blend->DoBlend(Transparency);
  }
}

// ---------------------------------------------------------------------------
// projections of chart points

TRect TCanvas3D::CalcRect3D(const TRect& R, Integer Z) {
  const TPoint A = Calculate3DPosition(R.Left, R.Top, Z), B = Calculate3DPosition(R.Right, R.Bottom, Z);
  return {A.X, A.Y, B.X, B.Y};
}

TPointArray TCanvas3D::Calc3DPoints(std::span<const TPoint> Points, Integer Z) {
  TPointArray Result;
  Result.reserve(Points.size());
  for (const TPoint& P : Points) Result.push_back(Calculate3DPosition(P.X, P.Y, Z));
  return Result;
}

TPointFloatArray TCanvas3D::Calc3DFloatPoints(std::span<const TPointFloat> Points, Integer Z) {
  TPointFloatArray Result(Points.begin(), Points.end());
  // The projection overwrites the copy in place, so the caller's points stay in chart space.
  for (TPointFloat& P : Result) Calculate3DPosition(P, float(Z));
  return Result;
}

TPointArray TCanvas3D::CubeHull(const TRect& Rect, Integer MinZ, Integer MaxZ) {
  const TPoint3D Corners[] = {{Rect.Left, Rect.Bottom, MinZ}, {Rect.Left, Rect.Bottom, MaxZ},
                              {Rect.Left, Rect.Top, MaxZ},    {Rect.Right, Rect.Top, MaxZ},
                              {Rect.Right, Rect.Top, MinZ},   {Rect.Right, Rect.Bottom, MinZ},
                              {Rect.Left, Rect.Top, MinZ},    {Rect.Right, Rect.Bottom, MaxZ}};
  TPointArray Result;
  // All eight corners are projected, as any of them may lie on the outline, depending on the view.
  for (const TPoint3D& C : Corners) Result.push_back(Calculate3DPosition(C));
  // The hull replaces the corner list in place, so their order above has no effect on the shape.
  ConvexHull(Result);
  return Result;
}

void TCanvas3D::FourPointsFromRect(const TRect& R, Integer Z, TFourPoints& P) {
  P = {Calculate3DPosition(R.Left, R.Top, Z), Calculate3DPosition(R.Right, R.Top, Z),
       Calculate3DPosition(R.Right, R.Bottom, Z), Calculate3DPosition(R.Left, R.Bottom, Z)};
}

// Bounds all four projected corners. CalcRect3D uses two, which is not enough to enclose the
// rectangle once the view turns it.
TRect TCanvas3D::RectFromRectZ(const TRect& R, Integer Z) {
  TFourPoints P;
  FourPointsFromRect(R, Z, P);
  return TeePolygonBounds(P);
}

TPointFloat TCanvas3D::PointFromCircle(const TRect& Rect, double Degrees, Integer ZPos, bool ClockWise) {
  const Integer CX = (Rect.Left + Rect.Right) / 2, CY = (Rect.Top + Rect.Bottom) / 2;
  const double A = Degrees * DegToRad;
  const double DY = (Rect.Bottom - Rect.Top) * 0.5 * std::sin(A);
  // Screen y grows downwards, so subtracting DY goes counter-clockwise. In a box from (0, 0) to
  // (100, 50), 90 degrees gives (50, 0) by default and (50, 50) with ClockWise.
  TPointFloat P{float(CX + (Rect.Right - Rect.Left) * 0.5 * std::cos(A)), float(ClockWise ? CY + DY : CY - DY)};
  if (ZPos != 0) Calculate3DPosition(P, float(ZPos));
  return P;
}

TPoint TCanvas3D::PointFromSpiral(const TRect& Rect, double Degrees, double Twist) {
  const Integer CX = (Rect.Left + Rect.Right) / 2, CY = (Rect.Top + Rect.Bottom) / 2;
  const double A = Degrees * DegToRad;
  // The radius is half the shorter side at 0 degrees and changes exponentially with the angle. A
  // positive Twist winds outwards, a negative one inwards, and 0 gives a circle. A box of 100 by
  // 60 at the origin starts at (80, 30).
  const double R = std::min((Rect.Right - Rect.Left) / 2.0, (Rect.Bottom - Rect.Top) / 2.0) * std::exp(A * Twist);
  return {CX + rounded(R * std::cos(A)), CY + rounded(R * std::sin(A))};
}

void TCanvas3D::TrianglePointsTo2D(const TTrianglePoints3D& P, TTrianglePoints& Result) {
  for (int I = 0; I < 3; ++I) Result[I] = Calculate3DPosition(P[I]);
}

// ---------------------------------------------------------------------------
// shapes built on the virtual operations

void TCanvas3D::Arc(Integer Left, Integer Top, Integer Right, Integer Bottom, Integer StartX, Integer StartY,
                    Integer EndX, Integer EndY, Integer Z) {
  // The box and the two end points are projected, and the 2D arc is then drawn in the result. The
  // arc is fitted to an upright box and is not itself tilted by the view.
  const TRect R = CalcRect3D({Left, Top, Right, Bottom}, Z);
  const TPoint S = Calculate3DPosition(StartX, StartY, Z), E = Calculate3DPosition(EndX, EndY, Z);
  Arc(R.Left, R.Top, R.Right, R.Bottom, S.X, S.Y, E.X, E.Y);
}

TPointArray TCanvas3D::GetArrowPoints(float ArrowPercent, TPoint FromPoint, TPoint ToPoint, Integer ArrowWidth,
                                      Integer ArrowHeight, Integer Z) {
  // The outline is built in the chart plane and projected afterwards, so the arrow head is
  // foreshortened together with its shaft.
  TPointArray P = TTeeCanvas::GetArrowPoints(ArrowPercent, FromPoint, ToPoint, ArrowWidth, ArrowHeight);
  for (TPoint& Pt : P) Pt = Calculate3DPosition(Pt.X, Pt.Y, Z);
  return P;
}

void TCanvas3D::AssignFont3D(TTeeFont* AFont) {
  // A canvas with its own 3D text would zoom a second time, so it gets the font as it is, as does
  // a canvas without view options. Otherwise a size of 10 at a zoom of 150 becomes 15.
  const bool Zoomed = !GetSupports3DText() && F3DOptions && F3DOptions->ZoomText() != ztNo &&
                      F3DOptions->ZoomFloat() != 100;
  if (Zoomed)
    AssignFontSize(AFont, float(AFont->SizeFloat() * 0.01 * F3DOptions->ZoomFloat()));
  else
    AssignFont(AFont);
}

TCirclePoints& TCirclePoints::operator=(const TCirclePoints& Other) {
  if (this == &Other) return *this;
  // The size is set first so that begin() below already points to the right storage. Just the
  // points in use are then copied, not the whole inline array.
  Resize(Other.FCount);
  std::copy(Other.begin(), Other.end(), begin());
  return *this;
}

// Keeps the rule that FHeap is empty exactly when the points fit inline, because data() chooses
// the storage by that test. 180 points stay inline and 181 go to the heap; a negative count
// becomes 0.
void TCirclePoints::Resize(Integer Count) {
  FCount = std::max(Integer(0), Count);
  if (FCount <= TeeCirclePointCount)
    FHeap.clear();
  else
    FHeap.resize(size_t(FCount));
}

void TCanvas3D::ellipsePoints(TCirclePoints& P, double X1, double Y1, double X2, double Y2, double Step,
                              double Angle) {
  const double CX = (X1 + X2) * 0.5, CY = (Y1 + Y2) * 0.5, RX = (X2 - X1) * 0.5, RY = (Y2 - Y1) * 0.5;
  const double SA = std::sin(Angle * DegToRad), CA = std::cos(Angle * DegToRad);
  for (Integer I = 0; I < Integer(P.size()); ++I) {
    // Sine on x and cosine on y make the walk start at the bottom. In a box from (0, 0) to (100,
    // 50) point 0 is (50, 50), and an Angle of 90 moves it to (75, 25).
    const double U = RX * std::sin(I * Step), V = RY * std::cos(I * Step);
    P[I] = {float(CX + U * CA + V * SA), float(CY - U * SA + V * CA)};
  }
}

void TCanvas3D::drawEllipsePoints(const TCirclePoints& P, Integer Z) {
  // A polygon closes itself but a polyline does not, so the caller must repeat the first point at
  // the end for a closed outline. With both brush and pen clear nothing is drawn.
  if (FBrush->Style() != bsClear)
    PolygonFloatWithZ(P, Z);
  else if (FPen->Style() != psClear)
    PolylineWithZ(P, Z);
}

void TCanvas3D::RotatedEllipse(Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z, double Angle) {
  // The default size gives 180 points with 179 steps between them, so index 179 lands on a full
  // turn. The count set by SetCirclePointCount plays no part here.
  TCirclePoints P;
  // the last of the points repeats the first, closing the outline
  ellipsePoints(P, Left, Top, Right, Bottom, 2 * std::numbers::pi / (TeeCirclePointCount - 1), Angle);
  drawEllipsePoints(P, Z);
}

// Points are projected as floats and passed on unrounded, which keeps curved outlines smoother
// than the integer PolygonWithZ would.
void TCanvas3D::PolygonFloatWithZ(std::span<const TPointFloat> Points, Integer Z) {
  PolygonFloat(Calc3DFloatPoints(Points, Z));
}

void TCanvas3D::PolylineWithZ(std::span<const TPointFloat> Points, Integer Z) {
  PolylineFloat(Calc3DFloatPoints(Points, Z));
}
