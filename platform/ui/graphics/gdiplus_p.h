// Internals of the GDI+-style objects shared by their source files
// (gdiplus.cpp: probe, Matrix; gdiplus_path.cpp; gdiplus_brush.cpp: brushes
// and Pen; gdiplus_text.cpp: fonts and text; gdiplus_image.cpp: bitmaps and
// DrawImage; gdiplus_graphics.cpp).  Not for other code.
#pragma once

#include "platform/ui/graphics/gdiplus.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

namespace gdiplus {

struct TMatrixAccess {
  static QTransform ToQt(const Matrix& M) { return QTransform(M.M[0], M.M[1], M.M[2], M.M[3], M.M[4], M.M[5]); }
  static Matrix FromQt(const QTransform& T);
};
inline QTransform QtTransform(const Matrix& M) { return TMatrixAccess::ToQt(M); }

inline QColor QtColor(const Color& C) { return QColor::fromRgba(C.GetValue()); }
inline QPointF QtPoint(const PointF& P) { return QPointF(P.X, P.Y); }
inline QRectF QtRect(const RectF& R) { return QRectF(R.X, R.Y, R.Width, R.Height); }
inline RectF FromQt(const QRectF& R) { return RectF(REAL(R.x()), REAL(R.y()), REAL(R.width()), REAL(R.height())); }
// Integer points as float ones; none for a negative Count, which the float
// form then refuses.
inline std::vector<PointF> ToPointF(const Point* Points, INT Count) {
  std::vector<PointF> R;
  R.reserve(std::max(Count, 0));
  for (INT I = 0; I < Count; ++I) R.emplace_back(REAL(Points[I].X), REAL(Points[I].Y));
  return R;
}
// Integer results of coordinates: halves up, as the device pipeline rounds.
inline INT RoundHalfUp(double V) { return INT(std::floor(V + 0.5)); }
// The smallest integer rectangle holding R.
inline Rect EnclosingRect(const RectF& R) {
  const INT Left = INT(std::floor(R.X)), Top = INT(std::floor(R.Y));
  return Rect(Left, Top, INT(std::ceil(R.GetRight())) - Left, INT(std::ceil(R.GetBottom())) - Top);
}

// The infinite region's area (what it reports as its bounds).
inline constexpr QRectF InfiniteRect(-4194304, -4194304, 8388608, 8388608);

// cos and sin of an angle in degrees, exact at multiples of 90.
void SinCosDegrees(double Degrees, double& Sin, double& Cos);

// The Bézier points of an arc of the ellipse inscribed in Bounds: the
// start point, then three points per segment of at most 90 degrees.  Angles
// are radial angles (degrees, clockwise); sweeps beyond +/-360 are cut.
std::vector<PointF> ArcBeziers(const RectF& Bounds, REAL StartAngle, REAL SweepAngle);

// Number texts for recordings: integers without a fraction, else up to 6 digits.
String RecordNumber(double V);
String RecordArgs(std::initializer_list<double> Args);
// "$AARRGGBB"
String RecordColor(const Color& C);

// The surface's painter made ready for one drawing call of a Graphics.
// Shapes follow the smoothing and pixel offset modes, text the text
// rendering hint, images the interpolation mode (and always map pixel
// corners).  On image surfaces the state stays set for the Graphics' next
// call of the same kind and the surface puts the DC's state back before
// any other use (per-call set-up and put-back cost more than a short line
// itself); elsewhere it is put back after each call.  A call that changes
// more than pen, brush and font asks for Scratch: its changes are put back
// afterwards.  Null when nothing is drawn (a surface without pixels, a bad
// DC).
class TGraphicsPaint {
public:
  enum class TKind { Shape, Text, Image };
  TGraphicsPaint(const Graphics& G, TKind Kind, bool Scratch = false);
  ~TGraphicsPaint();
  TGraphicsPaint(const TGraphicsPaint&) = delete;
  TGraphicsPaint& operator=(const TGraphicsPaint&) = delete;

  explicit operator bool() const { return FPainter != nullptr; }
  QPainter* operator->() const { return FPainter; }
  QPainter* Painter() const { return FPainter; }

private:
  void setUp(const Graphics& G, TKind Kind);

  QPainter* FPainter = nullptr;
  bool FRestore = false;
};

}  // namespace gdiplus
