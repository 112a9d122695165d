// The chart gallery's first paint: a 400 x 600 panel builds 22 samples
// (the registered types in turn) and paints them, beside 22 charts of one
// series each, tuned with the same sample values, drawn into 99 x 99
// bitmaps.  Goal: within 1.5x of the yardstick; absolute aim 150 ms.  The
// gallery runs on its chosen (antialiased) canvas (/0) and on the plain 3D
// canvas the yardstick's charts use (/1).
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/editors/editorsunit.h"
#include "chartlib/chart/editors/gallerypanel.h"
#include "chartlib/chart/seriestypes.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/windowingunit.h"

#include <memory>
#include <vector>

namespace {

constexpr Integer Samples = 22;
constexpr Integer SampleSize = 99;

// The plain series types in registry order, repeated up to Samples.
std::vector<TChartSeriesClass> sampleClasses() {
  std::vector<TChartSeriesClass> Plain;
  for (const auto& Type : *TeeSeriesTypesList())
    if (Type->SeriesClass && !Type->FunctionClass) Plain.push_back(Type->SeriesClass);
  std::vector<TChartSeriesClass> Result;
  for (Integer I = 0; I < Samples && !Plain.empty(); ++I) Result.push_back(Plain[size_t(I) % Plain.size()]);
  return Result;
}

void BM_GalleryFirstPaint(benchmark::State& State) {
  const std::vector<TChartSeriesClass> Classes = sampleClasses();
  auto* Form = new TForm(nullptr);
  Form->SetBounds(0, 0, 420, 640);
  auto* Gallery = new TChartGalleryPanel(Form);
  Gallery->SetParent(Form);
  Gallery->SetBounds(0, 0, 400, 600);
  // 1: the samples on the plain 3D canvas instead of the antialiased one.
  if (State.range(0) == 1) Gallery->CanvasClass = TeeFindCanvasClass(QStringLiteral("TTeeCanvas3D"));
  Form->Show();
  TBitmap Target;
  Target.SetSize(400, 600);
  for (auto _ : State) {
    Gallery->CreateChartList(Classes);
    Gallery->PaintTo(Target.Canvas(), 0, 0);
  }
  State.counters["samples"] = double(Gallery->Charts().Count());
  Form->Free();
}
BENCHMARK(BM_GalleryFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SeparateChartsYardstick(benchmark::State& State) {
  const std::vector<TChartSeriesClass> Classes = sampleClasses();
  for (auto _ : State) {
    for (TChartSeriesClass C : Classes) {
      auto* Chart = new TChart(nullptr);
      Chart->SetBounds(0, 0, SampleSize, SampleSize);
      TChartSeries* S = TeeNewSeriesOfClass(Chart, Chart, C, nullptr);
      S->PrepareForGallery(true);
      std::unique_ptr<TBitmap> B(Chart->TeeCreateBitmap());
      Chart->Free();
    }
  }
}
BENCHMARK(BM_SeparateChartsYardstick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit, EngineUnit, ChartUnit, ChartEditorsUnit});
}
