// A series' points: adds in X order with a label and a colour (outside and
// inside a batch) beside appending the same data to plain vectors; the
// statistics of a value list after one change beside one plain pass that
// finds the extremes and totals of the same million values; the visible
// range of a million points beside binary searches; sorting by labels
// beside a stable sort of (label, index) pairs.
// Goals, each with its time and the ratio it stands for at the yardstick's
// CPU time when the ratios were fixed (load 15): 100,000 adds 25 ms one by
// one and 20 ms in a batch, at most 40 x and 35 x
// BM_AppendVectorsYardstick/100000; the statistics after one change 2 ms,
// at most 2 x BM_ExtremesAndTotalsYardstick; the sort by labels 30 ms, at
// most 14 x BM_StableSortPairsYardstick.  A million adds and the visible range have
// no goal of their own.
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr TColor HistogramColor = TColor(0x4F4F2F);

// A chart without a window that hands out its first palette colour.
class TBenchAxisPanel : public TCustomAxisPanel {
  RTL_CLASS(TBenchAxisPanel, TCustomAxisPanel)
public:
  using TCustomAxisPanel::TCustomAxisPanel;
  bool IsFreeSeriesColor(TColor, bool, TChartSeries*) override { return true; }
};

void BM_AddXY(benchmark::State& State) {
  const Integer Count = Integer(State.range(0));
  const bool Batch = State.range(1) != 0;
  const String Label = QStringLiteral("2024");
  for (auto _ : State) {
    TBenchAxisPanel Panel(nullptr);
    TChartSeries Series(nullptr);
    Panel.AddSeries(&Series);
    if (Batch) Series.BeginUpdate();
    for (Integer I = 0; I < Count; ++I) Series.AddXY(I, I % 97, Label, HistogramColor);
    if (Batch) Series.EndUpdate();
    benchmark::DoNotOptimize(Series.Count());
    Panel.RemoveSeries(&Series);
  }
}
BENCHMARK(BM_AddXY)->Args({100000, 0})->Args({100000, 1})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

void BM_AppendVectorsYardstick(benchmark::State& State) {
  const Integer Count = Integer(State.range(0));
  const String Label = QStringLiteral("2024");
  for (auto _ : State) {
    std::vector<double> X, Y;
    std::vector<TColor> Colors;
    std::vector<String> Labels;
    for (Integer I = 0; I < Count; ++I) {
      X.push_back(I);
      Y.push_back(I % 97);
      Colors.push_back(HistogramColor);
      Labels.push_back(Label);
    }
    benchmark::DoNotOptimize(X.data());
  }
}
BENCHMARK(BM_AppendVectorsYardstick)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_StatisticsAfterOneChange(benchmark::State& State) {
  TChartValueList List(nullptr, "V");
  for (Integer I = 0; I < 1000000; ++I) List.AddChartValue(I);
  Integer Step = 0;
  for (auto _ : State) {
    List.SetValue(Step++ % 1000000, 5);
    benchmark::DoNotOptimize(List.MaxValue());
  }
}
BENCHMARK(BM_StatisticsAfterOneChange)->Unit(benchmark::kMillisecond);

// One value of a million changed, then one pass for the least, the
// greatest, the total and the total of magnitudes.
void BM_ExtremesAndTotalsYardstick(benchmark::State& State) {
  std::vector<double> Values(1000000);
  for (size_t I = 0; I < Values.size(); ++I) Values[I] = double(I);
  size_t Step = 0;
  for (auto _ : State) {
    Values[Step++ % Values.size()] = 5;
    double Min = Values[0], Max = Values[0], Total = 0, TotalAbs = 0;
    for (double V : Values) {
      Min = std::min(Min, V);
      Max = std::max(Max, V);
      Total += V;
      TotalAbs += std::abs(V);
    }
    benchmark::DoNotOptimize(Min + Max + Total + TotalAbs);
  }
}
BENCHMARK(BM_ExtremesAndTotalsYardstick)->Unit(benchmark::kMillisecond);

// 1,000,000 ascending X values, the middle third shown on the bottom axis.
void BM_VisibleRange(benchmark::State& State) {
  constexpr Integer Count = 1000000;
  TBenchAxisPanel Panel(nullptr);
  TChartSeries Series(nullptr);
  Panel.AddSeries(&Series);
  Series.BeginUpdate();
  for (Integer I = 0; I < Count; ++I) Series.AddXY(I, 1);
  Series.EndUpdate();
  Panel.ChartRect = TRect(0, 0, 1000, 600);
  Panel.ReCalcWidthHeight();
  TChartAxis* Axis = Panel.BottomAxis();
  Axis->SetMinMax(Count / 3.0, 2 * Count / 3.0);
  Axis->InternalCalcPositions();
  Axis->AdjustMaxMin();
  Axis->InternalCalcPositions();
  for (auto _ : State) {
    Series.CalcFirstLastVisibleIndex();
    benchmark::DoNotOptimize(Series.LastValueIndex());
  }
  Panel.RemoveSeries(&Series);
}
BENCHMARK(BM_VisibleRange)->Unit(benchmark::kMillisecond);

void BM_LowerBoundYardstick(benchmark::State& State) {
  constexpr Integer Count = 1000000;
  std::vector<double> X(Count);
  for (Integer I = 0; I < Count; ++I) X[size_t(I)] = I;
  for (auto _ : State) {
    auto First = std::lower_bound(X.begin(), X.end(), Count / 3.0);
    auto Last = std::lower_bound(X.begin(), X.end(), 2 * Count / 3.0);
    benchmark::DoNotOptimize(Last - First);
  }
}
BENCHMARK(BM_LowerBoundYardstick)->Unit(benchmark::kMicrosecond);

std::vector<String> randomLabels(Integer Count) {
  std::mt19937 Random(5);
  std::vector<String> Labels;
  for (Integer I = 0; I < Count; ++I) Labels.push_back(QString::number(Random() % 100000));
  return Labels;
}

void BM_SortByLabels(benchmark::State& State) {
  const std::vector<String> Labels = randomLabels(10000);
  for (auto _ : State) {
    State.PauseTiming();
    TChartSeries Series(nullptr);
    Series.BeginUpdate();
    for (const String& L : Labels) Series.Add(1, L);
    State.ResumeTiming();
    Series.SortByLabels(loAscending);
  }
}
BENCHMARK(BM_SortByLabels)->Unit(benchmark::kMillisecond);

void BM_StableSortPairsYardstick(benchmark::State& State) {
  const std::vector<String> Labels = randomLabels(10000);
  for (auto _ : State) {
    std::vector<std::pair<String, Integer>> Pairs;
    for (Integer I = 0; I < Integer(Labels.size()); ++I) Pairs.emplace_back(Labels[size_t(I)], I);
    std::stable_sort(Pairs.begin(), Pairs.end());
    benchmark::DoNotOptimize(Pairs.data());
  }
}
BENCHMARK(BM_StableSortPairsYardstick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays with the process, so no run pays for the kernel
  // mapping fresh pages while another reuses warm ones: each figure then
  // depends on its own work, not on the order of the runs.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit});
}
