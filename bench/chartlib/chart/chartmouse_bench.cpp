// The chart's answer to a mouse move over the histogram: the chart's own
// move handling (tools, hover of series and axis labels, cursor) plus the
// hit test of what lies under the point, over 50 bars and over 10,000,
// beside a plain loop over the bar rectangles finding the bar under the
// same points.  Each iteration visits 100 points across the chart rectangle.
// Goal: over 10,000 bars, 1 ms a move (100 ms an iteration); at the
// yardstick's CPU time when the ratio was fixed (load 15) that is at most
// 150 x BM_BarRectanglesLoop/10000.  The 50 bars have no goal of their own.
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/seriesmouse.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <vector>

namespace {

constexpr Integer Width = 1000;
constexpr Integer Height = 600;
constexpr Integer PointsPerIteration = 100;

class TBenchChart : public TChart {
  RTL_CLASS(TBenchChart, TChart)
public:
  using TChart::TChart;
  using TChart::MouseMove;
};

// A chart of Bars yearly bars, drawn once so that it maps pixels.
struct TMouseChart {
  explicit TMouseChart(Integer Bars) : Chart(new TBenchChart(nullptr)), Series(new TBarSeries(nullptr)) {
    Chart->SetBounds(0, 0, Width, Height);
    Chart->SetInternalCanvas(new TGDIPlusCanvas());
    Chart->SetView3D(false);
    Chart->Legend()->SetVisible(false);
    Chart->AddSeries(Series);
    for (Integer I = 0; I < Bars; ++I) Series->AddXY(I, 3 + (I * 7) % 23 + I / 3, String(), clDefault);
    Series->Selected();  // bars highlight on hover
    TBitmap Target;
    Target.SetSize(Width, Height);
    Chart->DrawUnbuffered(Target.Canvas(), TRect(0, 0, Width, Height));
    const TRect& R = Chart->ChartRect;
    for (Integer I = 0; I < PointsPerIteration; ++I)
      Points.push_back(TPoint{R.Left + (R.Right - R.Left) * I / PointsPerIteration, (R.Top + 3 * R.Bottom) / 4});
  }
  ~TMouseChart() {
    Series->Free();
    Chart->Free();
  }
  TBenchChart* Chart;
  TBarSeries* Series;
  std::vector<TPoint> Points;
};

// Argument: the number of bars.
void BM_ChartMouseMove(benchmark::State& State) {
  TMouseChart M(Integer(State.range(0)));
  TChartClickedPart Part;
  for (auto _ : State) {
    for (const TPoint& P : M.Points) {
      M.Chart->MouseMove(TShiftState(), P.X, P.Y);
      M.Chart->CalcClickedPart(P, Part);
      benchmark::DoNotOptimize(Part);
    }
  }
}
BENCHMARK(BM_ChartMouseMove)->Arg(50)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The yardstick: the bar under each point by a loop over the bars'
// rectangles, taken from the drawn chart once.
void BM_BarRectanglesLoop(benchmark::State& State) {
  TMouseChart M(Integer(State.range(0)));
  std::vector<TRect> Bars;
  for (Integer I = 0; I < M.Series->Count(); ++I) Bars.push_back(M.Series->CalcBarBounds(I));
  for (auto _ : State) {
    for (const TPoint& P : M.Points) {
      Integer Hit = -1;
      for (size_t I = 0; I < Bars.size() && Hit == -1; ++I)
        if (Bars[I].Contains(P)) Hit = Integer(I);
      benchmark::DoNotOptimize(Hit);
    }
  }
}
BENCHMARK(BM_BarRectanglesLoop)->Arg(50)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit, EngineUnit, ChartUnit});
}
