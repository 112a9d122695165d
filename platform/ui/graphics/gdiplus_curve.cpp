// Cardinal splines: GraphicsPath::AddCurve and AddClosedCurve and the curve
// calls of Graphics.
#include "platform/ui/graphics/gdiplus.h"

#include "platform/ui/graphics/gdiplus_p.h"

namespace gdiplus {

namespace {

// An open curve needs one segment and thus two points; a closed one is accepted from three.
constexpr INT MinOpenPoints = 2;
constexpr INT MinClosedPoints = 3;

// P(i) + Factor * (P(i + 1) - P(i - 1)) / 3 with the neighbours given.
PointF control(const PointF& P, const PointF& Before, const PointF& After, double Factor) {
  // With P (30, 0), Before (0, 0), After (60, 30) and Factor 0.5 the result is (40, 5). Swapping
  // the neighbours mirrors it through P to (20, -5).
  return PointF(REAL(P.X + Factor * (After.X - Before.X) / 3), REAL(P.Y + Factor * (After.Y - Before.Y) / 3));
}

// The start point, then three points per segment.  Closed: one more segment
// back to the start, neighbours wrapping round; open: an end point is its
// own missing neighbour.
std::vector<PointF> splineBeziers(const PointF* P, INT Count, double Tension, bool Closed) {
  // With four points, closed, index -1 gives 3 and 5 gives 1; Count is added because % keeps the
  // minus sign. Open, -1 gives 0 and 4 gives 3. Count must be at least 1.
  auto at = [&](INT I) -> const PointF& {
    if (Closed) return P[((I % Count) + Count) % Count];
    return P[std::clamp(I, 0, Count - 1)];
  };
  // Four points make 3 segments and 10 output points when open, 4 segments and 13 points when
  // closed, the last repeating the first.
  const INT Segments = Closed ? Count : Count - 1;
  std::vector<PointF> R{P[0]};
  R.reserve(1 + 3 * Segments);
  for (INT I = 0; I < Segments; ++I) {
    R.push_back(control(at(I), at(I - 1), at(I + 1), Tension));
    // The neighbours are passed in reverse so that this control point falls before the segment's
    // end. The next segment's first control point mirrors it, which keeps the joint smooth. A
    // tension of 0 puts the controls on the end points and gives straight lines.
    R.push_back(control(at(I + 1), at(I + 2), at(I), Tension));
    R.push_back(at(I + 1));
  }
  return R;
}

}  // namespace

Status GraphicsPath::AddCurve(const PointF* points, INT count, REAL tension) {
  // Must precede splineBeziers, which reads the first point unconditionally.
  if (!points || count < MinOpenPoints) return setStatus(InvalidParameter);
  const std::vector<PointF> Curve = splineBeziers(points, count, tension, false);
  continueFigure(Curve.data(), INT(Curve.size()), PathPointTypeBezier);
  return Ok;
}

Status GraphicsPath::AddCurve(const Point* points, INT count, REAL tension) {
  if (!points || count < MinOpenPoints) return setStatus(InvalidParameter);
  // The converted vector is a temporary that lives until the end of this statement, so its data
  // stays valid throughout the call.
  return AddCurve(ToPointF(points, count).data(), count, tension);
}

Status GraphicsPath::AddClosedCurve(const PointF* points, INT count, REAL tension) {
  if (!points || count < MinClosedPoints) return setStatus(InvalidParameter);
  // The list already ends on its start point, so the closing segment is a curve like the others
  // and not a straight line.
  addClosedFigure(splineBeziers(points, count, tension, true), PathPointTypeBezier);
  return Ok;
}

Status GraphicsPath::AddClosedCurve(const Point* points, INT count, REAL tension) {
  if (!points || count < MinClosedPoints) return setStatus(InvalidParameter);
  return AddClosedCurve(ToPointF(points, count).data(), count, tension);
}

namespace {

// Writes x and y of the points in turn, separated by commas, then the tension after ";t=". Callers
// run it after the path was built, so Points and Count have been checked by then.
String curveArgs(const PointF* Points, INT Count, REAL Tension) {
  QStringList Parts;
  for (INT I = 0; I < Count; ++I) Parts << RecordNumber(Points[I].X) << RecordNumber(Points[I].Y);
  return Parts.join(QLatin1Char(',')) + QStringLiteral(";t=") + RecordNumber(Tension);
}

}  // namespace

Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
  GraphicsPath Path;
  // Building the path doubles as the argument check, and it comes before recording so that a
  // refused call leaves no entry.
  if (Path.AddCurve(points, count, tension) != Ok) return setStatus(InvalidParameter);
  // A null pen is recorded with empty text; it is then passed on to strokePath, whose status is
  // returned.
  if (recording()) record(QStringLiteral("DrawCurve(%1) pen=%2").arg(curveArgs(points, count, tension), pen ? pen->RecordText() : String()));
  return strokePath(pen, Path, nullptr, {});
}

Status Graphics::DrawCurve(const Pen* pen, const Point* points, INT count, REAL tension) {
  // Null is stopped before the conversion reads the points. Recording is left to the PointF
  // overload, so a call is entered once.
  if (!points) return setStatus(InvalidParameter);
  return DrawCurve(pen, ToPointF(points, count).data(), count, tension);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
  GraphicsPath Path;
  if (Path.AddClosedCurve(points, count, tension) != Ok) return setStatus(InvalidParameter);
  if (recording())
    record(QStringLiteral("DrawClosedCurve(%1) pen=%2").arg(curveArgs(points, count, tension), pen ? pen->RecordText() : String()));
  return strokePath(pen, Path, nullptr, {});
}

Status Graphics::DrawClosedCurve(const Pen* pen, const Point* points, INT count, REAL tension) {
  if (!points) return setStatus(InvalidParameter);
  return DrawClosedCurve(pen, ToPointF(points, count).data(), count, tension);
}

Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode fillMode,
                                 REAL tension) {
  // The fill mode is given to the path itself and settles which regions count as inside where the
  // curve crosses itself. It is not part of the recorded text.
  GraphicsPath Path(fillMode);
  if (Path.AddClosedCurve(points, count, tension) != Ok) return setStatus(InvalidParameter);
  if (recording())
    record(QStringLiteral("FillClosedCurve(%1) brush=%2").arg(curveArgs(points, count, tension), brush ? brush->RecordText() : String()));
  return fillPath(brush, Path, nullptr, {});
}

Status Graphics::FillClosedCurve(const Brush* brush, const Point* points, INT count, FillMode fillMode,
                                 REAL tension) {
  if (!points) return setStatus(InvalidParameter);
  return FillClosedCurve(brush, ToPointF(points, count).data(), count, fillMode, tension);
}

}  // namespace gdiplus
