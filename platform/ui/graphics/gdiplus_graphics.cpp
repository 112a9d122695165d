// Graphics: creation, modes, transforms, clipping and the shape calls.
// DrawString and MeasureString live in gdiplus_text.cpp, DrawImage in
// gdiplus_image.cpp.
#include "platform/ui/graphics/gdiplus.h"

#include "platform/ui/graphics/gdiplus_p.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/surface.h"

#include <QPaintDevice>
#include <atomic>
#include <cmath>
#include <numbers>
#include <utility>

namespace gdiplus {

// ---------------------------------------------------------------------------
// the painter of one call

namespace {

// Turns GDI+-style shape calls into QPainter work on the surface behind a DC. A Graphics holds
// modes, a world matrix and an optional clip; shape calls build a GraphicsPath and hand it to
// strokePath or fillPath, which check arguments, record the call on a recording DC and paint
// through a TGraphicsPaint. That helper can reuse painter state prepared for an earlier call of
// the same kind, so a change of mode, matrix or clip must be followed by stateChanged() before the
// next paint. The clip is stored in surface coordinates, so later matrix changes do not move it.
bool antialiased(SmoothingMode Mode) {
  return Mode == SmoothingModeHighQuality || Mode == SmoothingModeAntiAlias || Mode == SmoothingModeAntiAlias8x8;
}

// Modes other than Half and HighQuality place whole coordinates on pixel centres, which setUp
// imitates with a shift of about half a pixel. For those two no shift is added.
bool centredPixels(PixelOffsetMode Mode) { return Mode != PixelOffsetModeHalf && Mode != PixelOffsetModeHighQuality; }

// Qt samples pixel centres at +0.5 and leaves a centre lying exactly on a
// left or top edge outside; the aliased rules keep it inside.  Qt's
// rasteriser works in 1/64 pixel, so one step less than the half pixel turns
// those ties the other way and changes nothing else.
constexpr qreal CentreShift = 0.5;
// This is 0.484375. Without scaling, a left edge at 3 lands at 3.484375, just before the centre at
// 3.5, so pixel 3 is painted; a right edge at 5 lands before 5.5, so pixel 5 is not.
constexpr qreal AliasedCentreShift = 0.5 - 1.0 / 64;

}  // namespace

// Leaves FPainter null when the Graphics has no valid DC or the DC yields no painter, so callers
// must test the object before using it. The serial and the kind together tell whether state held
// on the painter still fits this call.
TGraphicsPaint::TGraphicsPaint(const Graphics& G, TKind Kind, bool Scratch) {
  if (!G.FValid) return;
  gdi::TPainterHoldState Hold;
  QPainter* P = gdi::HoldDCPainter(G.FDC, G.FPaintSerial, int(Kind), Hold);
  if (!P) return;
  FPainter = P;
  FRestore = Scratch || Hold == gdi::TPainterHoldState::Unheld;
  // A fresh hold is set up before save(), so the restore() of a Scratch call goes back to the
  // prepared state and not to the bare painter. With a hold that is neither Fresh nor Unheld no
  // set-up runs and the painter is used as it stands.
  if (Hold == gdi::TPainterHoldState::Fresh) setUp(G, Kind);
  if (FRestore) P->save();
  // Without a hold the set-up must come after save(), so that the destructor takes clip, hints and
  // transform off again.
  if (Hold == gdi::TPainterHoldState::Unheld) setUp(G, Kind);
}

// Puts clip, hints and transform of G on the painter. The clip goes first because setClipPath
// reads its path through the current transform, and FClip already has the world and base matrices
// applied.
void TGraphicsPaint::setUp(const Graphics& G, TKind Kind) {
  QPainter* P = FPainter;
  if (G.FClip) {
    // Clips are pixel sets, whatever the smoothing.
    P->setRenderHint(QPainter::Antialiasing, false);
    // Intersecting keeps a clip that is already on the painter in force; replacing it would let
    // the Graphics draw outside that clip.
    P->setClipPath(*G.FClip, P->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  // Qt applies the left factor first: world units go to the DC's logical units, then to surface
  // pixels.
  QTransform T = QtTransform(G.FWorld) * QtTransform(G.FBase);
  switch (Kind) {
  case TKind::Shape: {
    const bool Smooth = antialiased(G.FSmoothing);
    P->setRenderHint(QPainter::Antialiasing, Smooth);
    if (centredPixels(G.FPixelOffset)) {
      const qreal Shift = Smooth ? CentreShift : AliasedCentreShift;
      // Multiplied on the right, the shift is applied last and stays a distance in device pixels.
      // Applied first, under a world scale of 10 it would grow to about 5 pixels.
      T *= QTransform::fromTranslate(Shift, Shift);
    }
    break;
  }
  case TKind::Text:
    // Just the two single-bit hints switch smoothing off; the system default counts as smoothed.
    P->setRenderHint(QPainter::TextAntialiasing, G.FTextHint != TextRenderingHintSingleBitPerPixel &&
                                                     G.FTextHint != TextRenderingHintSingleBitPerPixelGridFit);
    break;
  case TKind::Image:
    P->setRenderHint(QPainter::SmoothPixmapTransform, G.FInterpolation != InterpolationModeNearestNeighbor);
    break;
  }
  P->setTransform(T);
}

// FRestore is set only once FPainter is known to be non-null, so a failed constructor never
// reaches restore().
TGraphicsPaint::~TGraphicsPaint() {
  if (FRestore) FPainter->restore();
}

// ---------------------------------------------------------------------------
// creation, modes

Graphics::Graphics(HDC hdc) : FDC(hdc) {
  // Takes a serial of its own at once, so painter state held for another Graphics on the same DC
  // is not mistaken for this one's.
  stateChanged();
  gdi::TDCDeviceInfo Info;
  FValid = gdi::GetDCDeviceInfo(hdc, Info);
  // An invalid DC leaves the object usable but inert: the painting calls test FValid and return
  // InvalidParameter.
  if (!FValid) {
    FLastStatus = InvalidParameter;
    return;
  }
  const QTransform Base = gdi::DCSurfaceTransform(hdc);
  FBase = TMatrixAccess::FromQt(Base);
  // World units per inch: the mapping's scale turns logical units into device pixels.
  const double ScaleX = std::hypot(Base.m11(), Base.m12());
  // The length of the matrix row is the scale free of sign and rotation: a mirrored axis with m21
  // = 0 and m22 = -2 gives 2.
  const double ScaleY = std::hypot(Base.m21(), Base.m22());
  const double DeviceDpiX = gdi::GetDeviceCaps(hdc, gdi::LOGPIXELSX);
  const double DeviceDpiY = gdi::GetDeviceCaps(hdc, gdi::LOGPIXELSY);
  // At 96 device dpi a mapping that doubles sizes gives 48 units per inch. A scale of zero falls
  // back to the device value, which avoids a division by zero.
  FDpiX = REAL(ScaleX > 0 ? DeviceDpiX / ScaleX : DeviceDpiX);
  FDpiY = REAL(ScaleY > 0 ? DeviceDpiY / ScaleY : DeviceDpiY);
}

Graphics::~Graphics() = default;

// Reading the status also resets it to Ok, so a second call in a row returns Ok.
Status Graphics::GetLastStatus() const { return std::exchange(FLastStatus, Ok); }

// Marks painter state prepared for this Graphics as out of date by taking a new number. The
// counter is shared by all Graphics objects and atomic, so two of them never carry the same
// serial, even when used on different threads. The first number given out is 1.
void Graphics::stateChanged() {
  static std::atomic<std::uint64_t> LastSerial{0};
  FPaintSerial = ++LastSerial;
}

// Remembers failures only: a later success does not wipe out an earlier error, which stays until
// GetLastStatus fetches it. Returning S lets callers report and return in one statement.
Status Graphics::setStatus(Status S) const {
  if (S != Ok) FLastStatus = S;
  return S;
}

Status Graphics::SetSmoothingMode(SmoothingMode smoothingMode) {
  // The range test depends on the order of the enumerators. A refused value changes neither the
  // mode nor the serial, so prepared painter state stays good.
  if (smoothingMode < SmoothingModeDefault || smoothingMode > SmoothingModeAntiAlias8x8)
    return setStatus(InvalidParameter);
  FSmoothing = smoothingMode;
  stateChanged();
  return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode pixelOffsetMode) {
  // Same range rule as for smoothing; the accepted modes come down to two cases in centredPixels.
  if (pixelOffsetMode < PixelOffsetModeDefault || pixelOffsetMode > PixelOffsetModeHalf)
    return setStatus(InvalidParameter);
  FPixelOffset = pixelOffsetMode;
  stateChanged();
  return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint newMode) {
  if (newMode < TextRenderingHintSystemDefault || newMode > TextRenderingHintClearTypeGridFit)
    return setStatus(InvalidParameter);
  FTextHint = newMode;
  stateChanged();
  return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode interpolationMode) {
  if (interpolationMode < InterpolationModeDefault || interpolationMode > InterpolationModeHighQualityBicubic)
    return setStatus(InvalidParameter);
  FInterpolation = interpolationMode;
  stateChanged();
  return Ok;
}

// Accepts the pixel unit and stores nothing, as no page scaling enters the transform that setUp
// builds. Other units are refused as NotImplemented.
Status Graphics::SetPageUnit(Unit unit) { return unit == UnitPixel ? Ok : setStatus(NotImplemented); }

REAL Graphics::GetDpiX() const { return FDpiX; }
REAL Graphics::GetDpiY() const { return FDpiY; }

// ---------------------------------------------------------------------------
// world transform

Status Graphics::SetTransform(const Matrix* matrix) {
  if (!matrix) return setStatus(InvalidParameter);
  // The matrix is copied, so the caller may change or free its own afterwards. A clip set earlier
  // keeps its place on the surface.
  FWorld = *matrix;
  stateChanged();
  return Ok;
}

// Returns the world matrix alone; the DC's base mapping and the half-pixel shift are not part of
// it.
Status Graphics::GetTransform(Matrix* matrix) const {
  if (!matrix) return setStatus(InvalidParameter);
  *matrix = FWorld;
  return Ok;
}

// Goes back to the DC's mapping as it was when the Graphics was created, since FBase is left
// alone.
Status Graphics::ResetTransform() {
  stateChanged();
  return FWorld.Reset();
}

Status Graphics::MultiplyTransform(const Matrix* matrix, MatrixOrder order) {
  // The serial moves on even if the matrix operation then fails; that costs one extra set-up and
  // no wrong drawing. The same holds for the three calls below.
  stateChanged();
  return setStatus(FWorld.Multiply(matrix, order));
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
  stateChanged();
  return setStatus(FWorld.Translate(dx, dy, order));
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
  stateChanged();
  return setStatus(FWorld.Scale(sx, sy, order));
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order) {
  stateChanged();
  return setStatus(FWorld.Rotate(angle, order));
}

// ---------------------------------------------------------------------------
// clip

namespace {

QPainterPath rectPath(const QRectF& R) {
  QPainterPath P;
  P.addRect(R);
  return P;
}

}  // namespace

// Combines Area, given in world coordinates, with the current clip. The area is mapped by the
// matrices in force now and the result is kept in surface coordinates. A null FClip stands for no
// clip; with Infinite set, Area is ignored.
Status Graphics::combineClip(const QPainterPath& Area, bool Infinite, CombineMode Mode) {
  if (!FValid) return setStatus(InvalidParameter);
  // Checked before anything changes, so a bad mode leaves the old clip in place.
  if (Mode < CombineModeReplace || Mode > CombineModeComplement) return setStatus(InvalidParameter);
  // The infinite rectangle is not mapped: it already stands for the whole surface, and a world
  // scale or shift must not make it smaller or move it.
  const QPainterPath New =
      Infinite ? rectPath(InfiniteRect) : (QtTransform(FWorld) * QtTransform(FBase)).map(Area);
  stateChanged();
  if (Mode == CombineModeReplace) {
    // Storing null for an infinite area spares setUp a needless clip path.
    FClip = Infinite ? nullptr : std::make_unique<QPainterPath>(New);
    return Ok;
  }
  // The path operations need a real shape, so a missing clip becomes the huge rectangle. Excluding
  // a 10 by 10 square from it then gives that rectangle with a hole.
  const QPainterPath Current = FClip ? *FClip : rectPath(InfiniteRect);
  QPainterPath Result;
  switch (Mode) {
  case CombineModeIntersect:
    Result = Current.intersected(New);
    break;
  case CombineModeUnion:
    Result = Current.united(New);
    break;
  case CombineModeXor:
    // Joins the two one-sided differences: spans 0 to 10 and 5 to 15 leave 0 to 5 and 10 to 15.
    Result = Current.subtracted(New).united(New.subtracted(Current));
    break;
  case CombineModeExclude:
    Result = Current.subtracted(New);
    break;
  default:  // CombineModeComplement
    // Keeps what is new and not yet in the clip: with 0 to 10 current and 5 to 15 new this leaves
    // 10 to 15, where Exclude would leave 0 to 5.
    Result = New.subtracted(Current);
    break;
  }
  // An empty result is stored as an empty path and not as null, because null would lift the clip
  // altogether.
  FClip = std::make_unique<QPainterPath>(Result);
  return Ok;
}

Status Graphics::SetClip(const RectF& rect, CombineMode combineMode) {
  return combineClip(rectPath(QtRect(rect)), false, combineMode);
}

Status Graphics::SetClip(const Rect& rect, CombineMode combineMode) { return SetClip(RectF(rect), combineMode); }

Status Graphics::SetClip(const GraphicsPath* path, CombineMode combineMode) {
  if (!path) return setStatus(InvalidParameter);
  return combineClip(path->QtPath(), false, combineMode);
}

Status Graphics::SetClip(const Region* region, CombineMode combineMode) {
  if (!region) return setStatus(InvalidParameter);
  // A region without a path is the infinite one. The empty path passed for it is only a
  // placeholder that combineClip does not look at.
  const QPainterPath* Area = region->QtPath();
  return combineClip(Area ? *Area : QPainterPath(), !Area, combineMode);
}

// Removes this object's clip only; GetVisibleClipBounds still starts from the DC's own clip box.
Status Graphics::ResetClip() {
  FClip.reset();
  stateChanged();
  return Ok;
}

// Works in surface coordinates, where the DC's clip box and FClip can be intersected, and then
// maps the result back to world units. With a world scale of 2 and no other mapping, a visible
// span of 0 to 100 is reported as 0 to 50.
Status Graphics::GetVisibleClipBounds(RectF* rect) const {
  if (!rect) return setStatus(InvalidParameter);
  gdi::RECT Box;
  if (!FValid || gdi::GetClipBox(FDC, &Box) == 0) return setStatus(InvalidParameter);
  // The DC's clip box is logical in the DC's current mapping.
  QRectF Visible = gdi::DCSurfaceTransform(FDC).mapRect(QRectF(Box.Left, Box.Top, Box.Width(), Box.Height()));
  // Only the clip's bounding box counts, so a round clip reports the rectangle around it.
  if (FClip) Visible &= FClip->boundingRect();
  // A matrix that cannot be inverted, such as one with a scale of zero, gives an empty rectangle
  // with status Ok, as does an empty visible area.
  bool Invertible = false;
  const QTransform ToWorld = (QtTransform(FWorld) * QtTransform(FBase)).inverted(&Invertible);
  *rect = Invertible && !Visible.isEmpty() ? FromQt(ToWorld.mapRect(Visible)) : RectF();
  return Ok;
}

Status Graphics::GetVisibleClipBounds(Rect* rect) const {
  if (!rect) return setStatus(InvalidParameter);
  RectF R;
  const Status S = GetVisibleClipBounds(&R);
  // Rounds outwards so that nothing visible is lost: 0.5 to 9.2 becomes 0 to 10. On failure the
  // caller's rectangle is left untouched.
  if (S == Ok) *rect = EnclosingRect(R);
  return S;
}

// ---------------------------------------------------------------------------
// recording

bool Graphics::recording() const { return FValid && gdi::IsRecordingDC(FDC); }

// Goes straight to the DC's surface, so callers ask recording() first.
void Graphics::record(const String& Line) const { DCSurface(FDC)->RecordedCalls << Line; }

namespace {

// With Args the text shows the numbers of the call; without them it lists the path's points, so
// DrawLines through (1,2) and (3,4) gives DrawLines(1,2,3,4). Ellipses and arcs pass Args, which
// keeps their curve points out of the record.
String callText(const char* Name, std::initializer_list<double> Args, const GraphicsPath& Path) {
  String Text = QLatin1String(Name) + QLatin1Char('(');
  if (Args.size() > 0) {
    Text += RecordArgs(Args);
  } else {
    QStringList Points;
    for (const PointF& P : Path.Points()) Points << RecordNumber(P.X) << RecordNumber(P.Y);
    Text += Points.join(QLatin1Char(','));
  }
  return Text + QLatin1Char(')');
}

}  // namespace

// ---------------------------------------------------------------------------
// painting

namespace {

// The two points must differ, as a length of zero would be divided by; capShapes skips repeated
// points for this reason. From (0,0) to (3,4) the result is (0.6, 0.8).
PointF unitVector(const PointF& From, const PointF& To) {
  const double DX = To.X - From.X, DY = To.Y - From.Y;
  const double Length = std::hypot(DX, DY);
  return PointF(REAL(DX / Length), REAL(DY / Length));
}

// The shape of Cap at End for a stroke of half-width Half leaving in
// direction Out (a unit vector pointing away from the line).
void addCap(QPainterPath& Caps, LineCap Cap, const PointF& End, const PointF& Out, double Half) {
  const QPointF E = QtPoint(End);
  const QPointF U(Out.X * Half, Out.Y * Half);
  // N runs from the line's end to one side of the stroke. For a line ending rightwards with Half
  // 2, U is (2,0) and N is (0,-2), which is up on the screen.
  const QPointF N(Out.Y * Half, -Out.X * Half);  // turning N clockwise by 90 degrees gives U
  switch (Cap) {
  case LineCapSquare:
    // Reaches Half beyond the end. With the end at (10,5) and the U and N above, the corners are
    // (10,3), (12,3), (12,7) and (10,7).
    Caps.addPolygon(QPolygonF({E + N, E + N + U, E - N + U, E - N}));
    Caps.closeSubpath();
    break;
  case LineCapTriangle:
    Caps.addPolygon(QPolygonF({E + N, E + U, E - N}));
    Caps.closeSubpath();
    break;
  case LineCapRound: {
    // The half circle starts at N and sweeps 180 degrees clockwise through U to the other side.
    // For N = (0,-2) it runs from -90 to 90 degrees.
    const double From = std::atan2(N.y(), N.x()) * 180 / std::numbers::pi;
    const std::vector<PointF> Arc =
        ArcBeziers(RectF(REAL(E.x() - Half), REAL(E.y() - Half), REAL(2 * Half), REAL(2 * Half)), REAL(From), 180);
    Caps.moveTo(QtPoint(Arc[0]));
    for (size_t I = 1; I + 2 < Arc.size(); I += 3) Caps.cubicTo(QtPoint(Arc[I]), QtPoint(Arc[I + 1]), QtPoint(Arc[I + 2]));
    Caps.closeSubpath();
    break;
  }
  default:
    break;
  }
}

// The start and end caps of every open figure of Path, for pens whose caps
// Qt cannot draw itself.  Figures of one distinct point get none.
QPainterPath capShapes(const Pen& P, const GraphicsPath& Path) {
  QPainterPath Caps;
  // Caps of a short line or of neighbouring figures may overlap. All of them are traced in the
  // same direction, so winding fill keeps the overlap solid where odd-even fill would leave a
  // hole.
  Caps.setFillRule(Qt::WindingFill);
  const std::vector<PointF>& Points = Path.Points();
  const std::vector<BYTE>& Types = Path.Types();
  const double Half = P.GetWidth() / 2.0;
  size_t Begin = 0;
  while (Begin < Points.size()) {
    // A figure covers the points from Begin up to, but not including, End, which is the next start
    // point or the end of the path.
    size_t End = Begin + 1;
    while (End < Points.size() && (Types[End] & PathPointTypePathTypeMask) != PathPointTypeStart) ++End;
    // The close flag sits on a figure's last point. A closed figure has no ends and gets no caps.
    const bool Closed = Types[End - 1] & PathPointTypeCloseSubpath;
    // Finds the first point that differs from the start, because repeated points give no
    // direction.
    size_t Next = Begin + 1;
    while (Next < End && Points[Next] == Points[Begin]) ++Next;
    if (!Closed && Next < End) {
      // Next < End proves that the figure has two distinct points, so End - 2 is a valid index and
      // the backward search is bound to stop.
      size_t Previous = End - 2;
      while (Points[Previous] == Points[End - 1]) --Previous;
      // Both vectors point from the neighbouring point to the end, away from the line. On a curve
      // the neighbour is a control point, so the cap follows the tangent.
      addCap(Caps, P.GetStartCap(), Points[Begin], unitVector(Points[Next], Points[Begin]), Half);
      addCap(Caps, P.GetEndCap(), Points[End - 1], unitVector(Points[Previous], Points[End - 1]), Half);
    }
    Begin = End;
  }
  return Caps;
}

}  // namespace

Status Graphics::strokePath(const Pen* pen, const GraphicsPath& Path, const char* Name,
                            std::initializer_list<double> Args) {
  if (!FValid || !pen) return setStatus(InvalidParameter);
  // Recorded before a painter is asked for, so the call is noted even when there is nothing to
  // paint on. A null Name leaves it out of the record.
  if (Name && recording()) record(callText(Name, Args, Path) + QStringLiteral(" pen=") + pen->RecordText());
  TGraphicsPaint Paint(*this, TGraphicsPaint::TKind::Shape);
  // Having no painter is not an error: the call succeeds without drawing.
  if (!Paint) return Ok;
  const QPen QtPen = pen->QtPen();
  Paint->setPen(QtPen);
  // drawPath also fills with the current brush, and a held painter may still carry one.
  Paint->setBrush(Qt::NoBrush);
  Paint->drawPath(Path.QtPath());
  // Filled with the pen's own brush so that the caps match the line they extend.
  if (pen->NeedsCapShapes()) Paint->fillPath(capShapes(*pen, Path), QtPen.brush());
  return Ok;
}

Status Graphics::fillPath(const Brush* brush, const GraphicsPath& Path, const char* Name,
                          std::initializer_list<double> Args) {
  if (!FValid || !brush) return setStatus(InvalidParameter);
  if (Name && recording()) record(callText(Name, Args, Path) + QStringLiteral(" brush=") + brush->RecordText());
  TGraphicsPaint Paint(*this, TGraphicsPaint::TKind::Shape);
  if (!Paint) return Ok;
  QBrush QtBrush = brush->QtBrush();
  // Undoes the whole painter transform for the brush, so its pattern stays fixed to device pixels
  // when the world matrix moves or scales the shape.
  if (brush->DeviceAligned()) QtBrush.setTransform(Paint->transform().inverted());
  // A brush made on the very path it fills (a shadow's) or on an area that
  // holds the whole path (a pie slice's glow, made on an ellipse around the
  // pie) needs no intersection: clipping a curved path cost more than
  // filling it.
  const QPainterPath* Limit = brush->PaintedArea();
  const QPainterPath& Shape = Path.QtPath();
  // The cheap tests come first. Checking the bounding box may miss a shape that does fit, such as
  // a circle whose box corners stick out; that only costs the intersection below.
  const bool Within = !Limit || *Limit == Shape || Limit->contains(Shape.boundingRect());
  Paint->fillPath(Within ? Shape : Shape.intersected(*Limit), QtBrush);
  return Ok;
}

Status Graphics::Clear(const Color& color) {
  if (!FValid) return setStatus(InvalidParameter);
  if (recording()) record(QStringLiteral("Clear(%1)").arg(RecordColor(color)));
  // Scratch is needed because transform and composition mode change here; a later shape call
  // reusing the held state would otherwise inherit both.
  TGraphicsPaint Paint(*this, TGraphicsPaint::TKind::Shape, /*Scratch=*/true);
  if (!Paint) return Ok;
  // Drops the mapping so that the rectangle below counts device pixels. The clip from setUp stays,
  // so only the clipped area is cleared.
  Paint->setTransform(QTransform());
  // Source mode overwrites the pixels, alpha included. With normal blending a transparent colour
  // would leave the old picture standing.
  Paint->setCompositionMode(QPainter::CompositionMode_Source);
  const QPaintDevice* Device = Paint->device();
  Paint->fillRect(QRect(0, 0, Device->width(), Device->height()), QtColor(color));
  return Ok;
}

void Graphics::Flush(FlushIntention /*intention*/) {}

// ---------------------------------------------------------------------------
// lines and outlines

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  // A lone segment without cap shapes skips the path object and its
  // conversion.  It stays a path: the painter strokes lines and paths with
  // different end pixels.
  if (FValid && pen && !pen->NeedsCapShapes() && !recording()) {
    TGraphicsPaint Paint(*this, TGraphicsPaint::TKind::Shape);
    if (!Paint) return Ok;
    QPainterPath Line(QPointF(x1, y1));
    Line.lineTo(x2, y2);
    Paint->setPen(pen->QtPen());
    Paint->setBrush(Qt::NoBrush);
    Paint->drawPath(Line);
    return Ok;
  }
  // Reached for recording, for pens that need cap shapes and for bad arguments, which strokePath
  // then reports.
  GraphicsPath Path;
  Path.AddLine(x1, y1, x2, y2);
  return strokePath(pen, Path, "DrawLine", {x1, y1, x2, y2});
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
  // The casts select the REAL overload; without them the call would resolve to this same function
  // and never end. The other INT forms rely on the same thing.
  return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}
Status Graphics::DrawLine(const Pen* pen, const PointF& pt1, const PointF& pt2) {
  return DrawLine(pen, pt1.X, pt1.Y, pt2.X, pt2.Y);
}
Status Graphics::DrawLine(const Pen* pen, const Point& pt1, const Point& pt2) {
  return DrawLine(pen, pt1.X, pt1.Y, pt2.X, pt2.Y);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
  // A line needs two points; fewer are refused before the array is read.
  if (!points || count < 2) return setStatus(InvalidParameter);
  GraphicsPath Path;
  Path.AddLines(points, count);
  return strokePath(pen, Path, "DrawLines", {});
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
  if (!points || count < 2) return setStatus(InvalidParameter);
  GraphicsPath Path;
  Path.AddLines(points, count);
  return strokePath(pen, Path, "DrawLines", {});
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
  GraphicsPath Path;
  Path.AddRectangle(RectF(x, y, width, height));
  return strokePath(pen, Path, "DrawRectangle", {x, y, width, height});
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
  return DrawRectangle(pen, REAL(x), REAL(y), REAL(width), REAL(height));
}
Status Graphics::DrawRectangle(const Pen* pen, const RectF& rect) {
  return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
}
Status Graphics::DrawRectangle(const Pen* pen, const Rect& rect) {
  // Integer members go to the INT overload and from there to the REAL one, so each shape is built
  // in one place.
  return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
  GraphicsPath Path;
  Path.AddEllipse(x, y, width, height);
  return strokePath(pen, Path, "DrawEllipse", {x, y, width, height});
}

Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height) {
  return DrawEllipse(pen, REAL(x), REAL(y), REAL(width), REAL(height));
}
Status Graphics::DrawEllipse(const Pen* pen, const RectF& rect) {
  return DrawEllipse(pen, rect.X, rect.Y, rect.Width, rect.Height);
}
Status Graphics::DrawEllipse(const Pen* pen, const Rect& rect) {
  return DrawEllipse(pen, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  GraphicsPath Path;
  // An arc is an open figure, so the pen's start and end caps show at its two ends.
  Path.AddArc(x, y, width, height, startAngle, sweepAngle);
  return strokePath(pen, Path, "DrawArc", {x, y, width, height, startAngle, sweepAngle});
}

Status Graphics::DrawArc(const Pen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
  return DrawArc(pen, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}
Status Graphics::DrawArc(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle) {
  return DrawArc(pen, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}
Status Graphics::DrawArc(const Pen* pen, const Rect& rect, REAL startAngle, REAL sweepAngle) {
  return DrawArc(pen, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  GraphicsPath Path;
  Path.AddPie(x, y, width, height, startAngle, sweepAngle);
  return strokePath(pen, Path, "DrawPie", {x, y, width, height, startAngle, sweepAngle});
}

Status Graphics::DrawPie(const Pen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
  return DrawPie(pen, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}
Status Graphics::DrawPie(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle) {
  return DrawPie(pen, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}
Status Graphics::DrawPie(const Pen* pen, const Rect& rect, REAL startAngle, REAL sweepAngle) {
  return DrawPie(pen, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
  GraphicsPath Path;
  // AddPolygon judges the points and the count; whatever it refuses is reported as
  // InvalidParameter and nothing is drawn or recorded.
  if (Path.AddPolygon(points, count) != Ok) return setStatus(InvalidParameter);
  return strokePath(pen, Path, "DrawPolygon", {});
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count) {
  GraphicsPath Path;
  if (Path.AddPolygon(points, count) != Ok) return setStatus(InvalidParameter);
  return strokePath(pen, Path, "DrawPolygon", {});
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
  // The path must be checked here because it is dereferenced in the call; a null pen is left to
  // strokePath.
  if (!path) return setStatus(InvalidParameter);
  return strokePath(pen, *path, "DrawPath", {});
}

// ---------------------------------------------------------------------------
// fills

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  GraphicsPath Path;
  Path.AddRectangle(RectF(x, y, width, height));
  // A null brush is caught in fillPath, after the path has been built.
  return fillPath(brush, Path, "FillRectangle", {x, y, width, height});
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
  return FillRectangle(brush, REAL(x), REAL(y), REAL(width), REAL(height));
}
Status Graphics::FillRectangle(const Brush* brush, const RectF& rect) {
  return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}
Status Graphics::FillRectangle(const Brush* brush, const Rect& rect) {
  return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  GraphicsPath Path;
  Path.AddEllipse(x, y, width, height);
  return fillPath(brush, Path, "FillEllipse", {x, y, width, height});
}

Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height) {
  return FillEllipse(brush, REAL(x), REAL(y), REAL(width), REAL(height));
}
Status Graphics::FillEllipse(const Brush* brush, const RectF& rect) {
  return FillEllipse(brush, rect.X, rect.Y, rect.Width, rect.Height);
}
Status Graphics::FillEllipse(const Brush* brush, const Rect& rect) {
  return FillEllipse(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                         REAL sweepAngle) {
  GraphicsPath Path;
  Path.AddPie(x, y, width, height, startAngle, sweepAngle);
  return fillPath(brush, Path, "FillPie", {x, y, width, height, startAngle, sweepAngle});
}

Status Graphics::FillPie(const Brush* brush, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
  return FillPie(brush, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}
Status Graphics::FillPie(const Brush* brush, const RectF& rect, REAL startAngle, REAL sweepAngle) {
  return FillPie(brush, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}
Status Graphics::FillPie(const Brush* brush, const Rect& rect, REAL startAngle, REAL sweepAngle) {
  return FillPie(brush, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode fillMode) {
  // The fill mode goes in with the path, as it decides whether areas enclosed more than once are
  // filled, for example the middle of a five-pointed star.
  GraphicsPath Path(fillMode);
  if (Path.AddPolygon(points, count) != Ok) return setStatus(InvalidParameter);
  return fillPath(brush, Path, "FillPolygon", {});
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode fillMode) {
  GraphicsPath Path(fillMode);
  if (Path.AddPolygon(points, count) != Ok) return setStatus(InvalidParameter);
  return fillPath(brush, Path, "FillPolygon", {});
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
  if (!path) return setStatus(InvalidParameter);
  // The caller's path brings its own fill mode, so none is passed.
  return fillPath(brush, *path, "FillPath", {});
}

}  // namespace gdiplus
