// Point types of the chart canvas and the small geometry routines every chart
// part uses: angles, rounding to pixels, rectangles and points, polygon
// bounds and rotation, back-face tests of 3D faces and distances.
//
// Chart points are (x, y) in pixels; the 3D canvas adds a depth z.  Bounds
// follow the pixel rule of the drawing layer: a polygon's bounds reach one past
// its largest coordinates, so they cover the extreme pixels.
#pragma once

#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/geometry.h"

#include <array>
#include <numbers>
#include <span>
#include <vector>

// Degrees to radians (pi / 180) and back (180 / pi).
inline constexpr double DegToRad = 0.017453292519943295;
inline constexpr double RadToDeg = 57.29577951308232;
// A full turn in radians, and in degrees.
inline constexpr double TwoPi = 2 * std::numbers::pi;
inline constexpr Integer FullCircle = 360;

struct TPointFloat {
  float x = 0;
  float y = 0;
  friend constexpr bool operator==(const TPointFloat&, const TPointFloat&) = default;
};

// The reach of chart coordinates either way: the 16-bit coordinates of the
// devices the library was designed for.  Screen positions are held within
// it before rounding, so far values neither overflow nor wrap.
inline constexpr double TeeMaxPixelPos = 32767;
inline constexpr Integer TeeMaxPixel = Integer(TeeMaxPixelPos);

// A pixel size, position or offset, or a percentage of one (any integer a
// chart stores or a mapping answers) held within +-TeeMaxPixel: the one
// clamp of whole pixels in the library, so the sums and products of a few
// of them that place a chart's parts stay within Integer.
//   held when set:  most stored pixel properties (shadow sizes, pen widths,
//                   margins, places, sizes; the list is in chartlib's
//                   DEVELOPERS.md) and a chart font's height, whichever
//                   route sets it;
//   held where used: the axes' tick lengths (kept as stored, bounded where
//                   they are drawn and measured), a text shape's margins
//                   in pixels, and the screen positions the line and fast
//                   line series hand the canvas.
// A stored position in doubles is bounded where it becomes a pixel, by the
// axes' own rounding (clampedRound, limitedRound).
inline Integer TeeLimitPixels(Integer Value) {
  return Value < -TeeMaxPixel ? -TeeMaxPixel : Value > TeeMaxPixel ? TeeMaxPixel : Value;
}

// A chart coordinate, or point, to the nearest pixel, halves to even.
inline Integer rounded(double V) { return Integer(Round(V)); }
inline TPoint roundedPoint(TPointFloat P) { return {rounded(P.x), rounded(P.y)}; }

using TPointArray = std::vector<TPoint>;
using TPointFloatArray = std::vector<TPointFloat>;
using TFourPoints = std::array<TPoint, 4>;
using TTrianglePoints = std::array<TPoint, 3>;

// rectangles and points
TPoint TeePointOf(Integer X, Integer Y);
// The four edges as given, not reordered.
TRect TeeRect(Integer Left, Integer Top, Integer Right, Integer Bottom);
TRect TeeSizeRect(Integer Width, Integer Height);
TRect TeeOrderedRect(Integer X0, Integer Y0, Integer X1, Integer Y1);
// (X - XSize, Y - YSize, X + XSize, Y + YSize); a YSize of 0 means XSize.
TRect TeeRectFromCenter(Integer X, Integer Y, Integer XSize, Integer YSize);
TRect TeeNormalizedRect(const TRect& R);
// All four edges inclusive.
bool TeePointInRect(const TRect& R, TPoint P);
void TeeInflateRectF(TRectF& R, float DX, float DY);

// bounds
// Left = min x, Right = max x + 1 (Top and Bottom likewise); (0, 0, 0, 0) for
// no points.  A point lowers Left or raises Right, never both.
TRect TeePolygonBounds(std::span<const TPoint> P);
TRect TeeTriangleBounds(const TTrianglePoints& P);
// The plain extremes, no + 1; (0, 0, 0, 0) for no points.
TRectF TeePolygonBoundsF(std::span<const TPointFloat> P);
// P turned by Angle degrees counter-clockwise on screen about the centre of
// its bounds, in the same order.
TPointArray TeeRotatePolygon(std::span<const TPoint> P, float Angle);

// back faces: the turn P0 -> P1 -> P2 is clockwise on screen
bool TeeIsBackFace(TPoint P0, TPoint P1, TPoint P2);
// The first three points.
bool TeeIsBackFacePoints(std::span<const TPoint> P);
bool TeeIsBackFaceF(TPointFloat P0, TPointFloat P1, TPointFloat P2);

// The square root of A² + B².
double TeeDistance(double A, double B);

// Angle (degrees) brought into 0 .. 360: 360 is subtracted while above 360
// and added while below -360, then once more to a negative angle.
double TeeNormalizeAngle(double Angle);
