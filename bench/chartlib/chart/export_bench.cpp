// Picture export of a 1000 x 600 chart of 50 yearly bars with value marks
// (the comparison frame of chart_bench), each beside its yardstick:
//   - BMP 24-bit through the bitmap format, beside drawing the frame with
//     TeeCreateBitmap and saving it with the platform codec alone;
//   - EMF through the metafile format, beside recording the frame into a
//     metafile and saving it alone.
// Goal: each export within 1.3x of its yardstick.
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/teecontrols.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/editors/editorsunit.h"
#include "chartlib/chart/editors/teeexportbmp.h"
#include "chartlib/chart/editors/teeexportemf.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/os/osunit.h"
#include "platform/rtl/streams.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/windowing/windowingunit.h"

#include <memory>

namespace {

constexpr Integer FrameWidth = 1000;
constexpr Integer FrameHeight = 600;
constexpr Integer Years = 50;
constexpr Integer PixelFormat24 = 6;  // "16M (24 bit)" in the colour list

// The comparison frame: white, 2D, no legend, 50 bars with value marks.
struct TExportChart {
  TExportChart() : Chart(new TChart(nullptr)), Series(new TBarSeries(nullptr)) {
    Chart->SetBounds(0, 0, FrameWidth, FrameHeight);
    Chart->SetView3D(false);
    Chart->SetColor(clWhite);
    Chart->Legend()->SetVisible(false);
    Series->Marks()->SetStyle(smsValue);
    Chart->AddSeries(Series);
    for (Integer I = 0; I < Years; ++I) Series->AddXY(I, 3 + (I * 7) % 23 + I / 3, QString::number(1975 + I), clNavy);
  }
  ~TExportChart() {
    Series->Free();
    Chart->Free();
  }
  TChart* Chart;
  TBarSeries* Series;
};

// The frame written through Format once per iteration.
void saveThrough(benchmark::State& State, TTeeExportFormat& Format) {
  TExportChart C;
  Format.SetPanel(C.Chart);
  for (auto _ : State) {
    TMemoryStream Stream;
    Format.SaveToStream(&Stream);
  }
  Format.SetPanel(nullptr);
}

void BM_ExportBmp24(benchmark::State& State) {
  TBMPExportFormat Format;
  static_cast<TBMPOptions*>(Format.Options(true))->CBColors->SetItemIndex(PixelFormat24);
  saveThrough(State, Format);
}
BENCHMARK(BM_ExportBmp24)->Unit(benchmark::kMillisecond);

void BM_CreateBitmapAndSaveYardstick(benchmark::State& State) {
  TExportChart C;
  for (auto _ : State) {
    std::unique_ptr<TBitmap> B(C.Chart->TeeCreateBitmap(C.Chart->Color(), TRect{0, 0, FrameWidth, FrameHeight},
                                                        pf24bit, 0));
    TMemoryStream Stream;
    B->SaveToStream(&Stream);
  }
}
BENCHMARK(BM_CreateBitmapAndSaveYardstick)->Unit(benchmark::kMillisecond);

void BM_ExportEmf(benchmark::State& State) {
  TEMFExportFormat Format;
  saveThrough(State, Format);
}
BENCHMARK(BM_ExportEmf)->Unit(benchmark::kMillisecond);

void BM_RecordMetafileYardstick(benchmark::State& State) {
  TExportChart C;
  for (auto _ : State) {
    std::unique_ptr<TMetafile> M(C.Chart->TeeCreateMetafile(/*Enhanced=*/true, TRect{0, 0, FrameWidth, FrameHeight}));
    TMemoryStream Stream;
    M->SaveToStream(&Stream);
  }
}
BENCHMARK(BM_RecordMetafileYardstick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit, EngineUnit, ChartUnit, ChartEditorsUnit});
}
