// A fast line of 1,000,000 points in min-max pixel columns and a pie of 20
// slices with marks, each drawn whole into a 1000 x 600 bitmap by a chart
// on the GDI canvas, beside a plain QPainter drawing the same in the run.
//   - BM_FastLineMinMax/Threads: DrawAllPoints off, daMinMax, prepared on
//     1 or 4 threads (the per-value path: the columns need it);
//   - BM_FastLinePolyline/Threads: every point, flAll, one polyline;
//   - BM_QPainterMinMaxStrokes: the 1000 column strokes alone, with the
//     point-to-column scan; BM_QPainterPolyline: the full polyline;
//   - BM_PieFrame beside BM_QPainterPies: drawPie of the 20 slices and
//     their 20 texts; BM_PieFrame/0 without the pie's smooth shadow, to
//     show what the shadow costs.
// Goals: BM_FastLineMinMax within 1.5 x BM_QPainterMinMaxStrokes, 20 ms
// absolute; BM_PieFrame within 3 x BM_QPainterPies.
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/fastlineseries.h"
#include "chartlib/chart/pieseries.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "platform/os/osunit.h"
#include "platform/rtl/numconv.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr Integer Width = 1000;
constexpr Integer Height = 600;
constexpr Integer LinePoints = 1000000;
constexpr Integer Slices = 20;

double sampleY(Integer I) { return std::sin(I * 0.0007) * 400 + (I % 101 * 7919 % 101); }

struct TBenchChart {
  TBenchChart() : Chart(new TChart(nullptr)) {
    Chart->SetBounds(0, 0, Width, Height);
    Chart->SetInternalCanvas(new TTeeCanvas3D());
    Chart->SetAutoRepaint(false);
    Chart->SetView3D(false);
    Chart->SetColor(clWhite);
    Chart->Legend()->SetVisible(false);
    Target.SetSize(Width, Height);
  }
  ~TBenchChart() { Chart->Free(); }
  void frame() { Chart->DrawUnbuffered(Target.Canvas(), TRect(0, 0, Width, Height)); }
  TChart* Chart;
  TBitmap Target;
};

void BM_FastLine(benchmark::State& State, bool MinMax) {
  TBenchChart B;
  auto* S = new TFastLineSeries(B.Chart);
  B.Chart->AddSeries(S);
  for (Integer I = 0; I < LinePoints; ++I) S->AddXY(I, sampleY(I));
  if (MinMax) {
    S->SetDrawAllPoints(false);
    S->SetDrawAllPointsStyle(daMinMax);
  } else {
    S->SetDrawStyle(flAll);
  }
  B.Chart->ParallelThreads = Integer(State.range(0));
  for (auto _ : State) B.frame();
}
void BM_FastLineMinMax(benchmark::State& State) { BM_FastLine(State, true); }
void BM_FastLinePolyline(benchmark::State& State) { BM_FastLine(State, false); }
BENCHMARK(BM_FastLineMinMax)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLinePolyline)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The yardstick: the points mapped to columns, each column's extremes
// found and stroked.
void BM_QPainterMinMaxStrokes(benchmark::State& State) {
  std::vector<double> Y(LinePoints);
  for (Integer I = 0; I < LinePoints; ++I) Y[size_t(I)] = sampleY(I);
  QImage Image(Width, Height, QImage::Format_RGB32);
  for (auto _ : State) {
    Image.fill(Qt::white);
    QPainter P(&Image);
    std::vector<int> Low(Width, INT_MAX), High(Width, INT_MIN);
    for (Integer I = 0; I < LinePoints; ++I) {
      const int X = int(int64_t(I) * (Width - 1) / (LinePoints - 1));
      const int V = int(Height / 2 - Y[size_t(I)] * 0.6);
      Low[size_t(X)] = std::min(Low[size_t(X)], V);
      High[size_t(X)] = std::max(High[size_t(X)], V);
    }
    for (int X = 0; X < Width; ++X) P.drawLine(X, Low[size_t(X)], X, High[size_t(X)]);
  }
}
BENCHMARK(BM_QPainterMinMaxStrokes)->Unit(benchmark::kMillisecond);

void BM_QPainterPolyline(benchmark::State& State) {
  QPolygon Line(LinePoints);
  for (Integer I = 0; I < LinePoints; ++I)
    Line[I] = QPoint(int(int64_t(I) * (Width - 1) / (LinePoints - 1)), int(Height / 2 - sampleY(I) * 0.6));
  QImage Image(Width, Height, QImage::Format_RGB32);
  for (auto _ : State) {
    Image.fill(Qt::white);
    QPainter P(&Image);
    P.drawPolyline(Line);
  }
}
BENCHMARK(BM_QPainterPolyline)->Unit(benchmark::kMillisecond);

void BM_PieFrame(benchmark::State& State) {
  TBenchChart B;
  auto* S = new TPieSeries(B.Chart);
  B.Chart->AddSeries(S);
  for (Integer I = 0; I < Slices; ++I) S->Add(10 + I * 3, IntToStr(1975 + I));
  S->Shadow()->SetVisible(State.range(0) != 0);
  for (auto _ : State) B.frame();
}
BENCHMARK(BM_PieFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_QPainterPies(benchmark::State& State) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  const QRect Circle(250, 50, 500, 500);
  for (auto _ : State) {
    Image.fill(Qt::white);
    QPainter P(&Image);
    double Total = 0;
    for (Integer I = 0; I < Slices; ++I) Total += 10 + I * 3;
    int Start = 0;
    for (Integer I = 0; I < Slices; ++I) {
      const int Span = int((10 + I * 3) / Total * 5760);
      P.setBrush(QColor::fromHsv(int(I * 17 % 360), 200, 220));
      P.drawPie(Circle, Start, Span);
      const double Mid = (Start + Span / 2.0) / 16 * 3.14159265 / 180;
      P.drawText(QPoint(500 + int(280 * std::cos(Mid)), 300 - int(280 * std::sin(Mid))),
                 QString::number(1975 + I));
      Start += Span;
    }
  }
}
BENCHMARK(BM_QPainterPies)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit, EngineUnit, ChartUnit});
}
