// The axis' value-to-pixel and pixel-to-value mapping over 10,000,000 values,
// linear, fast linear and logarithmic, each beside the bare arithmetic of
// the same mapping over the same values (the floor any mapping pays for
// reading and writing them): a multiply-add to an integer pixel, a
// logarithm and a multiply-add, and a pixel's multiply-add back to a value.
// Goals, a value each: linear 2 ns, fast 1.5 ns, logarithmic 15 ns, pixel
// to value 3 ns; at the yardsticks' CPU times when the ratios were fixed
// (load 15), at most 5.5 x BM_MultiplyAddYardstick (linear), 4.5 x the same
// (fast), 2.5 x BM_LogMultiplyAddYardstick and 3 x
// BM_PixelMultiplyAddYardstick.  BM_ValuesToPixels maps the same values in
// one batch call.
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/panelunit.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int ValueCount = 10000000;

class TBenchAxisPanel : public TCustomAxisPanel {
  RTL_CLASS(TBenchAxisPanel, TCustomAxisPanel)
public:
  using TCustomAxisPanel::TCustomAxisPanel;
};

const std::vector<double>& values() {
  static const std::vector<double> Values = [] {
    std::mt19937 Random(3);
    std::uniform_real_distribution<double> Value(1, 1000);
    std::vector<double> V(ValueCount);
    for (double& X : V) X = Value(Random);
    return V;
  }();
  return Values;
}

// A horizontal axis over 1..1000 on pixels 100..1100.
enum TMapping { Linear, Fast, Logarithmic };

struct TBenchAxis {
  explicit TBenchAxis(TMapping Mapping) : Panel(nullptr), Axis(makeAxis(&Panel, Mapping)) {
    Axis.SetHorizontal(true);
    Axis.SetMinMax(1, 1000);
    Axis.SetLogarithmic(Mapping == Logarithmic);
    Panel.ChartRect = TRect(100, 0, 1100, 600);
    Axis.IMinimum = 1;
    Axis.IMaximum = 1000;
    Axis.InternalCalcPositions();
  }
  static TCustomAxisPanel* makeAxis(TCustomAxisPanel* P, TMapping Mapping) {
    // the fast pair is chosen when the axis is made
    P->Axes()->SetFastCalc(Mapping == Fast);
    return P;
  }
  TBenchAxisPanel Panel;
  TChartAxis Axis;
};

void BM_ValueToPixel(benchmark::State& State) {
  const auto Mapping = TMapping(State.range(0));
  TBenchAxis B(Mapping);
  const std::vector<double>& V = values();
  for (auto _ : State) {
    Integer Sum = 0;
    for (double X : V) Sum += B.Axis.CalcXPosValue(X);
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * ValueCount);
  State.SetLabel(Mapping == Linear ? "linear" : Mapping == Fast ? "fast" : "logarithmic");
}
BENCHMARK(BM_ValueToPixel)->Arg(Linear)->Arg(Fast)->Arg(Logarithmic)->Unit(benchmark::kMillisecond);

// The same values through the batch mapping the fast line's prepared
// coordinates use.
void BM_ValuesToPixels(benchmark::State& State) {
  const auto Mapping = TMapping(State.range(0));
  TBenchAxis B(Mapping);
  const std::vector<double>& V = values();
  for (auto _ : State) {
    Integer Sum = 0;
    B.Axis.CalcXPosValues(V, [&Sum](size_t, Integer Pixel) { Sum += Pixel; });
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * ValueCount);
  State.SetLabel(Mapping == Linear ? "linear" : Mapping == Fast ? "fast" : "logarithmic");
}
BENCHMARK(BM_ValuesToPixels)->Arg(Linear)->Arg(Fast)->Unit(benchmark::kMillisecond);

void BM_PixelToValue(benchmark::State& State) {
  TBenchAxis B(Linear);
  for (auto _ : State) {
    double Sum = 0;
    for (int I = 0; I < ValueCount; ++I) Sum += B.Axis.CalcPosPoint(100 + I % 1000);
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * ValueCount);
}
BENCHMARK(BM_PixelToValue)->Unit(benchmark::kMillisecond);

void BM_MultiplyAddYardstick(benchmark::State& State) {
  const std::vector<double>& V = values();
  const double Scale = 1000.0 / 999.0, Offset = 100;
  for (auto _ : State) {
    Integer Sum = 0;
    for (double X : V) Sum += Integer(Offset + (X - 1) * Scale);
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * ValueCount);
}
BENCHMARK(BM_MultiplyAddYardstick)->Unit(benchmark::kMillisecond);

void BM_LogMultiplyAddYardstick(benchmark::State& State) {
  const std::vector<double>& V = values();
  const double Scale = 1000.0 / std::log(1000.0), Offset = 100;
  for (auto _ : State) {
    Integer Sum = 0;
    for (double X : V) Sum += Integer(Offset + std::log(X) * Scale);
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * ValueCount);
}
BENCHMARK(BM_LogMultiplyAddYardstick)->Unit(benchmark::kMillisecond);

void BM_PixelMultiplyAddYardstick(benchmark::State& State) {
  const double Scale = 999.0 / 1000.0, Minimum = 1;
  for (auto _ : State) {
    double Sum = 0;
    for (int I = 0; I < ValueCount; ++I) Sum += Minimum + (I % 1000) * Scale;
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * ValueCount);
}
BENCHMARK(BM_PixelMultiplyAddYardstick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit});
}
