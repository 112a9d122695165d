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
#include "bench/chartlib/engine/averageperiod.h"
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/teefunction.h"
#include "platform/rtl/streams.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr TColor HistogramColor = TColor(0x4F4F2F);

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

// "Data" of 100,000 points with colours and labels, written and read
// beside a plain loop over the same doubles, colours and UTF-8 labels in a
// QByteArray.  Goal: within 2 x each way.
constexpr Integer DataPoints = 100000;

void fillStoredSeries(TChartSeries& Series) {
  Series.BeginUpdate();
  for (Integer I = 0; I < DataPoints; ++I)
    Series.AddXY(I, I % 97, QString::number(2000 + I % 50), I % 3 ? clDefault : HistogramColor);
  Series.EndUpdate();
}

void BM_DataWrite(benchmark::State& State) {
  TChartSeries Series(nullptr);
  fillStoredSeries(Series);
  for (auto _ : State) {
    TMemoryStream Stream;
    Series.WriteDataStream(&Stream);
    benchmark::DoNotOptimize(Stream.Size());
  }
}
BENCHMARK(BM_DataWrite)->Unit(benchmark::kMillisecond);

void BM_DataRead(benchmark::State& State) {
  TChartSeries Source(nullptr);
  fillStoredSeries(Source);
  TMemoryStream Stream;
  Source.WriteDataStream(&Stream);
  TChartSeries Series(nullptr);
  for (auto _ : State) {
    Stream.SetPosition(0);
    Series.ReadDataStream(&Stream);
    benchmark::DoNotOptimize(Series.Count());
  }
}
BENCHMARK(BM_DataRead)->Unit(benchmark::kMillisecond);

void BM_PlainDataYardstick(benchmark::State& State) {
  std::vector<double> Values(DataPoints);
  std::vector<TColor> Colors(DataPoints);
  std::vector<QString> Labels(DataPoints);
  for (Integer I = 0; I < DataPoints; ++I) {
    Values[size_t(I)] = I % 97;
    Colors[size_t(I)] = I % 3 ? clDefault : HistogramColor;
    Labels[size_t(I)] = QString::number(2000 + I % 50);
  }
  for (auto _ : State) {
    QByteArray Bytes;
    for (Integer I = 0; I < DataPoints; ++I) {
      Bytes.append(reinterpret_cast<const char*>(&Values[size_t(I)]), 8);
      Bytes.append(reinterpret_cast<const char*>(&Colors[size_t(I)]), 4);
      const QByteArray Text = Labels[size_t(I)].toUtf8();
      const qint32 Length = qint32(Text.size());
      Bytes.append(reinterpret_cast<const char*>(&Length), 4).append(Text);
    }
    // and read back
    std::vector<double> ReadValues;
    std::vector<QString> ReadLabels;
    qsizetype At = 0;
    while (At < Bytes.size()) {
      double V;
      std::memcpy(&V, Bytes.constData() + At, 8);
      ReadValues.push_back(V);
      qint32 Length;
      std::memcpy(&Length, Bytes.constData() + At + 12, 4);
      ReadLabels.push_back(QString::fromUtf8(Bytes.constData() + At + 16, Length));
      At += 16 + Length;
    }
    benchmark::DoNotOptimize(ReadLabels.size());
  }
}
BENCHMARK(BM_PlainDataYardstick)->Unit(benchmark::kMillisecond);

// The average of every 10 of 1,000,000 points through the base's value sets
// (a formula of its own, as a function unknown to the engine has) beside a
// plain loop over a vector; the average function itself is measured in
// bench/chartlib/chart/functions_bench.cpp.  Goal: within 3 x.
class TMeanOfPeriod : public TTeeFunction {
public:
  using TTeeFunction::TTeeFunction;
  double CalculateFromValues(const TChartValues& Values) override {
    double Sum = 0;
    for (double V : Values) Sum += V;
    return Values.empty() ? 0 : Sum / double(Values.size());
  }
};

void BM_AveragePeriod10(benchmark::State& State) {
  TBenchAxisPanel Panel(nullptr);
  RunAveragePeriod(State, Panel, new TMeanOfPeriod(&Panel));
}
BENCHMARK(BM_AveragePeriod10)->Unit(benchmark::kMillisecond);

void BM_AveragePeriodYardstick(benchmark::State& State) { RunAveragePeriodYardstick(State); }
BENCHMARK(BM_AveragePeriodYardstick)->Unit(benchmark::kMillisecond);

// One AddXY on a source with three dependants (one a function series) beside
// one on a lone series; the figure is the cost per add.
void BM_AddWithDependants(benchmark::State& State) {
  const bool Dependants = State.range(0) != 0;
  TBenchAxisPanel Panel(nullptr);
  auto* Source = new TChartSeries(&Panel);
  Panel.AddSeries(Source);
  if (Dependants) {
    for (int I = 0; I < 2; ++I) {
      auto* Copy = new TChartSeries(&Panel);
      Panel.AddSeries(Copy);
      Copy->SetDataSource(Source);
    }
    auto* Mean = new TChartSeries(&Panel);
    Panel.AddSeries(Mean);
    auto* F = new TMeanOfPeriod(&Panel);
    F->SetPeriodValue(10);
    Mean->SetFunction(F);
    Mean->SetDataSource(Source);
  }
  Integer X = 0;
  for (auto _ : State) {
    Source->AddXY(X, X % 97);
    ++X;
    if (X % 1000 == 0) {
      State.PauseTiming();
      Source->Clear();
      State.ResumeTiming();
    }
  }
}
BENCHMARK(BM_AddWithDependants)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit});
}
