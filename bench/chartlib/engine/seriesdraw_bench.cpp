// Mark texts: the default value text of 100,000 points beside formatting the
// same values with QString::number.
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <random>
#include <vector>

namespace {

constexpr Integer Points = 100000;

std::vector<double> values() {
  std::mt19937 Random(7);
  std::uniform_real_distribution<double> Value(-1e6, 1e6);
  std::vector<double> V(Points);
  for (double& X : V) X = Value(Random);
  return V;
}

void BM_GetMarkText(benchmark::State& State) {
  TChartSeries Series(nullptr);
  Series.AddArray(values());
  Series.Marks()->SetStyle(smsValue);
  for (auto _ : State)
    for (Integer I = 0; I < Points; ++I) benchmark::DoNotOptimize(Series.GetMarkText(I));
}
BENCHMARK(BM_GetMarkText)->Unit(benchmark::kMillisecond);

void BM_QStringNumberYardstick(benchmark::State& State) {
  const std::vector<double> V = values();
  for (auto _ : State)
    for (double X : V) benchmark::DoNotOptimize(QString::number(X, 'f', 3));
}
BENCHMARK(BM_QStringNumberYardstick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit});
}
