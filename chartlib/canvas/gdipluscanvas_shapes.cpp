// TGDIPlusCanvas: lines, points, rectangles, ellipses, arcs, pies, donuts,
// polygons, curves, their 3D forms, shadows and the pie slices' finish.
#include "chartlib/canvas/gdipluscanvas.h"

#include "platform/rtl/rtlmath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace gdiplus;

namespace {

constexpr Integer ShadowCorner = 4;  // a plain rectangle's shadow has rounded corners of this size
// the pie slices' highlight band, in degrees
constexpr Integer BandStart = 295;
constexpr Integer BandEnd = 335;

// GDI+ wants width and height where TRect has edges: {10, 20, 50, 80} becomes 10, 20, 40, 60.
// Edges in the wrong order give a negative size, so callers that accept any order sort them first.
gdiplus::Rect gpRect(const TRect& R) { return gdiplus::Rect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }
TRectF floatRect(const TRect& R) { return {float(R.Left), float(R.Top), float(R.Right), float(R.Bottom)}; }

std::vector<gdiplus::Point> gpPoints(std::span<const TPoint> P) {
  std::vector<gdiplus::Point> R;
  R.reserve(P.size());
  for (const TPoint& Q : P) R.emplace_back(Q.X, Q.Y);
  return R;
}

std::vector<PointF> gpPoints(std::span<const TPointFloat> P) {
  std::vector<PointF> R;
  R.reserve(P.size());
  for (const TPointFloat& Q : P) R.emplace_back(Q.x, Q.y);
  return R;
}

TPointFloatArray floatPoints(std::span<const TPoint> P) {
  TPointFloatArray R;
  R.reserve(P.size());
  for (const TPoint& Q : P) R.push_back({float(Q.X), float(Q.Y)});
  return R;
}

}  // namespace

// Common start of the fills: replaces FGPBrush with what MakeBrush returns and tells whether there
// is something to fill with. A clear brush style returns before MakeBrush runs and leaves the old
// FGPBrush in place, so callers must go by the result and not by the pointer.
template <class Make>
bool TGDIPlusCanvas::newFillBrush(Make&& MakeBrush) {
  if (FBrush->Style() == bsClear) return false;
  FGPBrush.reset();
  FGPBrush = MakeBrush();
  return FGPBrush != nullptr;
}

// A visible gradient is spread over the polygon's own points; otherwise the plain brush is used,
// with the canvas's transparency.
std::unique_ptr<gdiplus::Brush> TGDIPlusCanvas::polygonBrush(std::span<const TPointFloat> Points) {
  if (!IsBrushGradientVisible()) return CreatePlainBrush(FBrush, Transparency);
  return CreatePathGradient(FBrush, Points);
}

// ---------------------------------------------------------------------------
// lines and points

void TGDIPlusCanvas::MoveTo(Integer X, Integer Y) {
  FX = X;
  FY = Y;
}

// Shared end of the integer line methods. Area is the extent handed to the pen's preparation, and
// AllowXOR lets an XOR pen take the separate XORLine route.
void TGDIPlusCanvas::lineBetween(TPoint P0, TPoint P1, const TRect& Area, bool AllowXOR) {
  // The position moves before the pen is checked, so a chain of LineTo calls stays connected even
  // where a hidden pen draws nothing. P0 is a copy, so LineTo can pass the old FX, FY as the start
  // and still have them overwritten here.
  FX = P1.X;
  FY = P1.Y;
  if (!PreparePenFill(Area)) return;
  if (AllowXOR && isXORPen()) {
    XORLine(P0.X, P0.Y, P1.X, P1.Y);
  } else if (gdiplus::Graphics* G = GetGraphics()) {
    G->DrawLine(FGPPen.get(), P0.X, P0.Y, P1.X, P1.Y);
  }
}

void TGDIPlusCanvas::LineTo(Integer X, Integer Y) {
  lineBetween({FX, FY}, {X, Y}, {FX, FY, X, Y}, /*AllowXOR=*/true);
}

void TGDIPlusCanvas::FastLineTo(Integer X, Integer Y) {
  // The quick variant draws with whatever pen the last preparation left in FGPPen, without looking
  // at FPen again. A caller must have drawn or prepared with the wanted pen before; with no pen
  // yet, just the position moves.
  if (FGPPen)
    if (gdiplus::Graphics* G = GetGraphics()) G->DrawLine(FGPPen.get(), FX, FY, X, Y);
  FX = X;
  FY = Y;
}

void TGDIPlusCanvas::Line(Integer X0, Integer Y0, Integer X1, Integer Y1) {
  // The ends may come in any order, so the pen's area is sorted while the line itself keeps its
  // direction.
  lineBetween({X0, Y0}, {X1, Y1}, TeeOrderedRect(X0, Y0, X1, Y1), /*AllowXOR=*/true);
}

void TGDIPlusCanvas::DoHorizLine(Integer X0, Integer X1, Integer Y) {
  // As in lineBetween, the position moves to the far end even if the pen draws nothing.
  FX = X1;
  FY = Y;
  if (!PreparePenFill(TRect{X0, Y, X1, Y})) return;
  if (isXORPen())
    XORLine(X0, Y, X1, Y);
  else if (gdiplus::Graphics* G = GetGraphics())
    G->DrawLine(FGPPen.get(), REAL(X0), REAL(Y), REAL(X1), REAL(Y));
}

void TGDIPlusCanvas::DoVertLine(Integer X, Integer Y0, Integer Y1) {
  FX = X;
  FY = Y1;
  // The area has no width: both its sides are X.
  if (!PreparePenFill(TRect{X, Y0, X, Y1})) return;
  if (isXORPen())
    XORLine(X, Y0, X, Y1);
  else if (gdiplus::Graphics* G = GetGraphics())
    G->DrawLine(FGPPen.get(), REAL(X), REAL(Y0), REAL(X), REAL(Y1));
}

// A pen of its own: recolouring the cached pen would give later outlines
// the pixel's colour.
void TGDIPlusCanvas::SetPixel(Integer X, Integer Y, TColor Value) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G) return;
  const std::unique_ptr<gdiplus::Pen> Dot = CreatePen(ToARGB(Value));
  // The dot is a line one unit long, from X to X + 1, as a line with equal ends has no length to
  // draw.
  G->DrawLine(Dot.get(), X, Y, X + 1, Y);
}

void TGDIPlusCanvas::MoveTo3D(Integer X, Integer Y, Integer Z) {
  FX = X;
  FY = Y;
  FZ = Z;
  // The projection changes FX and FY in place, so they hold screen coordinates, while FZ keeps the
  // depth as given. That is why the 2D LineTo can carry on from here.
  Calc3DPos(FX, FY, Z);
}

void TGDIPlusCanvas::LineTo3D(Integer X, Integer Y, Integer Z) {
  // X and Y become screen coordinates before LineTo, which works in 2D and starts from the already
  // projected FX, FY.
  Calc3DPos(X, Y, Z);
  LineTo(X, Y);
}

void TGDIPlusCanvas::HorizLine3D(Integer Left, Integer Right, Integer Y, Integer Z) {
  TPoint P0, P1;
  // Both ends are projected separately, and the current position finishes at the projected right
  // end.
  Calc3DPoint(Left, Y, Z, P0);
  Calc3DPoint(Right, Y, Z, P1);
  lineBetween(P0, P1, {P0.X, P0.Y, P1.X, P0.Y}, /*AllowXOR=*/true);
}

void TGDIPlusCanvas::VertLine3D(Integer X, Integer Top, Integer Bottom, Integer Z) {
  TPoint P0, P1;
  Calc3DPoint(X, Top, Z, P0);
  Calc3DPoint(X, Bottom, Z, P1);
  lineBetween(P0, P1, {P0.X, P0.Y, P1.X, P1.Y}, /*AllowXOR=*/true);
}

void TGDIPlusCanvas::ZLine3D(Integer X, Integer Y, Integer Z0, Integer Z1) {
  TPoint P0, P1;
  // Same X and Y at two depths; the line on screen is whatever offset the projection gives between
  // them.
  Calc3DPoint(X, Y, Z0, P0);
  Calc3DPoint(X, Y, Z1, P1);
  lineBetween(P0, P1, {P0.X, P0.Y, P1.X, P1.Y}, /*AllowXOR=*/true);
}

void TGDIPlusCanvas::LineWithZ(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Z) {
  TPoint P0, P1;
  Calc3DPoint(X0, Y0, Z, P0);
  Calc3DPoint(X1, Y1, Z, P1);
  // Projection can swap the ends' order, so the area is sorted after it. This line takes the
  // ordinary GDI+ pen even when the canvas pen is an XOR pen.
  lineBetween(P0, P1, TeeOrderedRect(P0.X, P0.Y, P1.X, P1.Y), /*AllowXOR=*/false);
}

void TGDIPlusCanvas::SetPixel3D(Integer X, Integer Y, Integer Z, TColor Value) {
  Calc3DPos(X, Y, Z);
  SetPixel(X, Y, Value);
}

// ---------------------------------------------------------------------------
// rectangles

void TGDIPlusCanvas::Rectangle(Integer X0, Integer Y0, Integer X1, Integer Y1) {
  // The corners may come in any order; the fill and the outline below need a positive width and
  // height.
  const TRect R = TeeOrderedRect(X0, Y0, X1, Y1);
  // An XOR pen hands the whole rectangle to XORRectangle, and no GDI+ brush is made for it.
  if (isXORPen()) {
    XORRectangle(R);
    return;
  }
  gdiplus::Graphics* G = GetGraphics();
  if (!G) return;
  if (FPen->Visible() && FPen->Style() != psClear && FPen->Width() > 1) {
    // the fill stays inside the outline's inner half
    const float Half = FPen->Width() * 0.5f;
    // A pen of width 4 on a rectangle from 0 to 100 gives Half 2 and a fill from 2 to 98. The
    // edges are floats because an odd width ends on half a pixel: width 3 insets by 1.5. The brush
    // is made for Inner too, so a gradient runs its full range within the visible fill.
    const TRectF Inner{R.Left + Half, R.Top + Half, R.Right - Half, R.Bottom - Half};
    if (newFillBrush([&] { return CreateBrush(FBrush, Inner); }))
      G->FillRectangle(FGPBrush.get(), RectF(Inner.Left, Inner.Top, Inner.Width(), Inner.Height()));
  } else if (newFillBrush([&] { return CreateBrush(FBrush, floatRect(R)); })) {
    G->FillRectangle(FGPBrush.get(), gpRect(R));
  }
  if (PreparePenFill(R)) G->DrawRectangle(FGPPen.get(), gpRect(R));
}

// Fill without an outline. The edges are used as they come, so Rect must already be ordered.
void TGDIPlusCanvas::FillRect(const TRect& Rect) {
  gdiplus::Graphics* G = GetGraphics();
  if (G && newFillBrush([&] { return CreateBrush(FBrush, floatRect(Rect)); }))
    G->FillRectangle(FGPBrush.get(), gpRect(Rect));
}

// The gradient brush whatever the canvas brush's style: a clear brush would
// otherwise give the plain brush's diagonal-cross hatch.  The brush gradient
// is borrowed for this fill only; later fills take the brush as it was.
void TGDIPlusCanvas::GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                                  TGradientDirection Direction, Integer Balance, Integer RadialX, Integer RadialY) {
  // Must come before the first setter, since it keeps the brush state that is put back when the
  // function ends.
  const TBrushStateScope KeepBrush(*this);
  TTeeGradient* Gradient = FBrush->Gradient();
  Gradient->SetVisible(true);
  Gradient->SetStartColor(StartColor);
  // Set as well because the borrowed gradient may carry a middle colour of its own, which would
  // show up between the two colours asked for.
  Gradient->SetMidColor(clNone);
  Gradient->SetEndColor(EndColor);
  Gradient->SetDirection(Direction);
  Gradient->SetBalance(Balance);
  Gradient->SetRadialX(RadialX);
  Gradient->SetRadialY(RadialY);
  gdiplus::Graphics* G = GetGraphics();
  FGPBrush.reset();
  // The brush is made directly, as newFillBrush would refuse a clear canvas brush.
  FGPBrush = CreateGradientBrush(Gradient, floatRect(Rect));
  if (G) G->FillRectangle(FGPBrush.get(), gpRect(Rect));
}

// X and Y are the full width and height of the ellipse whose quarters form the corners, not radii.
// The arcs run clockwise from the top right, and GDI+ links each to the next with a straight line,
// which gives the sides without adding them.
std::unique_ptr<GraphicsPath> TGDIPlusCanvas::RoundRectPath(const TRect& R, Integer X, Integer Y) {
  // Sizes are rounded down to even numbers and kept at 1 or more: 7 becomes 6, and 1 becomes 0 and
  // is then raised to 1.
  Integer W = std::max(1, X / 2 * 2), H = std::max(1, Y / 2 * 2);
  // A corner is no larger than the rectangle, or arcs on opposite sides would overlap: X 10 on a
  // rectangle 4 wide gives W 4.
  W = std::min(W, std::abs(R.Right - R.Left));
  H = std::min(H, std::abs(R.Bottom - R.Top));
  auto P = std::make_unique<GraphicsPath>(FillModeAlternate);
  P->AddArc(R.Right - W, R.Top, W, H, 270, 90);
  P->AddArc(R.Right - W, R.Bottom - H, W, H, 0, 90);
  P->AddArc(R.Left, R.Bottom - H, W, H, 90, 90);
  P->AddArc(R.Left, R.Top, W, H, 180, 90);
  P->CloseFigure();
  return P;
}

void TGDIPlusCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G) return;
  TRect R{X1, Y1, X2, Y2};
  // With FAnti off the right and bottom edges move in by one. The path, the brush and the pen all
  // take this R, so fill and outline stay together.
  if (!FAnti) {
    --R.Right;
    --R.Bottom;
  }
  const std::unique_ptr<GraphicsPath> P = RoundRectPath(R, X3, Y3);
  if (newFillBrush([&] { return CreateBrush(FBrush, floatRect(R)); })) G->FillPath(FGPBrush.get(), P.get());
  if (PreparePenFill(R)) G->DrawPath(FGPPen.get(), P.get());
}

void TGDIPlusCanvas::RoundRectWithZ(const TRect& R, Integer X, Integer Y, Integer Z) {
  // Unless the view is orthogonal, the rounding is given up and the base class draws a plain
  // rectangle at depth Z. Otherwise the rectangle is projected first and rounded in 2D, so X and Y
  // are not scaled by the projection.
  if (!FIsOrthogonal) {
    TTeeCanvas3D::RectangleWithZ(R, Z);
    return;
  }
  TTeeCanvas::RoundRect(CalcRect3D(R, Z), X, Y, nullptr);
}

// ---------------------------------------------------------------------------
// ellipses, arcs, pies, donuts

void TGDIPlusCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G) return;
  const TRect R{X1, Y1, X2, Y2};
  // The pen is prepared before the fill, unlike in Rectangle, because its result decides whether
  // the fill is inset.
  const bool Outline = PreparePenFill(R);
  if (Outline && FPen->Width() > 1) {
    const float Half = FPen->Width() * 0.5f;
    // With X1 10, X2 50 and a pen of width 6 the fill runs from 13 to 47, so a wide outline does
    // not cover the outer part of a gradient.
    const TRectF Inner{X1 + Half, Y1 + Half, X2 - Half, Y2 - Half};
    if (newFillBrush([&] { return CreateBrush(FBrush, Inner); }))
      G->FillEllipse(FGPBrush.get(), RectF(Inner.Left, Inner.Top, Inner.Width(), Inner.Height()));
  } else if (newFillBrush([&] { return CreateBrush(FBrush, floatRect(R)); })) {
    G->FillEllipse(FGPBrush.get(), gpRect(R));
  }
  if (!Outline) return;
  if (isXORPen()) {
    // The XOR canvas has to be prepared before it draws the outline; the fill above was made with
    // GDI+ in either case.
    prepareXORCanvas();
    IXORCanvas->Ellipse(X1, Y1, X2, Y2);
  } else {
    G->DrawEllipse(FGPPen.get(), gpRect(R));
  }
}

void TGDIPlusCanvas::Arc(Integer Left, Integer Top, Integer Right, Integer Bottom, float StartAngle,
                         float EndAngle) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G || !PreparePenFill(TRect{Left, Top, Right, Bottom})) return;
  // The caller's angles run counter-clockwise in degrees and GDI+ counts clockwise, so both are
  // negated: 30 to 90 becomes start -30, sweep -60. The minimum and the absolute difference accept
  // the corners in any order.
  G->DrawArc(FGPPen.get(), std::min(Left, Right), std::min(Top, Bottom), std::abs(Left - Right),
             std::abs(Top - Bottom), -StartAngle, -(EndAngle - StartAngle));
}

void TGDIPlusCanvas::Arc(Integer Left, Integer Top, Integer Right, Integer Bottom, Integer StartX, Integer StartY,
                         Integer EndX, Integer EndY) {
  // A clear pen returns before the angles are worked out, since an arc has no fill.
  if (FPen->Style() == psClear) return;
  float Start, End;
  // The start and end points are turned into angles, then the angle overload does the drawing.
  CalcArcAngles(Left, Top, Right, Bottom, StartX, StartY, EndX, EndY, Start, End);
  Arc(Left, Top, Right, Bottom, Start, End);
}

void TGDIPlusCanvas::ArcTo(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
                           Integer Y4, bool) {
  // The angles are negated as in Arc, but width and height are plain differences here, so the
  // first corner must be the top left. The last parameter has no effect.
  float Start, End;
  CalcArcAngles(X1, Y1, X2, Y2, X3, Y3, X4, Y4, Start, End);
  gdiplus::Graphics* G = GetGraphics();
  if (G && PreparePenFill(TRect{X1, Y1, X2, Y2}))
    G->DrawArc(FGPPen.get(), X1, Y1, X2 - X1, Y2 - Y1, -Start, -(End - Start));
}

// Turns a counter-clockwise slice in degrees into the clockwise start and sweep of GDI+. The
// slice's end becomes the GDI+ start, so the sweep stays positive: 30 to 90 gives Sweep 60 and
// Start 270, covering 270 to 330 clockwise.
void TGDIPlusCanvas::PieAngles(double StartAngle, double EndAngle, float& Start, float& Sweep) {
  // An end of 0 means a full turn: 270 to 0 gives Sweep 90 and Start 0, and 0 to 0 is the whole
  // circle.
  const double End = EndAngle == 0 ? 360 : EndAngle;
  // A start beyond the end passes through 0: 350 to 10 gives 360 - 350 + 10 = 20, with Start -10.
  Sweep = float(StartAngle > End ? 360 - StartAngle + End : End - StartAngle);
  Start = float(360 - StartAngle - Sweep);
}

void TGDIPlusCanvas::Pie(const TRect& R, double StartAngle, double EndAngle) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G) return;
  float Start, Sweep;
  PieAngles(StartAngle, EndAngle, Start, Sweep);
  const bool Filled = newFillBrush([&] {
    if (!IsBrushGradientVisible()) return CreatePlainBrush(FBrush, Transparency);
    // While IGradientPolygon holds points, a visible gradient is spread over them instead of over
    // the pie's rectangle. ShapeGradientFill fills and empties that list.
    if (IGradientPolygon.empty()) return CreateBrush(FBrush, floatRect(R));
    return CreatePathGradient(FBrush, IGradientPolygon);
  });
  if (Filled) G->FillPie(FGPBrush.get(), gpRect(R), Start, Sweep);
  if (!PreparePenFill(R)) return;
  // A full turn is outlined as an ellipse, because DrawPie would also draw the radius from the
  // centre to the rim.
  if (Sweep == 360)
    G->DrawEllipse(FGPPen.get(), gpRect(R));
  else
    G->DrawPie(FGPPen.get(), gpRect(R), Start, Sweep);
}

void TGDIPlusCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
                         Integer Y4) {
  float Start, End;
  CalcArcAngles(X1, Y1, X2, Y2, X3, Y3, X4, Y4, Start, End);
  Pie(TRect{X1, Y1, X2, Y2}, Start, End);
}

// Start and End are in radians, counter-clockwise, unlike the degrees that Pie takes. HolePercent
// is the hole's radius as a percentage of the outer one.
std::unique_ptr<GraphicsPath> TGDIPlusCanvas::DonutPath(Integer X, Integer Y, Integer XRadius, Integer YRadius,
                                                        double Start, double End, double HolePercent) {
  // Start 0 and End a quarter turn give StartA 360 and EndA 270 in GDI+ degrees.
  const float StartA = float(360 - Start * RadToDeg), EndA = float(360 - End * RadToDeg);
  auto P = std::make_unique<GraphicsPath>(FillModeAlternate);
  // Without a hole the shape is a pie slice. It starts at EndA so that its sweep is positive: from
  // 270 by 90 in the example above.
  if (HolePercent <= 0) {
    P->AddPie(X - XRadius, Y - YRadius, 2 * XRadius, 2 * YRadius, EndA, StartA - EndA);
    return P;
  }
  P->AddArc(X - XRadius, Y - YRadius, 2 * XRadius, 2 * YRadius, StartA, EndA - StartA);
  // A hole of 50 percent in a radius of 80 gives 40. The values stay floating so that small rings
  // are not rounded.
  const REAL HX = REAL(HolePercent * XRadius * 0.01), HY = REAL(HolePercent * YRadius * 0.01);
  // The inner arc runs back the opposite way, from EndA to StartA. GDI+ links the two arcs at the
  // end angle and CloseFigure links them at the start angle, making one ring segment; in the same
  // direction the links would cross.
  P->AddArc(X - HX, Y - HY, 2 * HX, 2 * HY, EndA, StartA - EndA);
  P->CloseFigure();
  return P;
}

void TGDIPlusCanvas::Donut(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius, double StartAngle,
                           double EndAngle, double HolePercent) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G) return;
  const std::unique_ptr<GraphicsPath> P = DonutPath(XCenter, YCenter, XRadius, YRadius, StartAngle, EndAngle, HolePercent);
  // The brush and pen span the whole ring and not just this slice, so slices with the same centre
  // and radii share one gradient extent.
  const TRect R = TeeRectFromCenter(XCenter, YCenter, XRadius, YRadius);
  if (newFillBrush([&] { return CreateBrush(FBrush, floatRect(R)); })) G->FillPath(FGPBrush.get(), P.get());
  if (PreparePenFill(R)) G->DrawPath(FGPPen.get(), P.get());
}

// ---------------------------------------------------------------------------
// polygons and curves

void TGDIPlusCanvas::Polygon(std::span<const TPoint> Points) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G) return;
  const std::vector<gdiplus::Point> P = gpPoints(Points);
  // The gradient works on float points, while the polygon is filled from the integer ones.
  if (newFillBrush([&] { return polygonBrush(floatPoints(Points)); }))
    G->FillPolygon(FGPBrush.get(), P.data(), INT(P.size()), FillModeAlternate);
  if (!PreparePenFill(Points, /*FullWidth=*/false)) return;
  // Only the outline depends on the XOR pen; the fill has already been drawn with GDI+.
  if (!isXORPen()) {
    G->DrawPolygon(FGPPen.get(), P.data(), INT(P.size()));
  } else if (IXORCanvas->ReferenceCanvas()) {
    prepareXORCanvas();
    IXORCanvas->Polygon(Points);
  }
}

void TGDIPlusCanvas::PolygonFloat(std::span<const TPointFloat> Points) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G) return;
  const std::vector<PointF> P = gpPoints(Points);
  if (newFillBrush([&] { return polygonBrush(Points); }))
    G->FillPolygon(FGPBrush.get(), P.data(), INT(P.size()), FillModeAlternate);
  // The float version outlines with the GDI+ pen and makes no XOR distinction. ShapeGradientFill
  // clears the pen style before calling it, to get the fill alone.
  if (PreparePenFill(Points)) G->DrawPolygon(FGPPen.get(), P.data(), INT(P.size()));
}

void TGDIPlusCanvas::Polyline(std::span<const TPoint> Points) {
  gdiplus::Graphics* G = GetGraphics();
  // An open line has no fill, so without a usable pen the points are not even converted.
  if (!G || !PreparePenFill(Points, /*FullWidth=*/false)) return;
  const std::vector<gdiplus::Point> P = gpPoints(Points);
  G->DrawLines(FGPPen.get(), P.data(), INT(P.size()));
}

void TGDIPlusCanvas::PolylineFloat(std::span<const TPointFloat> Points) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G || !PreparePenFill(Points)) return;
  const std::vector<PointF> P = gpPoints(Points);
  G->DrawLines(FGPPen.get(), P.data(), INT(P.size()));
}

void TGDIPlusCanvas::Curve(std::span<const TPoint> Points, float Tension, bool Closed, float) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G) return;
  const std::vector<gdiplus::Point> P = gpPoints(Points);
  // the closed spline is filled even for an open curve
  if (newFillBrush([&] { return polygonBrush(floatPoints(Points)); }))
    G->FillClosedCurve(FGPBrush.get(), P.data(), INT(P.size()), FillModeAlternate, Tension);
  // The fill and the outline take the same tension, which makes them follow the same spline when
  // Closed is set.
  if (!PreparePenFill(Points, /*FullWidth=*/true)) return;
  if (Closed)
    G->DrawClosedCurve(FGPPen.get(), P.data(), INT(P.size()), Tension);
  else
    G->DrawCurve(FGPPen.get(), P.data(), INT(P.size()), Tension);
}

// ---------------------------------------------------------------------------
// shadows

void TGDIPlusCanvas::FillSmoothPath(const GraphicsPath& P, TColor AColor, float Position) {
  gdiplus::Graphics* G = GetGraphics();
  if (!G) return;
  // A path gradient's positions run from 0 at the path's edge to 1 at its centre. The shade
  // therefore fades in from transparent at the edge, reaches full strength at Position and stays
  // so to the middle.
  PathGradientBrush Brush(&P);
  const Color Shade(Metafiling() ? ToARGB(AColor, 255) : ToARGB(AColor));
  // In a metafile all three stops are the same opaque shade, so the shadow comes out solid instead
  // of fading.
  const Color Colors[] = {Metafiling() ? Shade : Color(TransparentWhite), Shade, Shade};
  // GDI+ requires the first position to be 0 and the last to be 1, so Position has to lie between
  // them.
  const REAL Positions[] = {0, Position, 1};
  Brush.SetInterpolationColors(Colors, Positions, 3);
  G->FillPath(&Brush, &P);
}

void TGDIPlusCanvas::DrawShadow(TTeeShadow* Shadow, const TRect& Rect, bool IsEllipse, Integer RoundSize,
                                std::span<const TPoint> Points, double DonutPercent, double StartAngle,
                                double EndAngle) {
  std::unique_ptr<GraphicsPath> P;
  // The outline is chosen in a fixed order: given points win over RoundSize, RoundSize over a
  // plain rectangle, and just an ellipse looks at the donut percentage and the angles.
  if (!Points.empty()) {
    P = std::make_unique<GraphicsPath>();
    const std::vector<gdiplus::Point> Q = gpPoints(Points);
    P->AddPolygon(Q.data(), INT(Q.size()));
  } else if (RoundSize != 0) {
    P = RoundRectPath(Rect, RoundSize, RoundSize);
  } else if (!IsEllipse) {
    P = RoundRectPath(Rect, ShadowCorner, ShadowCorner);
  } else if (DonutPercent <= 0) {
    P = std::make_unique<GraphicsPath>();
    // The difference is compared exactly, so 0 to 360 gives a whole ellipse. Other ranges are
    // turned into a pie by PieAngles, as in Pie, so that the shadow matches its slice.
    if (EndAngle - StartAngle != 360) {
      float Start, Sweep;
      PieAngles(StartAngle, EndAngle, Start, Sweep);
      P->AddPie(gpRect(Rect), Start, Sweep);
    } else {
      P->AddEllipse(gpRect(Rect));
    }
  } else {
    // The angles arrive in degrees here, but DonutPath takes radians.
    constexpr double RadiansPerDegree = std::numbers::pi / 180;
    // The centre and radii are whole numbers: a width from 0 to 101 gives centre 50 and radius 50.
    P = DonutPath((Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2, (Rect.Right - Rect.Left) / 2,
                  (Rect.Bottom - Rect.Top) / 2, StartAngle * RadiansPerDegree, EndAngle * RadiansPerDegree,
                  DonutPercent);
  }
  if (Shadow->Smooth()) {
    constexpr float BlurStep = 0.002f, FirstStop = 0.1f;
    // A negative colour value is raised to 0, which is black. The fade's end follows from the
    // blur: 50 gives 50 * 0.002 + 0.1 = 0.2, and 100 gives 0.3, so more blur means a wider soft
    // edge.
    FillSmoothPath(*P, TColor(std::max<Integer>(0, Integer(Shadow->Color()))),
                   Shadow->SmoothBlur() * BlurStep + FirstStop);
    return;
  }
  // The hard shadow is one flat colour whose alpha comes from the shadow's own transparency.
  SolidBrush Brush{Color(ToARGB(Shadow->Color(), TransparencyToAlpha(Shadow->Transparency())))};
  if (gdiplus::Graphics* G = GetGraphics()) G->FillPath(&Brush, P.get());
}

// ---------------------------------------------------------------------------
// the finish of a pie slice

void TGDIPlusCanvas::ShapeGradientFill(TEdgeStyle EdgeStyle, Integer Z, const TRect& TopRect,
                                       const TRect& BottomRect, const TRect& DonutRect, Integer StartAngle,
                                       Integer EndAngle, TPoint Centre, bool IsDonut) {
  // The finish works by changing the canvas brush's own gradient, so a copy is kept and assigned
  // back at the end.
  TTeeGradient Saved{TNotifyEvent()};
  TTeeGradient* Gradient = FBrush->Gradient();
  Saved.Assign(Gradient);
  const TPenStyle SavedPenStyle = FPen->Style();
  // PolygonFloat would otherwise outline each highlight with the slice's pen.
  FPen->SetStyle(psClear);
  auto at = [&](const TRect& R, Integer D) { return PointFromCircle(R, D, Z); };
  // Replaces all colour stops. Each stop is white and they differ in transparency alone, so the
  // slice's own colour shows through where it is high.
  auto setColors = [&](std::initializer_list<std::pair<double, Integer>> Stops) {
    Gradient->Colors()->Clear();
    for (const auto& [Offset, Transparency] : Stops) Gradient->Colors()->Add(Offset, clWhite, Transparency);
  };

  // the glow of the whole slice, centred towards the top-left of TopRect
  IGradientPolygon.clear();
  // One point per degree approximates the full top ellipse, so the glow's outline is that of the
  // whole pie and not of the single slice.
  for (Integer D = 0; D <= 360; ++D) IGradientPolygon.push_back(at(TopRect, D));
  Gradient->SetVisible(true);
  setColors({{0, 0}, {1, 100}});
  Gradient->SetDirection(gdRadial);
  // Dividing by -2 gives the shift towards the left: a width of 200 gives -100.
  Gradient->SetRadialX((TopRect.Right - TopRect.Left) / -2);
  Gradient->SetRadialY((TopRect.Bottom - TopRect.Top) / -2);
  TPointFloatArray Slice;
  // A pie slice's polygon starts at the centre. A donut slice has no such point and is closed
  // along the inner arc instead.
  if (!IsDonut) Slice.push_back({float(Centre.X), float(Centre.Y)});
  for (Integer D = StartAngle; D <= EndAngle; ++D) Slice.push_back(at(TopRect, D));
  // The inner arc is walked backwards from the end angle, so the polygon goes round the ring
  // segment without crossing itself.
  if (IsDonut)
    for (Integer D = EndAngle; D >= StartAngle; --D) Slice.push_back(at(DonutRect, D));
  PolygonFloat(Slice);

  // The highlight band lies from 295 to 335 degrees. A slice from 280 to 350 covers it, 300 to 350
  // starts in it, 280 to 310 ends in it, and 300 to 320 does both.
  const bool StartInBand = StartAngle >= BandStart && StartAngle <= BandEnd;
  const bool EndInBand = EndAngle >= BandStart && EndAngle <= BandEnd;
  const bool Covers = StartAngle <= BandStart && EndAngle >= BandEnd;
  if (EdgeStyle != edNone && (Covers || StartInBand || EndInBand)) {
    // These points describe the whole band, even where the slice reaches only part of it; Drawn
    // below holds that part.
    IGradientPolygon.clear();
    for (Integer D = BandStart; D <= BandEnd; ++D) IGradientPolygon.push_back(at(BottomRect, D));
    for (Integer D = BandEnd; D >= BandStart; --D) IGradientPolygon.push_back(at(TopRect, D));
    if (EdgeStyle == edFlat) {
      // The flat edge is a stripe: clear at both sides and strongest halfway, at 20 transparency.
      setColors({{0, 100}, {0.5, 20}, {1, 100}});
      Gradient->SetDirection(gdTopBottom);
      Gradient->SetAngle(90);
    } else {
      setColors({{0, 0}, {1, 100}});
      Gradient->SetDirection(gdRadial);
      const TRectF B = TeePolygonBoundsF(IGradientPolygon);
      constexpr double Eighth = 0.125;
      // The centre moves up and left by an eighth of the band's bounds: a width of 80 gives -10.
      Gradient->SetRadialX(-Integer(Round(B.Width() * Eighth)));
      Gradient->SetRadialY(-Integer(Round(B.Height() * Eighth)));
    }
    // a slice starting inside the band ends its band where the slice ends
    const Integer Lo = Covers ? BandStart : StartInBand ? StartAngle : BandStart;
    const Integer Hi = Covers ? BandEnd : StartInBand ? std::min(EndAngle, BandEnd) : EndAngle;
    TPointFloatArray Drawn;
    // The bottom edge runs forwards and the top edge backwards, which closes the side wall's strip
    // without a crossing.
    for (Integer D = Lo; D <= Hi; ++D) Drawn.push_back(at(BottomRect, D));
    for (Integer D = Hi; D >= Lo; --D) Drawn.push_back(at(TopRect, D));
    PolygonFloat(Drawn);
  }

  // The pen style, the gradient and the polygon are shared with later drawing. Points left in
  // IGradientPolygon would make the next Pie spread its gradient over this slice's band instead of
  // its own rectangle.
  FPen->SetStyle(SavedPenStyle);
  Gradient->Assign(&Saved);
  IGradientPolygon.clear();
}
