// The line family drawn whole into a 1000 x 600 bitmap by a chart, and the
// smoothing function's work, each beside the plain work it stands for in
// the same run.
//   - BM_LineSeries/Canvas/DrawStyle: a line of 100,000 points on the GDI
//     (0) or GDI+ (1) canvas, dsSegments (0) or dsAll (1); the chart's
//     frame (axes, grid) is drawn too;
//   - BM_QPainterPolyline/Antialiased: the same 100,000 points mapped to
//     the same rectangle and drawn as one QPainter polyline;
//   - BM_PointSeries/Canvas beside BM_QPainterEllipses: 10,000 circle
//     pointers beside drawEllipse of the same circles;
//   - BM_Smoothing beside BM_PlainTridiagonalSolve: 20,000 points smoothed
//     at Factor 4 (the spline's interpolation solve and its 601 samples)
//     beside the Thomas algorithm on a system of the same size.
// Goals: dsAll within 2 x and dsSegments within 6 x the polyline (aliased
// for GDI, antialiased for GDI+); the points within 3 x the ellipses;
// smoothing within 3 x the solve and 50 ms absolute.
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/chart/bspline.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/lineseries.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <vector>

namespace {

constexpr int PointCount = 20000;
constexpr Integer Width = 1000;
constexpr Integer Height = 600;
constexpr Integer LinePoints = 100000;
constexpr Integer Circles = 10000;

double sampleY(int I) { return std::sin(I * 0.01) * 100 + (I % 7); }

// A chart of one series of the line family with Count points on a white
// panel, drawn by the GDI+ canvas (else the GDI one).
struct TLineBench {
  TLineBench(TCustomStackSeries* ASeries, Integer Count, bool GDIPlus) : Chart(new TChart(nullptr)), Series(ASeries) {
    Chart->SetBounds(0, 0, Width, Height);
    Chart->SetInternalCanvas(GDIPlus ? new TGDIPlusCanvas() : new TTeeCanvas3D());
    Chart->SetAutoRepaint(false);
    Chart->SetView3D(false);
    Chart->SetColor(clWhite);
    Chart->Legend()->SetVisible(false);
    Chart->AddSeries(Series);
    Series->BeginUpdate();
    for (Integer I = 0; I < Count; ++I) Series->AddXY(I, sampleY(I));
    Series->EndUpdate();
    Target.SetSize(Width, Height);
  }
  ~TLineBench() { Chart->Free(); }
  void frame() { Chart->DrawUnbuffered(Target.Canvas(), TRect(0, 0, Width, Height)); }
  TChart* Chart;
  TCustomStackSeries* Series;
  TBitmap Target;
};

// The points of Count samples mapped onto the plot area a chart of this
// size leaves (about 40 pixels of axes on the left and bottom).
QPolygon mappedPoints(Integer Count) {
  QPolygon Points{qsizetype(Count)};
  for (Integer I = 0; I < Count; ++I)
    Points[int(I)] = QPoint(int(40 + int64_t(I) * (Width - 60) / (Count - 1)), int(300 - sampleY(int(I)) * 2.5));
  return Points;
}

const char* canvasName(int64_t GDIPlus) { return GDIPlus ? "GDI+" : "GDI"; }

// Args: GDI+ (1) or GDI (0); dsAll (1) or dsSegments (0).
void BM_LineSeries(benchmark::State& State) {
  TLineBench B(new TLineSeries(nullptr), LinePoints, State.range(0) != 0);
  B.Series->SetDrawStyle(State.range(1) ? dsAll : dsSegments);
  for (auto _ : State) B.frame();
  State.SetLabel(std::string(canvasName(State.range(0))) + (State.range(1) ? " dsAll" : " dsSegments"));
}
BENCHMARK(BM_LineSeries)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// Paint on a white 1000 x 600 image on every iteration, antialiased when
// the benchmark's Arg is 1.
template <class Painting>
void paintPlain(benchmark::State& State, Painting Paint) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  for (auto _ : State) {
    Image.fill(Qt::white);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing, State.range(0) != 0);
    Paint(P);
  }
}

void BM_QPainterPolyline(benchmark::State& State) {
  const QPolygon Line = mappedPoints(LinePoints);
  paintPlain(State, [&Line](QPainter& P) { P.drawPolyline(Line); });
}
BENCHMARK(BM_QPainterPolyline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg: GDI+ (1) or GDI (0).
void BM_PointSeries(benchmark::State& State) {
  TLineBench B(new TPointSeries(nullptr), Circles, State.range(0) != 0);
  B.Series->Pointer()->SetStyle(psCircle);
  for (auto _ : State) B.frame();
  State.SetLabel(canvasName(State.range(0)));
}
BENCHMARK(BM_PointSeries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The yardstick: the same 10,000 circles (the pointer's default half size
// of 4), filled and outlined.
void BM_QPainterEllipses(benchmark::State& State) {
  const QPolygon Centres = mappedPoints(Circles);
  paintPlain(State, [&Centres](QPainter& P) {
    P.setBrush(Qt::red);
    for (const QPoint& C : Centres) P.drawEllipse(C, 4, 4);
  });
}
BENCHMARK(BM_QPainterEllipses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Smoothing(benchmark::State& State) {
  for (auto _ : State) {
    TBSpline Spline;
    Spline.Reserve(PointCount);
    for (int I = 0; I < PointCount; ++I) Spline.AddPoint(I, sampleY(I));
    Spline.SetInterpolated(true);
    Spline.SetFragments(PointCount * 4);
    const int Fragments = Spline.Fragments();
    double Sum = 0;
    for (int K = 0; K <= Fragments; ++K) Sum += Spline.Value(double(K) / Fragments).Y;
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_Smoothing)->Unit(benchmark::kMillisecond);

// The yardstick: the same points copied in and the 1/6, 2/3, 1/6 system
// solved by the Thomas algorithm on both coordinates.
void BM_PlainTridiagonalSolve(benchmark::State& State) {
  for (auto _ : State) {
    std::vector<double> X(PointCount), Y(PointCount), Diagonal(PointCount, 2.0 / 3.0);
    for (int I = 0; I < PointCount; ++I) {
      X[I] = I;
      Y[I] = sampleY(I);
    }
    Diagonal.front() = Diagonal.back() = 1;
    for (int I = 1; I < PointCount; ++I) {
      const double Lower = I == PointCount - 1 ? 0 : 1.0 / 6.0;
      const double Upper = I == 1 ? 0 : 1.0 / 6.0;
      const double M = Lower / Diagonal[I - 1];
      Diagonal[I] -= M * Upper;
      X[I] -= M * X[I - 1];
      Y[I] -= M * Y[I - 1];
    }
    for (int I = PointCount - 2; I >= 0; --I) {
      const double Upper = I == 0 ? 0 : 1.0 / 6.0;
      X[I] = (X[I] - Upper * X[I + 1]) / Diagonal[I];
      Y[I] = (Y[I] - Upper * Y[I + 1]) / Diagonal[I];
    }
    benchmark::DoNotOptimize(X.data());
    benchmark::DoNotOptimize(Y.data());
  }
}
BENCHMARK(BM_PlainTridiagonalSolve)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit, EngineUnit, ChartUnit});
}
