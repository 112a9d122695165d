// The GDI canvas's 3D primitives and solids: planes, rectangles, polygons,
// triangles and arrows at a depth; cubes, cylinders, cones, pyramids,
// spheres and 3D ellipses.
//
// Every shape is given in chart space and projected point by point; faces
// are drawn with the 2D operations, so a visible brush gradient fills them.
// A solid's shading changes the brush and its gradient only while it draws.
// A solid skips a face whose projected corners turn the wrong way (it faces
// away); under a clear brush a cube's far faces show through, so it draws
// them all.
#include "chartlib/canvas/teecanvas3d.h"

#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "platform/rtl/rtlmath.h"

#include <cmath>
#include <numbers>

namespace {

// How much the sides of a solid are darkened.
constexpr Byte StrongShade = 128;
constexpr Byte LightShade = 64;

// The turn of a, b, c on screen: positive when they run counter-clockwise
// (y grows downwards), as the front of a face seen from the viewer does.
Int64 turn(TPoint A, TPoint B, TPoint C) {
  // The products are taken in 64 bits so that large coordinates cannot overflow. For (0, 10), (10,
  // 10), (10, 0) the result is 100, so the face is seen; zero means the points lie on one line and
  // the face is edge-on.
  return Int64(A.X - B.X) * (C.Y - B.Y) - Int64(C.X - B.X) * (A.Y - B.Y);
}

// The angle between two of the Count points of a 3D ellipse, in single
// precision; the last point repeats the first.
double ellipseStep(Integer Count) { return float(2 * std::numbers::pi / (Count - 1)); }

}  // namespace

// Copies the brush colour, back colour and gradient, so a solid can change them freely while it
// draws. The brush's style is not among the saved values. The canvas is held by reference and must
// outlive the scope.
TTeeCanvas3D::TBrushStateScope::TBrushStateScope(TTeeCanvas3D& Canvas)
    : FCanvas(Canvas), FColor(Canvas.FBrush->Color()), FBackColor(Canvas.BackColor()),
      FGradient(std::make_unique<TTeeGradient>(TNotifyEvent())) {
  FGradient->Assign(Canvas.Gradient());
}

// Runs on every way out of a solid, including Pyramid's early return. The colour setters are
// called only when the value really changed.
TTeeCanvas3D::TBrushStateScope::~TBrushStateScope() {
  FCanvas.Gradient()->Assign(FGradient.get());
  if (FCanvas.FBrush->Color() != FColor) FCanvas.FBrush->SetColor(FColor);
  if (FCanvas.BackColor() != FBackColor) FCanvas.SetBackColor(FBackColor);
}

// A brush that is not solid shows its colour through the background, so BackColor is the base for
// shading then.
TColor TTeeCanvas3D::faceColor() { return FBrush->Style() == bsSolid ? FBrush->Color() : BackColor(); }

void TTeeCanvas3D::drawFour(TPoint A, TPoint B, TPoint C, TPoint D) {
  // IPoints is shared by the drawing methods, so whatever it held before is lost. Corners must
  // come in order round the edge, or the face crosses itself.
  IPoints = {A, B, C, D};
  PolygonFour();
}

// ---------------------------------------------------------------------------
// primitives

void TTeeCanvas3D::PlaneWithZ(TPoint P1, TPoint P2, TPoint P3, TPoint P4, Integer Z) {
  // The four points are by-value copies, so projecting them in place does not reach the caller.
  for (TPoint* P : {&P1, &P2, &P3, &P4}) Calc3DPos(P->X, P->Y, Z);
  drawFour(P1, P2, P3, P4);
}

void TTeeCanvas3D::RectangleWithZ(const TRect& Rect, Integer Z) {
  // Projects straight into IPoints, which PolygonFour reads next, so nothing may draw another face
  // between the two lines.
  FourPointsFromRect(Rect, Z, IPoints);
  PolygonFour();
}

// A face lying flat at height Top, running from Z0 to Z1 in depth. Cube projects its own corners,
// but Pyramid uses this for its upright base.
void TTeeCanvas3D::RectangleY(Integer Left, Integer Top, Integer Right, Integer Z0, Integer Z1) {
  TPoint A, B, C, D;
  Calc3DPoint(Left, Top, Z0, A);
  Calc3DPoint(Right, Top, Z0, B);
  Calc3DPoint(Right, Top, Z1, C);
  Calc3DPoint(Left, Top, Z1, D);
  drawFour(A, B, C, D);
}

// An upright face at x = Left, seen from the side. Pyramid uses it for the base of a pyramid lying
// on its side.
void TTeeCanvas3D::RectangleZ(Integer Left, Integer Top, Integer Bottom, Integer Z0, Integer Z1) {
  TPoint A, B, C, D;
  Calc3DPoint(Left, Top, Z0, A);
  Calc3DPoint(Left, Top, Z1, B);
  Calc3DPoint(Left, Bottom, Z1, C);
  Calc3DPoint(Left, Bottom, Z0, D);
  drawFour(A, B, C, D);
}

// Sweeps the line from A to B through the depth from Z0 to Z1, so the face may slant in x and y.
void TTeeCanvas3D::Plane3D(TPoint A, TPoint B, Integer Z0, Integer Z1) {
  TPoint P0, P1, P2, P3;
  Calc3DPoint(A.X, A.Y, Z0, P0);
  Calc3DPoint(B.X, B.Y, Z0, P1);
  Calc3DPoint(B.X, B.Y, Z1, P2);
  Calc3DPoint(A.X, A.Y, Z1, P3);
  drawFour(P0, P1, P2, P3);
}

void TTeeCanvas3D::PlaneFour3D(TFourPoints& Points, Integer Z0, Integer Z1) {
  // Points is taken by reference but only this copy is projected, so the caller can reuse its own
  // points. The first two corners lie at Z0, the last two at Z1.
  TFourPoints P = Points;
  Calc3DPos(P[0].X, P[0].Y, Z0);
  Calc3DPos(P[1].X, P[1].Y, Z0);
  Calc3DPos(P[2].X, P[2].Y, Z1);
  Calc3DPos(P[3].X, P[3].Y, Z1);
  drawFour(P[0], P[1], P[2], P[3]);
}

void TTeeCanvas3D::Polygon3D(std::span<const TPoint3D> Points) {
  TPointArray P;
  P.reserve(Points.size());
  for (const TPoint3D& Pt : Points) P.push_back(Calculate3DPosition(Pt));
  Polygon(P);
}

void TTeeCanvas3D::TriangleWithZ(TPoint P1, TPoint P2, TPoint P3, Integer Z) {
  const TPoint P[] = {Calculate3DPosition(P1, Z), Calculate3DPosition(P2, Z), Calculate3DPosition(P3, Z)};
  Polygon(P);
}

void TTeeCanvas3D::Triangle3D(const TTrianglePoints3D& Points, const TTriangleColors3D& Colors) {
  TTrianglePoints P;
  TrianglePointsTo2D(Points, P);
  // The face gets one flat colour, the first corner's; the other corners' colours play no part.
  // The brush keeps that colour afterwards, and a clear brush stays clear.
  if (FBrush->Style() != bsClear) FBrush->SetColor(Colors[0]);
  Polygon(P);
}

void TTeeCanvas3D::Surface3D(TTeeCanvasSurfaceStyle, bool, bool, bool, Integer, Integer, TTeeCanvasCalcPoints,
                             TTeeCachedObject&) {}

void TTeeCanvas3D::Arrow(bool Filled, TPoint FromPoint, TPoint ToPoint, Integer ArrowWidth, Integer ArrowHeight,
                         Integer Z0, Integer Z1, double ArrowPercent) {
  // The arrow is flat and lies halfway through the depth range, rounded by integer division.
  const Integer Z = (Z0 + Z1) / 2;
  // The points come back already projected, as they go straight to Polygon. FromPoint does not, so
  // the unfilled arrow projects it for its shaft.
  const TPointArray P = GetArrowPoints(float(ArrowPercent), FromPoint, ToPoint, ArrowWidth, ArrowHeight, Z);
  if (P.empty()) return;
  if (Filled) {
    Polygon(P);
    return;
  }
  enum { HeadCorner = 3, Tip = 4, OtherHeadCorner = 5 };
  Line(Calculate3DPosition(FromPoint, Z), P[Tip]);
  Line(P[Tip], P[OtherHeadCorner]);
  Line(P[Tip], P[HeadCorner]);
}

// ---------------------------------------------------------------------------
// solids

void TTeeCanvas3D::Cube(Integer Left, Integer Right, Integer Top, Integer Bottom, Integer Z0, Integer Z1,
                        bool DarkSides, Integer) {
  // Must come before any gradient change below, because the copy taken here is what the cube gives
  // back at the end.
  const TBrushStateScope KeepBrush(*this);
  const TColor F = faceColor();
  // In the names L and R are left and right, T and B top and bottom, and the digit tells Z0 from
  // Z1.
  TPoint LT0, RT0, RB0, LB0, LT1, RT1, RB1, LB1;
  Calc3DPoint(Left, Top, Z0, LT0);
  Calc3DPoint(Right, Top, Z0, RT0);
  Calc3DPoint(Right, Bottom, Z0, RB0);
  Calc3DPoint(Left, Bottom, Z0, LB0);
  Calc3DPoint(Left, Top, Z1, LT1);
  Calc3DPoint(Right, Top, Z1, RT1);
  Calc3DPoint(Right, Bottom, Z1, RB1);
  Calc3DPoint(Left, Bottom, Z1, LB1);
  const bool Clear = FBrush->Style() == bsClear;
  // a side, shaded from the face colour to its darker end with DarkSides
  auto Side = [&](TGradientDirection Direction, Byte Shade, TPoint A, TPoint B, TPoint C, TPoint D) {
    // Without DarkSides the gradient is left alone and the side is drawn with the brush as it
    // stands.
    TTeeGradient* G = DarkSides ? Gradient() : nullptr;
    if (G) {
      G->SetDirection(Direction);
      G->SetStartColor(F);
      G->SetEndColor(TeeDarkenColor(F, Shade));
      G->SetVisible(true);
    }
    drawFour(A, B, C, D);
    // Switched off again after each side so that the shading does not leak into whatever is drawn
    // next.
    if (G) G->SetVisible(false);
  };
  // Exactly one of the two faces across the depth is drawn. Under a clear brush the Z0 face is
  // enough, as the four sides supply the edges of the other one.
  if (Clear || turn(LB0, RB0, RT0) > 0)
    drawFour(LT0, RT0, RB0, LB0);
  else
    drawFour(LT1, RT1, RB1, LB1);
  // With Z1 shifted right and up, say RB0 (10, 10), RB1 (15, 5) and RT1 (15, -5), the turn is 50
  // and the right side is drawn. The same shift makes the left side negative and hides it.
  if (Clear || turn(RB0, RB1, RT1) > 0) Side(gdLeftRight, StrongShade, RT0, RT1, RB1, RB0);
  if (Clear || turn(LB0, LT0, LT1) > 0) Side(gdRightLeft, StrongShade, LT0, LT1, LB1, LB0);
  if (Clear || turn(LT0, RT0, RT1) > 0) Side(gdBottomTop, LightShade, LT0, RT0, RT1, LT1);
  // These three corners run round the bottom in the opposite sense to the tests above, so here a
  // negative turn means the face is seen.
  if (Clear || turn(RB0, RB1, LB1) < 0) Side(gdTopBottom, LightShade, LB0, LB1, RB1, RB0);
}

void TTeeCanvas3D::Cube(Integer Left, Integer Right, Integer Top, Integer Bottom, Integer Z0, Integer Z1, Integer,
                        bool DarkSides, Integer RoundSize) {
  Cube(Left, Right, Top, Bottom, Z0, Z1, DarkSides, RoundSize);
}

void TTeeCanvas3D::Cylinder(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0,
                            Integer Z1, bool Dark3D) {
  constexpr Integer WholeCylinder = 100;
  // A cylinder is a cone whose far ring keeps 100 percent of the radius.
  DrawCylinderCone(Vertical, Left, Top, Right, Bottom, Z0, Z1, Dark3D, WholeCylinder);
}

void TTeeCanvas3D::Cone(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0,
                        Integer Z1, bool Dark3D, Integer ConePercent) {
  DrawCylinderCone(Vertical, Left, Top, Right, Bottom, Z0, Z1, Dark3D, ConePercent);
}

void TTeeCanvas3D::DrawCylinderCone(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom,
                                    Integer Z0, Integer Z1, bool Dark3D, Integer ConePercent) {
  const TBrushStateScope KeepBrush(*this);
  using TRing = TCirclePoints;
  const Integer Sides = CylinderSides();
  Integer RZ = (Z1 - Z0) / 2;
  const Integer ZC = (Z1 + Z0) / 2;
  // R is the radius across the axis and RZ the one in depth, so a box that isn't square gives an
  // elliptical section.
  Integer R = Vertical ? (Right - Left) / 2 : (Bottom - Top) / 2;
  const Integer C = Vertical ? (Right + Left) / 2 : (Bottom + Top) / 2;
  auto Project = [this](Integer X, Integer Y, Integer Z) {
    TPointFloat P{float(X), float(Y)};
    Calculate3DPosition(P, float(Z));
    return P;
  };
  // the ring of the axis position At (y when vertical, x otherwise), projected
  auto Ring = [&](Integer At) {
    // Point 0 lies nearest Z0 and the points go on towards larger x (or y when horizontal), then
    // round the Z1 side. Both rings are built the same way, so equal indexes lie on the same line
    // along the body.
    TRing P(Sides);
    for (Integer I = 0; I < Sides; ++I) {
      const double Theta = I * 2 * std::numbers::pi / Sides;
      const Integer Across = C + rounded(R * std::sin(Theta)), Z = ZC - rounded(RZ * std::cos(Theta));
      P[I] = Vertical ? Project(Across, At, Z) : Project(At, Across, Z);
    }
    return P;
  };
  const TRing Base = Ring(Vertical ? Bottom : Left);
  const bool HasTop = ConePercent != 0;
  // A pointed cone has no far ring, so the base ring stands in for it and the outline can be found
  // the same way.
  TRing Top2 = Base;
  if (HasTop) {
    if (ConePercent != 100) {
      // Both radii shrink by the same percentage before the far ring is built: 50 percent turns a
      // radius of 40 into 20. Base was computed earlier and keeps the full size.
      R = rounded(R * ConePercent * 0.01);
      RZ = rounded(RZ * ConePercent * 0.01);
    }
    Top2 = Ring(Vertical ? Top : Right);
  }
  const TRing& A = Top2;
  bool CapLast;
  if (Vertical) {
    CapLast = Bottom < Top;
  } else {
    const TPoint P0 = Calculate3DPosition(0, 0, 0), P1 = Calculate3DPosition(0, 10, 0),
                 P2 = Calculate3DPosition(0, 10, 10);
    // Three points on the plane x = 0 tell which way an end of a horizontal body faces after
    // projection; swapping Left and Right reverses the answer.
    CapLast = TeeIsBackFace(P0, P1, P2) != (Right < Left);
  }
  // Drawn before the shading gradient is set up, so this cap still has the caller's own fill.
  if (HasTop && !CapLast) PolygonFloat(A);

  // the outline: ring A from its leftmost (topmost) point round to its
  // rightmost (bottommost), then back along the base ring or to the apex
  auto Along = [Vertical](TPointFloat P) { return Vertical ? P.x : P.y; };
  // Strict comparisons keep the lowest index when several points share the extreme position.
  Integer Lo = 0, Hi = 0;
  for (Integer I = 1; I < Sides; ++I) {
    if (Along(A[I]) < Along(A[Lo])) Lo = I;
    if (Along(A[I]) > Along(A[Hi])) Hi = I;
  }
  TPointFloatArray Outline;
  // Steps upwards with wrap-around, which passes through point 0 and so takes the half nearest Z0.
  // With 8 sides and no turning, Lo is 6 and Hi is 2, giving 6, 7, 0, 1, 2.
  for (Integer I = Lo;; I = (I + 1) % Sides) {
    Outline.push_back(A[I]);
    if (I == Hi) break;
  }
  if (HasTop) {
    // Adding Sides - 1 before the modulo steps back by one without ever going negative. The base
    // ring is walked from Hi to Lo to close the loop.
    for (Integer I = Hi;; I = (I + Sides - 1) % Sides) {
      Outline.push_back(Base[I]);
      if (I == Lo) break;
    }
  } else {
    Outline.push_back(Vertical ? Project(C, Top, ZC) : Project(Right, C, ZC));
  }
  const TColor Color = FBrush->Color();
  TTeeGradient* G = Gradient();
  G->SetMidColor(clNone);
  // The body is shaded even without Dark3D, from the colour itself to a lightly darkened end.
  // Dark3D brightens the start and darkens the end more strongly.
  G->SetStartColor(Dark3D ? TeeBrightenColor(Color, LightShade) : Color);
  G->SetEndColor(TeeDarkenColor(Color, Dark3D ? StrongShade : LightShade));
  G->SetDirection(Vertical ? gdLeftRight : gdTopBottom);
  G->SetVisible(true);
  PolygonFloat(Outline);
  if (CapLast) PolygonFloat(A);
}

void TTeeCanvas3D::Pyramid(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0,
                           Integer Z1, bool DarkSides) {
  const TBrushStateScope KeepBrush(*this);
  const TColor F = faceColor();
  auto Darken = [&](Byte Shade) {
    // Each shade is worked out from the original F, not from the current brush, so darkening one
    // face does not add to the last.
    if (DarkSides) SetDarkBrushColor(F, Shade);
  };
  auto Triangle = [this](TPoint A, TPoint B, TPoint C) {
    const TPoint P[] = {A, B, C};
    Polygon(P);
  };
  auto P = [this](Integer X, Integer Y, Integer Z) { return Calculate3DPosition(X, Y, Z); };
  // a face whose turn is as Facing expects is seen
  auto Seen = [](bool Facing, TPoint A, TPoint B, TPoint C) { return Facing != TeeIsBackFace(A, B, C); };
  if (Vertical) {
    const bool Up = Top < Bottom;
    const TPoint A = P(Left, Bottom, Z0), B = P(Right, Bottom, Z0), C = P(Left, Bottom, Z1);
    // With no height there is no apex to draw and only the base can appear.
    if (Top != Bottom) {
      const TPoint T = P((Left + Right) / 2, Top, (Z0 + Z1) / 2), D = P(Right, Bottom, Z1);
      Triangle(A, T, B);
      if (Seen(Up, A, T, C)) Triangle(A, T, C);
      Darken(StrongShade);
      if (Seen(!Up, B, T, D)) Triangle(B, T, D);
      if (Up && TeeIsBackFace(T, C, D)) Triangle(T, C, D);
    }
    // The base faces away from the apex, so its test uses the opposite of Up.
    if (Seen(!Up, A, B, C)) {
      Darken(LightShade);
      RectangleY(Left, Bottom, Right, Z0, Z1);
    }
    return;
  }
  const bool ToRight = Left < Right;
  const TPoint A = P(Left, Top, Z0), B = P(Left, Bottom, Z0), C = P(Left, Top, Z1);
  // The sideways pyramid follows the same plan: the Z0 face always, the others only when seen, and
  // the base last.
  if (Left != Right) {
    const TPoint T = P(Right, (Top + Bottom) / 2, (Z0 + Z1) / 2), D = P(Left, Bottom, Z1);
    Triangle(A, T, B);
    if (Seen(ToRight, C, T, D)) Triangle(C, T, D);
    Darken(LightShade);
    if (Seen(ToRight, A, T, C)) Triangle(A, T, C);
    if (Seen(ToRight, D, T, B)) Triangle(D, T, B);
  }
  if (Seen(!ToRight, A, B, C)) {
    Darken(StrongShade);
    RectangleZ(Left, Top, Bottom, Z0, Z1);
  }
}

void TTeeCanvas3D::Sphere(Integer X, Integer Y, Integer Z, double Radius) {
  // The sphere is drawn as a flat ellipse at depth Z, with its radius rounded so that the box
  // stays centred on X and Y.
  const Integer R = rounded(Radius);
  EllipseWithZ(X - R, Y - R, X + R, Y + R, Z);
}

void TTeeCanvas3D::EllipseWithZ(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Z) {
  // In an orthogonal view the ellipse can still be drawn as one in its projected box; in the other
  // 3D views it becomes a polygon of projected points.
  if (FIsOrthogonal) {
    Ellipse(CalcRect3D({X1, Y1, X2, Y2}, Z));
  } else if (FIs3D) {
    const TCirclePoints P = circlePoints(X1, Y1, X2, Y2);
    drawEllipsePoints(P, Z);
  } else {
    // the flat ellipse covers its box's last row and column too
    Ellipse(X1, Y1, X2 + 1, Y2 + 1);
  }
}

TCirclePoints TTeeCanvas3D::circlePoints(Integer X1, Integer Y1, Integer X2, Integer Y2) const {
  TCirclePoints P(CirclePointCount());
  // The last point repeats the first to close the curve, so 33 points make 32 steps. The result is
  // still in chart space.
  ellipsePoints(P, X1, Y1, X2, Y2, ellipseStep(Integer(P.size())));
  return P;
}

void TTeeCanvas3D::GetCirclePoints(TCirclePoints& P, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Z) {
  // Replaces whatever P held, its size included, and then projects each point to the depth Z.
  P = circlePoints(X1, Y1, X2, Y2);
  for (TPointFloat& Pt : P) Calculate3DPosition(Pt, float(Z));
}
