// The average function, period 10 over 1,000,000 points, beside the plain
// loop over a vector that computes the same means in the same run.
// Goal: within 3 x BM_AveragePeriodYardstick.
#include "bench/chartlib/engine/averageperiod.h"
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/functions.h"
#include "chartlib/engine/panelunit.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

namespace {

void BM_AverageTeeFunctionPeriod10(benchmark::State& State) {
  TBenchAxisPanel Panel(nullptr);
  RunAveragePeriod(State, Panel, new TAverageTeeFunction(&Panel));
}
BENCHMARK(BM_AverageTeeFunctionPeriod10)->Unit(benchmark::kMillisecond);

void BM_AveragePeriodYardstick(benchmark::State& State) { RunAveragePeriodYardstick(State); }
BENCHMARK(BM_AveragePeriodYardstick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit});
}
