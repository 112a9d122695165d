// The average of every 10 of 1,000,000 points: a function run on a chart and
// the plain loop it is measured beside, with the chart they run on, shared by the engine's and the
// chart's benchmarks.
#pragma once

#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/teefunction.h"

#include <benchmark/benchmark.h>

#include <vector>

// A chart without a window that hands out its first palette colour.
class TBenchAxisPanel : public TCustomAxisPanel {
  RTL_CLASS(TBenchAxisPanel, TCustomAxisPanel)
public:
  using TCustomAxisPanel::TCustomAxisPanel;
  bool IsFreeSeriesColor(TColor, bool, TChartSeries*) override { return true; }
};

constexpr int AveragePeriodPoints = 1000000;

// Recalculates Average (period 10) over the source on every iteration.
inline void RunAveragePeriod(benchmark::State& State, TCustomAxisPanel& Panel, TTeeFunction* Average) {
  auto* Source = new TChartSeries(&Panel);
  Source->BeginUpdate();
  for (Integer I = 0; I < AveragePeriodPoints; ++I) Source->AddXY(I, I % 97);
  Source->EndUpdate();
  Panel.AddSeries(Source);
  auto* Result = new TChartSeries(&Panel);
  Panel.AddSeries(Result);
  Average->SetPeriodValue(10);
  Result->SetFunction(Average);
  for (auto _ : State) {
    Result->SetDataSource(Source);
    benchmark::DoNotOptimize(Result->Count());
    Result->SetDataSource(nullptr);
  }
}

// The yardstick: the same means, each at the centre of its period's X.
inline void RunAveragePeriodYardstick(benchmark::State& State) {
  std::vector<double> Values(AveragePeriodPoints);
  for (size_t I = 0; I < Values.size(); ++I) Values[I] = double(I % 97);
  for (auto _ : State) {
    std::vector<double> X, Y;
    for (size_t First = 0; First + 10 <= Values.size(); First += 10) {
      double Sum = 0;
      for (size_t I = First; I < First + 10; ++I) Sum += Values[I];
      X.push_back(double(First) + 4.5);
      Y.push_back(Sum / 10);
    }
    benchmark::DoNotOptimize(Y.size());
  }
}
