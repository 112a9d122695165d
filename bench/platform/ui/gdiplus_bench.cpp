// The GDI+-style brushes and curves on a bitmap surface, each beside the
// plain work it stands for in the same run, done with a QPainter held open
// on a QImage of the same size and format:
// - a path gradient over a 400 x 400 ellipse, antialiased (goal: 5 ms),
//   beside BM_PlainRadialGradientFill: the ellipse filled with a
//   QRadialGradient of the same stops;
// - a weave hatch over 1000 x 600 (goal: 5 ms), beside
//   BM_PlainPatternBrushFill: the same 8 x 8 two-colour tile as a QBrush;
// - a 32 x 32 texture made half transparent by a colour matrix and tiled
//   over 1000 x 600 (goal: 10 ms), beside BM_PlainTranslucentTextureFill:
//   the tile drawn at half opacity and tiled by a QBrush;
// - a cardinal spline through 1,000 points stroked antialiased (goal: 2 ms),
//   beside BM_PlainCubicsThroughPoints: the same Bezier control points
//   computed and stroked as a QPainterPath of cubicTo segments.
// At the yardsticks' CPU times when these ratios were fixed, the goals
// become: the path gradient at most 6 times its yardstick, the hatch 13
// times, the texture 30 times, the curve 10 times.
#include "bench/support/guibench.h"
#include "bench/support/plainsurface.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdiplus.h"
#include "platform/ui/graphics/graphicsunit.h"

#include <benchmark/benchmark.h>

#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace gdiplus;

namespace {

struct TSurfaceBitmap {
  TSurfaceBitmap(int Width, int Height) { B.SetSize(Width, Height); }
  HDC DC() { return B.Canvas()->Handle(); }
  TBitmap B;
};

void BM_PathGradientFill(benchmark::State& State) {
  TSurfaceBitmap S(400, 400);
  Graphics G(S.DC());
  G.SetSmoothingMode(SmoothingModeHighQuality);
  GraphicsPath Path;
  Path.AddEllipse(0, 0, 400, 400);
  PathGradientBrush Brush(&Path);
  const Color Colors[] = {Color(0xFFFF0000), Color(0xFF0000FF)};
  const REAL Positions[] = {0, 1};
  Brush.SetInterpolationColors(Colors, Positions, 2);
  for (auto _ : State) G.FillRectangle(&Brush, 0, 0, 400, 400);
}
BENCHMARK(BM_PathGradientFill)->Unit(benchmark::kMillisecond);

void BM_PlainRadialGradientFill(benchmark::State& State) {
  TPlainSurface S(400, 400);
  S.Painter.setRenderHint(QPainter::Antialiasing);
  QRadialGradient Gradient(200, 200, 200);
  Gradient.setColorAt(0, Qt::blue);
  Gradient.setColorAt(1, Qt::red);
  QPainterPath Ellipse;
  Ellipse.addEllipse(0, 0, 400, 400);
  for (auto _ : State) S.Painter.fillPath(Ellipse, Gradient);
}
BENCHMARK(BM_PlainRadialGradientFill)->Unit(benchmark::kMillisecond);

void BM_HatchFill(benchmark::State& State) {
  TSurfaceBitmap S(1000, 600);
  Graphics G(S.DC());
  HatchBrush Brush(HatchStyleWeave, Color(0xFF000080), Color(0xFFFFFFFF));
  for (auto _ : State) G.FillRectangle(&Brush, 0, 0, 1000, 600);
}
BENCHMARK(BM_HatchFill)->Unit(benchmark::kMillisecond);

void BM_PlainPatternBrushFill(benchmark::State& State) {
  TPlainSurface S(1000, 600);
  QImage Tile(8, 8, QImage::Format_ARGB32);
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X)
      Tile.setPixel(X, Y, HatchBrush::PatternBit(HatchStyleWeave, X, Y) ? 0xFF000080 : 0xFFFFFFFF);
  const QBrush Brush(Tile);
  for (auto _ : State) S.Painter.fillRect(0, 0, 1000, 600, Brush);
}
BENCHMARK(BM_PlainPatternBrushFill)->Unit(benchmark::kMillisecond);

void BM_TextureFillWithAlpha(benchmark::State& State) {
  TSurfaceBitmap S(1000, 600);
  Graphics G(S.DC());
  G.SetPixelOffsetMode(PixelOffsetModeHalf);
  Bitmap Tile(32, 32);
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 32; ++X) Tile.SetPixel(X, Y, Color(0xFF000000 | ARGB(X * 8 << 16) | ARGB(Y * 8)));
  ColorMatrix Half = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.5f, 0}, {0, 0, 0, 0, 1}}};
  ImageAttributes Attributes;
  Attributes.SetColorMatrix(&Half);
  for (auto _ : State) {
    TextureBrush Brush(&Tile, gdiplus::Rect(0, 0, 32, 32), &Attributes);
    G.FillRectangle(&Brush, 0, 0, 1000, 600);
  }
}
BENCHMARK(BM_TextureFillWithAlpha)->Unit(benchmark::kMillisecond);

void BM_PlainTranslucentTextureFill(benchmark::State& State) {
  TPlainSurface S(1000, 600);
  QImage Tile(32, 32, QImage::Format_ARGB32);
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 32; ++X) Tile.setPixel(X, Y, 0xFF000000 | (X * 8 << 16) | (Y * 8));
  for (auto _ : State) {
    QImage Half(32, 32, QImage::Format_ARGB32_Premultiplied);
    Half.fill(Qt::transparent);
    QPainter TilePainter(&Half);
    TilePainter.setOpacity(0.5);
    TilePainter.drawImage(0, 0, Tile);
    TilePainter.end();
    S.Painter.fillRect(0, 0, 1000, 600, QBrush(Half));
  }
}
BENCHMARK(BM_PlainTranslucentTextureFill)->Unit(benchmark::kMillisecond);

void BM_CurveThrough1000Points(benchmark::State& State) {
  TSurfaceBitmap S(1000, 600);
  Graphics G(S.DC());
  G.SetSmoothingMode(SmoothingModeHighQuality);
  Pen P(Color(0xFF000000), 1);
  std::vector<PointF> Points;
  for (int I = 0; I < 1000; ++I) Points.emplace_back(REAL(I), REAL(300 + 200 * std::sin(I * 0.05)));
  for (auto _ : State) G.DrawCurve(&P, Points.data(), INT(Points.size()), 0.5f);
}
BENCHMARK(BM_CurveThrough1000Points)->Unit(benchmark::kMillisecond);

// The cardinal spline as Bezier segments: the control points of segment I
// lie a third of the tension along the chords through each end's neighbours.
void BM_PlainCubicsThroughPoints(benchmark::State& State) {
  TPlainSurface S(1000, 600);
  S.Painter.setRenderHint(QPainter::Antialiasing);
  S.Painter.setPen(QPen(Qt::black, 1));
  std::vector<QPointF> Points;
  for (int I = 0; I < 1000; ++I) Points.emplace_back(I, 300 + 200 * std::sin(I * 0.05));
  const double Third = 0.5 / 3;
  const int Last = int(Points.size()) - 1;
  const auto at = [&](int I) { return Points[std::clamp(I, 0, Last)]; };
  for (auto _ : State) {
    QPainterPath Curve(Points[0]);
    for (int I = 0; I < Last; ++I)
      Curve.cubicTo(at(I) + Third * (at(I + 1) - at(I - 1)), at(I + 1) - Third * (at(I + 2) - at(I)), at(I + 1));
    S.Painter.drawPath(Curve);
  }
}
BENCHMARK(BM_PlainCubicsThroughPoints)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv, {RtlUnit, GraphicsUnit}); }
