// GraphicsPath, Region and the arc geometry they share with Graphics.
#include "platform/ui/graphics/gdiplus.h"

#include "platform/ui/graphics/gdiplus_p.h"
#include "platform/ui/graphics/regions.h"

#include <QRegion>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace gdiplus {

// ---------------------------------------------------------------------------
// arcs

namespace {

constexpr double DegreesPerRadian = 180 / std::numbers::pi;

// Negative multiples and zero count too: -90 / 90 is -1, which is its own floor, while 45 / 90 =
// 0.5 floors to 0.
bool isQuarter(double Degrees) { return Degrees / 90 == std::floor(Degrees / 90); }

// The parametric angle t (x = a cos t, y = b sin t) of the point that the
// radial at Degrees meets, in the same turn as Degrees.  The two agree at
// multiples of 90 degrees and within every quadrant, so the sweep between
// two radials keeps its length in turns.
double parametricAngle(double Degrees, double A, double B) {
  // On the axes both angles are the same, so returning the input avoids the rounding of atan2.
  // With a half-axis of 0 the formula below would collapse angles onto an axis, so the angle
  // passes unchanged.
  if (isQuarter(Degrees) || A == 0 || B == 0) return Degrees;
  double S, C;
  SinCosDegrees(Degrees, S, C);
  // The radial has slope B sin t / (A cos t), hence tan t = A sin / (B cos). With A = 100, B = 50
  // and 45 degrees, T is about 63.43.
  const double T = std::atan2(A * S, B * C) * DegreesPerRadian;
  // atan2 answers within -180 .. 180, so the whole turns nearest to Degrees are put back. For 405
  // degrees in the same ellipse, round(341.57 / 360) = 1 and the result is about 423.43.
  return T + 360 * std::round((Degrees - T) / 360);
}

}  // namespace

// Returns the start point followed by three points (two controls, one end) for each segment, so
// the size is 1 + 3 * Segments and callers may treat the first point apart from the rest. Positive
// angles turn from +X towards +Y.
std::vector<PointF> ArcBeziers(const RectF& Bounds, REAL StartAngle, REAL SweepAngle) {
  const double A = Bounds.Width / 2.0, B = Bounds.Height / 2.0;
  const double CX = Bounds.X + A, CY = Bounds.Y + B;
  // More than a full turn would only retrace the ellipse; a sweep of 720 is handled as 360.
  const double Sweep = std::clamp(double(SweepAngle), -360.0, 360.0);
  const double T0 = parametricAngle(StartAngle, A, B);
  // The end is converted from the summed angle because parametricAngle keeps whole turns: start 0
  // and sweep 360 give 0 and 360, not two equal angles.
  const double T1 = parametricAngle(double(StartAngle) + Sweep, A, B);
  // A hair below whole quarters, so that exactly 90 degrees is one segment.
  const int Segments = std::max(1, int(std::ceil(std::abs(T1 - T0) / 90 - 1e-9)));
  // Negative for a negative sweep, which makes K negative too, so the control points still lie
  // along the direction of travel. A sweep of 100 degrees on a circle becomes two steps of 50; a
  // sweep of 0 keeps one segment whose four points coincide.
  const double Step = (T1 - T0) / Segments;
  // Control-point distance of a unit circular arc of Step degrees.
  const double K = 4.0 / 3.0 * std::tan(Step / DegreesPerRadian / 4);

  // Gives the point at parametric angle T and the derivative there, per radian, which is the
  // tangent direction the control points follow.
  auto at = [&](double T, double& X, double& Y, double& DX, double& DY) {
    double S, C;
    SinCosDegrees(T, S, C);
    X = CX + A * C;
    Y = CY + B * S;
    DX = -A * S;
    DY = B * C;
  };
  std::vector<PointF> Points;
  Points.reserve(1 + 3 * Segments);
  double X, Y, DX, DY;
  at(T0, X, Y, DX, DY);
  Points.emplace_back(REAL(X), REAL(Y));
  for (int I = 1; I <= Segments; ++I) {
    // The first control point belongs to the end of the previous segment, so it has to be computed
    // before at() overwrites X, Y, DX and DY. For a step of 90 degrees K is about 0.5523.
    const double PX = X + K * DX, PY = Y + K * DY;
    at(T0 + I * Step, X, Y, DX, DY);
    Points.emplace_back(REAL(PX), REAL(PY));
    Points.emplace_back(REAL(X - K * DX), REAL(Y - K * DY));
    Points.emplace_back(REAL(X), REAL(Y));
  }
  return Points;
}

// ---------------------------------------------------------------------------
// GraphicsPath

namespace {

// Every type is Start, Line or Bezier (flags aside), Béziers come in runs of
// three after a point, and a figure starts with Start (the first point and
// every point after a CloseSubpath).
bool validTypes(const BYTE* Types, INT Count) {
  // Counts the Bézier points since the last point of another kind. With a Count of 0 the loop
  // never runs and Types is not read, so null is fine there.
  int Run = 0;
  for (INT I = 0; I < Count; ++I) {
    const BYTE Kind = Types[I] & PathPointTypePathTypeMask;
    const bool FigureStart = I == 0 || (Types[I - 1] & PathPointTypeCloseSubpath);
    if (FigureStart && Kind != PathPointTypeStart) return false;
    if (Kind == PathPointTypeBezier) {
      ++Run;
      continue;
    }
    // A Start or Line may not cut a curve short, so Run has to be a multiple of three here. This
    // also refuses a close flag in the middle of a curve: the Start that must follow it finds Run
    // at 1 or 2.
    if (Run % 3 != 0 || (Kind != PathPointTypeStart && Kind != PathPointTypeLine)) return false;
    Run = 0;
  }
  return Run % 3 == 0;
}

RectF rectOf(INT X, INT Y, INT Width, INT Height) { return RectF(REAL(X), REAL(Y), REAL(Width), REAL(Height)); }

}  // namespace

GraphicsPath::GraphicsPath(FillMode fillMode) : FFillMode(fillMode) {}

// Refused data leaves the path without points and the reason in the last status. Null arrays are
// accepted when count is 0.
GraphicsPath::GraphicsPath(const PointF* points, const BYTE* types, INT count, FillMode fillMode)
    : FFillMode(fillMode) {
  // The sign and null tests have to come first, since validTypes reads the array.
  if (count < 0 || (count > 0 && (!points || !types)) || !validTypes(types, count)) {
    setStatus(InvalidParameter);
    return;
  }
  FPoints.assign(points, points + count);
  FTypes.assign(types, types + count);
  // A last figure that is not closed stays open, so the next line or arc continues it.
  FNewFigure = count == 0 || (types[count - 1] & PathPointTypeCloseSubpath);
}

// The converted points are a temporary that lives until the delegated constructor has returned, by
// which time they have been copied.
GraphicsPath::GraphicsPath(const Point* points, const BYTE* types, INT count, FillMode fillMode)
    : GraphicsPath(points ? ToPointF(points, count).data() : nullptr, types, count, fillMode) {}

GraphicsPath::~GraphicsPath() = default;

// Copies the points, the types, the fill mode and whether a figure is open; a pending error status
// stays with the source.
std::unique_ptr<GraphicsPath> GraphicsPath::Clone() const {
  auto Copy = std::make_unique<GraphicsPath>(FFillMode);
  Copy->FPoints = FPoints;
  Copy->FTypes = FTypes;
  Copy->FNewFigure = FNewFigure;
  return Copy;
}

// Reading clears the status, so a second call in a row answers Ok.
Status GraphicsPath::GetLastStatus() const { return std::exchange(FLastStatus, Ok); }

// A success does not erase an earlier failure; it stays until GetLastStatus reads it. Returning S
// lets callers record and return in one statement.
Status GraphicsPath::setStatus(Status S) const {
  if (S != Ok) FLastStatus = S;
  return S;
}

Status GraphicsPath::SetFillMode(FillMode fillMode) {
  if (fillMode != FillModeAlternate && fillMode != FillModeWinding) return setStatus(InvalidParameter);
  FFillMode = fillMode;
  return Ok;
}

// Also puts the fill mode back to Alternate, whatever the constructor was given, but leaves a
// pending status alone.
Status GraphicsPath::Reset() {
  FPoints.clear();
  FTypes.clear();
  FFillMode = FillModeAlternate;
  FNewFigure = true;
  return Ok;
}

// The figure before stays open, without a close flag; only the next piece is kept from joining it.
Status GraphicsPath::StartFigure() {
  FNewFigure = true;
  return Ok;
}

Status GraphicsPath::CloseFigure() {
  // With FNewFigure set there is no open figure, and the last point belongs to one that is already
  // finished. Without this test, StartFigure followed by CloseFigure would close a figure meant to
  // stay open.
  if (!FTypes.empty() && !FNewFigure) FTypes.back() |= PathPointTypeCloseSubpath;
  FNewFigure = true;
  return Ok;
}

// Appends an open piece to the current figure, with its first point as the joint and RestType for
// the others. Lines (0,0)-(10,0) and (10,0)-(10,5) store three points, as the shared one is kept
// once; had the second begun at (20,0), there would be four. For Béziers, Count - 1 has to be a
// multiple of three.
void GraphicsPath::continueFigure(const PointF* Points, INT Count, BYTE RestType) {
  if (Count <= 0) return;
  if (FNewFigure || FPoints.empty()) {
    FPoints.push_back(Points[0]);
    FTypes.push_back(PathPointTypeStart);
    FNewFigure = false;
  } else if (!(FPoints.back() == Points[0])) {
    // The piece starts away from the current end, so a straight line bridges the gap.
    FPoints.push_back(Points[0]);
    FTypes.push_back(PathPointTypeLine);
  }
  FPoints.insert(FPoints.end(), Points + 1, Points + Count);
  FTypes.insert(FTypes.end(), size_t(Count - 1), RestType);
}

// Points must not be empty: the size less one would wrap around. Setting FNewFigure at the end
// keeps later pieces from joining the closed figure.
void GraphicsPath::addClosedFigure(const std::vector<PointF>& Points, BYTE RestType) {
  FPoints.insert(FPoints.end(), Points.begin(), Points.end());
  FTypes.push_back(PathPointTypeStart);
  FTypes.insert(FTypes.end(), Points.size() - 1, RestType);
  FTypes.back() |= PathPointTypeCloseSubpath;
  FNewFigure = true;
}

// Takes over the elements of a Qt path, closing each figure when the next one begins or the path
// ends. The fill rule of Path is not adopted; FFillMode stays in force.
void GraphicsPath::addClosedFigures(const QPainterPath& Path) {
  auto closeOpen = [&] {
    if (!FNewFigure && !FTypes.empty()) FTypes.back() |= PathPointTypeCloseSubpath;
    FNewFigure = true;
  };
  auto add = [&](const QPointF& P, BYTE Type) {
    FPoints.emplace_back(REAL(P.x()), REAL(P.y()));
    FTypes.push_back(Type);
  };
  for (int I = 0; I < Path.elementCount(); ++I) {
    const QPainterPath::Element E = Path.elementAt(I);
    if (E.isMoveTo()) {
      closeOpen();
      add(E, PathPointTypeStart);
      FNewFigure = false;
    } else if (E.isLineTo()) {
      add(E, PathPointTypeLine);
    } else {  // a curve: this point and the two data points after it
      // Qt stores a cubic as three consecutive elements, which match the three Bézier points kept
      // here. Skipping two more, with the loop's own step, lands on the element after the curve.
      for (int K = 0; K < 3; ++K) add(Path.elementAt(I + K), PathPointTypeBezier);
      I += 2;
    }
  }
  closeOpen();
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
  const PointF Ends[] = {PointF(x1, y1), PointF(x2, y2)};
  continueFigure(Ends, 2, PathPointTypeLine);
  return Ok;
}

Status GraphicsPath::AddLine(INT x1, INT y1, INT x2, INT y2) { return AddLine(REAL(x1), REAL(y1), REAL(x2), REAL(y2)); }
Status GraphicsPath::AddLine(const PointF& pt1, const PointF& pt2) { return AddLine(pt1.X, pt1.Y, pt2.X, pt2.Y); }
Status GraphicsPath::AddLine(const Point& pt1, const Point& pt2) { return AddLine(pt1.X, pt1.Y, pt2.X, pt2.Y); }

Status GraphicsPath::AddLines(const PointF* points, INT count) {
  // A single point is enough: it extends an open figure by one line, or becomes the start of a new
  // one.
  if (!points || count < 1) return setStatus(InvalidParameter);
  continueFigure(points, count, PathPointTypeLine);
  return Ok;
}

Status GraphicsPath::AddLines(const Point* points, INT count) {
  if (!points || count < 1) return setStatus(InvalidParameter);
  return AddLines(ToPointF(points, count).data(), count);
}

Status GraphicsPath::AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle) {
  const std::vector<PointF> Arc = ArcBeziers(rect, startAngle, sweepAngle);
  // The first arc point is the joint, reached by a line if the open figure ends elsewhere; the
  // others are whole Bézier triples.
  continueFigure(Arc.data(), INT(Arc.size()), PathPointTypeBezier);
  return Ok;
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  return AddArc(RectF(x, y, width, height), startAngle, sweepAngle);
}
Status GraphicsPath::AddArc(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
  return AddArc(rectOf(x, y, width, height), startAngle, sweepAngle);
}
Status GraphicsPath::AddArc(const Rect& rect, REAL startAngle, REAL sweepAngle) {
  return AddArc(RectF(rect), startAngle, sweepAngle);
}

Status GraphicsPath::AddRectangle(const RectF& rect) {
  // Four corners suffice, because the close flag on the last one supplies the fourth side.
  addClosedFigure({PointF(rect.X, rect.Y), PointF(rect.GetRight(), rect.Y), PointF(rect.GetRight(), rect.GetBottom()),
                   PointF(rect.X, rect.GetBottom())},
                  PathPointTypeLine);
  return Ok;
}

Status GraphicsPath::AddRectangle(const Rect& rect) { return AddRectangle(RectF(rect)); }

Status GraphicsPath::AddEllipse(const RectF& rect) {
  // A full turn gives four segments and so 13 points, starting at the middle of the right edge.
  addClosedFigure(ArcBeziers(rect, 0, 360), PathPointTypeBezier);
  return Ok;
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height) { return AddEllipse(RectF(x, y, width, height)); }
Status GraphicsPath::AddEllipse(INT x, INT y, INT width, INT height) { return AddEllipse(rectOf(x, y, width, height)); }
Status GraphicsPath::AddEllipse(const Rect& rect) { return AddEllipse(RectF(rect)); }

// The figure runs from the centre along a line to the arc's start, then along the arc; the close
// flag draws the second radius. A 90 degree pie of a circle has five points: Start, Line and three
// Béziers.
Status GraphicsPath::AddPie(const RectF& rect, REAL startAngle, REAL sweepAngle) {
  const std::vector<PointF> Arc = ArcBeziers(rect, startAngle, sweepAngle);
  // Assembled here because addClosedFigure gives a single type to everything after the first
  // point, while a pie needs a Line and then Béziers.
  FPoints.emplace_back(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
  FTypes.push_back(PathPointTypeStart);
  FPoints.insert(FPoints.end(), Arc.begin(), Arc.end());
  FTypes.push_back(PathPointTypeLine);
  FTypes.insert(FTypes.end(), Arc.size() - 1, PathPointTypeBezier);
  FTypes.back() |= PathPointTypeCloseSubpath;
  FNewFigure = true;
  return Ok;
}

Status GraphicsPath::AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  return AddPie(RectF(x, y, width, height), startAngle, sweepAngle);
}
Status GraphicsPath::AddPie(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
  return AddPie(rectOf(x, y, width, height), startAngle, sweepAngle);
}
Status GraphicsPath::AddPie(const Rect& rect, REAL startAngle, REAL sweepAngle) {
  return AddPie(RectF(rect), startAngle, sweepAngle);
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
  if (!points || count < 2) return setStatus(InvalidParameter);
  addClosedFigure(std::vector<PointF>(points, points + count), PathPointTypeLine);
  return Ok;
}

Status GraphicsPath::AddPolygon(const Point* points, INT count) {
  if (!points || count < 2) return setStatus(InvalidParameter);
  addClosedFigure(ToPointF(points, count), PathPointTypeLine);
  return Ok;
}

Status GraphicsPath::GetPathPoints(PointF* points, INT count) const {
  if (!points) return setStatus(InvalidParameter);
  // count is the capacity of the caller's buffer; if it is too small, nothing is written.
  if (count < GetPointCount()) return setStatus(InsufficientBuffer);
  std::copy(FPoints.begin(), FPoints.end(), points);
  return Ok;
}

Status GraphicsPath::GetPathPoints(Point* points, INT count) const {
  if (!points) return setStatus(InvalidParameter);
  if (count < GetPointCount()) return setStatus(InsufficientBuffer);
  for (const PointF& P : FPoints) *points++ = Point(RoundHalfUp(P.X), RoundHalfUp(P.Y));
  return Ok;
}

Status GraphicsPath::GetPathTypes(BYTE* types, INT count) const {
  if (!types) return setStatus(InvalidParameter);
  if (count < GetPointCount()) return setStatus(InsufficientBuffer);
  std::copy(FTypes.begin(), FTypes.end(), types);
  return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const {
  if (!bounds) return setStatus(InvalidParameter);
  // Answered before the pen is considered, so an empty path has empty bounds even with a wide pen.
  if (FPoints.empty()) {
    *bounds = RectF();
    return Ok;
  }
  QPainterPath Path = QtPath();
  if (matrix) Path = QtTransform(*matrix).map(Path);
  // Measures the curves themselves, not their control points, which may lie outside.
  QRectF R = Path.boundingRect();
  if (pen) {
    // Added after the mapping, so the matrix does not scale the pen. A width of 4 moves each edge
    // out by 2.
    const qreal Half = pen->GetWidth() / 2;
    R.adjust(-Half, -Half, Half, Half);
  }
  *bounds = FromQt(R);
  return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds, const Matrix* matrix, const Pen* pen) const {
  if (!bounds) return setStatus(InvalidParameter);
  RectF R;
  const Status S = GetBounds(&R, matrix, pen);
  if (S != Ok) return S;
  *bounds = EnclosingRect(R);
  return Ok;
}

// Builds a new Qt path on each call. Reading two points ahead in the Bézier case relies on runs
// being complete, which validTypes and the adding methods ensure.
QPainterPath GraphicsPath::QtPath() const {
  QPainterPath Path;
  Path.setFillRule(FFillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  const size_t Count = FPoints.size();
  for (size_t I = 0; I < Count; ++I) {
    switch (FTypes[I] & PathPointTypePathTypeMask) {
    case PathPointTypeStart:
      Path.moveTo(QtPoint(FPoints[I]));
      break;
    case PathPointTypeLine:
      Path.lineTo(QtPoint(FPoints[I]));
      break;
    default:  // a Bézier run, in threes (checked when the path was made)
      Path.cubicTo(QtPoint(FPoints[I]), QtPoint(FPoints[I + 1]), QtPoint(FPoints[I + 2]));
      I += 2;
      break;
    }
    if (FTypes[I] & PathPointTypeCloseSubpath) Path.closeSubpath();
  }
  return Path;
}

// ---------------------------------------------------------------------------
// Region

Region::Region() = default;

Region::Region(const RectF& rect) : FPath(std::make_unique<QPainterPath>()) { FPath->addRect(QtRect(rect)); }

Region::Region(const Rect& rect) : Region(RectF(rect)) {}

// On a null path FPath still exists but is empty, so the region covers nothing instead of being
// infinite.
Region::Region(const GraphicsPath* path) : FPath(std::make_unique<QPainterPath>()) {
  if (!path) {
    FLastStatus = InvalidParameter;
    return;
  }
  *FPath = path->QtPath();
}

Region::Region(HRGN hRgn) : FPath(std::make_unique<QPainterPath>()) {
  // A handle of another kind is refused before RegionOf is asked for it; the region is then empty,
  // not infinite.
  if (gdi::GetObjectType(hRgn) != gdi::OBJ_REGION) {
    FLastStatus = InvalidParameter;
    return;
  }
  FPath->addRegion(gdi::RegionOf(hRgn));
}

Region::~Region() = default;

Status Region::GetLastStatus() const { return std::exchange(FLastStatus, Ok); }

// A missing FPath is what stands for the infinite region, so code that uses FPath has to test it
// first.
BOOL Region::IsInfinite(const Graphics* /*g*/) const { return !FPath; }

// The infinite region answers with InfiniteRect. g has to be given but does not influence the
// result.
Status Region::GetBounds(RectF* rect, const Graphics* g) const {
  if (!rect || !g) {
    FLastStatus = InvalidParameter;
    return InvalidParameter;
  }
  *rect = FromQt(FPath ? FPath->boundingRect() : InfiniteRect);
  return Ok;
}

}  // namespace gdiplus
